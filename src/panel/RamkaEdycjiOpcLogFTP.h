// The reusable frame of FTP login options: address, external IP address,
// passive mode, login and password, and, when its host names the options
// (NazwaOpcji), the named default options ("Wczytaj domyślne", "zapisz jako
// opcje domyślne"). The options it is given are expected deciphered; the
// password shows as "*".
#pragma once

#include "LogikaEdycjiKonfig.h"
#include "QVExtEdit.h"
#include "QVFrameBazowa.h"

#include <initializer_list>

class TKlasaPola;
class TOpcjeLogowFTP;
class TPanel;
class TQVButton;
class TQVCheckBox;
class TQVGroupBox;

namespace qv {

// A secret's field: shown as "*", and with a limit that holds for what the
// user types or pastes only. A longer value set from code (a stored one)
// stays whole; it can be shortened, never lengthened.
class TEdycjaHasla : public TQVExtEdit {
public:
    explicit TEdycjaHasla(TComponent* AOwner, TControl* AParent = nullptr);
    int GetMaksWpisu() const { return FMaksWpisu; }
    void SetMaksWpisu(int v) { FMaksWpisu = v; }
    void KeyPress(QChar& Key) override;
    bool PasteText(const QString& text) override;

private:
    // The room left for new characters where the selection is.
    int Miejsce() const;
    int FMaksWpisu = 0;  // 0: none
};

// Down links along a column of controls, top to bottom (each Up link
// follows where it is empty).
void PolaczWKolumne(std::initializer_list<TControl*> p_Kontrolki);

// Every line edit under the widget shows the start of its text, caret
// there, as a field filled from stored values does (a long key or address
// is read from its beginning).
void PokazPoczatkiPol(QWidget* p_Rodzic);

}  // namespace qv

class TRamkaOpcjiLogowFTP : public TQVFrameBazowa {
    Q_OBJECT
public:
    explicit TRamkaOpcjiLogowFTP(TComponent* AOwner, TControl* AParent = nullptr);
    void Build() override;

    // The name of the default options; empty unless the host sets it.
    QString NazwaOpcji;

    // The class of the frame's options.
    virtual const TKlasaPola* KlasaOpcji() const;
    virtual void RozpakujOpcje(TOpcjeLogowFTP* Opcje);
    virtual void SpakujOpcje(TOpcjeLogowFTP* Opcje);
    // The shown options packed into a new object of the frame's class and
    // checked there.
    virtual bool OpcjePoprawne(QString& Bledy);
    virtual void WczytajDomyslne();
    virtual void ZapiszDomyslne();

    TQVGroupBox* gbOpcjeLogowania = nullptr;
    TQVExtEdit* edAdresBazy = nullptr;
    TQVExtEdit* edZewnetrznyAdresIP = nullptr;
    TQVCheckBox* chbTrybPasywny = nullptr;
    TQVExtEdit* edLoginBazy = nullptr;
    qv::TEdycjaHasla* edHasloBazy = nullptr;
    TQVCheckBox* chbZapiszDomyslne = nullptr;
    TPanel* panWczytajDomyslne = nullptr;
    TQVButton* butWczytajDomyslne = nullptr;

    static constexpr int MaksDlugoscHasla = 30;

protected:
    // The controls' values and back.
    virtual void DajWartosci(qv::TWartosciLogowania& p_W) const;
    virtual void UstawWartosci(const qv::TWartosciLogowania& p_W);
    // A line edit of the frame: fixed-pitch blue, its description left.
    TQVExtEdit* UtworzPole(TControl* p_Rodzic, const QString& p_Nazwa, const QString& p_Opis, int p_Left, int p_Top,
                           int p_Width);
    // The same shown as "*".
    qv::TEdycjaHasla* UtworzPoleHasla(TControl* p_Rodzic, const QString& p_Nazwa, const QString& p_Opis, int p_Left,
                                      int p_Top, int p_Width);
    TQVCheckBox* UtworzPrzelacznik(TControl* p_Rodzic, const QString& p_Nazwa, const QString& p_Tekst, int p_Left,
                                   int p_Top, int p_Width);
};
