// The item choosers without a display: a list frame's filter, search
// selection and type-ahead; the chooser's moves, drops and action states;
// the column chooser's move rule.
#include "ListaGridTestowe.h"
#include "ListyTekstoweTestowe.h"

#include "QVListaGridZachowanie.h"
#include "WyborElemLogika.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using qv::AkcjaWyboru;
using qv::ListaElemStan;
using qv::WyborElemStan;

// Drives the choosers' state objects directly and compares titles, selected lines and change
// notices after each step. ListaElemStan holds one list with its filter, search text and
// selection; WyborElemStan joins two of them, Wybrane and Dostepne, and moves lines by action, by
// drop or all at once. RegulaKolumnTest hooks a rule into OnMoznaPrzeniesc, which is asked before
// a move and may refuse it or change its target position. The tables load both lists first and
// then set selections and filters, because positions refer to the lines loaded.
TEST(ListaElemTest, FilterAndSearchSelectALine)
{
    // selected is a position among the shown lines, not in the full list, and is -1 when nothing
    // is shown.
    struct Case {
        QStringList items;
        QString search;
        bool filter;
        QStringList shown;
        int selected;
    } cases[] = {
        {{u"Kwota"_qs, u"Nazwa"_qs, u"Kwota brutto"_qs}, u"KW"_qs, true, {u"Kwota"_qs, u"Kwota brutto"_qs}, 0},
        {{u"Kwota"_qs, u"Nazwa"_qs, u"Kwota brutto"_qs},
         u"kw"_qs,
         false,
         {u"Kwota"_qs, u"Nazwa"_qs, u"Kwota brutto"_qs},
         0},
        // A line that begins with the text wins over an earlier one containing it.
        {{u"Akwota"_qs, u"Kwota"_qs}, u"kw"_qs, false, {u"Akwota"_qs, u"Kwota"_qs}, 1},
        // Only containing: the first such line.
        {{u"Nazwa"_qs, u"Kwota netto"_qs, u"Data"_qs},
         u" ota "_qs,
         false,
         {u"Nazwa"_qs, u"Kwota netto"_qs, u"Data"_qs},
         1},
        {{u"Nazwa"_qs, u"Data"_qs}, u"zz"_qs, true, {}, -1},
        // A blank text filters nothing.
        {{u"Nazwa"_qs, u"Data"_qs}, u"  "_qs, true, {u"Nazwa"_qs, u"Data"_qs}, 0},
        // Polish capitals.
        {{u"Ilość"_qs, u"Łączna kwota"_qs}, u"łą"_qs, true, {u"Łączna kwota"_qs}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        // A new state for each case, so no filter, search text or selection carries over.
        ListaElemStan s;
        s.Rozpakuj(Lista(c.items));
        s.UstawFiltr(c.filter);
        s.UstawSzukane(c.search);
        EXPECT_EQ(Teksty(s.Pokazane()), c.shown);
        EXPECT_EQ(s.Wybrany(), c.selected);
        // The search text is kept trimmed and in capitals, so " ota " becomes "OTA" and matches
        // inside "Kwota netto".
        EXPECT_EQ(s.Szukane(), c.search.trimmed().toUpper());
        // The full list never changes.
        EXPECT_EQ(Teksty(s.Elementy()), c.items);
    }
}

TEST(ListaElemTest, RefreshKeepsTheSelectedLineWhileShown)
{
    ListaElemStan s;
    s.Rozpakuj(Lista({u"Nazwa"_qs, u"Kwota"_qs, u"Data"_qs}));
    s.UstawWybrany(2);
    s.UstawSzukane(u"a"_qs);  // no line begins with it: the first containing it
    // The search has just moved the selection to "Nazwa", so "Data" is selected again before the
    // filter comes on.
    s.UstawWybrany(2);
    // All three titles contain an A, so the filter hides none of them and the selection has no
    // reason to move.
    s.UstawFiltr(true);
    EXPECT_EQ(s.TekstWybranego(), u"Data"_qs);
    s.UstawSzukane(u"kw"_qs);
    EXPECT_EQ(Teksty(s.Pokazane()), QStringList{u"Kwota"_qs});
    // "Data" is now hidden, so the selection falls to the first line shown.
    EXPECT_EQ(s.Wybrany(), 0);
    s.UstawFiltr(false);
    EXPECT_EQ(s.TekstWybranego(), u"Kwota"_qs);
    EXPECT_EQ(s.Wybrany(), 1);
}

TEST(ListaElemTest, TypeAheadGrowsWithinItsPause)
{
    // The keys form one sequence: each expected text depends on the ones before it and on the time
    // since the previous key.
    struct Key {
        char16_t c;
        uint64_t tick;
        const char16_t* text;  // nullptr: the key does not search
    } keys[] = {
        {u'a', 1000, u"a"},     {u'b', 1500, u"ab"},                  // within 750 ms
        {u'c', 2300, u"c"},                                           // after 800 ms: anew
        {u'd', 3050, u"cd"},                                          // exactly 750 ms
        {8, 3100, u"c"},        {8, 3200, u""},      {8, 3300, u""},  // Backspace takes the last one off
        {8, 5000, u""},                                               // Backspace after a pause: empty
        {u'\r', 5100, nullptr}, {u'x', 5200, u"x"},                   // Enter does not search, nor restart
    };
    ListaElemStan s;
    // The text typed so far is kept here and handed back with each key, as the search box of a
    // list would do.
    QString tekst;
    for (const Key& k : keys) {
        SCOPED_TRACE(k.tick);
        // A fresh result for each key, so a value left from the previous one cannot pass the
        // check.
        QString nowy;
        const bool szuka = s.KlawiszWLiscie(QChar(k.c), k.tick, tekst, nowy);
        EXPECT_EQ(szuka, k.text != nullptr);
        // A key that does not search leaves the text as it was.
        if (!szuka) continue;
        EXPECT_EQ(nowy, QString::fromUtf16(k.text));
        tekst = nowy;
    }
}

// The chooser over plain items (no objects) and over the columns of a grid.
class WyborTest : public ::testing::Test {
protected:
    // Sorting is set before loading, so the available list is in order from the start. Loading
    // raises no notice: the tables load again with the handler already attached and still count
    // only the moves.
    void Rozpakuj(const QStringList& wybrane, const QStringList& dostepne, bool sorted = false)
    {
        w.UstawDostepneSorted(sorted);
        w.Rozpakuj(Lista(wybrane), Lista(dostepne));
        w.OnZmiana = [this] { ++zmiany; };
    }
    // W and D read the full lists, so lines hidden by a filter are compared too.
    QStringList W() const { return Teksty(w.Wybrane.Elementy()); }
    QStringList D() const { return Teksty(w.Dostepne.Elementy()); }
    WyborElemStan w;
    // Counts change notices. It runs on through a test, so a table that checks each case sets it
    // back to zero.
    int zmiany = 0;
};

TEST_F(WyborTest, IntoTheSortedListWhateverThePosition)
{
    // Position 5 lies beyond the end of the two-line list and must do no harm either.
    for (int poz : {0, 1, 2, 5}) {
        SCOPED_TRACE(poz);
        Rozpakuj({u"Data"_qs, u"Nazwa"_qs}, {u"Kwota"_qs, u"cena"_qs}, true);
        EXPECT_EQ(D(), (QStringList{u"cena"_qs, u"Kwota"_qs}));  // sorted at once, case ignored
        EXPECT_TRUE(w.PrzeniesWiersz(w.Wybrane, w.Dostepne, 0, poz, true, true));
        // "Data" lands between "cena" and "Kwota" each time: in a sorted list the order decides
        // and the requested position is ignored.
        EXPECT_EQ(D(), (QStringList{u"cena"_qs, u"Data"_qs, u"Kwota"_qs}));
        EXPECT_EQ(W(), QStringList{u"Nazwa"_qs});
        // The selection in the target goes to the line that has just arrived.
        EXPECT_EQ(w.Dostepne.TekstWybranego(), u"Data"_qs);
        EXPECT_EQ(w.Wybrane.Wybrany(), 0);  // the source keeps its place, or its last line
    }
    // One notice for each of the four passes.
    EXPECT_EQ(zmiany, 4);
}

TEST_F(WyborTest, MovesBetweenTheLists)
{
    // selW and selD are the lines selected in the chosen and the available list before the action.
    // zmiany is 1 even when several lines move together, and 0 when nothing could move.
    struct Case {
        const char* name;
        AkcjaWyboru akcja;
        int selW, selD;
        QStringList w, d;
        int zmiany;
    } cases[] = {
        {"one to the end of the chosen", AkcjaWyboru::WLewo, 0, 1, {u"A"_qs, u"B"_qs, u"D"_qs}, {u"C"_qs, u"E"_qs}, 1},
        {"one to the end of the available",
         AkcjaWyboru::WPrawo,
         1,
         0,
         {u"A"_qs},
         {u"C"_qs, u"D"_qs, u"E"_qs, u"B"_qs},
         1},
        {"all chosen, in order",
         AkcjaWyboru::WszystkoWPrawo,
         0,
         0,
         {},
         {u"C"_qs, u"D"_qs, u"E"_qs, u"A"_qs, u"B"_qs},
         1},
        {"all available, in order",
         AkcjaWyboru::WszystkoWLewo,
         0,
         0,
         {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs},
         {},
         1},
        {"up", AkcjaWyboru::Gora, 1, 0, {u"B"_qs, u"A"_qs}, {u"C"_qs, u"D"_qs, u"E"_qs}, 1},
        {"down", AkcjaWyboru::Dol, 0, 0, {u"B"_qs, u"A"_qs}, {u"C"_qs, u"D"_qs, u"E"_qs}, 1},
        {"up from the top: nothing", AkcjaWyboru::Gora, 0, 0, {u"A"_qs, u"B"_qs}, {u"C"_qs, u"D"_qs, u"E"_qs}, 0},
        {"to the end", AkcjaWyboru::NaKoniec, 0, 0, {u"B"_qs, u"A"_qs}, {u"C"_qs, u"D"_qs, u"E"_qs}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zmiany = 0;
        Rozpakuj({u"A"_qs, u"B"_qs}, {u"C"_qs, u"D"_qs, u"E"_qs});
        w.Wybrane.UstawWybrany(c.selW);
        w.Dostepne.UstawWybrany(c.selD);
        w.Wykonaj(c.akcja);
        EXPECT_EQ(W(), c.w);
        EXPECT_EQ(D(), c.d);
        EXPECT_EQ(zmiany, c.zmiany);
    }
}

TEST_F(WyborTest, MovingAllTakesWhatIsShownAfterWhatIsShown)
{
    // The source's filter keeps B out; the target's filter shows only Kx,
    // so the moved lines go after it, before Z.
    Rozpakuj({u"Ka"_qs, u"B"_qs, u"Kb"_qs}, {u"Kx"_qs, u"Z"_qs});
    for (ListaElemStan* l : {&w.Wybrane, &w.Dostepne}) {
        l->UstawFiltr(true);
        l->UstawSzukane(u"k"_qs);
    }
    EXPECT_TRUE(w.PrzeniesWszystko(w.Wybrane, w.Dostepne));
    // B was hidden by the filter, so "all" did not include it.
    EXPECT_EQ(W(), QStringList{u"B"_qs});
    EXPECT_EQ(D(), (QStringList{u"Kx"_qs, u"Ka"_qs, u"Kb"_qs, u"Z"_qs}));
    // The selection in the target is on Kx, not on one of the lines that arrived.
    EXPECT_EQ(w.Dostepne.Wybrany(), 0);
    EXPECT_EQ(zmiany, 1);
    // Nothing shown: nothing moves, no notice.
    EXPECT_FALSE(w.PrzeniesWszystko(w.Wybrane, w.Dostepne));
    EXPECT_EQ(zmiany, 1);
    // Into an empty list, in their order.
    w.Wybrane.UstawFiltr(false);
    Rozpakuj({u"B"_qs, u"C"_qs, u"A"_qs}, {});
    EXPECT_TRUE(w.PrzeniesWszystko(w.Wybrane, w.Dostepne));
    EXPECT_EQ(D(), (QStringList{u"B"_qs, u"C"_qs, u"A"_qs}));
}

TEST_F(WyborTest, AnItemWithATitleThatIsThereAlreadyStillMoves)
{
    // The address is used only as a marker that can be told from null; the test compares it and
    // never reads through it.
    TObject* a = reinterpret_cast<TObject*>(this);
    TStringList wybrane, dostepne;
    wybrane.AddObject(u"Data"_qs, a);
    dostepne.AddObject(u"Data"_qs, nullptr);
    // Calls the chooser itself, because the fixture's Rozpakuj builds its lists from titles alone,
    // without objects.
    w.Rozpakuj(wybrane, dostepne);
    EXPECT_TRUE(w.PrzeniesBiezacy(w.Wybrane, w.Dostepne));
    EXPECT_EQ(w.Wybrane.Elementy().Count(), 0);
    ASSERT_EQ(w.Dostepne.Elementy().Count(), 2);
    // Both lines read "Data", so only the object shows that the moved one was added behind the
    // line already there.
    EXPECT_EQ(w.Dostepne.Elementy().GetObject(1), a);
}

TEST_F(WyborTest, ActionStates)
{
    using A = AkcjaWyboru;
    // WszystkoWLewo WszystkoWPrawo WLewo WPrawo Gora Dol NaPoczatek NaKoniec
    struct Case {
        const char* name;
        QStringList w, d;
        int selW, selD;
        bool filtr, readOnly;
        const char* stany;  // '1' where the action is enabled
    } cases[] = {
        {"middle of three", {u"A"_qs, u"B"_qs, u"C"_qs}, {u"D"_qs}, 1, 0, false, false, "11111111"},
        {"first line", {u"A"_qs, u"B"_qs}, {u"D"_qs}, 0, -1, false, false, "11010101"},
        {"last line", {u"A"_qs, u"B"_qs}, {u"D"_qs}, 1, 0, false, false, "11111010"},
        {"filter on", {u"A"_qs, u"B"_qs, u"C"_qs}, {u"D"_qs}, 1, 0, true, false, "11110000"},
        {"empty available", {u"A"_qs}, {}, 0, -1, false, false, "01010000"},
        {"empty chosen", {}, {u"D"_qs}, -1, 0, false, false, "10100000"},
        {"read only", {u"A"_qs, u"B"_qs}, {u"D"_qs}, 1, 0, false, true, "00000000"},
    };
    // In "first line", 11010101, the third place is 0 because nothing is selected in the available
    // list, and the fifth and seventh are 0 because the top line can go neither up nor to the
    // start. A filter turns off only the last four, the reordering ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rozpakuj(c.w, c.d);
        w.Wybrane.UstawWybrany(c.selW);
        w.Dostepne.UstawWybrany(c.selD);
        // The chooser is shared by the cases, so the filter and the read-only flag are set in
        // each, even to false.
        w.Wybrane.UstawFiltr(c.filtr);
        w.ReadOnly = c.readOnly;
        std::string stany;
        // The states come in the order of the action values, so a place in the string is also the
        // action's number; the cast below relies on that.
        for (bool b : w.StanAkcji()) stany += b ? '1' : '0';
        EXPECT_EQ(stany, c.stany);
        // A disabled action does nothing.
        for (int a = 0; a < qv::IleAkcjiWyboru; ++a) {
            // Only disabled actions are run: an enabled one would change the lists that the
            // remaining checks of this case stand on.
            if (c.stany[a] == '0') {
                EXPECT_FALSE(w.Wykonaj(static_cast<A>(a))) << a;
            }
        }
    }
}

TEST_F(WyborTest, Drops)
{
    struct Case {
        const char* name;
        bool zWybranych, naWybrane;
        int pozSkad, podKursorem;
        bool filtrW;
        bool moved;
        QStringList w, d;
    } cases[] = {
        {"reorder onto a line", true, true, 0, 2, false, true, {u"B"_qs, u"C"_qs, u"A"_qs}, {u"D"_qs, u"E"_qs}},
        {"reorder below the lines: the last",
         true,
         true,
         0,
         9,
         false,
         true,
         {u"B"_qs, u"C"_qs, u"A"_qs},
         {u"D"_qs, u"E"_qs}},
        {"reorder onto no line: the first",
         true,
         true,
         2,
         -1,
         false,
         true,
         {u"C"_qs, u"A"_qs, u"B"_qs},
         {u"D"_qs, u"E"_qs}},
        {"no reorder while filtered", true, true, 0, 1, true, false, {u"A"_qs, u"B"_qs, u"C"_qs}, {u"D"_qs, u"E"_qs}},
        {"available onto chosen", false, true, 1, 1, false, true, {u"A"_qs, u"E"_qs, u"B"_qs, u"C"_qs}, {u"D"_qs}},
        {"chosen onto available", true, false, 1, 0, false, true, {u"A"_qs, u"C"_qs}, {u"B"_qs, u"D"_qs, u"E"_qs}},
        {"available onto itself: refused",
         false,
         false,
         0,
         1,
         false,
         false,
         {u"A"_qs, u"B"_qs, u"C"_qs},
         {u"D"_qs, u"E"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rozpakuj({u"A"_qs, u"B"_qs, u"C"_qs}, {u"D"_qs, u"E"_qs});
        // No search text is set, so all lines stay shown, yet reordering is refused: the filter
        // being on is enough.
        w.Wybrane.UstawFiltr(c.filtrW);
        // References to the chooser's own lists, not copies: the move must change them, and a
        // source and target that are the same object make it a reorder.
        ListaElemStan& skad = c.zWybranych ? w.Wybrane : w.Dostepne;
        ListaElemStan& gdzie = c.naWybrane ? w.Wybrane : w.Dostepne;
        EXPECT_EQ(w.Upusc(skad, gdzie, c.pozSkad, c.podKursorem), c.moved);
        EXPECT_EQ(W(), c.w);
        EXPECT_EQ(D(), c.d);
    }
}

TEST_F(WyborTest, ResizeSplitsTheRoomLeftByMarginsAndButtons)
{
    EXPECT_EQ(WyborElemStan::SzerokoscPaneluWybranych(500, 10, 40), 230);
    // The odd pixel does not widen the panel: 501 gives the same 230 as 500.
    EXPECT_EQ(WyborElemStan::SzerokoscPaneluWybranych(501, 10, 40), 230);
}

// ---- the column chooser's rule

class RegulaKolumnTest : public WyborTest {
protected:
    void SetUp() override
    {
        // Each name serves as the column's title and as its key in the map, so the tests can speak
        // of columns by title.
        for (const char16_t* n : {u"L.p.", u"Nazwa", u"Kwota", u"Data"}) {
            TQVLGColumn* k = grid.AddColumn(QString::fromUtf16(n));
            kol[QString::fromUtf16(n)] = k;
        }
        // "Nazwa" is the one obligatory column; the refusal tests depend on it.
        kol[u"Nazwa"_qs]->NonRemovable = true;
        // The target position comes by reference, so the rule can send a column to another place
        // than the one asked for. Messages are collected here only when the rule gives one, so an
        // empty list means that the user was told nothing.
        w.OnMoznaPrzeniesc = [this](const ListaElemStan& s, const ListaElemStan& g, int ps, int& pg, bool test) {
            QString k;
            const bool wolno = regula.Sprawdz(w, s, g, ps, pg, test, k);
            if (!k.isEmpty()) komunikaty << k;
            return wolno;
        };
    }
    // Each title carries its column as the object, which lets the rule tell which column a line
    // stands for. A name not created in SetUp would give a null column, since the map's operator
    // adds a missing key.
    TStringList Kolumny(const QStringList& nazwy)
    {
        TStringList l;
        for (const QString& n : nazwy) l.AddObject(n, qv::ColumnAsObject(kol[n]));
        return l;
    }
    // Hides the base version: the available columns are sorted here, and no change handler is
    // attached, so zmiany stays at zero in these tests.
    void Rozpakuj(const QStringList& wybrane, const QStringList& dostepne)
    {
        w.UstawDostepneSorted(true);
        w.Rozpakuj(Kolumny(wybrane), Kolumny(dostepne));
    }
    // Appends to the order already there, so a caller that may have set one clears it first.
    void StalaKolejnosc()
    {
        for (const QString& n : {u"L.p."_qs, u"Nazwa"_qs, u"Kwota"_qs, u"Data"_qs})
            regula.DefKolejnosc.push_back(kol[n]);
    }

    qv::test::TestGrid grid;
    std::map<QString, TQVLGColumn*> kol;
    // An empty DefKolejnosc means that there is no fixed order.
    qv::RegulaKolumn regula;
    QStringList komunikaty;
};

TEST_F(RegulaKolumnTest, AColumnJoinsAtItsPlaceInTheFixedOrder)
{
    // With L.p. and Data chosen, Kwota goes in front of Data, the first chosen column that comes
    // later in the fixed order. The column between them, Nazwa, is not needed for that.
    struct Case {
        QStringList w;
        QString dodaj;
        QStringList po;
    } cases[] = {
        {{u"L.p."_qs, u"Data"_qs}, u"Kwota"_qs, {u"L.p."_qs, u"Kwota"_qs, u"Data"_qs}},
        {{u"Kwota"_qs, u"Data"_qs}, u"L.p."_qs, {u"L.p."_qs, u"Kwota"_qs, u"Data"_qs}},
        {{u"L.p."_qs}, u"Data"_qs, {u"L.p."_qs, u"Data"_qs}},  // none later: the end
        {{}, u"Data"_qs, {u"Data"_qs}},
    };
    StalaKolejnosc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dodaj.toStdString());
        // What is not chosen becomes available; Nazwa stays out of both lists here.
        QStringList d;
        for (const QString& n : {u"L.p."_qs, u"Kwota"_qs, u"Data"_qs})
            if (!c.w.contains(n)) d << n;
        Rozpakuj(c.w, d);
        // The available list sorts itself, so the line is looked up by title instead of assuming
        // the loading order.
        w.Dostepne.UstawWybrany(w.Dostepne.Pokazane().IndexOf(c.dodaj));
        // Dropped at the top, it still goes to its place.
        EXPECT_TRUE(w.Upusc(w.Dostepne, w.Wybrane, w.Dostepne.Wybrany(), 0));
        EXPECT_EQ(W(), c.po);
    }
    // Without a fixed order the drop position holds.
    regula.DefKolejnosc.clear();
    Rozpakuj({u"L.p."_qs, u"Data"_qs}, {u"Kwota"_qs});
    EXPECT_TRUE(w.Upusc(w.Dostepne, w.Wybrane, 0, 0));
    EXPECT_EQ(W(), (QStringList{u"Kwota"_qs, u"L.p."_qs, u"Data"_qs}));
    // Being sent to another place is not a refusal, so none of these moves produced a message.
    EXPECT_TRUE(komunikaty.isEmpty());
}

TEST_F(RegulaKolumnTest, RefusalsAndTheirMessages)
{
    // komunikat is the exact text the user gets, empty where the move is allowed.
    struct Case {
        const char* name;
        bool stala;
        AkcjaWyboru akcja;
        int selW;
        bool moved;
        QString komunikat;
    } cases[] = {
        {"reorder with a fixed order", true, AkcjaWyboru::Dol, 0, false, u"Kolejności kolumn nie można zmieniać."_qs},
        {"reorder without one", false, AkcjaWyboru::Dol, 0, true, {}},
        {"an obligatory column", false, AkcjaWyboru::WPrawo, 1, false,
         u"Kolumny \"Nazwa\" nie można usunąć\r(jest obligatoryjna)."_qs},
        {"another column", false, AkcjaWyboru::WPrawo, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is shared by the cases, so a fixed order left from an earlier one must not stay
        // in force.
        regula.DefKolejnosc.clear();
        if (c.stala) StalaKolejnosc();
        komunikaty.clear();
        Rozpakuj({u"L.p."_qs, u"Nazwa"_qs, u"Data"_qs}, {u"Kwota"_qs});
        w.Wybrane.UstawWybrany(c.selW);
        EXPECT_EQ(w.Wykonaj(c.akcja), c.moved);
        EXPECT_EQ(komunikaty, c.komunikat.isEmpty() ? QStringList{} : QStringList{c.komunikat});
    }
    // Moving all keeps the obligatory column chosen.
    Rozpakuj({u"L.p."_qs, u"Nazwa"_qs, u"Data"_qs}, {u"Kwota"_qs});
    komunikaty.clear();
    // Moving all succeeds as a whole because the other two columns went, although one was refused.
    EXPECT_TRUE(w.Wykonaj(AkcjaWyboru::WszystkoWPrawo));
    EXPECT_EQ(W(), QStringList{u"Nazwa"_qs});
    // Three columns were tried, but only the obligatory one gives a message.
    EXPECT_EQ(komunikaty.size(), 1);
    // Only considering a move tells nobody.
    int poz = 0;
    QString k;
    // Nazwa is the only chosen column left, so row 0 is the one that must stay. The move is
    // refused as before, but in test mode the message remains empty.
    EXPECT_FALSE(regula.Sprawdz(w, w.Wybrane, w.Dostepne, 0, poz, true, k));
    EXPECT_TRUE(k.isEmpty());
}

}  // namespace
