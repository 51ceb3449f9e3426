// The message window's geometry, decided without a display: the panels'
// heights, the labels, the icon and the buttons from the measured texts and
// the monitor; the details pane opened and closed; whether a move takes the
// window to another monitor; and the report text that the window saves.
// The window (OknoKomunikat.h) measures its texts and carries these out.
#pragma once

#include "Forms.h"
#include "QVFunGUI.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

enum TTypKomunikatu { tkBlad, tkOstrzezenie, tkOstrzezenieWybor, tkPytanie, tkInformacja, tkBezIkony };

namespace qv::komunikat {

// The window as designed (client coordinates, pixels).
constexpr int SzerProjektu = 400;         // client width
constexpr int MinSzerOkna = 100;          // the form's minimum width
constexpr int LewoEtykiet = 73;           // both labels, beside the icon
constexpr int PrawyMarginesEtykiet = 16;  // anchored right: width = client width - 89
constexpr int LewoBezIkony = 16;          // tkBezIkony: labels at 16, width = window width - 48
constexpr int WysPaneluKomunikatu = 40;
constexpr int GoraKomunikatu = 14;
constexpr int WysKomunikatu = 18;
constexpr int WysPaneluPodpowiedzi = 32;
constexpr int GoraPodpowiedzi = 8;
constexpr int WysPodpowiedzi = 16;
constexpr int WysPaneluPrzyciskow = 42;
constexpr int BokIkony = 49;  // the icon panel, at (12, 14)
constexpr int LewoIkony = 12;
constexpr int GoraIkony = 14;
constexpr int SzerPrzycisku = 75;  // designed; a longer caption widens it
constexpr int WysPrzycisku = 25;
constexpr int GoraPrzycisku = 10;
constexpr int OdstepPrzyciskow = 10;
constexpr int DomyslnaWysSzczegolow = 100;
constexpr int ZapasMonitora = 95;  // what a tall window leaves of its monitor's height

}  // namespace qv::komunikat

// What a build of the window knows.
struct TDaneOknaKomunikatu {
    TTypKomunikatu Typ = tkInformacja;
    TRect Monitor;                // M: the bounds of the window's monitor
    int SzerPaskaZadan = 0;       // DajSzerokoscPaskaZadan
    int WysObszaruGlownego = 0;   // the primary monitor's work-area height
    int MaxSzerPodpowiedzi = -1;  // -1 or INT_MAX: no limit
    bool JestKomunikat = false;
    bool JestPodpowiedz = false;
    bool JestSzczegoly = false;
    // The message word-wrapped in a rectangle of that width: its extent.
    std::function<TPoint(int szer)> MierzKomunikat;
    // The hint laid out at that width: the right and bottom of its content.
    std::function<TPoint(int szer)> UlozPodpowiedz;
    // The buttons' caption widths, left to right.
    std::vector<int> SzerNapisow;
    // A rebuild on another monitor: the first width and the width the window
    // had (its bounds are put back after the build).
    bool Przebudowa = false;
    int PoczSzer = 0;
    int Szer = 0;
    // The details pane shown now, with its height.
    bool SzczegolyWidoczne = false;
    int WysSzczegolow = 0;
};

// Where everything goes. Rectangles of the labels are in their panels', the
// buttons' in the buttons panel's coordinates; heights are never negative.
struct TUkladOknaKomunikatu {
    int SzerKlienta = 0;
    int WysKlienta = 0;
    int MinSzer = qv::komunikat::MinSzerOkna;
    std::optional<int> MinWys;  // with a details button: the first height
    std::optional<int> MaxWys;
    // Set when the window's left edge moves (a rebuild wider than its monitor).
    std::optional<int> Lewo;

    bool KomunikatWidoczny = false;
    int WysPaneluKomunikatu = 0;
    TRect Komunikat;
    bool PodpowiedzWidoczna = false;
    int WysPaneluPodpowiedzi = 0;
    TRect Podpowiedz;
    int SzerUlozeniaPodpowiedzi = 0;  // the width the hint was laid out at
    bool IkonaWidoczna = true;
    int WysPaneluPrzyciskow = qv::komunikat::WysPaneluPrzyciskow;
    int WysPaneluSzczegolow = 0;
    std::vector<TRect> Przyciski;  // left to right
    int PoczSzer = 0;              // the first layout's size
    int PoczWys = 0;
};

TUkladOknaKomunikatu UlozOknoKomunikatu(const TDaneOknaKomunikatu& d);

// The details pane opened: the window's new bounds and height limits.
struct TRozmiarSzczegolow {
    TGranice Okno;
    int MinWys = 0;
    std::optional<int> MaxWys;  // none: released
    int WysSzczegolow = 0;      // the pane's height
};
// Okno: the window now; PoczWys: the first layout's height;
// WysSzczegolow: the remembered pane height (0: none yet); Poszerzenie: the
// memo's widest line less its width, plus 30 (its horizontal range + 30 -
// its width).
TRozmiarSzczegolow OtworzSzczegoly(const TGranice& Okno, const TRect& Monitor, int PoczWys, int WysSzczegolow,
                                   int Poszerzenie);
// Closed: the first width (the left moving by half the difference) and the
// first height, both height limits the first height.
TRozmiarSzczegolow ZamknijSzczegoly(const TGranice& Okno, int PoczSzer, int PoczWys);

// Whether a move of the shown window asks for a build on another monitor:
// its position (not only its size) changed to a place other than (0, 0) and
// the monitor nearest to its bounds is not the one it was placed on.
bool CzyPrzebudowacPoRuchu(bool Widoczne, const TGranice& Przed, const TGranice& Po, int MonitorPo, int AktMonitor);

namespace qv {

// The report of a message: each non-empty item as its label, ":", CR LF and
// the value (line feeds dropped, a CR becoming CR LF), the items joined by an
// empty line.
QString TekstRaportuKomunikatu(const QString& Produkt, const QString& Polozenie, const QString& Naglowek,
                               const QString& Komunikat, const QString& Podpowiedz, const QString& Szczegoly);

// The button of Esc: Cancel, else No, else OK, among the buttons; -1 none.
int PrzyciskAnuluj(const std::vector<TMsgDlgBtn>& Przyciski);

}  // namespace qv
