// The list grid's behaviour without a display: layout texts and stores,
// selection and the search text, menu states, the clipboard text (read back
// as a spreadsheet reads it), row commands and the column layout.
#include "ListaGridTestowe.h"

#include "Clock.h"
#include "MainThread.h"
#include "QVException.h"
#include "QVListaGridObrazki.h"
#include "QVListaGridZachowanie.h"
#include "StringList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A grid without a display over the test rows on the grid's core; prompts,
// the clipboard and the chooser are scripted.
class Grid : public qv::SpecGridModel, public qv::ListGridBehaviour {
public:
    // SpecGridModel is the first base, so it is already built when the behaviour receives a
    // reference to it; swapping the bases would pass on an object not yet constructed.
    Grid() : ListGridBehaviour(static_cast<SpecGridModel&>(*this))
    {
        SetViewSize(400, 200);
        SetOptions(GetOptions() | goColMoving | goColSizing);
        // The grid's name and its owner's name make up the key of the layout stores, here
        // frmLista\lgrTabelka, so grids built by this constructor share their stored layouts
        // unless a test changes one of them.
        Name = u"lgrTabelka"_qs;
        OwnerNames = QStringList{u"frmLista"_qs};
    }
    ~Grid() override { Destroying = true; }
    // Widths belong to grid positions while the columns are walked by collection index, so FindCol
    // translates between the two; without it a moved column would pass its width to another one.
    // Hidden columns get 0.
    void RebuildColEnds() override
    {
        SetColCount(Columns().Count());
        for (int i = 0; i < Columns().Count(); ++i) {
            const int p = ListGridModel::FindCol(i);
            SetColWidths(p, Columns()[i]->GetVisible() ? Columns()[i]->GetWidth() : 0);
        }
    }
    // The refreshes are only noted in the log, so a test can check that a change asked for one
    // without any sorting or summing taking place.
    void RefreshSorting() override { log.push_back("sort"); }
    void RefreshAggregates() override { log.push_back("sums"); }
    void Beep() override { ++beeps; }
    // Every caption is recorded and then passed on to the behaviour, so that the old caption can
    // be restored after a long copy.
    void SetFormCaption(const QString& c) override
    {
        captions.push_back(c);
        ListGridBehaviour::SetFormCaption(c);
    }
    std::vector<QString> captions;
    bool TrwaSumy() const { return FTrwaRefreshAggregates; }
    void SetClipboardText(const QString& t) override { clip = t; }
    // Keeps what the dialog offered and returns the scripted answer, which is mrCancel until a
    // test sets another.
    TModalResult CommandDialog(const QString&, const QString&, const QStringList& captions,
                               const std::vector<TModalResult>& results) override
    {
        dialog = captions;
        dialogResults = results;
        return answer;
    }
    // A missing chooser script counts as a cancelled dialog. The list of fixed columns is noted
    // only by its presence, which is how the tests see that the order may not be changed.
    bool ChooseColumns(const QString& caption, TStrings* selected, TStrings* available, TStrings* fixed,
                       bool grouping) override
    {
        chooserCaption = caption;
        chooserGrouping = grouping;
        chooserFixedOrder = fixed != nullptr;
        if (chooser) return chooser(selected, available);
        return false;
    }
    TQVLGColumn* Add(const QString& field, int width = 64, const QString& title = {})
    {
        TQVLGColumn* k = Columns().Add();
        k->SetFieldName(field);
        k->SetColName(title);
        k->SetWidth(width);
        // The grid's column count and widths are taken from the collection, so they are rebuilt
        // after each addition, once the width is set.
        RebuildColEnds();
        return k;
    }
    // The display list of the groups as they are (opened or closed).
    void Przebuduj() { PrzebudujWidokGrup(); }
    // The view is refreshed as part of binding, so tests fill the list first; one that adds or
    // deletes rows later calls RefreshView itself before relying on the rows shown.
    void Bind(TListaBazowa* l)
    {
        SetLista(l);
        RefreshView(false);
    }

    std::vector<std::string> log;
    int views = 0;
    int beeps = 0;
    bool openAll = true;
    QString clip;
    QStringList dialog;
    std::vector<TModalResult> dialogResults;
    TModalResult answer = mrCancel;
    QString chooserCaption;
    bool chooserFixedOrder = false;
    bool chooserGrouping = false;
    std::function<bool(TStrings*, TStrings*)> chooser;
};

class ZachowanieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text widths come from a fixed measurer, 6 pixels for a character, so the expected widths
        // don't depend on the fonts of the machine.
        qv::SetTextMeasurer(&miara);
        qv::SetNoUserInterface(false);
        lista = qv::Utworz<TListaWierszy>();
    }
    void TearDown() override
    {
        // The tests' handlers see their own stack only.
        grid.OnSelChange = nullptr;
        grid.BeforeSelChange = nullptr;
        // The list is detached here, before the fixture's members are destroyed.
        grid.SetLista(nullptr);
        // The handler, the interface flag, the measurer and the layout stores are global and would
        // leak into the next test. The handler and the measurer also refer to this fixture, so
        // they would dangle once it is gone.
        qv::SetMessageDlgHandler({});
        qv::SetNoUserInterface(true);
        qv::SetTextMeasurer(nullptr);
        qv::LayoutStoresClear();
    }
    // Rows named R0..Rn-1 with codes from the list (cycled).
    void Wiersze(int n, const std::vector<QString>& kody = {u"A"_qs})
    {
        // With four rows and the codes A and B, R0 and R2 get A while R1 and R3 get B. The row
        // number also becomes the amount.
        for (int i = 0; i < n; ++i)
            lista->Dodaj(u"R"_qs + QString::number(i), QString::number(i),
                         kody[static_cast<std::size_t>(i) % kody.size()]);
    }
    TWierszTest* W(int i) { return static_cast<TWierszTest*>(lista->GetObiekty(i)); }
    // Writes a list as one line for comparing. A display list mixes group headers with rows, so
    // each element's type is asked first: a header becomes G and the code of the row that stands
    // for the group, as in "GA R0 R2 GB R1 R3".
    QString Nazwy(const TListaBazowa* l)
    {
        QStringList t;
        for (TObiektBazowy* o : *l) {
            if (auto* g = dynamic_cast<TGrupaWierszy*>(o))
                t << u"G"_qs + static_cast<TWierszTest*>(g->DajObiektGrupy())->GetKod();
            else
                t << static_cast<TWierszTest*>(o)->GetNazwa();
        }
        return t.join(u' ');
    }
    QString Wybrane()
    {
        QStringList t;
        // The walk goes over the source list, so the names come in source order whatever the order
        // of selecting or the grouping on screen.
        for (TObiektBazowy* o : *lista)
            if (grid.JestZaznaczony(o)) t << static_cast<TWierszTest*>(o)->GetNazwa();
        return t.join(u' ');
    }
    // Answers every message dialog with r, keeping its text.
    void Odpowiadaj(TModalResult r)
    {
        // The texts pile up in pytania until a test clears them, and the handler stays in place
        // until TearDown or the next call.
        qv::SetMessageDlgHandler([this, r](const TMessageDlgRequest& q) {
            pytania << q.Text;
            return r;
        });
    }

    qv::FixedTextMeasurer miara{6, 13, 10};
    // Members are destroyed in reverse order, so the grid goes before the list it shows and the
    // measurer it measures with.
    qv::Wlasny<TListaWierszy> lista;
    Grid grid;
    QStringList pytania;
};

// ================= layout texts and stores

TEST_F(ZachowanieTest, ColumnsTextRoundTripSkipsUnknownFields)
{
    grid.Add(u"Nazwa"_qs, 120);
    grid.Add(u"Kwota"_qs, 80);
    grid.Add(u"Kod"_qs, 64);
    grid.Columns()[1]->SetVisible(false);
    // A minus before the width marks a hidden column, so its width survives for the time it is
    // shown again.
    EXPECT_EQ(grid.GetColumnsConfig(), u"Nazwa=120|Kwota=-80|Kod=64"_qs);

    // One text with each kind of entry: a known column, an unknown field, a name in other letter
    // case with a minus that hides it, an entry without "=", and a width that is no number. The
    // last three words of the text must neither fail nor disturb the good entries.
    grid.SetColumnsConfig(u"Kod=30|Foo=50|nazwa=-70|bad|Kwota=x"_qs);
    // Kod first, Nazwa second (Foo used no position), Kwota keeps its order after them.
    EXPECT_EQ(grid.GetColumnsConfig(), u"Kod=30|Nazwa=-70|Kwota=-80"_qs);
    // The order in the text moves grid positions and leaves the collection as it was, so index 0
    // is still Nazwa and index 2 is still Kod.
    EXPECT_FALSE(grid.Columns()[0]->GetVisible());
    EXPECT_EQ(grid.Columns()[2]->GetWidth(), 30);
    EXPECT_EQ(grid.GetColWidths(0), 400);  // the only visible column reaches the right edge
    EXPECT_EQ(grid.GetColWidths(1), 0);
}

