/*
 * Turns field classes and measured sizes into the controls, positions and sizes of an editing
 * form, as plain calculations that keep no state between calls. OpiszPole picks the control and,
 * for a plain edit, chains MaxDlugoscEdycji into SzerokoscEdycji. The row kind it sets is what
 * UlozWiersze breaks lines by, and the extents UlozWiersze returns feed NowyRozmiarOkna. Column
 * widths, alignment and the move buttons are worked out separately.
 */
#include "UkladDefOknaEdycji.h"

#include "Listy.h"
#include "ListyWartosci.h"
#include "PolaObiektowe.h"

#include <algorithm>

namespace qv::edycja {

// Classes are matched by exact name, so a class derived from one of these falls through to 0,
// which SzerokoscEdycji takes as no limit.
int MaxDlugoscEdycji(const QString& p_NazwaKlasyPola, int p_RozmiarPola)
{
    if (p_NazwaKlasyPola == u"TPoleString" || p_NazwaKlasyPola == u"TPoleWideString") return p_RozmiarPola;
    if (p_NazwaKlasyPola == u"TPoleByte") return 3;
    if (p_NazwaKlasyPola == u"TPoleSmallint") return 5;
    if (p_NazwaKlasyPola == u"TPoleInteger" || p_NazwaKlasyPola == u"TPoleDateTime") return 10;
    if (p_NazwaKlasyPola == u"TPoleDouble") return 15;
    return 0;
}

int SzerokoscEdycji(int p_MaxDlugosc)
{
    if (p_MaxDlugosc <= 0) return 100;
    // The cut at 68 keeps widths from shrinking as lengths grow: 67 characters give 477, while 68
    // would give 484, already past the fixed 480.
    if (p_MaxDlugosc < 68) return p_MaxDlugosc * 7 + 8;
    return 480;
}

// The first matching branch wins, so p_Wyliczenie counts only for a field no earlier test claimed:
// a TPoleBoolean stays a check box even with it set. A null class yields the default description,
// with no control.
TOpisPola OpiszPole(const TKlasaPola* p_Klasa, int p_Rozmiar, bool p_Wyliczenie)
{
    TOpisPola o;
    if (!p_Klasa) return o;
    // Fields that only point at objects held elsewhere are not edited here.
    if (p_Klasa->InheritsFrom(&TPoleWskObiektu::Klasa) || p_Klasa->InheritsFrom(&TListaWskObiektow::Klasa)) return o;
    const QString nazwa = p_Klasa->ClassName();
    if (p_Klasa->InheritsFrom(&TPoleStrList::Klasa) || nazwa == u"TPoleCDATA") {
        o.Kontrolka = TKontrolkaPola::Memo;
        o.Rodzaj = rwWieloliniowy;
        o.Etykieta = true;
    } else if (p_Klasa->InheritsFrom(&TPoleWideStrList::Klasa)) {
        o.Kontrolka = TKontrolkaPola::RichEdit;
        o.Rodzaj = rwWieloliniowy;
        o.Etykieta = true;
    } else if (p_Klasa->InheritsFrom(&TObiektBazowy::Klasa)) {
        o.Kontrolka = TKontrolkaPola::Przycisk;
        o.Rodzaj = rwPrzycisk;
    } else if (nazwa == u"TPoleBoolean") {
        o.Kontrolka = TKontrolkaPola::CheckBox;
    } else if (p_Wyliczenie) {
        o.Kontrolka = TKontrolkaPola::Wybor;
        o.Etykieta = true;
    } else {
        o.Kontrolka = TKontrolkaPola::Edit;
        o.Etykieta = true;
        o.MaxDlugosc = MaxDlugoscEdycji(nazwa, p_Rozmiar);
        o.Szerokosc = SzerokoscEdycji(o.MaxDlugosc);
        if (nazwa == u"TPoleByte" || nazwa == u"TPoleSmallint" || nazwa == u"TPoleInteger")
            o.Sprawdzanie = TSprawdzanieEdycji::Calkowita;
        else if (nazwa == u"TPoleDouble")
            o.Sprawdzanie = TSprawdzanieEdycji::Rzeczywista;
        else if (nazwa == u"TPoleDateTime")
            o.Sprawdzanie = TSprawdzanieEdycji::Data;
    }
    return o;
}

// Pozycje and Wartosci run in parallel. A value outside the names gets an entry of its own, so it
// can still be shown and kept: three names and value 7 give Wartosci 0, 1, 2, 7 and Biezaca 3.
TWyborWartosci WyborWartosci(const QStringList& p_Nazwy, std::optional<int> p_Wartosc)
{
    TWyborWartosci w;
    w.Pozycje = p_Nazwy;
    for (int i = 0; i < int(p_Nazwy.size()); ++i) w.Wartosci.push_back(i);
    if (!p_Wartosc) return w;
    if (*p_Wartosc >= 0 && *p_Wartosc < int(p_Nazwy.size())) {
        w.Biezaca = *p_Wartosc;
    } else {
        w.Pozycje << QString::number(*p_Wartosc);
        w.Wartosci.push_back(*p_Wartosc);
        w.Biezaca = int(w.Pozycje.size()) - 1;
    }
    return w;
}

TWynikUkladu UlozWiersze(const std::vector<TWierszUkladu>& p_Wiersze, int p_Szerokosc)
{
    TWynikUkladu w;
    int x = 15, y = 10, dol = 10, prawo = 15;
    bool pierwszy = true;
    TRodzajWiersza poprzedni = rwJednoliniowy;
    for (const TWierszUkladu& r : p_Wiersze) {
        const int szerKontrolki = r.Rodzaj == rwWieloliniowy ? p_Szerokosc - 46 : r.SzerKontrolki;
        const int szer = std::max(r.MaEtykiete ? r.SzerEtykiety : 0, szerKontrolki);
        // The x > 15 test lets a row too wide for the paper stand alone instead of wrapping again.
        // On a paper 300 wide, rows of 100 and 150 share a line, as 130 + 150 is within 285;
        // another of the same kind wraps.
        if ((!pierwszy && r.Rodzaj != poprzedni) || (x > 15 && x + szer > p_Szerokosc - 15)) {
            x = 15;
            y = dol + 10;
        }
        TRect etykieta;
        int gora = y;
        if (r.MaEtykiete) {
            etykieta = Bounds(x, y, r.SzerEtykiety, r.WysEtykiety);
            gora = etykieta.Bottom + 2;
        }
        const TRect kontrolka = Bounds(x, gora, szerKontrolki, r.WysKontrolki);
        w.Etykiety.push_back(etykieta);
        w.Kontrolki.push_back(kontrolka);
        // The lowest edge so far, not the last row's, so the next line clears the tallest control
        // above it.
        dol = std::max({dol, kontrolka.Bottom, etykieta.Bottom});
        // A multi-line row spans the paper whatever its width: it never
        // asks the window to narrow (counted at its own right edge, it
        // would by one pixel at every layout, and the window would creep).
        prawo = std::max(prawo, r.Rodzaj == rwWieloliniowy ? p_Szerokosc - 30 : x + szer);
        x += szer + 15;
        poprzedni = r.Rodzaj;
        pierwszy = false;
    }
    w.Dol = dol + 15;
    w.Prawo = prawo + 15;
    return w;
}

TRozmiar NowyRozmiarOkna(const TRozmiar& p_Okno, const TRozmiar& p_Papier, const TWynikUkladu& p_Uklad,
                         int p_MaksWysokosc)
{
    TRozmiar r = p_Okno;
    // Prawo already includes one margin, and a second is left beside it. With paper 400 and Prawo
    // 300 the window loses 85; the paper, if it shrinks equally, becomes 315 and the next call
    // changes nothing.
    if (p_Uklad.Prawo < p_Papier.Szerokosc - 15) r.Szerokosc -= p_Papier.Szerokosc - 15 - p_Uklad.Prawo;
    const int roznica = p_Uklad.Dol - p_Papier.Wysokosc;
    if (roznica < 0)
        r.Wysokosc += roznica;
    else if (roznica > 0)
        r.Wysokosc = std::max(p_Okno.Wysokosc, std::min(p_Okno.Wysokosc + roznica, p_MaksWysokosc));
    return r;
}

int ZnakiKolumny(const QString& p_NazwaKlasyPola, int p_RozmiarPola)
{
    const QString& n = p_NazwaKlasyPola;
    if (n == u"TPoleString" || n == u"TPoleWideString") return p_RozmiarPola;
    if (n == u"TPoleByte") return 3;
    if (n == u"TPoleSmallint" || n == u"TPoleWord") return 5;
    if (n == u"TPoleInteger" || n == u"TPoleCardinal" || n == u"TPoleDateTime") return 10;
    if (n == u"TPoleInt64" || n == u"TPoleDouble") return 15;
    return 0;
}

// With 0 characters the title alone decides: a title of 40 gives 48.
int SzerokoscKolumny(int p_Znaki, int p_SzerTytulu) { return std::max(7 * p_Znaki, p_SzerTytulu + 8); }

TAlignment WyrownanieKolumny(const QString& p_NazwaKlasyPola)
{
    const QString& n = p_NazwaKlasyPola;
    if (n == u"TPoleBoolean" || n == u"TPoleDateTime") return taCenter;
    for (const char16_t* liczba : {u"TPoleByte", u"TPoleSmallint", u"TPoleWord", u"TPoleInteger", u"TPoleCardinal",
                                   u"TPoleInt64", u"TPoleDouble", u"TPoleExtended", u"TPoleCurrency"})
        if (n == QStringView(liczba)) return taRightJustify;
    return taLeftJustify;
}

TStanPrzesuwania StanPrzesuwania(bool p_Podglad, bool p_Posortowana, bool p_Pogrupowana, int p_Wiersz, int p_IleWierszy)
{
    if (p_Podglad || p_Posortowana || p_Pogrupowana || p_IleWierszy <= 0) return {};
    // The first row cannot go up nor the last down, so a single row moves neither way.
    return {p_Wiersz > 1, p_Wiersz < p_IleWierszy};
}

}  // namespace qv::edycja
