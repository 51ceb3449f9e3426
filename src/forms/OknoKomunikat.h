// The framework's own modal message window: an icon, the message in large
// type, a hint in the rich-label mark-up (links included), a row of dialog
// buttons whose captions the caller may replace, and a details pane with a
// report to save. It sizes itself to its texts within its monitor
// (UkladOknaKomunikatu.h decides), answers with its default button after a
// given time, and is built again when the user drags it to another monitor.
// In service mode, without a display or off the main thread nothing is
// shown and nothing waits.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "QVButtons.h"
#include "QVFunGUI.h"
#include "QVRichLabel.h"
#include "QVUnicodeCtrls.h"
#include "StdCtrls.h"
#include "UkladOknaKomunikatu.h"

#include <QStringList>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

// What a call asks for.
struct TParametryKomunikatu {
    TTypKomunikatu Typ = tkInformacja;
    QString Naglowek;
    QString Komunikat;
    QString Podpowiedz;                 // rich-label mark-up
    std::vector<TMsgDlgBtn> Przyciski;  // left to right
    QStringList Napisy;                 // caption i replaces button i's
    TMsgDlgBtn DomyslnyPrzycisk = mbOK;
    QString Szczegoly;
    int MaxSzerPodpowiedzi = -1;
    int CzasWSek = INT_MAX;
    bool SzczegolyOtwarte = false;
    bool StalaCzcionka = false;  // details in "Courier New" 8 pt
};

// What one window hands the next when it is built again on another monitor.
struct TStanPrzebudowy {
    bool SzczegolyOtwarte = false;
    int WysSzczegolow = 0;
    TGranice Granice;
    TMonitor Monitor;
    int PoczSzer = 0;
};

class TOknoKomunikat : public TForm {
    Q_OBJECT
public:
    // Left and top of 0 keep the designed place.
    TOknoKomunikat(TComponent* p_Owner, TPosition p_Pozycja, int p_Lewo, int p_Gora);
    void Build() override;

    // Lays the window out for the request; a rebuild restores what the
    // window before it had.
    void Zbuduj(const TParametryKomunikatu& p, const TStanPrzebudowy* p_Stan);
    // The window asked to be built again (it was moved to another monitor).
    bool Przebuduj() const { return FPrzebuduj; }
    // What the next window takes over.
    TStanPrzebudowy StanPrzebudowy() const;
    // The monitor the window stands on (its number).
    int AktMonitor() const { return FAktMonitor.MonitorNum; }
    const TUkladOknaKomunikatu& Uklad() const { return FUklad; }
    // The report of the whole message, as saved and sent.
    QString TekstRaportu() const;
    bool SzczegolyOtwarte() const;

    // The parts of the window.
    TPanel* pnlKomunikat = nullptr;
    TQVLabel* labKomunikat = nullptr;
    TPanel* pnlPodpowiedz = nullptr;
    TQVRichLabel* labPodpowiedz = nullptr;
    TPanel* panIkona = nullptr;
    TLabel* imgIkona = nullptr;
    TPanel* pnlPrzyciski = nullptr;
    TQVButton* butSzczegoly = nullptr;
    TPanel* pnlSzczegoly = nullptr;
    TMemo* memSzczegoly = nullptr;
    TPanel* pnlSzczegolyPrzyciski = nullptr;
    TQVButton* butZapiszDoPliku = nullptr;
    TQVButton* butWyslij = nullptr;
    TTimer* Zegar = nullptr;
    std::vector<TQVButton*> Przyciski;  // the dialog buttons, left to right

    TModalResult DefResult = mrNone;

    void butSzczegolyClick(TObject* Sender);
    void butZapiszDoPlikuClick(TObject* Sender);
    void ZegarTimer(TObject* Sender);

    bool HandleEvent(QEvent* e) override;

    // Called with each window once it is shown (tests drive it from here).
    static std::function<void(TOknoKomunikat&)>& PrzyPokazaniu();

private:
    void UstawSzczegoly(bool otwarte);
    // Places the panels, labels and buttons at the current client size.
    void Rozmiesc();
    void UstawGraniceOkna(const TGranice& g);
    int PoszerzenieSzczegolow() const;

    TTypKomunikatu FTypKomunikatu = tkInformacja;
    TComponent* FOwner = nullptr;
    int FPoczWysOkna = 0;
    int FPoczSzerOkna = 0;
    int FPnlSzczegolyHeight = 0;
    QString FNaglowek;
    QString FKomunikat;
    QString FPodpowiedz;
    QString FSzczegoly;
    bool FPrzebuduj = false;
    bool FSzczegolyOtwarte = false;
    int FReczSzczegolyWys = 0;
    TMonitor FAktMonitor;
    int FPosPierwPrzyc = 0;
    TUkladOknaKomunikatu FUklad;
    TGranice FGranicePrzebudowy;  // the bounds when the move asked for a rebuild
    bool FPokazane = false;
    int FLewoStartu = 0;
    int FGoraStartu = 0;
};

// Shows the window and answers its modal result. In service mode or
// without a display: the default button's result at once. Off the main
// thread: mrCancel, an error being reported (to the exception sink, else the
// log). p_MaxSzerPodpowiedzi -1 or INT_MAX: no limit; p_CzasWSek INT_MAX:
// no time limit.
TModalResult PokazOknoKomunikatu(TTypKomunikatu p_Typ, const QString& p_Naglowek, const QString& p_Komunikat,
                                 const QString& p_Podpowiedz, const std::vector<TMsgDlgBtn>& p_Przyciski,
                                 const QStringList& p_Napisy, TMsgDlgBtn p_DomyslnyPrzycisk,
                                 const QString& p_Szczegoly = QString(), TComponent* p_Owner = nullptr,
                                 int p_MaxSzerPodpowiedzi = -1, int p_CzasWSek = INT_MAX,
                                 bool p_SzczegolyOtwarte = false, TPosition p_Pozycja = poDesigned,
                                 bool p_StalaCzcionka = false);

namespace qv {
// The product line of the report: the program's product name and " ver
// major.minor" when it has a version.
QString LiniaProduktu();
// The text an error message asked for off the main thread reports.
QString TekstKomunikatuZWatku(const QString& Naglowek, const QString& Komunikat, const QString& Podpowiedz);
}  // namespace qv