// The stored text knows nothing of Kod, as when a column was added after the layout was saved. Kod
// keeps its width of 64 and its place between its neighbours instead of going to the end.
TEST_F(ZachowanieTest, NewColumnKeepsItsDesignedPlace)
{
    grid.Add(u"Nazwa"_qs, 10);
    grid.Add(u"Kod"_qs, 64);
    grid.Add(u"Kwota"_qs, 10);
    EXPECT_TRUE(grid.UstawKonfigKolumn(u"Nazwa=100|Kwota=80"_qs));
    EXPECT_EQ(grid.GetColumnsConfig(), u"Nazwa=100|Kod=64|Kwota=80"_qs);
}

// Each text replaces the whole previous sort, the lock included: the first case ends with [B] and
// locks, and the second, without it, unlocks. Names match in any letter case and are written back
// in the column's own spelling.
TEST_F(ZachowanieTest, SortingTextReadAndWritten)
{
    TQVLGColumn* nazwa = grid.Add(u"Nazwa"_qs);
    TQVLGColumn* kwota = grid.Add(u"Kwota"_qs);
    grid.Add(u"*"_qs);
    struct Case {
        const char* in;
        const char* out;
        bool locked;
    } cases[] = {
        {"+Nazwa|-Kwota|[B]", "+Nazwa|-Kwota|[B]", true},
        {"-kwota|+Nazwa|-Kwota", "-Kwota|+Nazwa", false},  // a name once
        {"+|-|+Nazwa|+Foo|+*|", "+Nazwa", false},          // signs alone, unknown and "*" skipped
        {"", "", false},
    };
    for (const Case& c : cases) {
        grid.log.clear();
        grid.SetSortingConfig(QString::fromUtf8(c.in));
        EXPECT_EQ(grid.GetSortingConfig(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(grid.BlokadaZmianySort, c.locked) << c.in;
        // Exactly one refresh for a text, however many columns it names, and one for an empty text
        // too.
        EXPECT_EQ(grid.log, std::vector<std::string>{"sort"}) << c.in;
    }
    // The last case was the empty text, which must have cleared both columns.
    EXPECT_EQ(nazwa->GetSortType(), stNotSorted);
    EXPECT_EQ(kwota->GetSortType(), stNotSorted);

    // During loading the text is put aside in TempSortingConfig and the columns stay unsorted.
    grid.Loading = true;
    grid.SetSortingConfig(u"+Nazwa"_qs);
    EXPECT_EQ(grid.TempSortingConfig.value_or(QString()), u"+Nazwa"_qs);
    EXPECT_EQ(nazwa->GetSortType(), stNotSorted);
}

// The first sign tells whether the group bar is shown, even with no name after it, and a shown bar
// takes 30 pixels of the top margin. In the first case three names give two levels, as the
// unsigned Nazwa adds none; in the last, Foo and * fall out and Kod makes the only level.
TEST_F(ZachowanieTest, GroupingTextReadAndWritten)
{
    Wiersze(4, {u"A"_qs, u"B"_qs});
    grid.Add(u"Nazwa"_qs);
    TQVLGColumn* kod = grid.Add(u"Kod"_qs);
    TQVLGColumn* ilosc = grid.Add(u"Ilosc"_qs);
    grid.Bind(lista.get());
    struct Case {
        const char* in;
        const char* out;
        bool bar;
        int levels;
    } cases[] = {
        {"+Kod|+Ilosc|Nazwa", "+Kod|+Ilosc|Nazwa", true, 2},
        {"-Kod", "-Kod", false, 1},
        {"+", "+", true, 0},
        {"-", "-", false, 0},
        {"+Foo|*|Kod", "+Kod", true, 1},
    };
    for (const Case& c : cases) {
        grid.SetGroupingConfig(QString::fromUtf8(c.in));
        EXPECT_EQ(grid.GetGroupingConfig(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(grid.GetGroupBarVisible(), c.bar) << c.in;
        EXPECT_EQ(grid.GetTopMargin(), c.bar ? 30 : 0) << c.in;
        EXPECT_EQ(grid.DaneGrupow().GetSekcjeGrupow()->GetIleObiektow(), c.levels) << c.in;
    }
    EXPECT_TRUE(kod->GetGrouping());
    EXPECT_FALSE(ilosc->GetGrouping());
    // The last case left Kod as the grouping column. The groups are opened first and the display
    // list is built after that, since it shows rows only for open groups.
    grid.DaneGrupow().OtworzZamknijPodgrupy(true);
    grid.Przebuduj();
    EXPECT_EQ(Nazwy(grid.DispLista()), u"GA R0 R2 GB R1 R3"_qs);
}

// Up to four signs come first as flags, then entries of the form kind=field. In the third case two
// signs are read and the other two become minuses, "median" and "kwota" match in any letter case,
// and the unknown kind Foo and the bare Max are dropped.
TEST_F(ZachowanieTest, SummaryTextReadAndWritten)
{
    TQVLGColumn* kwota = grid.Add(u"Kwota"_qs);
    TQVLGColumn* ilosc = grid.Add(u"Ilosc"_qs);
    struct Case {
        const char* in;
        const char* out;
        TQVLGSummaryType kwota, ilosc;
    } cases[] = {
        {"+--+Sum=Kwota|Avg=Ilosc", "+--+Sum=Kwota|Avg=Ilosc", suSum, suAvg},
        {"Sum=Kwota", "----Sum=Kwota", suSum, suNone},  // missing flags are false
        {"+-median=kwota|Foo=Ilosc|Max", "+---Median=Kwota", suMedian, suNone},
    };
    for (const Case& c : cases) {
        grid.SetSummaryConfig(QString::fromUtf8(c.in));
        EXPECT_EQ(grid.GetSummaryConfig(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(kwota->GetSummaryType(), c.kwota) << c.in;
        EXPECT_EQ(ilosc->GetSummaryType(), c.ilosc) << c.in;
        // The flag of a running refresh must be down again after each text.
        EXPECT_FALSE(grid.TrwaSumy());
    }
    grid.SetSummaryConfig(QString());  // changes nothing
    EXPECT_EQ(grid.GetSummaryConfig(), u"+---Median=Kwota"_qs);
}

// The owners are listed from the nearest one outwards, so {B, A} gives A.B with the full path and
// B without it. A GUID takes the place of the owners even when the full path is asked for, an id
// is added after a dot, and no owner at all is written as nil.
TEST_F(ZachowanieTest, StoreKeys)
{
    struct Case {
        QStringList owners;
        const char* guid;
        bool fullPath;
        const char* id;
        const char* key;
    } cases[] = {
        {{u"frmLista"_qs}, "", false, "", "frmLista\\lgrTabelka"},
        {{u"frmLista"_qs}, "", false, "x", "frmLista\\lgrTabelka.x"},
        {{u"B"_qs, u"A"_qs}, "", true, "", "A.B\\lgrTabelka"},
        {{u"B"_qs, u"A"_qs}, "", false, "", "B\\lgrTabelka"},
        {{}, "", false, "", "nil\\lgrTabelka"},
        {{u"B"_qs}, "{G}", true, "", "{G}\\lgrTabelka"},
    };
    for (const Case& c : cases) {
        grid.OwnerNames = c.owners;
        grid.ConfigGUID = QString::fromUtf8(c.guid);
        grid.LGOptions = c.fullPath ? TQVLGOptions{lgFullPathConfig} : TQVLGOptions{0};
        EXPECT_EQ(grid.DajKluczKonfig(QString::fromUtf8(c.id)), QString::fromUtf8(c.key));
    }
}

TEST_F(ZachowanieTest, LayoutComesBackInTheNextGridOfTheSameKey)
{
    // Both grids get the same design from this function, so a difference from it in the second
    // grid can come only from the stores.
    auto projekt = [](Grid& g) {
        g.LGOptions = lgAutoConfig | lgStoreSorting | lgStoreGrouping;
        g.Add(u"Nazwa"_qs, 100);
        g.Add(u"Kwota"_qs, 50);
        g.Add(u"Kod"_qs, 40);
        g.Columns()[0]->SetSortType(stAscending);  // the design sorts by Nazwa
    };
    {
        // The block ends this grid's life before the next one loads, so the layout can pass
        // between them only through the stores.
        Grid pierwszy;
        projekt(pierwszy);
        // Loading comes before the changes, as a real grid does it; the stores are empty here, so
        // the design stays in force.
        pierwszy.LoadAllConfigs({});
        pierwszy.SetColumnsConfig(u"Kod=33|Nazwa=-100|Kwota=55"_qs);
        pierwszy.SetSortingConfig({});  // the user removed the sort
        pierwszy.SetSummaryConfig(u"+--+Sum=Kwota"_qs);
        pierwszy.SaveAllConfigs({});
    }
    // A removed sort is stored as one space, because an empty text reads the same as no entry and
    // the design's +Nazwa would come back. The key is read in another letter case on purpose.
    EXPECT_EQ(qv::LayoutStoreRead(qv::LayoutStore::Sorting, u"FRMLISTA\\lgrtabelka"_qs), u" "_qs);
    Grid drugi;
    projekt(drugi);
    drugi.LoadAllConfigs({});
    EXPECT_EQ(drugi.GetColumnsConfig(), u"Kod=33|Nazwa=-100|Kwota=55"_qs);
    EXPECT_EQ(drugi.GetSortingConfig(), QString());
    EXPECT_EQ(drugi.GetSummaryConfig(), u"+--+Sum=Kwota"_qs);
    EXPECT_TRUE(drugi.BylyDefAgregaty());
    // The defaults hold the design and not the stored layout, although both were in play during
    // the same load.
    EXPECT_EQ(drugi.DefColumnsConfig, u"Nazwa=100|Kwota=50|Kod=40"_qs);
    EXPECT_EQ(drugi.DefSortingConfig, u"+Nazwa"_qs);

    // Another owner name is another layout; a GUID tells same-named grids apart.
    Grid trzeci;
    // The GUID gives this grid a key of its own, under which nothing was written.
    trzeci.ConfigGUID = u"{X}"_qs;
    EXPECT_EQ(trzeci.GetColumnsData({}), QString());
}

TEST_F(ZachowanieTest, RestoringDefaultsPutsTheMarksBack)
{
    grid.Add(u"Nazwa"_qs, 100);
    TQVLGColumn* kwota = grid.Add(u"Kwota"_qs, 50);
    TQVLGColumn* kod = grid.Add(u"Kod"_qs, 40);
    // This load records the design, Nazwa=100|Kwota=50|Kod=40, as the layout to go back to, so it
    // has to come before the changes below.
    grid.LoadAllConfigs({});
    grid.SetColumnsConfig(u"Kod=10|Nazwa=-100|Kwota=-50"_qs);
    kwota->SetHidden(true);
    kod->NonRemovable = true;
    grid.PrzywrocDefKolumny(true);
    // Kwota was visible by design: its mark hides it again; Kod's mark stays.
    EXPECT_EQ(grid.GetColumnsConfig(), u"Nazwa=100|Kwota=-50|Kod=40"_qs);
    EXPECT_TRUE(kwota->GetHidden());
    EXPECT_TRUE(kod->NonRemovable);
}

// Keys ignore letter case, and writing an empty text leaves the entry reading as empty. After the
// unit is finalised a write is dropped without an error, which a grid destroyed late depends on.
TEST_F(ZachowanieTest, StoresAreGoneAfterTheUnitEnds)
{
    qv::LayoutStoreWrite(qv::LayoutStore::Columns, u"k"_qs, u"v"_qs);
    EXPECT_EQ(qv::LayoutStoreRead(qv::LayoutStore::Columns, u"K"_qs), u"v"_qs);
    qv::LayoutStoreWrite(qv::LayoutStore::Columns, u"k"_qs, QString());
    EXPECT_EQ(qv::LayoutStoreRead(qv::LayoutStore::Columns, u"k"_qs), QString());
    FinalizujQVListaGrid();
    qv::LayoutStoreWrite(qv::LayoutStore::Columns, u"k"_qs, u"v"_qs);  // a grid freed at the end
    EXPECT_EQ(qv::LayoutStoreRead(qv::LayoutStore::Columns, u"k"_qs), QString());
    // The stores are opened again, both to show that they work after a restart and because the
    // tests that follow need them.
    InicjujQVListaGrid();
    qv::LayoutStoreWrite(qv::LayoutStore::Columns, u"k"_qs, u"v"_qs);
    EXPECT_EQ(qv::LayoutStoreRead(qv::LayoutStore::Columns, u"k"_qs), u"v"_qs);
}

// ================= selection and search

TEST_F(ZachowanieTest, BulkSelectionNotifiesOnceAndHonoursVetoes)
{
    Wiersze(12);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    int zmiany = 0;
    grid.OnSelChange = [&](TObject*) { ++zmiany; };
    std::vector<int> pytane;
    // The handler is asked about each row by its list index and can refuse it through the flag;
    // here it turns down R5.
    grid.BeforeSelChange = [&](TObject*, int i, bool& s) {
        pytane.push_back(i);
        if (i == 5) s = false;
    };
    // Grid rows count from 1 under the header, so rows 10 to 3 are the indices 9 to 2. The range
    // is given backwards, yet the rows are asked about in ascending order.
    grid.ChangeSelection(10, 3, true);
    EXPECT_EQ(Wybrane(), u"R2 R3 R4 R6 R7 R8 R9"_qs);
    EXPECT_EQ(pytane, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(zmiany, 1);

    // A single change inside a bulk change waits for its end.
    grid.BeforeSelChange = nullptr;
    // Raising the flag by hand stands in for a bulk change under way: the row is selected, but the
    // handler is not told.
    grid.TrwaZaznaczanie = true;
    grid.SetObjectSelected(W(0), true);
    EXPECT_EQ(zmiany, 1);
    grid.TrwaZaznaczanie = false;
    // A real change, as R0 was selected silently above, so the count goes to 2.
    grid.SetObjectSelected(W(0), false);
    EXPECT_EQ(zmiany, 2);
    grid.SetObjectSelected(W(0), false);  // nothing changed
    EXPECT_EQ(zmiany, 2);
}

// The question depends on whether the grid can load the remaining rows. Without OnPokazWszystkie
// the choice is to select the loaded rows or cancel; with it, Yes loads and selects, No selects
// just what is loaded, and Cancel leaves the selection empty.
TEST_F(ZachowanieTest, SelectAllAsksAboutTheRowLimit)
{
    Wiersze(3);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.OnOgraniczLiczbeRek = [](bool& czy, int& limit, QString& czego, QString& co, bool& bez) {
        czy = true;
        limit = 1000;
        czego = u"wierszy"_qs;
        co = u"wiersze"_qs;
        bez = false;
    };
    int wczytaj = 0;
    struct Case {
        bool pokazWszystkie;
        TModalResult answer;
        bool selected;
        int loads;
        const char* text;
    } cases[] = {
        {false, mrYes, true, 0, "Ograniczono liczbę wierszy do 1000.\rCzy na pewno chcesz zaznaczyć tylko te wiersze?"},
        {false, mrCancel, false, 0, nullptr},
        {true, mrYes, true, 1,
         "Ograniczono liczbę wierszy do 1000.\rCzy chcesz wczytać i zaznaczyć wszystkie\rwiersze w tym widoku?"},
        {true, mrNo, true, 0, nullptr},
        {true, mrCancel, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Selection, counter and questions are reset, since all the cases share one grid.
        grid.AnulujWszystkie();
        wczytaj = 0;
        pytania.clear();
        // The handler counts calls and loads nothing, so the same three rows are selected after
        // Yes as after No.
        grid.OnPokazWszystkie = c.pokazWszystkie ? TNotifyEvent([&](TObject*) { ++wczytaj; }) : TNotifyEvent();
        Odpowiadaj(c.answer);
        EXPECT_EQ(grid.ZaznaczWszystkie(nullptr, true), c.selected);
        EXPECT_EQ(Wybrane(), c.selected ? u"R0 R1 R2"_qs : QString());
        EXPECT_EQ(wczytaj, c.loads);
        // One question in each case: a Yes to loading must not be followed by a second one.
        ASSERT_EQ(pytania.size(), 1);
        if (c.text) {
            EXPECT_EQ(pytania[0], QString::fromUtf8(c.text));
        }
    }
}

TEST_F(ZachowanieTest, GroupedSelectAllGivesGroupOrderAndRestoresTheDisplayList)
{
    Wiersze(4, {u"B"_qs, u"A"_qs});
    TQVLGColumn* kod = grid.Add(u"Kod"_qs);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    kod->SetGrouping(true);
    grid.DaneGrupow().OtworzZamknijPodgrupy(false);  // every group closed
    grid.Przebuduj();
    TListaBazowa* disp = grid.DispLista();
    ASSERT_EQ(Nazwy(disp), u"GA GB"_qs);

    // The handler looks the index up in the display list as it is during the call. With all groups
    // closed that list held headers alone, so the names R1, R3, R0, R2 show that rows in group
    // order were put in its place for the time of the selection.
    std::vector<QString> widziane;
    grid.BeforeSelChange = [&](TObject*, int i, bool& s) {
        widziane.push_back(static_cast<TWierszTest*>(grid.DispLista()->GetObiekty(i))->GetNazwa());
        // Index 0 is R1, the first row of group A, so that is the one left out below.
        s = i != 0;
    };
    EXPECT_TRUE(grid.ZaznaczWszystkie(nullptr, false));
    EXPECT_EQ(widziane, (std::vector<QString>{u"R1"_qs, u"R3"_qs, u"R0"_qs, u"R2"_qs}));
    EXPECT_EQ(Wybrane(), u"R0 R2 R3"_qs);
    EXPECT_EQ(grid.DaneGrupow().GetIleWybranych(), 3);

    // A handler that raises: the display list comes back all the same.
    grid.AnulujWszystkie();
    // Taken afresh, as the selection above may have changed the display list.
    disp = grid.DispLista();
    const QString przed = Nazwy(disp);
    grid.BeforeSelChange = [](TObject*, int, bool&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(grid.ZaznaczWszystkie(nullptr, false), std::runtime_error);
    // The pointer itself is compared, so a new list with equal contents would not pass.
    EXPECT_EQ(grid.DispLista(), disp);
    // A flag left up here would silence the notice of later selection changes.
    EXPECT_FALSE(grid.TrwaZaznaczanie);
    EXPECT_EQ(Nazwy(grid.DispLista()), przed);
}

TEST_F(ZachowanieTest, GroupSelectionAndNextSelected)
{
    Wiersze(6, {u"A"_qs, u"B"_qs});
    TQVLGColumn* kod = grid.Add(u"Kod"_qs);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    kod->SetGrouping(true);
    grid.DaneGrupow().OtworzZamknijPodgrupy(true);
    grid.Przebuduj();
    ASSERT_EQ(Nazwy(grid.DispLista()), u"GA R0 R2 R4 GB R1 R3 R5"_qs);
    // The display rows are 1 GA, 2 R0, 3 R2, 4 R4, 5 GB, 6 R1, 7 R3, 8 R5.
    grid.SetRow(3);  // R2, in group A
    grid.ZaznaczGrupe();
    EXPECT_EQ(Wybrane(), u"R0 R2 R4"_qs);
    EXPECT_TRUE(grid.CalaGrupaZaznaczona());
    grid.SetObjectSelected(W(1), true);
    // Each group keeps a count of its selected rows; this is group B, with R1 alone.
    EXPECT_EQ(grid.DaneGrupow().GetPodgrupy()->Element(1)->GetIleWybranych(), 1);
    // The current row is still R2, so only group A is cleared and R1 in group B stays selected.
    grid.AnulujGrupe();
    EXPECT_EQ(Wybrane(), u"R1"_qs);
    EXPECT_EQ(grid.DaneGrupow().GetIleWybranych(), 1);
    EXPECT_FALSE(grid.SaZaznaczWGrupie());

    // With R4 and R1 selected, the search goes in display order: from header A to R4, then across
    // header B to R1, though R1 comes first in the source list. Past R1 it finds nothing, beeps
    // and stays where it is.
    grid.SetObjectSelected(W(4), true);
    grid.SetRow(1);  // header A stands for its first row
    EXPECT_TRUE(grid.KolejnyZaznaczony(false));
    EXPECT_EQ(grid.GetCurListItem(), W(4));
    EXPECT_TRUE(grid.KolejnyZaznaczony(false));
    EXPECT_EQ(grid.GetCurListItem(), W(1));
    EXPECT_FALSE(grid.KolejnyZaznaczony(false));  // none after it
    EXPECT_EQ(grid.GetCurListItem(), W(1));
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_TRUE(grid.KolejnyZaznaczony(true));
    EXPECT_EQ(grid.GetCurListItem(), W(4));
}

TEST_F(ZachowanieTest, GroupedSelectAllOpensItsGroupsAndNeighbourRows)
{
    Wiersze(4, {u"B"_qs, u"A"_qs});
    TQVLGColumn* kod = grid.Add(u"Kod"_qs);
    grid.Bind(lista.get());
    kod->SetGrouping(true);
    grid.DaneGrupow().OtworzZamknijPodgrupy(false);
    grid.Przebuduj();
    // The groups are closed at the start; selecting all must open them, and the handler must still
    // be told just once for the four rows.
    int zmiany = 0;
    grid.OnSelChange = [&](TObject*) { ++zmiany; };
    EXPECT_TRUE(grid.ZaznaczWszystkie(nullptr, true));
    EXPECT_EQ(Wybrane(), u"R0 R1 R2 R3"_qs);
    EXPECT_EQ(Nazwy(grid.DispLista()), u"GA R1 R3 GB R0 R2"_qs);
    EXPECT_EQ(zmiany, 1);

    // The rows before and after the current one in group order; a group
    // header stands for its first row.
    struct Case {
        int row;
        bool up;
        // The rows shown are 1 GA, 2 R1, 3 R3, 4 GB, 5 R0, 6 R2. From row 3 down the search steps
        // over header B to R0; from row 4 it starts at R0, so down gives R2 and up gives R3.
        const char* found;
    } cases[] = {{2, false, "R3"}, {2, true, ""}, {4, false, "R2"}, {4, true, "R3"}, {3, false, "R0"}};
    for (const Case& c : cases) {
        grid.SetRow(c.row);
        // Starts as null and must stay null when no row is found, as from row 2 upwards.
        TObiektBazowy* w = nullptr;
        EXPECT_EQ(grid.DajKolejnyWiersz(w, c.up), *c.found != 0) << c.row;
        EXPECT_EQ(w ? static_cast<TWierszTest*>(w)->GetNazwa() : QString(), QString::fromUtf8(c.found)) << c.row;
    }
}

TEST_F(ZachowanieTest, PageSelectionAtTheEnds)
{
    Wiersze(20);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.SetViewSize(400, 18 * 5);  // header and four rows
    grid.SetRow(20);                // the last row
    // No page lies below the last row, so the current row alone is selected and the position
    // doesn't move.
    grid.ZaznaczStrone(false);
    EXPECT_EQ(Wybrane(), u"R19"_qs);
    EXPECT_EQ(grid.GetRow(), 20);
    grid.AnulujWszystkie();
    grid.SetRow(10);
    // Four rows fit, and the page moves by three so that one row overlaps: from row 10 to row 7.
    // Both ends are included, which selects R6 to R9.
    grid.ZaznaczStrone(true);
    EXPECT_EQ(Wybrane(), u"R6 R7 R8 R9"_qs);
    EXPECT_EQ(grid.GetRow(), 7);
}

TEST_F(ZachowanieTest, SearchTextOnTheClock)
{
    // The scoped clock puts the fake one in place of the real time, so the test steps through the
    // delays without waiting.
    qv::FakeClock zegar;
    qv::ScopedClock z(zegar);
    qv::SearchBuffer b;
    struct Step {
        char16_t key;
        const char* text;
    } steps[] = {{u'a', "a"}, {u'b', "ab"}, {8, "a"}, {8, ""}, {8, ""}, {u' ', " "}};
    for (const Step& s : steps) {
        // The 500 ms between keys is less than the 800 ms limit, but the total soon exceeds it;
        // the text grows only because each key moves the deadline. Backspace (8) on an empty text
        // is taken as well and restarts the timer.
        zegar.Advance(500);
        EXPECT_TRUE(b.Key(QChar(s.key)));
        EXPECT_EQ(b.Text(), QString::fromUtf8(s.text));
        EXPECT_EQ(b.Deadline(), zegar.TickMs() + 800);  // every key restarts the timer
    }
    // Enter is not taken and leaves the deadline alone: the search still falls due 800 ms after
    // the last space, not at 799.
    EXPECT_FALSE(b.Key(QChar(13)));
    zegar.Advance(799);
    EXPECT_FALSE(b.Due());
    zegar.Advance(1);
    EXPECT_TRUE(b.Due());
    // Taking the text also stops the timer, so one search runs once.
    EXPECT_EQ(b.Take(), u" "_qs);
    EXPECT_FALSE(b.Running());
}

TEST_F(ZachowanieTest, SpaceTogglesOrSearches)
{
    qv::FakeClock zegar;
    qv::ScopedClock z(zegar);
    Wiersze(3);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.SetRow(2);
    grid.LGOptions = lgRowSelecting | lgAutoSearch;
    EXPECT_FALSE(grid.ListGridKeyDown(VK_SPACE, 0));
    // No search text is waiting at this point, so the space selects the current row, R1.
    grid.GridKeyPress(u' ');
    EXPECT_EQ(Wybrane(), u"R1"_qs);
    // Once R is in the search text, the following space joins it as a character and the selection
    // stays as it was. Key down and key press are sent in pairs, as the keyboard gives them.
    grid.ListGridKeyDown('R', ssShift);
    grid.GridKeyPress(u'R');
    grid.ListGridKeyDown(VK_SPACE, 0);
    grid.GridKeyPress(u' ');  // continues the search
    EXPECT_EQ(grid.SearchBuf, u"R "_qs);
    EXPECT_EQ(Wybrane(), u"R1"_qs);
    // The fake clock has not moved since the last key, so this tick must leave the text alone.
    grid.SearchTimerTick();  // not due yet
    EXPECT_EQ(grid.SearchBuf, u"R "_qs);
    zegar.Advance(800);
    grid.SearchTimerTick();  // the search finds nothing here: a beep
    EXPECT_EQ(grid.SearchBuf, QString());
    EXPECT_EQ(grid.beeps, 1);
    // Without lgAutoSearch a typed letter starts no search.
    grid.LGOptions = lgRowSelecting;
    grid.GridKeyPress(u'x');
    EXPECT_EQ(grid.SearchBuf, QString());
}

TEST_F(ZachowanieTest, KeysTheListGridTakes)
{
    Wiersze(6);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.LGOptions = lgRowSelecting;
    // The answer 12 makes the last case, Ctrl+Shift+C, copy all the rows through the scripted
    // dialog.
    grid.answer = 12;
    struct Case {
        uint16_t key;
        TShiftState shift;
        bool taken;
        const char* selected;
        int row;  // after the key (the pixel grid's own move is not made here)
        const char* clip;
    } cases[] = {
        {VK_DOWN, ssShift, false, "R1", 2, ""},          // toggles, then the grid moves
        {VK_DOWN, ssCtrl | ssShift, true, "R1", 2, ""},  // none selected after it: a beep
        {VK_UP, ssCtrl | ssShift, true, "R1", 2, ""},    // none before it: a beep
        {VK_NEXT, ssShift, true, "R1 R2 R3 R4 R5", 6, ""},
        {VK_UP, ssCtrl | ssShift, true, "R1 R2 R3 R4 R5", 5, ""},
        {VK_NEXT, 0, false, "R1 R2 R3 R4 R5", 5, ""},
        {'C', ssCtrl, true, "R1 R2 R3 R4 R5", 5, "R4"},
        {'C', ssCtrl | ssShift, true, "R1 R2 R3 R4 R5", 5, "Nazwa\r\nR0\r\nR1\r\nR2\r\nR3\r\nR4\r\nR5\r\n"},
    };
    // The cases build on one another. Row 2 is R1, which the first key selects; Shift with Page
    // Down extends the selection to R5 in row 6, and Ctrl+Shift+Up then goes back to the nearest
    // selected row, R4 in row 5.
    grid.SetRow(2);
    for (const Case& c : cases) {
        // Cleared before each key, so an empty text proves that the key copied nothing.
        grid.clip.clear();
        EXPECT_EQ(grid.ListGridKeyDown(c.key, c.shift), c.taken) << c.key;
        EXPECT_EQ(Wybrane(), QString::fromUtf8(c.selected)) << c.key;
        EXPECT_EQ(grid.GetRow(), c.row) << c.key;
        EXPECT_EQ(grid.clip, QString::fromUtf8(c.clip)) << c.key;
    }
    // The two beeps come from the second and third cases, where R1 is the one selected row and
    // there is none to go to on either side.
    EXPECT_EQ(grid.beeps, 2);
}

// ================= menus

using Stany = std::vector<qv::MenuItemState>;

std::string Pokaz(const Stany& m)
{
    // Visible items as "suffix" with "-" when disabled, "*" checked, "!" default.
    std::string t;
    for (const auto& s : m) {
        if (!s.Visible) continue;
        t += s.Suffix.toStdString();
        if (!s.Enabled) t += "-";
        if (s.Checked) t += "*";
        if (s.Default) t += "!";
        // The space follows each item, the last one too, so the expected texts below end with a
        // space.
        t += " ";
    }
    return t;
}

// The inputs are filled by position, and fields left out keep their defaults. A field inserted in
// the middle of HeaderMenuInput would shift these rows, and with so many flags in a row the
// compiler might not object.
TEST(ListGridMenus, HeaderMenuPerGridState)
{
    using In = qv::HeaderMenuInput;
    struct Case {
        In in;
        const char* shown;
    } cases[] = {
        {In{}, ""},
        {In{lgSortingOnOff, 0, true, true, stAscending, true}, "SortujRosn- SortujMalej UsunPosrtow BlokZmienSort* "},
        {In{lgSortingOnOff, 0, false, true, stAscending}, ""},
        {In{lgColumnsOnOff, goColSizing, true, true}, "WybKolTab UkryjKol PrzywDefKol DopasujKol DopasujWsz "},
        {In{lgColumnsOnOff, goColSizing, true, false}, "WybKolTab PrzywDefKol DopasujWsz "},
        {In{0, goColMoving, false}, "PrzywDefKol "},
        {In{lgGroupingOnOff, 0, true, true, stNotSorted, false, false, false, true},
         "GrupujWgKol- WybKolGrup PanelGrupow* "},
        {In{lgGroupingOnOff, 0, true, true, stNotSorted, false, true, true}, "UsunZGrupow WybKolGrup PanelGrupow "},
        {In{lgSummaryOnOff, 0, false, false, stNotSorted, false, false, false, false, true}, "Stopka* "},
        {In{lgSummaryOnOff | lgGroupingOnOff, 0, false, false, stNotSorted, false, false, false, false, false, true,
            true},
         "WybKolGrup PanelGrupow Stopka StopkaOtwGrup StopkaZamkGrup* "},
        {In{lgSummaryOnOff | lgGroupingOnOff, 0, false, false, stNotSorted, false, false, false, false, false, true,
            false},
         "WybKolGrup PanelGrupow Stopka StopkaOtwGrup* StopkaZamkGrup "},
    };
    // The expected text fixes the order of the items as well as their states, so moving an item in
    // the menu breaks these cases.
    for (const Case& c : cases) EXPECT_EQ(Pokaz(qv::HeaderMenuState(c.in)), c.shown);
}

// The kinds offered are those whose bits are set, and the current one is the default item.
// Copying, fitting and removing the summary appear only when the column has one; without a column
// just the titles switch is left.
TEST(ListGridMenus, FooterMenuPerColumn)
{
    using In = qv::FooterMenuInput;
    const TQVLGSummaryTypes liczby = SummaryBit(suSum) | SummaryBit(suAvg) | SummaryBit(suNull);
    struct Case {
        In in;
        const char* shown;
    } cases[] = {
        {In{false, suSum, liczby, true}, "PodsumTytuly* "},
        {In{true, suNone, liczby, false}, "PodsumTytuly PodsumSum PodsumAvg PodsumNull "},
        {In{true, suAvg, liczby, true},
         "PodsumKopiuj PodsumDopasuj PodsumNone PodsumTytuly* PodsumSum PodsumAvg! PodsumNull "},
    };
    for (const Case& c : cases) EXPECT_EQ(Pokaz(qv::FooterMenuState(c.in)), c.shown);
    // Pokaz leaves out hidden items, so captions and separators are checked by looking an item up
    // in the whole list.
    const auto m = qv::FooterMenuState(In{});
    EXPECT_EQ(qv::FindMenuItem(m, u"PodsumMedian"_qs)->Caption, u"Mediana"_qs);
    EXPECT_TRUE(qv::FindMenuItem(m, u"PodsumMostFreq"_qs)->Separator);
}

// The two numbers are the rows and the selected ones among them. With 0 of 5 there is nothing to
// clear or step to, with 5 of 5 nothing left to select, and with 2 of 5 both commands are enabled.
// The group commands appear only in the grouped case.
TEST(ListGridMenus, GridMenuPerGridState)
{
    using In = qv::GridMenuInput;
    struct Case {
        In in;
        const char* shown;
    } cases[] = {
        {In{}, "ZwinBiez- ZwinWszyst- RozwinWszyst- KopiujDoSchowka- "},
        {In{lgRowSelecting, false, false, false, false, true, false, 5, 0},
         "ZwinBiez- ZwinWszyst- RozwinWszyst- Zaznaczanie ZaznaczWszyst AnulujWszyst- PoprzZaznacz- NastZaznacz- "
         "KopiujDoSchowka "},
        {In{lgRowSelecting, false, false, false, false, true, false, 5, 5},
         "ZwinBiez- ZwinWszyst- RozwinWszyst- Zaznaczanie ZaznaczWszyst- AnulujWszyst PoprzZaznacz NastZaznacz "
         "KopiujDoSchowka "},
        {In{lgRowSelecting, true, true, true, false, true, false, 5, 2, true, true},
         "Grupy ZwinBiez ZwinWszyst RozwinWszyst- Zaznaczanie ZaznaczWszyst AnulujWszyst ZaznaczGrupe- AnulujGrupe "
         "PoprzZaznacz NastZaznacz KopiujDoSchowka "},
    };
    for (const Case& c : cases) EXPECT_EQ(Pokaz(qv::GridMenuState(c.in)), c.shown);
    const auto m = qv::GridMenuState(In{});
    EXPECT_EQ(qv::FindMenuItem(m, u"AnulujGrupe"_qs)->ShortCut, u"Ctrl+Shift+G"_qs);
    EXPECT_EQ(qv::FindMenuItem(m, u"ZwinBiez"_qs)->Parent, u"Grupy"_qs);
}

TEST_F(ZachowanieTest, GridMenuFromTheGridsState)
{
    Wiersze(4, {u"A"_qs, u"B"_qs});
    TQVLGColumn* kod = grid.Add(u"Kod"_qs);
    grid.Bind(lista.get());
    grid.LGOptions |= lgRowSelecting;
    kod->SetGrouping(true);
    grid.SetRow(1);  // the header of group A, a top-level group
    // Group A holds R0 and R2. With one of them selected, both selecting and clearing the group
    // make sense, so both items are enabled.
    grid.SetObjectSelected(W(0), true);
    const auto m = grid.StanMenuGrida();
    EXPECT_FALSE(qv::FindMenuItem(m, u"ZwinBiez"_qs)->Enabled);
    EXPECT_TRUE(qv::FindMenuItem(m, u"ZaznaczWszyst"_qs)->Enabled);
    EXPECT_TRUE(qv::FindMenuItem(m, u"AnulujGrupe"_qs)->Enabled);
    EXPECT_TRUE(qv::FindMenuItem(m, u"ZaznaczGrupe"_qs)->Enabled);
    // Runs the command by the same suffix that names the menu item. Afterwards all of group A is
    // selected, and a freshly computed state must disable the item.
    grid.WykonajPozycjeMenuGrida(u"ZaznaczGrupe"_qs);
    EXPECT_FALSE(qv::FindMenuItem(grid.StanMenuGrida(), u"ZaznaczGrupe"_qs)->Enabled);
}

// ================= clipboard

TEST_F(ZachowanieTest, PlainGridCopiedAndReadBack)
{
    // Each name tests one danger to the format: a tab, a line break inside a cell, and quotes
    // together with a semicolon.
    lista->Dodaj(u"Ala"_qs);
    lista->Dodaj(u"B\tC"_qs);
    lista->Dodaj(u"dwie\r\nlinie"_qs);
    lista->Dodaj(u"\"cytat\" i ; średnik"_qs);
    grid.Add(u"*"_qs, 30, u"L.p."_qs);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    // The first argument picks the range: 0 the current cell, 1 the current row, 2 the selected
    // rows, 3 all rows. In tab-separated text a tab inside a cell becomes a space, which keeps it
    // from splitting the cell, and a cell with a line break is put in quotes.
    const QString tsv = grid.DaneDoSchowkaTekst(3);
    EXPECT_TRUE(tsv.startsWith(u"L.p.\tNazwa\r\n1.\tAla\r\n2.\tB C\r\n3.\t\"dwie\r\nlinie\"\r\n"_qs))
        << tsv.toStdString();
    const auto t = qv::CzytajTekstSchowka(tsv, u'\t');
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[3], (QStringList{u"3."_qs, u"dwie\r\nlinie"_qs}));
    EXPECT_EQ(t[4], (QStringList{u"4."_qs, u"\"cytat\" i ; średnik"_qs}));

    // Now without headers, with column 1 alone and with semicolons between cells. The tab may
    // stay, the semicolon in the text becomes a space, and quotes inside a quoted cell are
    // doubled.
    const QString csv = grid.DaneDoSchowkaTekst(3, true, {1}, 2);
    EXPECT_EQ(csv, u"Ala\r\nB\tC\r\n\"dwie\r\nlinie\"\r\n\"\"\"cytat\"\" i   średnik\"\r\n"_qs);
    const auto c = qv::CzytajTekstSchowka(csv, u';');
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[3], QStringList{u"\"cytat\" i   średnik"_qs});

    // The selected rows, and the current row with the headers.
    grid.SetObjectSelected(W(3), true);
    grid.SetObjectSelected(W(0), true);
    EXPECT_EQ(grid.DaneDoSchowkaTekst(2, true), u"1.\tAla\r\n4.\t\"\"\"cytat\"\" i ; średnik\"\r\n"_qs);
    grid.SetRow(2);
    EXPECT_EQ(grid.DaneDoSchowkaTekst(1), u"L.p.\tNazwa\r\n2.\tB C\r\n"_qs);
    grid.SetCol(1);
    // A single cell is copied raw, with its tab kept and with no quotes or line end.
    EXPECT_EQ(grid.DaneDoSchowkaTekst(0), u"B\tC"_qs);
    // The last argument turns the column on its side: the four values go into one line, parted by
    // tabs.
    EXPECT_EQ(grid.DaneDoSchowkaTekst(3, true, {1}, 0, false, true),
              u"Ala\tB C\t\"dwie\r\nlinie\"\t\"\"\"cytat\"\" i ; średnik\"\r\n"_qs);
}

TEST_F(ZachowanieTest, GroupedGridCopiesClosedGroupsToo)
{
    Wiersze(4, {u"B"_qs, u"A"_qs});
    TQVLGColumn* kod = grid.Add(u"Kod"_qs, 64, u"Kategoria"_qs);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    kod->SetGrouping(true);
    grid.DaneGrupow().OtworzZamknijPodgrupy(true);
    // Element 1 is the second group in display order, B, although the first row of the source has
    // that code.
    grid.DaneGrupow().GetPodgrupy()->Element(1)->SetOtwarta(false);  // group B closed
    grid.Przebuduj();
    ASSERT_EQ(Nazwy(grid.DispLista()), u"GA R1 R3 GB"_qs);
    TListaBazowa* disp = grid.DispLista();

    // Seven lines are expected: the titles, the line of group A with R1 and R3, and the line of
    // group B with R0 and R2, though B is closed on screen.
    const QString t = grid.DaneDoSchowkaTekst(3, false, {}, 0, true);
    const auto rows = qv::CzytajTekstSchowka(t, u'\t');
    ASSERT_EQ(rows.size(), 7u) << t.toStdString();
    EXPECT_EQ(rows[0], (QStringList{u"Kategoria"_qs, u"Nazwa"_qs}));
    EXPECT_EQ(rows[1], QStringList{u"Kategoria : A"_qs});
    EXPECT_EQ(rows[2], (QStringList{u"A"_qs, u"R1"_qs}));
    EXPECT_EQ(rows[4], QStringList{u"Kategoria : B"_qs});
    EXPECT_EQ(rows[6], (QStringList{u"B"_qs, u"R2"_qs}));
    // The copy needs the rows of closed groups but must not show it: the display list is the same
    // object afterwards, with group B still closed.
    EXPECT_EQ(grid.DispLista(), disp);
    EXPECT_EQ(Nazwy(grid.DispLista()), u"GA R1 R3 GB"_qs);

    // Ctrl+C on a header copies the group's description with its counts.
    grid.SetRow(4);
    grid.KopiujDaneDoSchowka(true);
    EXPECT_EQ(grid.clip, u"Kategoria : B (wiersze=2)"_qs);
}

// The dialog's answers map to ranges: 6 the current row, 1 the selected rows, 12 all rows. The
// choice of selected rows is offered only when there are some, hence 2 or 3 choices.
TEST_F(ZachowanieTest, CopyCommandDialog)
{
    Wiersze(2);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    struct Case {
        bool selection;
        TModalResult answer;
        const char* clip;
        int choices;
    } cases[] = {
        {false, 6, "Nazwa\r\nR0\r\n", 2},
        {false, 12, "Nazwa\r\nR0\r\nR1\r\n", 2},
        {true, 1, "Nazwa\r\nR1\r\n", 3},
        {true, mrCancel, "", 3},
    };
    for (const Case& c : cases) {
        grid.AnulujWszystkie();
        if (c.selection) grid.SetObjectSelected(W(1), true);
        grid.clip.clear();
        grid.answer = c.answer;
        grid.KopiujDaneDoSchowka(false);
        EXPECT_EQ(grid.clip, QString::fromUtf8(c.clip));
        EXPECT_EQ(grid.dialog.size(), c.choices);
    }
    // Taken from the last case, where all three choices were on offer.
    EXPECT_EQ(grid.dialogResults, (std::vector<TModalResult>{6, 1, 12}));
    // The handler can forbid copying; the clipboard must then be left untouched rather than
    // emptied or half filled.
    grid.OnMoznaDoSchowka = [](TObject*, bool& m, bool) { m = false; };
    grid.clip.clear();
    grid.KopiujDaneDoSchowka(true);
    EXPECT_EQ(grid.clip, QString());
}

TEST_F(ZachowanieTest, LongCopiesShowTheirProgressInTheCaption)
{
    Wiersze(2000);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.SetFormCaption(u"Lista"_qs);
    // The caption set by the test itself is dropped from the record, so what remains comes from
    // the copying.
    grid.captions.clear();
    EXPECT_EQ(qv::CzytajTekstSchowka(grid.DaneDoSchowkaTekst(3), u'\t').size(), 2001u);
    ASSERT_EQ(grid.captions.size(), 32u + 1);  // every 64 rows, then the old caption
    EXPECT_EQ(grid.captions.front(), u"Kopiowanie do schowka0%"_qs);
    // Entry 16 is written at row 16 * 64 = 1024, and 1024 of 2000 is 51,2 percent, cut to 51. The
    // last of the 32 entries is written at row 1984.
    EXPECT_EQ(grid.captions[16], u"Kopiowanie do schowka51%"_qs);
    EXPECT_EQ(grid.captions.back(), u"Lista"_qs);
}

// ================= row commands

TEST_F(ZachowanieTest, MovingTheCurrentRowMovesTheRowShown)
{
    Wiersze(3);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.SetRow(1);
    // R0 moves one place down in the source list itself, and the current row follows it, so the
    // next call can move the same row back.
    EXPECT_TRUE(grid.PrzeniesBiezacyNizej());
    EXPECT_EQ(Nazwy(lista.get()), u"R1 R0 R2"_qs);
    EXPECT_EQ(grid.GetCurListItem(), W(1));  // R0, now second
    EXPECT_TRUE(grid.PrzeniesBiezacyWyzej());
    EXPECT_EQ(Nazwy(lista.get()), u"R0 R1 R2"_qs);
    grid.SetRow(3);
    EXPECT_FALSE(grid.PrzeniesBiezacyNizej());  // the last row stays
    EXPECT_EQ(grid.GetRow(), 3);

    // An index list in another order: the source order has no "above".
    TListaRefObiektow& idx = grid.UtworzIndeksListy();
    for (int i = 2; i >= 0; --i) idx.DodajObiekt(W(i));
    // On screen R2 comes first, but it is the last row of the source, so neither direction has a
    // clear meaning: both calls refuse and leave the source order alone.
    grid.SetRow(1);  // shows R2
    EXPECT_FALSE(grid.PrzeniesBiezacyNizej());
    EXPECT_FALSE(grid.PrzeniesBiezacyWyzej());
    EXPECT_EQ(Nazwy(lista.get()), u"R0 R1 R2"_qs);
}

TEST_F(ZachowanieTest, ASelectionTheFilterHidesWhollySelectsNothing)
{
    Wiersze(3);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    grid.SetObjectSelected(W(1), true);
    ASSERT_TRUE(grid.SaZaznaczone());
    // A filter that shows no row keeps the selection, but selects nothing.
    grid.UtworzIndeksListy();
    // The new index list is empty, so no row is shown. The selection still holds R1, but the
    // commands that work on selected rows must see none.
    EXPECT_EQ(grid.SelectedRows().GetIleObiektow(), 1);
    EXPECT_FALSE(grid.SaZaznaczone());
    EXPECT_FALSE(grid.KolejnyZaznaczony(false));
}

TEST_F(ZachowanieTest, DeletingSelectedRowsFreesEachOnce)
{
    Wiersze(5);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    for (int i : {0, 2, 4}) grid.SetObjectSelected(W(i), true);
    // A No must leave rows and selection as they are, because the next call deletes the same three
    // rows.
    Odpowiadaj(mrNo);
    EXPECT_FALSE(grid.UsunBiezacyLubZaznaczone(u"wiersz"_qs, u"wiersze"_qs));
    // Reading through value gives an empty text if no question was asked, so the check fails in an
    // orderly way instead of reading past the end.
    EXPECT_EQ(pytania.value(0), u"Czy na pewno chcesz usunąć wszystkie\rzaznaczone wiersze?"_qs);
    Odpowiadaj(mrYes);
    EXPECT_TRUE(grid.UsunBiezacyLubZaznaczone(u"wiersz"_qs, u"wiersze"_qs));
    EXPECT_EQ(Nazwy(lista.get()), u"R1 R3"_qs);
    EXPECT_FALSE(grid.SaZaznaczone());

    // The rows have been deleted from under the grid, so the view is refreshed before a row is
    // picked by its number.
    grid.RefreshView(false);
    grid.SetRow(1);
    pytania.clear();
    EXPECT_TRUE(grid.UsunBiezacyWiersz({}));  // no question
    EXPECT_TRUE(pytania.isEmpty());
    EXPECT_EQ(Nazwy(lista.get()), u"R3"_qs);
}

TEST_F(ZachowanieTest, SelectedListInDisplayOrderAndRunForEach)
{
    Wiersze(4);
    grid.Add(u"Nazwa"_qs);
    grid.Bind(lista.get());
    std::vector<QString> wolane;
    auto f = [&](TObiektBazowy* o) {
        wolane.push_back(static_cast<TWierszTest*>(o)->GetNazwa());
        return true;
    };
    // With nothing selected the call reports false and runs the function for no row, not even the
    // current one.
    EXPECT_FALSE(grid.WykonajDlaWybranych(f, false));
    EXPECT_TRUE(wolane.empty());
    // Selected out of order on purpose; both the list and the calls must follow the display order
    // R0, R2, R3.
    for (int i : {3, 0, 2}) grid.SetObjectSelected(W(i), true);
    auto l = qv::Utworz<TListaWskObiektow>();
    grid.DajListeWybranych(l.get(), false);
    EXPECT_EQ(Nazwy(l.get()), u"R0 R2 R3"_qs);
    EXPECT_TRUE(grid.WykonajDlaWybranych(f, false));
    EXPECT_EQ(wolane, (std::vector<QString>{u"R0"_qs, u"R2"_qs, u"R3"_qs}));
}

// ================= column layout

TEST_F(ZachowanieTest, HidingAndShowingKeepTheCurrentCell)
{
    // These names are no fields of the test rows, which doesn't matter here: the test looks at the
    // layout of the columns and not at their contents.
    grid.Add(u"A"_qs);
    grid.Add(u"B"_qs);
    grid.Add(u"C"_qs);
    lista->Dodaj(u"x"_qs);
    grid.Bind(lista.get());
    grid.SetRow(1);
    grid.SetCol(1);
    grid.UkryjKolumnePola(u"a"_qs);  // left of the current one
    // GetColOrder turns a grid position into a collection index, so the check follows column B
    // itself and not the place it stands in.
    EXPECT_EQ(grid.GetColOrder(grid.GetCol()), 1);
    grid.UkryjKolumnePola(u"B"_qs);  // the current one: its right neighbour takes over
    EXPECT_EQ(grid.GetColOrder(grid.GetCol()), 2);
    grid.UkryjKolumnePola(u"C"_qs);  // the only visible one stays
    EXPECT_TRUE(grid.KolumnaPolaWidoczna(u"C"_qs));
    // The collection becomes B, C, A. C stays the current column although its index has gone from
    // 2 to 1, so the check below goes by its name.
    grid.PokazKolumnePola(u"A"_qs, 2);  // moved to the end of the collection
    EXPECT_EQ(grid.Columns()[2]->GetFieldName(), u"A"_qs);
    EXPECT_EQ(grid.Columns()[grid.GetColOrder(grid.GetCol())]->GetFieldName(), u"C"_qs);
    EXPECT_TRUE(grid.KtorasKolumnaWidoczna({u"X"_qs, u"a"_qs}, nullptr));
    EXPECT_FALSE(grid.KtorasKolumnaWidoczna({u"B"_qs}, nullptr));
    // Fields can be given by number too, and the number is turned into a name through the class of
    // the rows. No column shows Kwota, so the answer is false.
    EXPECT_FALSE(grid.KtorasKolumnaWidoczna({1}, nullptr));  // Kwota, by the rows' class
    grid.SetLista(nullptr);
    EXPECT_THROW(grid.KtorasKolumnaWidoczna({1}, nullptr), Exception);  // a number and no class
}

// The title has a long and a short form parted by "|". The long one has 19 characters and needs
// 120 pixels. It decides the width for an empty column and for contents nearly as wide (18
// characters, 114 pixels), while 10 characters give their own 10 * 6 + 6 = 66.
TEST_F(ZachowanieTest, MinimumWidthFromTitlesAndContents)
{
    TQVLGColumn* k = grid.Add(u"Nazwa"_qs, 64, u"Długi tytuł kolumny|Kr"_qs);
    grid.Bind(lista.get());
    const int t = 19 * 6 + 6;  // 120
    struct Case {
        int content;  // widest cell text in characters
        int width;
    } cases[] = {{0, t}, {3, 25}, {18, t}, {10, 66}};
    for (const Case& c : cases) {
        // The list was bound while empty, and each case refills it, so the view has to be
        // refreshed before measuring.
        lista->ZerujDane();
        if (c.content) lista->Dodaj(QString(c.content, u'x'));
        grid.RefreshView(false);
        EXPECT_EQ(grid.WyznaczMinSzer(k, false), c.width) << c.content;
    }
    EXPECT_FALSE(grid.TrwaDopasowanie);
}

TEST_F(ZachowanieTest, FittingMeasuresABoundedSample)
{
    // Three times as many rows as may be measured, so that the limit has to take effect.
    Wiersze(3 * Grid::MaxFitRows);
    TQVLGColumn* k = grid.Add(u"Nazwa"_qs, 10);
    grid.Bind(lista.get());
    int ile = 0;
    std::vector<int> wiersze;
    // The handler replaces the measuring, which lets it count the calls and note the rows. Only
    // the last row is wide, so the result shows whether it was in the sample.
    grid.OnCalcCellWidth = [&](TObject*, int, int r, TObiektBazowy*) {
        ++ile;
        wiersze.push_back(r);
        return r == grid.GetRowCount() - 1 ? 300 : 20;
    };
    grid.DopasujKolumne(k, false);
    EXPECT_EQ(ile, Grid::MaxFitRows);
    EXPECT_EQ(wiersze.front(), 1);
    EXPECT_EQ(k->GetWidth(), 300);  // the last row is always among them
    // By summaries a column only grows.
    grid.DopasujKolumne(k, true);
    EXPECT_EQ(k->GetWidth(), 300);
}

TEST_F(ZachowanieTest, IconWidthsAndCheckBoxes)
{
    // Only the sizes of the pictures count, so their pixels are left unset.
    QImage a(9, 9, QImage::Format_ARGB32), b(9, 12, QImage::Format_ARGB32);
    TQVListGridIconList dwa;
    dwa.Add(&a);
    dwa.Add(&b);
    TQVListGridIconList jeden;
    jeden.Add(&a);
    // Two icons 9 pixels wide take 22 at the left, room around them included, while a single
    // centred one takes just its own 9. The height is that of the tallest picture.
    EXPECT_EQ(qv::ListGridBehaviour::DefGetIconWidth(dwa, icpLeft), 22);
    EXPECT_EQ(qv::ListGridBehaviour::DefGetIconWidth(jeden, icpCenter), 9);
    EXPECT_EQ(qv::ListGridBehaviour::DefGetIconWidth(TQVListGridIconList(), icpLeft), 0);
    EXPECT_EQ(qv::ListGridBehaviour::DefGetIconHeight(dwa), 12);

    // The row gets a name and no code, so the check box column on Kod has an empty value to show.
    lista->Dodaj(u"A"_qs);
    TQVLGColumn* k = grid.Add(u"Kod"_qs);
    grid.Bind(lista.get());
    k->ShowCheckBox = true;
    TQVListGridIconList ikony;
    // Starts at the left so that the later check for the centre proves the call has set it.
    TIconPosition poz = icpLeft;
    // No value, not editable, no grey state: no picture.
    EXPECT_FALSE(grid.DefGetIcon(0, 1, W(0), ikony, poz));
    k->AllowGrayed = true;
    EXPECT_TRUE(grid.DefGetIcon(0, 1, W(0), ikony, poz));
    EXPECT_EQ(poz, icpCenter);
    // Addresses are compared: the grid hands out the shared picture and not a copy.
    EXPECT_EQ(ikony[0], &qv::ObrazekListyGrida(u"LGINACTBOXGRAYED"_qs));
}

TEST_F(ZachowanieTest, LastColumnReachesTheRightEdge)
{
    grid.SetViewSize(300, 200);
    TQVLGColumn* a = grid.Add(u"A"_qs, 200);
    TQVLGColumn* b = grid.Add(u"B"_qs, 60);
    // The columns end at 260 and the view at 300, so the last one is stretched by 40 on screen.
    // Its own width stays 60, or the stretched size would be saved as the user's.
    grid.WyrownajDoPrawej();
    EXPECT_EQ(grid.GetColEnds(1), 300);
    EXPECT_EQ(b->GetWidth(), 60);
    b->SetWidth(120);  // wider than the room: nothing
    grid.WyrownajDoPrawej();
    EXPECT_EQ(grid.GetColEnds(1), 320);
    // The second column would start at 280 and have 20 pixels to the edge, too few to be squeezed
    // into; it keeps its 60 and ends at 340.
    a->SetWidth(280);  // fewer than 32 pixels left
    b->SetWidth(60);
    grid.WyrownajDoPrawej();
    EXPECT_EQ(grid.GetColEnds(1), 340);
    // With this option there would be plenty of room, 200 pixels, and still the column ends at 100
    // + 60.
    grid.LGOptions |= lgNoLastColAlign;
    a->SetWidth(100);
    grid.WyrownajDoPrawej();
    EXPECT_EQ(grid.GetColEnds(1), 160);
}

TEST_F(ZachowanieTest, ColumnChooserAppliesOrCancels)
{
    grid.Add(u"A"_qs);
    TQVLGColumn* b = grid.Add(u"B"_qs);
    TQVLGColumn* c = grid.Add(u"C"_qs);
    c->SetVisible(false);
    // Works on the lists as a user would: the selected A, B and the available C become C, B and A.
    // Each text moves with its object, and an entry is copied before it is deleted from the other
    // list.
    grid.chooser = [](TStrings* s, TStrings* d) {
        // C chosen first, A dropped.
        s->InsertObject(0, d->Get(0), d->GetObject(0));
        d->Delete(0);
        d->AddObject(s->Get(1), s->GetObject(1));
        s->Delete(1);
        return true;
    };
    int zmiany = 0;
    grid.AfterGridColsChange = [&](TObject*) { ++zmiany; };
    // The handler can still refuse a choice confirmed in the dialog; then neither the layout
    // changes nor the notice is sent.
    grid.AfterColsChoosing = [](TObject*, TStrings*, TStrings*, bool, bool& r) { r = false; };
    EXPECT_FALSE(grid.WybierzKolTabelki());
    EXPECT_EQ(grid.GetColumnsConfig(), u"A=64|B=64|C=-64"_qs);
    EXPECT_EQ(zmiany, 0);
    grid.AfterColsChoosing = nullptr;
    EXPECT_TRUE(grid.WybierzKolTabelki());
    EXPECT_EQ(grid.chooserCaption, u"Wybierz kolumny tabeli"_qs);
    EXPECT_FALSE(grid.chooserFixedOrder);
    EXPECT_FALSE(grid.chooserGrouping);
    EXPECT_EQ(grid.GetColumnsConfig(), u"C=64|B=64|A=-64"_qs);
    EXPECT_EQ(zmiany, 1);
    // The flag marks the time in which the choice is applied and must be down at the end.
    EXPECT_FALSE(grid.TrwaZmianaPoWybKolumn);

    // Without column moving the order stays.
    grid.SetOptions(grid.GetOptions() & ~goColMoving);
    // Takes the first selected column, now C, out of the table. C keeps its first place in the
    // layout with a minus, where a free order would have put it after the visible ones, as A was
    // above.
    grid.chooser = [](TStrings* s, TStrings* d) {
        d->AddObject(s->Get(0), s->GetObject(0));
        s->Delete(0);
        return true;
    };
    EXPECT_TRUE(grid.WybierzKolTabelki());
    EXPECT_TRUE(grid.chooserFixedOrder);
    EXPECT_EQ(grid.GetColumnsConfig(), u"C=-64|B=64|A=-64"_qs);
    EXPECT_TRUE(b->GetVisible());
}

}  // namespace
