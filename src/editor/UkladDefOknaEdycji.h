// The rules of the generic object-editing window without a display: which
// control edits a field, how long and how wide an edit is, where the rows
// stand, how the window fits them, and the list page's column widths. The
// window (DefOknoEdycji.h) only applies what these decide.
#pragma once

#include "Graphics.h"

#include <QString>
#include <vector>

class TKlasaPola;

namespace qv::edycja {

// The row kinds, in the order the rows are laid out.
enum TRodzajWiersza : uint8_t { rwJednoliniowy = 0, rwWieloliniowy = 1, rwPrzycisk = 2 };

enum class TKontrolkaPola : uint8_t {
    Brak,      // the field gets no row (references, lists that own nothing)
    Memo,      // string lists and CDATA
    RichEdit,  // wide string lists
    Przycisk,  // sub-objects and lists: a button that edits them
    CheckBox,  // Booleans
    Edit       // every other field
};

// What the typing in an edit is checked against.
enum class TSprawdzanieEdycji : uint8_t { Brak, Calkowita, Rzeczywista, Data };

struct TOpisPola {
    TKontrolkaPola Kontrolka = TKontrolkaPola::Brak;
    TRodzajWiersza Rodzaj = rwJednoliniowy;
    int MaxDlugosc = 0;  // edits: 0 no limit
    int Szerokosc = 0;   // edits: the width by the length
    TSprawdzanieEdycji Sprawdzanie = TSprawdzanieEdycji::Brak;
    // A label above the control (edits, memos, rich edits); check boxes
    // and buttons carry the caption themselves.
    bool Etykieta = false;
};

// The maximum length of an edit of a field of that class ("TPoleString" ...).
int MaxDlugoscEdycji(const QString& p_NazwaKlasyPola, int p_RozmiarPola);
// 100 for no limit, 7 pixels a character and 8 more below 68 characters,
// else 480.
int SzerokoscEdycji(int p_MaxDlugosc);
// The row of a field of class p_Klasa whose declared size is p_Rozmiar.
TOpisPola OpiszPole(const TKlasaPola* p_Klasa, int p_Rozmiar);

// One row as the layout sees it: the label's size (none: width 0 and no
// label) and the control's.
struct TWierszUkladu {
    TRodzajWiersza Rodzaj = rwJednoliniowy;
    bool MaEtykiete = false;
    int SzerEtykiety = 0;
    int WysEtykiety = 0;
    int SzerKontrolki = 0;
    int WysKontrolki = 0;
};

struct TWynikUkladu {
    std::vector<TRect> Etykiety;  // empty rectangles for rows without a label
    std::vector<TRect> Kontrolki;
    int Dol = 0;    // where the bottom margin mark ends (its bottom)
    int Prawo = 0;  // the right edge of the content with its margin
};

// The rows in their order over a paper p_Szerokosc wide: 15 pixels from
// the edges, 10 between lines, 15 between rows of a line, a new line for a
// new kind or when a row does not fit; multi-line controls span the paper
// less 46.
TWynikUkladu UlozWiersze(const std::vector<TWierszUkladu>& p_Wiersze, int p_Szerokosc);

// The window's new client size: narrower by the paper's unused width,
// shorter when the content is shorter than the paper, taller to fit it but
// never above p_MaksWysokosc.
struct TRozmiar {
    int Szerokosc = 0;
    int Wysokosc = 0;
    friend bool operator==(const TRozmiar&, const TRozmiar&) = default;
};
TRozmiar NowyRozmiarOkna(const TRozmiar& p_Okno, const TRozmiar& p_Papier, const TWynikUkladu& p_Uklad,
                         int p_MaksWysokosc);

// ---- the list page's columns
// The characters a column of that field class is wide for.
int ZnakiKolumny(const QString& p_NazwaKlasyPola, int p_RozmiarPola);
// 7 pixels a character, at least the title's width and 8 more.
int SzerokoscKolumny(int p_Znaki, int p_SzerTytulu);
// Booleans and dates centred, numbers to the right, the rest to the left.
TAlignment WyrownanieKolumny(const QString& p_NazwaKlasyPola);

// ---- the list page's move buttons
struct TStanPrzesuwania {
    bool WGore = false;
    bool WDol = false;
    friend bool operator==(const TStanPrzesuwania&, const TStanPrzesuwania&) = default;
};
// p_Wiersz is the grid row (data rows from 1), p_IleWierszy the data rows.
// A sorted or grouped view shows no list order: nothing moves there.
TStanPrzesuwania StanPrzesuwania(bool p_Podglad, bool p_Posortowana, bool p_Pogrupowana, int p_Wiersz,
                                 int p_IleWierszy);

}  // namespace qv::edycja
