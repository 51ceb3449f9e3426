// The window that edits one connection configuration (TKonfigDalkom) on
// three tabs: the connection (name, interval, login options, proxy), the
// download part and the upload part. It works on its own copy with the
// secrets deciphered; the edited configuration changes only on OK, with
// its secrets enciphered again. The object model opens it for every
// TKonfigDalkom edited (EdytujDane) once InicjujOknoEdycjiKonfigDalkom has
// registered it.
#pragma once

#include "KlasyModelu.h"
#include "QVForm.h"

class TKonfigDalkom;
class TLabel;
class TOpcjeProxyFTP;
class TQVButton;
class TQVCheckBox;
class TQVExtEdit;
class TQVMemo;
class TQVNaglowek;
class TQVPageControl;
class TRamkaOpcjiLogowSFTP;
class TTabSheet;

namespace qv {
struct TWartosciKonfigu;
}

class TOknoEdytujKonfigDalkom : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoEdytujKonfigDalkom(TComponent* AOwner);
    ~TOknoEdytujKonfigDalkom() override;
    void Build() override;

    // The window's copy of the configuration (its login options deciphered)
    // and of its proxy options; both made by Rozpakuj.
    qv::Wlasny<TKonfigDalkom> Dane;
    qv::Wlasny<TOpcjeProxyFTP> OpcjeProxy;

    // Shows the configuration; the configuration itself is not changed.
    void Rozpakuj(TKonfigDalkom& p_Konf);
    // The configuration as shown, secrets enciphered, into p_Cel. A secret
    // that cannot be enciphered raises BladSzyfrowaniaDanychLogowania and
    // leaves p_Cel alone.
    void Spakuj(TKonfigDalkom& p_Cel);
    qv::Wlasny<TKonfigDalkom> SpakujJawnie();
    static void Szyfruj(TKonfigDalkom& p_Konf);

    TQVNaglowek* Naglowek = nullptr;
    TQVPageControl* pcOpcje = nullptr;
    TTabSheet* tsOpcjeLogowania = nullptr;
    TQVExtEdit* edNazwaPolaczenia = nullptr;
    TQVExtEdit* edCoIlePolaczZFTP = nullptr;
    TRamkaOpcjiLogowSFTP* fraOpcjeLogowSFTP = nullptr;
    TQVCheckBox* chkUzyjProxy = nullptr;
    TQVButton* butProxy = nullptr;
    TTabSheet* tsOpcjePob = nullptr;
    TQVExtEdit* edKatalogDoPobZFTP = nullptr;
    TQVExtEdit* edKatalogLokDoPob = nullptr;
    TQVExtEdit* edRozszPlikuTymczPob = nullptr;
    TQVCheckBox* chbZmienNazwePlikPrzyPobieraniu = nullptr;
    TLabel* labMaskaPlikowDoPobr = nullptr;
    TQVMemo* memMaskaPlikowDoPobr = nullptr;
    TLabel* labOpisMaskiPob = nullptr;
    TQVCheckBox* chbPobUruchom = nullptr;
    TTabSheet* tsOpcjeWys = nullptr;
    TQVExtEdit* edKatalogDoWysNaFTP = nullptr;
    TQVExtEdit* edKatalogLokDoWys = nullptr;
    TQVExtEdit* edRozszPlikuTymczWys = nullptr;
    TLabel* labMaskaPlikowDoWys = nullptr;
    TQVMemo* memMaskaPlikowDoWys = nullptr;
    TLabel* labOpisMaskiWys = nullptr;
    TQVCheckBox* chbWysUruchom = nullptr;
    TQVExtEdit* edKatArchWys = nullptr;
    TQVButton* butOk = nullptr;
    TQVButton* butAnuluj = nullptr;

    // Closes with OK only when the packed configuration lacks nothing;
    // otherwise lists what it lacks and stays open.
    void butOkClick(TObject* Sender);
    // The proxy options in their editing window (the object model's).
    void butProxyClick(TObject* Sender);
    void chbPobUruchomClick(TObject* Sender);
    void chbWysUruchomClick(TObject* Sender);

private:
    void DajWartosci(qv::TWartosciKonfigu& p_W) const;
    void UstawWartosci(const qv::TWartosciKonfigu& p_W);
};

// The editing routine of TKonfigDalkom: the window on its first tab, in
// preview when asked, modal; on OK the configuration takes what it shows.
bool EdytujKonfigDalkom(TPole* p_Pole, bool p_Podglad, TObiektBazowy* p_ParamEdycji);

namespace qv {

// Registers the window as the editing window of TKonfigDalkom (replacing
// any other); part of the panel's start-up.
void InicjujOknoEdycjiKonfigDalkom();

// A secret that cannot be enciphered (a character outside code page 1250).
inline const QString BladSzyfrowaniaDanychLogowania = QStringLiteral(
    "Nie można zapisać danych logowania: login, hasła i klucz serwera mogą zawierać tylko znaki strony kodowej "
    "1250.");

inline const QString OpisMasekPobierania = QStringLiteral(
    "Maski plików, które mają być brane pod uwagę przy pobieraniu z FTP należy podać w osobnych liniach. Maska może "
    "zawierać znak '*' jako znak zastępujący dowolny ciąg znaków. Np. EU*.sad, *.xml");
inline const QString OpisMasekWysylania = QStringLiteral(
    "Maski plików, które mają być brane pod uwagę przy wysyłaniu na FTP należy podać w osobnych liniach. Maska może "
    "zawierać znak '*' jako znak zastępujący dowolny ciąg znaków. Np. EU*.sad, *.xml");

}  // namespace qv
