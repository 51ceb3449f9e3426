// What the item-choosing frames decide, without a display: a list frame's
// items, search text and filter (what its list box shows, which line is
// selected, the type-ahead), the chooser frame's moves between its chosen
// and available lists and within the chosen one, its action states and
// drops, and the column chooser's move rule. The frames (RamkiWyboru.h)
// mirror these states in their controls.
#pragma once

#include "StringList.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TQVLGColumn;

namespace qv {

// One list frame: all its items (text and object) and what its list box
// shows of them.
class ListaElemStan {
public:
    // All items, in their order (FListaElem).
    const TStringList& Elementy() const { return FElementy; }
    // What the list box shows: all items, or with the filter on those that
    // contain the search text. Changes only on Odswiez (the list box keeps
    // its lines until the view is refreshed).
    const TStringList& Pokazane() const { return FPokazane; }
    int IlePokazanych() const { return FPokazane.Count(); }
    // The selected line of the list box; -1: none.
    int Wybrany() const { return FWybrany; }
    void UstawWybrany(int p_Indeks);
    QString TekstWybranego() const { return FWybrany >= 0 ? FPokazane[FWybrany] : QString(); }

    // The search text, trimmed and in capitals.
    const QString& Szukane() const { return FSzukane; }
    bool Filtr() const { return FFiltr; }
    void UstawFiltr(bool p_Filtr);

    // The items of the list; the first one selected.
    void Rozpakuj(const TStrings& p_Lista);
    // The list takes all the items.
    void Spakuj(TStrings& p_Lista) const;
    // Inserted at the index, appended past the end; nothing when the text
    // is there already.
    void DodajDoListyElem(int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt);
    void UsunZListyElem(const QString& p_Tekst);
    // Inserts or deletes one item of the full list (moves use these: an
    // item moves even when another has the same title).
    void WstawElement(int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt);
    void UsunElement(int p_Indeks);
    void PrzesunElement(int p_Z, int p_Na);
    // Sorts all items by their text, letter case ignored.
    void Sortuj();

    // The list box shows again what the items and the filter give; the line
    // selected before stays selected when it is still shown.
    void Odswiez();
    // A new search text: the filter follows it, then the first line that
    // begins with it (case ignored), else the first containing it, is
    // selected.
    void UstawSzukane(const QString& p_Tekst);
    // The line contains the search text (for painting).
    bool ZawieraSzukane(const QString& p_Tekst) const;

    // The search box's text after a key typed into the list: within 750 ms
    // of the previous key the text grows (Backspace takes the last
    // character off), otherwise it starts anew with this key. False for a
    // key that does not search (not printable, not Backspace).
    static constexpr int OdstepKlawiszyMs = 750;
    bool KlawiszWLiscie(QChar p_Znak, uint64_t p_TickMs, const QString& p_Obecny, QString& p_Nowy);

    // Where a line of the list box stands in the full list; -1 outside.
    int PozycjaWPelnej(int p_Pokazany) const;
    // The position in the full list for an insertion before line p of the
    // list box (past the last line: after the last line shown).
    int PozycjaWstawienia(int p_Pokazany) const;

private:
    TStringList FElementy;
    TStringList FPokazane;
    int FWybrany = -1;
    QString FSzukane;
    bool FFiltr = false;
    uint64_t FOstKlawisz = 0;
    bool FBylKlawisz = false;
};

// The eight actions of the chooser frame.
enum class AkcjaWyboru : uint8_t {
    WszystkoWLewo,   // every available item to the chosen list
    WszystkoWPrawo,  // every chosen item to the available list
    WLewo,
    WPrawo,
    Gora,
    Dol,
    NaPoczatek,
    NaKoniec
};
constexpr int IleAkcjiWyboru = 8;
using StanyAkcjiWyboru = std::array<bool, IleAkcjiWyboru>;

// The owner's rule for a move: positions are those of the full lists
// (p_Skad == p_Gdzie for a move within the chosen list). p_Test: the move
// is only being considered, so the rule tells the user nothing. It may
// change the target position.
using TMoznaPrzeniescStan = std::function<bool(const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie, int p_PozSkad,
                                               int& p_PozGdzie, bool p_Test)>;

// The chooser frame: the chosen list (ordered by the user) and the
// available one (kept sorted when asked).
class WyborElemStan {
public:
    ListaElemStan Wybrane;
    ListaElemStan Dostepne;
    bool ReadOnly = false;
    TMoznaPrzeniescStan OnMoznaPrzeniesc;
    // After every change of the lists.
    std::function<void()> OnZmiana;

    bool DostepneSorted() const { return FDostSorted; }
    // Switched on with more than one available item: sorted now, the
    // selected item (or the first) selected again.
    void UstawDostepneSorted(bool p_Sorted);

    void Rozpakuj(const TStrings& p_Wybrane, const TStrings& p_Dostepne);
    void Spakuj(TStrings& p_Wybrane, TStrings& p_Dostepne) const;

    // A negative source position refuses; then the owner's rule, else
    // allowed. Positions of the full lists.
    bool SprawdzMoznaPrzeniesc(const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie, int p_PozSkad,
                               int& p_PozGdzie, bool p_Test) const;
    // Moves line p_PozSkad of the source's list box before line
    // p_PozGdzie of the target's (the end past its last line); into the
    // sorted available list it goes where its text belongs. True when
    // moved. With p_OdswiezWidok both list boxes show the change, the
    // source keeps its selected place (or its last line) and the target
    // selects the item; with p_ZglosZmiane OnZmiana follows.
    bool PrzeniesWiersz(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie, int p_PozSkad, int p_PozGdzie,
                        bool p_ZglosZmiane, bool p_OdswiezWidok);
    // The source's selected line to the end of the target.
    bool PrzeniesBiezacy(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie);
    // Every line the source shows, in its order, after what the target
    // shows; one notice at the end. True when any moved.
    bool PrzeniesWszystko(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie);
    // The selected chosen line to another place of the chosen list (its
    // filter off); it stays selected.
    bool PrzesunWybrany(int p_Na);

    StanyAkcjiWyboru StanAkcji() const;
    static bool Dostepna(const StanyAkcjiWyboru& p_Stany, AkcjaWyboru p_Akcja)
    {
        return p_Stany[static_cast<std::size_t>(p_Akcja)];
    }
    // Runs an action when its state allows it; true when something moved.
    bool Wykonaj(AkcjaWyboru p_Akcja);

    // A list accepts a drag: the chosen one from both lists, the available
    // one only from the chosen list.
    bool PrzyjmujeUpuszczenie(const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie) const;
    // A line dragged from p_Skad dropped on line p_PodKursorem of p_Gdzie
    // (-1: on no line, taken as 0; past the last line: the last line).
    bool Upusc(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie, int p_PozSkad, int p_PodKursorem);

    // The selected chosen item, then the selected available one.
    bool DajZaznaczone(TStrings& p_Lista) const;
    QString DajZaznaczony() const;

    // The chosen panel's width for a frame width: its margin (the panel's
    // width less its list's) and half of what the margins and the buttons
    // leave.
    static int SzerokoscPaneluWybranych(int p_SzerRamki, int p_Margines, int p_SzerPrzyciskow)
    {
        return p_Margines + (p_SzerRamki - 2 * p_Margines - p_SzerPrzyciskow) / 2;
    }

private:
    // The move itself: item z of the source's full list before item na of
    // the target's (the owner's rule and the sorted list may change it).
    bool PrzeniesNaPozycje(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie, int z, int na, bool p_ZglosZmiane,
                           bool p_OdswiezWidok);
    bool Zablokowana(const ListaElemStan& p_Lista) const { return ReadOnly || p_Lista.IlePokazanych() == 0; }
    void Zglos()
    {
        if (OnZmiana) OnZmiana();
    }
    bool FDostSorted = false;
};

// The column chooser's move rule over items that carry grid columns:
// within the chosen list only without a fixed order; a column that may not
// be removed stays chosen; an available column joins the chosen ones at
// its place in the fixed order. A refusal's text goes to p_Komunikat
// (empty when the move is allowed or only tested).
struct RegulaKolumn {
    // All columns in their fixed order; empty: the user orders them.
    std::vector<const TQVLGColumn*> DefKolejnosc;

    bool Sprawdz(const WyborElemStan& p_Wybor, const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie, int p_PozSkad,
                 int& p_PozGdzie, bool p_Test, QString& p_Komunikat) const;
};

// The refusal texts of the column chooser.
QString KomunikatStalaKolejnosc();
QString KomunikatKolumnaObligatoryjna(const QString& p_Tytul);
QString KomunikatWybierzKolumne();

}  // namespace qv
