/*
 * Turns a source list into the rows a grid shows, with filtering, sorting, grouping, sums, row
 * heights and a status panel. RefreshView is the main path: it rebuilds the display list, directly
 * or through the group tree, then sets the row count, calls the handlers and redraws. Changes to
 * sorting, grouping and sums come in through their own refresh methods, which save the current
 * row, rebuild as little as they can and bring the row back. Boolean flags shared by these methods
 * stop handlers from re-entering a rebuild, and requests made during loading wait for EndLoad.
 * Searches work on the same lists, and can open closed groups to reach a row.
 */
#include "QVListaGridRdzen.h"

#include "ListyWartosci.h"
#include "Parametry.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaTekstowe.h"
#include "QVException.h"
#include "QVFunIOLog.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "SysUtils.h"
#include "WartosciWgMaski.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unordered_map>
#include <utility>

namespace qv {

namespace {

// Sets a guard for a scope; cleared on every exit, exceptions included.
class Straz {
public:
    // The destructor writes false, not the earlier value, so two guards on one flag must not nest:
    // the inner one would clear it for the outer. ClearSorting therefore closes its guard before
    // it calls RefreshSorting, which would otherwise return at once.
    explicit Straz(bool& p_Flaga) : FFlaga(p_Flaga) { FFlaga = true; }
    ~Straz() { FFlaga = false; }
    Straz(const Straz&) = delete;
    Straz& operator=(const Straz&) = delete;

private:
    bool& FFlaga;
};

// The hourglass while a long step runs; put back on every exit.
class Klepsydra {
public:
    // Building the object shows nothing; Pokaz does. That lets a caller create it up front and
    // show the hourglass only once the work proves long.
    explicit Klepsydra(ListGridCore& p_Grid) : FGrid(p_Grid) {}
    ~Klepsydra()
    {
        if (!FPokazana) return;
        // The destructor may run while another exception unwinds the stack, and one more leaving
        // it would end the program, so a failure to restore the cursor is dropped.
        try {
            FGrid.KursorKlepsydry(false);
        } catch (...) {
        }
    }
    Klepsydra(const Klepsydra&) = delete;
    Klepsydra& operator=(const Klepsydra&) = delete;
    void Pokaz()
    {
        if (FPokazana) return;
        // The flag is set after the call, so if showing the hourglass throws, the destructor does
        // not try to take it down.
        FGrid.KursorKlepsydry(true);
        FPokazana = true;
    }
    bool Pokazana() const { return FPokazana; }

private:
    ListGridCore& FGrid;
    bool FPokazana = false;
};

// Offered for text columns. It has no sum, average, minimum or maximum; WyznaczDostepneAgregaty
// adds the last two for dates.
constexpr TQVLGSummaryTypes AgregatyTekstowe = SummaryBit(suNotNull) | SummaryBit(suNull) | SummaryBit(suVariety) |
                                               SummaryBit(suMostFreq) | SummaryBit(suLeastFreq) | SummaryBit(suMedian);
constexpr TQVLGSummaryTypes WszystkieAgregaty = static_cast<TQVLGSummaryTypes>(
    AgregatyTekstowe | SummaryBit(suSum) | SummaryBit(suMin) | SummaryBit(suMax) | SummaryBit(suAvg));

// Field names are matched without regard to letter case, so "nazwa" finds a column bound to
// "Nazwa". The special names "*" and "#" are compared directly in FindValue.
bool TaSamaNazwa(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A number in the value: its own, or its text without blanks.
bool WartoscLiczbowa(const Variant& p_Wartosc, double& p_Liczba)
{
    // The mask drops the array and by-reference flags, leaving the plain kind. Kinds not listed,
    // dates and booleans among them, count as numbers only if their text parses as one.
    switch (p_Wartosc.VarType() & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: p_Liczba = p_Wartosc.AsDouble(); return true;
    case varEmpty:
    case varNull: return false;
    default: break;
    }
    QString t = p_Wartosc.AsString();
    // Only the ordinary space goes: "1 234" is parsed as "1234", while a no-break space stays in
    // the text. Text made of spaces alone ends up empty and is no number.
    t.remove(u' ');
    return !t.isEmpty() && SprobujTekstNaDouble(t, p_Liczba);
}

// The sort keys of the rows, read once per sort instead of at every
// comparison: a number, or a text's Polish collation key (letter case
// ignored, the order PorownajWarianty gives texts), or none (empty, first).
// Columns whose values are of other kinds, or mix texts with numbers, are
// not keyed: the rows are compared as they are.
class KluczeSortu {
public:
    // Reads column by column and gives up at the first value it cannot key. After false the keys
    // are only partly filled, so the object must be thrown away, as PosortujKluczami does. With no
    // columns it succeeds and all rows compare equal.
    bool Czytaj(const std::vector<TObiektBazowy*>& p_Wiersze, const std::vector<TQVLGColumn*>& p_Kolumny)
    {
        const std::size_t n = p_Wiersze.size();
        FKolumny.resize(p_Kolumny.size());
        for (std::size_t c = 0; c < p_Kolumny.size(); ++c) {
            TQVLGColumn* k = p_Kolumny[c];
            Kolumna& kol = FKolumny[c];
            kol.Malejaco = k->GetSortType() == stDescending;
            kol.Rodzaj.assign(n, Brak);
            bool teksty = false, liczby = false;
            for (std::size_t i = 0; i < n; ++i) {
                TObiektBazowy* o = p_Wiersze[i];
                Variant v;
                // The kind of field is asked for each row, because rows of one list may be of
                // different classes.
                switch (k->CheckFieldType(o ? o->ClassType() : nullptr)) {
                case ftNormal:
                case ftWideString: {
                    // A row that is not a TObiekt, or whose class has no such field, gets a null
                    // value instead of an error, and so sorts with the empty ones.
                    auto* t = dynamic_cast<TObiekt*>(o);
                    const int16_t nr = k->GetFieldID();
                    v = t && nr >= 0 && t->ClassType()->TypPolaNr(nr) ? t->GetVariantowo(nr) : Variant::Null();
                    break;
                }
                case ftVolatile: v = WartoscWgSciezki(o, k->GetFieldName()); break;
                case ftCount: v = k->GetCountForObj(o); break;
                // Row numbers, object numbers and unknown fields have no key here; the caller
                // falls back to comparing the rows themselves.
                default: return false;
                }
                if (v.IsNull() || v.IsEmpty()) continue;
                if (VarIsStr(v)) {
                    // Space for texts is taken at the first text found, for all rows at once, so
                    // that row i can be written at place i. A numeric column never allocates it.
                    if (kol.Teksty.empty()) kol.Teksty.resize(n);
                    kol.Teksty[i] = KluczTekstu(v.AsString());
                    kol.Rodzaj[i] = Tekst;
                    teksty = true;
                    continue;
                }
                switch (v.VarType() & varTypeMask) {
                case varSmallint:
                case varInteger:
                case varSingle:
                case varDouble:
                case varCurrency:
                // Dates are keyed by their numeric value, so they can share a column with numbers
                // without counting as a mix.
                case varDate:
                case varShortInt:
                case varByte:
                case varWord:
                case varLongWord:
                    if (kol.Liczby.empty()) kol.Liczby.resize(n);
                    kol.Liczby[i] = v.AsDouble();
                    // A NaN is neither less nor greater than any number, so it would tie with both
                    // 1 and 2 although 1 < 2. Such an order breaks what std::stable_sort requires,
                    // so the column is refused.
                    if (std::isnan(kol.Liczby[i])) return false;
                    kol.Rodzaj[i] = Liczba;
                    liczby = true;
                    break;
                // 64-bit integers end here as well. A double cannot tell all of them apart above
                // 2^53: 9007199254740993 would become 9007199254740992 and tie with its neighbour.
                default: return false;
                }
            }
            // Texts and numbers have no common key. This can be known only after the whole column
            // is read, since one late value is enough to mix it.
            if (teksty && liczby) return false;
        }
        return true;
    }
    // The order of rows i and j (by their places at reading).
    int Porownaj(std::size_t i, std::size_t j) const
    {
        // The first column that tells the rows apart decides; later ones matter only for ties.
        // Both places are those of the vector given to Czytaj, not places in the sorted result.
        for (const Kolumna& k : FKolumny) {
            int w;
            const uint8_t a = k.Rodzaj[i], b = k.Rodzaj[j];
            // Past this test both rows have a value, and Czytaj has refused mixed columns, so the
            // kind of row i is also that of row j and one check is enough. Collation keys are
            // compared byte by byte, which is how they are meant to be ordered.
            if (a == Brak || b == Brak)
                w = a == b ? 0 : (a == Brak ? -1 : 1);
            else if (a == Liczba)
                w = k.Liczby[i] < k.Liczby[j] ? -1 : (k.Liczby[i] > k.Liczby[j] ? 1 : 0);
            else
                w = k.Teksty[i].compare(k.Teksty[j]) < 0 ? -1 : (k.Teksty[i] == k.Teksty[j] ? 0 : 1);
            // The sign is turned for the empty values too. Values none, 5, 3 come out as none, 3,
            // 5 when ascending and as 5, 3, none when descending.
            if (w) return k.Malejaco ? -w : w;
        }
        return 0;
    }

private:
    enum : uint8_t { Brak, Liczba, Tekst };
    // Liczby and Teksty are either empty or as long as the row list. Rodzaj tells which of them
    // holds row i, and must be checked before either is indexed.
    struct Kolumna {
        bool Malejaco = false;
        std::vector<uint8_t> Rodzaj;
        std::vector<double> Liczby;
        std::vector<std::string> Teksty;
    };
    static std::string KluczTekstu(const QString& p_Tekst)
    {
        // Each thread builds its own collator at its first text and keeps it, as making one is
        // costly. If the creation throws, the variable stays uninitialised and the next call tries
        // again.
        thread_local std::unique_ptr<icu::Collator> kolator = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("pl", "PL"), status));
            if (U_FAILURE(status) || !c) throw Exception(QStringLiteral("ICU: no Polish collation"));
            // Secondary strength counts letters and accents but not case: "Ala" and "ala" give the
            // same key, so such rows are ordered by the next column or stay in their previous
            // order.
            c->setStrength(icu::Collator::SECONDARY);
            return c;
        }();
        const auto* t = reinterpret_cast<const char16_t*>(p_Tekst.utf16());
        const auto dl = static_cast<int32_t>(p_Tekst.size());
        // A first guess at the size, to avoid a second call for usual texts: 10 characters get 46
        // bytes. When the key is longer, getSortKey returns the length it needs and the branch
        // below repeats the call with exactly that much.
        std::string klucz(static_cast<std::size_t>(dl) * 3 + 16, '\0');
        int32_t n = kolator->getSortKey(t, dl, reinterpret_cast<uint8_t*>(klucz.data()),
                                        static_cast<int32_t>(klucz.size()));
        if (n > static_cast<int32_t>(klucz.size())) {
            klucz.resize(static_cast<std::size_t>(n));
            n = kolator->getSortKey(t, dl, reinterpret_cast<uint8_t*>(klucz.data()), n);
        }
        // A returned length of 12 leaves 11 bytes. Taking at least 1 keeps the subtraction from
        // going below zero when ICU returns 0, which then yields an empty key.
        klucz.resize(static_cast<std::size_t>(std::max(n, 1) - 1));  // without the closing zero
        return klucz;
    }
    std::vector<Kolumna> FKolumny;
};

// A stable sort of the rows by the keys of the columns; false (nothing
// moved) when the columns cannot be keyed.
bool PosortujKluczami(std::vector<TObiektBazowy*>& p_Wiersze, const std::vector<TQVLGColumn*>& p_Kolumny)
{
    KluczeSortu klucze;
    if (!klucze.Czytaj(p_Wiersze, p_Kolumny)) return false;
    // Places are sorted instead of the rows, because the keys are stored by original place. Keys
    // 3, 1, 2 give the order 1, 2, 0, and the result is then filled with the rows from those
    // places.
    std::vector<uint32_t> kolejnosc(p_Wiersze.size());
    for (std::size_t i = 0; i < kolejnosc.size(); ++i) kolejnosc[i] = static_cast<uint32_t>(i);
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
                     [&klucze](uint32_t a, uint32_t b) { return klucze.Porownaj(a, b) < 0; });
    std::vector<TObiektBazowy*> wynik(p_Wiersze.size());
    for (std::size_t i = 0; i < kolejnosc.size(); ++i) wynik[i] = p_Wiersze[kolejnosc[i]];
    p_Wiersze.swap(wynik);
    return true;
}

}  // namespace

ListGridCore::ListGridCore(SpecGridModel& p_Geometry) : ListGridModel(p_Geometry)
{
    // One fixed row for the headings. Data row i of the display list therefore sits at grid row
    // FixedRows() + i, a shift used throughout the class. The row count stays at 0 until
    // UstawLiczbeWierszy sets it in the first refresh.
    p_Geometry.SetFixedRows(1);
    p_Geometry.SetFixedCols(0);
    p_Geometry.SetColCount(0);
    p_Geometry.SetRowCount(0);
}

ListGridCore::~ListGridCore() { ZwolnijListy(QString()); }

// May be called more than once: the pointers are empty after the first time, so the later resets
// do nothing.
void ListGridCore::ZwolnijListy(const QString& p_Nazwa)
{
    Destroying = true;
    // A row's owner may raise while its references go: the grid still
    // goes, and the fault is logged with the grid's name.
    try {
        // The index loses its way back to the grid before it is released, so that nothing run by
        // the release can reach a half-destroyed grid through it.
        if (auto* l = dynamic_cast<TQVLGIndeksListy*>(FIndeksListy.get())) l->Grid = nullptr;
        FIndeksListy.reset();
        FSelectedRows.reset();
        FLinkDoListy.reset();
    } catch (...) {
        ZalogujWyjatek(p_Nazwa);
    }
    // Outside the try block, so the panel goes even when releasing the lists raised.
    FPanel.reset();
}

// Must be called from inside a catch block: the bare throw raises the current exception again to
// find its type, and without one the program would end. Nothing leaves this method, so destructors
// can use it.
void ListGridCore::ZalogujWyjatek(const QString& p_Nazwa) noexcept
{
    try {
        QString tekst;
        try {
            throw;
        } catch (const Exception& e) {
            tekst = e.Message();
        } catch (const std::exception& e) {
            tekst = QString::fromUtf8(e.what());
        } catch (...) {
            tekst = u"nieznany wyjątek"_qs;
        }
        ZapiszWyjatekWLogu((p_Nazwa.isEmpty() ? QString() : p_Nazwa + u':') + tekst);
    } catch (...) {
        // The log's own failure ends in its fallback; nothing more to do.
    }
}

// ---- binding and rows

void ListGridCore::SetListaGrida(TListaBazowa* p_Lista)
{
    // The list is set before the handlers are called, so they already see the new one.
    SetLista(p_Lista);
    if (FListaGridaChangeEvent.Hooked())
        for (const auto& h : FListaGridaChangeEvent) h.Call(Sender());
}

// Gives whatever the display list holds at the current row, special elements included. With one
// fixed row, grid row 3 is item 2. The heading row and the blank row of an empty view both give
// null.
TObiektBazowy* ListGridCore::GetCurGridItem() const
{
    TListaBazowa* d = DispLista();
    if (!d) return nullptr;
    const int i = FGeometry.GetRow() - FixedRows();
    return i >= 0 && i < d->GetIleObiektow() ? d->GetObiekty(i) : nullptr;
}

TObiektBazowy* ListGridCore::GetCurListItem() const
{
    // Special display elements have no counterpart in the source list, so on such a line there is
    // no current list row.
    TObiektBazowy* o = GetCurGridItem();
    return dynamic_cast<TSpecElemDispListy*>(o) ? nullptr : o;
}

TQVLGColumn* ListGridCore::GetCurGridColumn() const
{
    // GetCol is a place on the screen, while FColumns is indexed by column number; GetColOrder
    // turns the first into the second. Mixing the two would pick the wrong column once columns
    // have been moved.
    if (FGeometry.GetCol() >= FGeometry.GetColCount()) return nullptr;
    const int k = FGeometry.GetColOrder(FGeometry.GetCol());
    return k >= 0 && k < FColumns.Count() ? FColumns[k] : nullptr;
}

void ListGridCore::SetCurGridColumn(TQVLGColumn* p_Col)
{
    // FindCol goes the other way, from column number to screen place. For null or a column not
    // found the current column stays as it is.
    const int p = p_Col ? FindCol(p_Col->Index()) : -1;
    if (p >= 0) FGeometry.SetCol(p);
}

bool ListGridCore::DajBiezacyObiekt(TObiektBazowy*& p_Obiekt, const TKlasaPola* p_KlasaObiektu) const
{
    // p_Obiekt is overwritten in every case and is null whenever the result is false. A null class
    // accepts any row.
    p_Obiekt = GetCurListItem();
    if (p_Obiekt && p_KlasaObiektu && !p_Obiekt->ClassType()->InheritsFrom(p_KlasaObiektu)) p_Obiekt = nullptr;
    return p_Obiekt != nullptr;
}

int ListGridCore::IleRekordow() const
{
    TListaBazowa* d = DispLista();
    if (!d) return 0;
    // Under grouping the display list also has header lines and lacks the rows of closed groups,
    // so the count is taken from the tree.
    if (Grupuje()) return FDaneGrupow->GetIleWierszy();
    return d->GetIleObiektow();
}

// ---- options and loading

void ListGridCore::SetLGOptions(TQVLGOptions p_Options)
{
    // The exclusive or leaves just the bits that differ: 0110 changed to 0011 gives 0101. Only
    // these decide what has to be rebuilt.
    const TQVLGOptions zmiana = LGOptions ^ p_Options;
    LGOptions = p_Options;
    if (Loading) return;
    // A change of the internal sorting rebuilds the whole view, numbering included, so the
    // numbering is looked at only when the sorting did not change.
    if (zmiana & lgInternalSorting)
        RefreshView(false, false);
    else if (Grupuje() && (zmiana & lgContinuousNumbering))
        PrzebudujWidokGrup();
}

void ListGridCore::RebuildColEnds()
{
    // The widths written here are the columns' own: no reaction to them.
    const QScopedValueRollback<bool> budowa(FTrwaBudowaKolumn, true);
    FGeometry.SetColCount(FColumns.Count());
    for (int p = 0; p < FColumns.Count(); ++p) {
        // The column count has to be set before this loop, as the order is read for each screen
        // place.
        TQVLGColumn* k = FColumns[FGeometry.GetColOrder(p)];
        // A hidden column keeps its place and gets width 0, so screen places and the order stay
        // valid for all columns.
        FGeometry.SetColWidths(p, k->GetVisible() ? k->GetWidth() : 0);
    }
    Repaint();
}

// Ends loading in two steps. First, with the view still held back, the settings gathered while
// loading are applied; then, once the guard is gone, one refresh builds everything. Without the
// hold, each added sum or grouping column would rebuild the view on its own.
void ListGridCore::EndLoad()
{
    {
        // Everything set while loading is applied here, and so is the
        // stored layout; the view is built once, after all of it.
        Straz konczy(FKonczyLadowanie);
        // Loading is cleared here so that the calls below act normally. FKonczyLadowanie still
        // makes WidokWstrzymany true, so RefreshView returns and RefreshAggregates only notes the
        // request.
        Loading = false;
        // The colour the window gave is the one to come back to.
        FDefColor = GetColor();
        RebuildColEnds();
        ZastosujSortowanieZLadowania();
        // The columns' own sorts count when no sort text gave one.
        const bool bezSortu = FSortedCols.empty();
        // Whether a sort already exists is fixed before the loop, because the loop itself fills
        // the list. Testing it each time would accept the first sorted column and skip the second.
        // The search keeps a column from entering twice.
        for (const auto& kp : FColumns) {
            TQVLGColumn* k = kp.get();
            if (bezSortu && k->GetSortType() != stNotSorted &&
                std::find(FSortedCols.begin(), FSortedCols.end(), k) == FSortedCols.end())
                FSortedCols.push_back(k);
            if (k->GetSummaryType() != suNone && k->GetVisible()) AddAggregCol(k);
            if (k->GetGrouping()) AddGroupingCol(k);
        }
        OdswiezKolorWymagalnosci();
        if (OnLoaded) OnLoaded(Sender());
        // Comes after the columns' own settings and OnLoaded, so the stored layout is applied on
        // top of them.
        LoadAllConfigs(QString());
    }
    // The requests noted by RefreshAggregates during loading are taken and cleared together,
    // before the refresh that meets them.
    const bool sumy = std::exchange(FSumyPoLadowaniu, false);
    const bool dopasuj = std::exchange(FDopasujPoLadowaniu, false);
    RefreshView(false, false);
    if (sumy) {
        OdswiezSumyZaznaczonych();
        if (dopasuj) FitColumnsWithSums();
    }
}

// True through both steps of loading: while properties are set, and while EndLoad applies them.
bool ListGridCore::WidokWstrzymany() const { return Loading || FKonczyLadowanie; }

void ListGridCore::SetFiltered(bool p_Filtered)
{
    // Setting the same value does not run the filter again; a caller whose filter rule changed has
    // to refresh the view.
    if (p_Filtered == FFiltered) return;
    FFiltered = p_Filtered;
    if (!Loading) RefreshView(false, false);
}

// p_Pole is a reference, so after OnGroupSumChange it is read as the handler left it. The sums are
// rebuilt only if the new value still stands.
void ListGridCore::UstawStopke(bool& p_Pole, bool p_Value)
{
    if (p_Pole == p_Value) return;
    p_Pole = p_Value;
    if (Loading) return;
    Repaint();
    if (OnGroupSumChange) OnGroupSumChange(Sender());
    // The handler may have put it back.
    if (p_Pole == p_Value) RefreshAggregates(true);
}

void ListGridCore::SetGroupBarVisible(bool p_Value)
{
    if (p_Value == FGroupBarVisible) return;
    FGroupBarVisible = p_Value;
    FGeometry.SetTopMargin(p_Value ? 30 : 0);
    Repaint();
    if (OnGroupBarChange) OnGroupBarChange(Sender());
}

void ListGridCore::SetShowSumTitles(bool p_Value)
{
    if (p_Value == FShowSumTitles) return;
    FShowSumTitles = p_Value;
    if (Loading) return;
    if (GroupFooters && Grupuje() && FIndeksListy) {
        // Titles change the height of footer lines only, so the heights are worked out again just
        // when there is a footer. When Footer is set, the search through the display list is
        // skipped.
        bool saStopki = Footer;
        for (int32_t i = 0; !saStopki && i < FIndeksListy->GetIleObiektow(); ++i)
            saStopki = dynamic_cast<TStopka*>(FIndeksListy->GetObiekty(i)) != nullptr;
        if (saStopki) {
            // The current row stays where it was on the screen.
            const int row = FGeometry.GetRow();
            // The end of the row above is the top of the current row. If two footers above it each
            // grow by 13 pixels, that end moves by 26, and StartY is moved by the same 26, so the
            // row does not jump.
            const int przed = FGeometry.GetRowEnds(row - 1);
            UstawWysokosciWierszy();
            FGeometry.SetStartY(FGeometry.GetStartY() + FGeometry.GetRowEnds(row - 1) - przed);
        }
    }
    if (FPokazIleRekordow || SaZaznaczone() || Footer) UlozPanelStatusu();
    Repaint();
    DoResize();
}

void ListGridCore::SetPokazIleRekordow(bool p_Value)
{
    FPokazIleRekordow = p_Value;
    if (!Loading) UlozPanelStatusu();
}

// ---- texts

QString ListGridCore::GetCellTextWide(int p_ColIndex, int p_Row)
{
    return OnGetTextWide ? OnGetTextWide(Sender(), p_ColIndex, p_Row) : DefGetTextWide(p_ColIndex, p_Row);
}

QString ListGridCore::GetCellTextForCopy(int p_ColIndex, int p_Row)
{
    // Without its own handler the copied text is the text of the cell, from GetCellText.
    return OnGetTextForCopy ? OnGetTextForCopy(Sender(), p_ColIndex, p_Row) : GetCellText(p_ColIndex, p_Row);
}

// Reads from the grid cell if asked and a column for the field exists, and otherwise from the row
// object. The object path has three ends: an object gives its description, a field its text, and a
// path that is neither is evaluated as a value.
QString ListGridCore::GetTextForCurRow(const QString& p_FieldName, bool p_OdczytZGrida)
{
    if (p_OdczytZGrida) {
        const int k = ColIndexByFieldName(p_FieldName);
        if (k >= 0) return GetCellText(k, FGeometry.GetRow());
    }
    TObiektBazowy* o = GetCurListItem();
    if (!o) return {};
    int16_t nr = -1;
    TObiektBazowy* cel = nullptr;
    try {
        // A path that cannot be resolved to a field is no error here; it is tried below through
        // WartoscWgSciezki.
        cel = o->ObiektIPole(p_FieldName, nr, false);
    } catch (const Exception&) {
        cel = nullptr;
    }
    if (cel && nr < 0) return cel->OpisTekstowy();
    if (auto* t = dynamic_cast<TObiekt*>(cel); t && nr >= 0) return t->GetTekstowo(nr);
    // Null and empty values become an empty text instead of going through a conversion.
    const Variant v = WartoscWgSciezki(o, p_FieldName);
    return v.IsNull() || v.IsEmpty() ? QString() : v.AsString();
}

// ---- queries on columns

TQVLGColumn* ListGridCore::ColByFieldName(const QString& p_Name) const
{
    const int i = ColIndexByFieldName(p_Name);
    return i >= 0 ? FColumns[i] : nullptr;
}

int ListGridCore::ColIndexByFieldName(const QString& p_Name) const
{
    // With two columns on the same field the one with the lower column number is found.
    for (int i = 0; i < FColumns.Count(); ++i)
        if (TaSamaNazwa(FColumns[i]->GetFieldName(), p_Name)) return i;
    return -1;
}

int ListGridCore::ColIndexByFieldName(const TKlasaPola* p_Class, int16_t p_FieldIdx) const
{
    // Only classes derived from TObiekt have numbered fields. The cast below depends on this test.
    if (!p_Class || !p_Class->InheritsFrom(&TObiekt::Klasa)) return -1;
    return ColIndexByFieldName(static_cast<const TKlasaTObiekt*>(p_Class)->NazwaPolaNr(p_FieldIdx));
}

int ListGridCore::FirstVisibleCol() const
{
    // The result is a screen place, not a column number; callers pass it through GetColOrder to
    // reach the column.
    for (int p = 0; p < FGeometry.GetColCount(); ++p) {
        const int k = FGeometry.GetColOrder(p);
        if (k >= 0 && k < FColumns.Count() && FColumns[k]->GetVisible()) return p;
    }
    return -1;
}

int ListGridCore::VisbleColCount() const
{
    return static_cast<int>(
        std::count_if(FColumns.begin(), FColumns.end(), [](const auto& k) { return k->GetVisible(); }));
}

bool ListGridCore::SaUkryteKolumny() const { return VisbleColCount() < FColumns.Count(); }

// Both tests are needed: a footer alone creates the aggregation data, with no column in it.
bool ListGridCore::SaKolumnyAgreguj() const { return FDaneAgregow && !FDaneAgregow->GetKolumnyAgreguj()->ListaPusta(); }

bool ListGridCore::SortedByColName(const QString& p_Name, int& p_SortedColsIndex) const
{
    // The index is the place in the sort order, 0 being the leading column. It is set to -1 when
    // the column does not sort.
    for (std::size_t i = 0; i < FSortedCols.size(); ++i)
        if (TaSamaNazwa(FSortedCols[i]->GetFieldName(), p_Name)) {
            p_SortedColsIndex = static_cast<int>(i);
            return true;
        }
    p_SortedColsIndex = -1;
    return false;
}

TQVLGSortType ListGridCore::SortingByColName(const QString& p_Name) const
{
    int i = -1;
    return SortedByColName(p_Name, i) ? FSortedCols[static_cast<std::size_t>(i)]->GetSortType() : stNotSorted;
}

bool ListGridCore::JestSortowaniePo(const QStringList& p_NazwyPol) const
{
    for (TQVLGColumn* k : FSortedCols)
        for (const QString& n : p_NazwyPol)
            if (TaSamaNazwa(k->GetFieldName(), n)) return true;
    return false;
}

bool ListGridCore::JestGrupowaniePo(const QStringList& p_NazwyPol) const
{
    if (!Grupuje()) return false;
    TListaKolumnGrupujacych* kol = FDaneGrupow->GetKolumnyGrupuj();
    // A grouping entry may have no grid column, in which case it is passed over.
    for (int32_t i = 0; i < kol->GetIleObiektow(); ++i)
        if (TQVLGColumn* k = kol->Element(i)->KolGrida)
            for (const QString& n : p_NazwyPol)
                if (TaSamaNazwa(k->GetFieldName(), n)) return true;
    return false;
}

void ListGridCore::WpiszKolumny(TQVParam* p_Kolumny, bool p_TylkoWidoczne)
{
    if (!p_Kolumny) return;
    // Earlier contents are cleared first, so an empty grid leaves an empty parameter. Fields known
    // to the row class are then entered by number, and computed or unknown ones by name; row
    // numbers and counts are left out.
    p_Kolumny->ZerujDane();
    const TKlasaPola* klasa = nullptr;
    if (auto* l = dynamic_cast<TListaObiektow*>(GetLista())) klasa = l->TypObiektowListy();
    for (const auto& kp : FColumns) {
        TQVLGColumn* k = kp.get();
        if (p_TylkoWidoczne && !k->GetVisible()) continue;
        switch (k->CheckFieldType(klasa)) {
        case ftUnknown:
        case ftVolatile: p_Kolumny->DodajGdyBrak({TVarRec(k->GetFieldName())}); break;
        case ftNormal:
        case ftWideString: p_Kolumny->DodajGdyBrak({TVarRec(static_cast<int>(k->GetFieldID()))}); break;
        default: break;
        }
    }
}

// ---- view refresh

bool ListGridCore::JestFiltr() { return static_cast<bool>(OnFilterRows) || FFilterRowsEvent.Hooked(); }

bool ListGridCore::WierszPrzechodziFiltr(int p_ListItem)
{
    // p_ListItem is a place in the source list, not a grid row. All handlers must agree: the first
    // refusal ends the check and the rest are not asked. With no handler every row passes.
    if (OnFilterRows && !OnFilterRows(Sender(), p_ListItem)) return false;
    if (FFilterRowsEvent.Hooked())
        for (const auto& h : FFilterRowsEvent)
            if (!h.Call(Sender(), p_ListItem)) return false;
    return true;
}

int16_t ListGridCore::PorownajWiersze(TObiektBazowy* A, TObiektBazowy* B)
{
    // Columns are asked in sort order and the first difference decides. Zero means equal on all of
    // them, and the callers settle such ties by source order.
    for (TQVLGColumn* k : FSortedCols)
        if (const int16_t w = k->CompareObjs(A, B)) return w;
    return 0;
}

void ListGridCore::UstawLiczbeWierszy()
{
    TListaBazowa* d = DispLista();
    const int n = d ? d->GetIleObiektow() : 0;
    // An empty view shows one empty data row.
    FGeometry.SetRowCount(FixedRows() + std::max(n, 1));
    // The current row is a data row from the first refresh on.
    if (FGeometry.GetRow() < FixedRows()) {
        const bool szybko = FGeometry.FastUpdate;
        FGeometry.FastUpdate = false;
        // A new grid may stand on the heading row, 0; with one fixed row it moves to 1. FastUpdate
        // is off for that step and then gets back the value it had.
        FGeometry.SetRow(FixedRows());
        FGeometry.FastUpdate = szybko;
    }
}

void ListGridCore::RefreshView(bool p_KeepStartX, bool p_KeepStartY)
{
    // While loading the view waits for the end of loading, which builds it.
    if (WidokWstrzymany()) return;
    // A refresh asked for by a handler while the display list is being
    // built runs once more after it, never inside it.
    if (FTrwaRefreshView) {
        FNeedsViewRefresh = true;
        return;
    }
    {
        Straz straz(FTrwaRefreshView);
        // At most two passes. A request made by a handler in the first one is met by the second;
        // one made in the second is dropped, so a handler that asks for a refresh every time
        // cannot loop forever.
        for (int przebieg = 0; przebieg < 2; ++przebieg) {
            // Cleared at the start of each pass, so the test at its end sees only requests made
            // during that pass.
            FNeedsViewRefresh = false;
            ++FLicznikOdswiezen;
            // The stored row ends belong to the old display list. They are emptied first because
            // the plain view without footers returns early and never sets them.
            FGeometry.SetStoredRowEnds({});
            if (Grupuje())
                OdswiezWgGrupowania();
            else
                OdswiezanieDomyslne();
            // The count has to match the new display list before OnRefreshView runs, as a handler
            // may look at the rows.
            UstawLiczbeWierszy();
            if (OnRefreshView) OnRefreshView(Sender());
            if (!FNeedsViewRefresh) break;
        }
        FNeedsViewRefresh = false;
    }
    // The two flags are not independent. A false p_KeepStartX brings the whole cell into view,
    // whatever the second flag says; true with false brings in only the row; true with true leaves
    // the scroll position alone.
    if (!p_KeepStartX)
        FGeometry.CellInView(FGeometry.GetCol(), FGeometry.GetRow());
    else if (!p_KeepStartY)
        FGeometry.RowInView(FGeometry.GetRow());
    Repaint();
    if (!Loading) OdswiezKolorWymagalnosci();
    UlozPanelStatusu();
    // Called even when the row number is the same, because after a rebuild another object may
    // stand in that row.
    if (GetLista() && FGeometry.OnRowChanged) FGeometry.OnRowChanged(Sender(), FGeometry.GetCol(), FGeometry.GetRow());
}

void ListGridCore::OdswiezanieDomyslne()
{
    // The group tree goes; the display list lets go of its headers first.
    if (FIndeksListy) FIndeksListy->ZerujDane();
    FDaneGrupow.reset();
    const bool sortuj = (LGOptions & lgInternalSorting) && !FSortedCols.empty();
    const bool filtruj = FFiltered && static_cast<bool>(OnFilterRows);
    // With nothing to sort, filter or sum, the index is dropped and no second list is kept. A
    // hooked filter event keeps the index even while filtering is off; all rows then pass, because
    // zFiltrem is false.
    if (!sortuj && !filtruj && !FFilterRowsEvent.Hooked() && !Footer) {
        UsunIndeksListy();
        return;
    }
    TListaRefObiektow& indeks = UtworzIndeksListy();
    if (TListaBazowa* l = GetLista()) {
        Klepsydra klepsydra(*this);
        klepsydra.Pokaz();
        const bool zFiltrem = FFiltered && JestFiltr();
        std::vector<TObiektBazowy*> wiersze;
        wiersze.reserve(static_cast<std::size_t>(l->GetIleObiektow()));
        // Rows are collected and sorted in a plain vector and enter the index in one go, in final
        // order, so the index never has to be rearranged.
        for (int32_t i = 0; i < l->GetIleObiektow(); ++i)
            if (!zFiltrem || WierszPrzechodziFiltr(i)) wiersze.push_back(l->GetObiekty(i));
        // Stable, and no recursion that grows with the list: rows equal on
        // every sort column keep their source order.
        if (sortuj) Posortuj(wiersze);
        indeks.SetPojemnoscListy(static_cast<int32_t>(wiersze.size()));
        for (TObiektBazowy* o : wiersze) indeks.DodajObiekt(o);
    }
    // The sums run over the finished index, so rows removed by the filter do not count. The old
    // results must be reset before the new ones are gathered.
    if (Footer) {
        TDaneAgregowania& da = DaneAgregow();
        da.PrzedAgregowaniem();
        TWierszSum* ws = da.GetWierszSum();
        ws->AgregujDane(&indeks, &da, nullptr);
        da.SetSumyWierszy(ws);
    }
    OdswiezSumyZaznaczonych();
    // Comes last, because the heights are read from the contents of the finished index.
    UstawWysokosciWierszy();
}

void ListGridCore::Posortuj(std::vector<TObiektBazowy*>& p_Wiersze)
{
    // Keys read once when no handler replaces the comparisons.
    if (!OnCompareFields && PosortujKluczami(p_Wiersze, FSortedCols)) return;
    // Reached when OnCompareFields is set or the columns cannot be keyed. Each comparison then
    // reads the fields again, which is slower on long lists.
    std::stable_sort(p_Wiersze.begin(), p_Wiersze.end(),
                     [this](TObiektBazowy* a, TObiektBazowy* b) { return PorownajWiersze(a, b) < 0; });
}

void ListGridCore::SortujWierszeGrup()
{
    // Ties keep the order in which the rows entered their groups.
    std::unordered_map<const TObiektBazowy*, int32_t> miejsca;
    // Maps each row to its place in the source list. If an object occurs there twice, emplace
    // keeps its first place.
    if (TListaBazowa* l = GetLista()) {
        miejsca.reserve(static_cast<std::size_t>(l->GetIleObiektow()));
        for (int32_t i = 0; i < l->GetIleObiektow(); ++i) miejsca.emplace(l->GetObiekty(i), i);
    }
    DaneGrupow().PosortujWiersze([this, &miejsca](const TObiektBazowy* a, const TObiektBazowy* b) -> int16_t {
        if (const int16_t w = PorownajWiersze(const_cast<TObiektBazowy*>(a), const_cast<TObiektBazowy*>(b))) return w;
        const auto ia = miejsca.find(a), ib = miejsca.find(b);
        // A row no longer in the source list gets -1 and goes before the others that tie with it.
        // With places as the last criterion, two different source rows never compare as equal, so
        // the result does not depend on the sort being stable.
        const int32_t pa = ia == miejsca.end() ? -1 : ia->second, pb = ib == miejsca.end() ? -1 : ib->second;
        return static_cast<int16_t>(pa < pb ? -1 : (pa > pb ? 1 : 0));
    });
}

void ListGridCore::OdswiezWgGrupowania()
{
    TListaRefObiektow& indeks = UtworzIndeksListy();
    // The display list is emptied before the tree is prepared again, since it still refers to that
    // tree's group headers.
    indeks.ZerujDane();
    TDaneGrupowania& dg = DaneGrupow();
    dg.PrzedGrupowaniem();
    if (FDaneAgregow) FDaneAgregow->PrzedAgregowaniem();
    TListaBazowa* l = GetLista();
    // Without a source list the method stops with the display list empty and the old groups and
    // sums already reset.
    if (!l) return;
    {
        Klepsydra klepsydra(*this);
        QElapsedTimer czas;
        // Started before filtering and sorting, so their time counts as well, although the clock
        // is read only while rows are being added.
        czas.start();
        const bool zFiltrem = FFiltered && JestFiltr();
        std::vector<TObiektBazowy*> wiersze;
        wiersze.reserve(static_cast<std::size_t>(l->GetIleObiektow()));
        for (int32_t i = 0; i < l->GetIleObiektow(); ++i)
            if (!zFiltrem || WierszPrzechodziFiltr(i)) wiersze.push_back(l->GetObiekty(i));
        // In group order (stable: a group's rows keep the source order) the
        // tree finds each row's group at its end.
        if (!OnCompareFields) {
            std::vector<TQVLGColumn*> kolumny;
            TListaKolumnGrupujacych* kg = dg.GetKolumnyGrupuj();
            for (int32_t i = 0; i < kg->GetIleObiektow(); ++i)
                if (TQVLGColumn* k = kg->Element(i)->KolGrida) kolumny.push_back(k);
            // The result is not checked. If the columns cannot be keyed the rows stay in source
            // order, and the tree still puts each into its group, only with a longer search.
            PosortujKluczami(wiersze, kolumny);
        }
        for (TObiektBazowy* o : wiersze) {
            dg.DodajDoGrupowania(o, JestZaznaczony(o));
            // Quick groupings finish without the cursor flickering; the hourglass comes once more
            // than half a second has passed.
            if (!klepsydra.Pokazana() && czas.elapsed() > 500) klepsydra.Pokaz();
        }
        dg.OdswiezIleWierszy();
        // This orders rows inside their groups by the sort columns. The sort above served only to
        // build the tree.
        if ((LGOptions & lgInternalSorting) && !FSortedCols.empty()) SortujWierszeGrup();
    }
    OdswiezDispListeGrup();
    OdswiezSumyZaznaczonych();
}

void ListGridCore::OdswiezDispListeGrup()
{
    if (!Grupuje()) return;
    TListaRefObiektow& indeks = UtworzIndeksListy();
    // Aggregation data is passed only if a footer of some kind is wanted; otherwise null, which
    // also avoids creating the data for nothing.
    DaneGrupow().OdswiezDispListe(&indeks, (LGOptions & lgContinuousNumbering) != 0,
                                  Footer || GroupFooters ? &DaneAgregow() : nullptr, GroupFooters, AlwaysFooters);
    UstawWysokosciWierszy();
}

// The light rebuild for grouped views: the tree is kept, and only the display list, row count and
// picture are renewed. It suits opened groups and changed numbering, but not changed rows or
// filters, which need RefreshView.
void ListGridCore::PrzebudujWidokGrup()
{
    OdswiezDispListeGrup();
    UstawLiczbeWierszy();
    Repaint();
}

int ListGridCore::WysokoscSum() const
{
    // With a default height of 20 a sum line takes 37 pixels with titles and 24 without. Titles
    // need room only while some column is aggregated.
    return FGeometry.GetDefRowHeight() + (FShowSumTitles && SaKolumnyAgreguj() ? 17 : 4);
}

void ListGridCore::UstawWysokosciWierszy()
{
    std::vector<int> konce;
    if ((Footer || (GroupFooters && Grupuje())) && FIndeksListy && GetLista()) {
        // Looks from the end for the last footer. Ends are stored only up to it, as the rows after
        // it all have the default height, which keeps the vector short.
        int32_t ostatnia = -1;
        for (int32_t i = FIndeksListy->GetIleObiektow() - 1; i >= 0; --i)
            if (dynamic_cast<TStopka*>(FIndeksListy->GetObiekty(i))) {
                ostatnia = i;
                break;
            }
        if (ostatnia >= 0) {
            const int h = FGeometry.GetDefRowHeight(), hs = WysokoscSum();
            konce.reserve(static_cast<std::size_t>(FixedRows() + ostatnia + 1));
            int koniec = 0;
            for (int r = 0; r < FixedRows(); ++r) konce.push_back(koniec += h);
            // Each entry is the running bottom edge of a row. With height 20, one heading row and
            // a first footer of 24 as item 2, the ends are 20, 40, 60, 84.
            for (int32_t i = 0; i <= ostatnia; ++i)
                konce.push_back(koniec += dynamic_cast<TStopka*>(FIndeksListy->GetObiekty(i)) ? hs : h);
        }
    }
    // Set even when empty, which wipes the heights left from a view that had footers.
    FGeometry.SetStoredRowEnds(std::move(konce));
}

QString ListGridCore::OpisSortowania() const
{
    QStringList w;
    // Each title is followed by a thin space and an arrow, down for descending and up otherwise.
    // Columns marked hidden still sort the rows but are not named. An empty result makes
    // OdswiezLiczbeRekordow hide the sorting labels.
    for (TQVLGColumn* k : FSortedCols)
        if (!k->GetHidden())
            w << k->ColTitle() + QChar(0x2009) + (k->GetSortType() == stDescending ? QChar(0x2193) : QChar(0x2191));
    return w.join(QStringLiteral("  "));
}

void ListGridCore::RefreshSorting()
{
    // A handler of OnSortChange that changes the sorting again comes back here and is turned away.
    // Its change is not lost, since the event is called before the rows are sorted.
    if (FTrwaRefreshSorting) return;
    Straz straz(FTrwaRefreshSorting);
    if (OnSortChange) OnSortChange(Sender());
    TObiektBazowy* item = nullptr;
    int y = 0;
    // The current item and its height on the screen must be read before the rebuild, after which
    // the row number would point to another item. A special element such as a group header may be
    // kept here, as the tree survives sorting.
    DajBiezPozGrida(item, y, false);
    if (Grupuje())
        OdswiezPosortowGrup();
    else
        RefreshView(true, false);
    if (!(LGOptions & lgNoLocateAfterSort)) ZnajdzNaLiscie(item, y);
    UlozPanelStatusu();
}

void ListGridCore::OdswiezPosortowGrup()
{
    TDaneGrupowania& dg = DaneGrupow();
    dg.PosortujGrupy();
    // Inside a group all rows share the values of the grouping columns, so sorting by those alone
    // cannot reorder them. The rows are sorted only if some sort column is not a grouping one.
    const bool wierszami = std::any_of(FSortedCols.begin(), FSortedCols.end(),
                                       [&dg](TQVLGColumn* k) { return !dg.JestKolGrida(k); });
    if (wierszami && (LGOptions & lgInternalSorting)) SortujWierszeGrup();
    OdswiezDispListeGrup();
    Repaint();
}

void ListGridCore::ClearSorting()
{
    if (FSortedCols.empty()) return;
    {
        // Resetting the sort type of a column may ask for a refresh each time. The guard swallows
        // these, and a single RefreshSorting follows once it is released.
        Straz straz(FTrwaRefreshSorting);
        while (!FSortedCols.empty()) {
            TQVLGColumn* k = FSortedCols.back();
            k->SetSortType(stNotSorted);
            // A column that could not tell its grid (loading) still goes.
            if (!FSortedCols.empty() && FSortedCols.back() == k) FSortedCols.pop_back();
        }
    }
    RefreshSorting();
}

namespace {

// The first row of every open leaf group (the root counts as open).
void ZbierzOtwarte(TGrupaWierszy* p_Grupa, TListaBazowa& p_Wynik, bool p_Korzen)
{
    // A closed group ends the walk, so open groups hidden inside it are not collected.
    if (!p_Korzen && !p_Grupa->GetOtwarta()) return;
    if (TListaGrupWierszy* p = p_Grupa->DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) ZbierzOtwarte(p->Element(i), p_Wynik, false);
        return;
    }
    if (p_Korzen) return;
    // One row stands for the whole group: opening the way to it later opens its group at each
    // level, whatever the new levels are.
    if (TListaRefObiektow* w = p_Grupa->DajWiersze(); w && !w->ListaPusta()) p_Wynik.DodajObiekt(w->GetObiekty(0));
}

// A picture of the grouping levels, each with its columns in order, to compare before and after a
// change. Levels {A}, {B} turned into {B}, {A} compare as different.
std::vector<std::vector<TQVLGColumn*>> Sekcje(TDaneGrupowania& p_Dane)
{
    std::vector<std::vector<TQVLGColumn*>> w;
    TListaSekcjiGrupow* s = p_Dane.GetSekcjeGrupow();
    for (int32_t i = 0; i < s->GetIleObiektow(); ++i) {
        auto& poziom = w.emplace_back();
        TListaRefKolGrupuj* k = s->Element(i)->GetKolGrupuj();
        for (int32_t j = 0; j < k->GetIleObiektow(); ++j) poziom.push_back(k->Element(j)->KolGrida);
    }
    return w;
}

}  // namespace

void ListGridCore::PoszerzPierwszaKolumne()
{
    const int p = FirstVisibleCol();
    if (p < 0) return;
    TQVLGColumn* k = FColumns[FGeometry.GetColOrder(p)];
    // Room for one indent per grouping column plus 32 pixels: two columns need 2 * Wciecie + 32.
    // The column is only ever widened, so a wider setting is kept.
    const int szer = Wciecie * DaneGrupow().IleKolumnGrupuj() + 32;
    if (k->GetWidth() < szer) k->SetWidth(szer);
}

// Saves the current row and the open groups, rebuilds the tree and then restores both. Columns
// must already be added, removed or moved when this is called.
void ListGridCore::RefreshGrouping()
{
    if (FTrwaRefreshGrouping) return;
    Straz straz(FTrwaRefreshGrouping);
    if (OnGroupingChange) OnGroupingChange(Sender());
    TObiektBazowy* item = nullptr;
    int y = 0;
    // Passing true leaves out a group header as the current item, since headers are destroyed
    // together with the old tree.
    DajBiezPozGrida(item, y, true);
    // Rows held by registered reference: a row freed meanwhile leaves.
    auto doZnalezienia = qv::Utworz<TListaRefObiektow>();
    if (item) doZnalezienia->DodajObiekt(item);
    auto zebrane = qv::Utworz<TListaRefObiektow>();
    if (Grupuje()) {
        PoszerzPierwszaKolumne();
        TDaneGrupowania& dg = DaneGrupow();
        const auto stare = Sekcje(dg);
        ZbierzOtwarte(&dg, *zebrane, true);
        // The old tree goes with the levels; the display list lets go first.
        if (FIndeksListy) FIndeksListy->ZerujDane();
        dg.WyznaczSekcjeGrupow();
        // When the levels came out unchanged the collected rows are dropped, and the reopening
        // step below is skipped.
        if (Sekcje(dg) == stare) zebrane->ZerujDane();
    }
    RefreshView(false, true);
    // The item is read back from the holding list instead of the old pointer, which may refer to a
    // row freed during the refresh.
    item = doZnalezienia->ListaPusta() ? nullptr : doZnalezienia->GetObiekty(0);
    if (!zebrane->ListaPusta() && Grupuje()) {
        if (item) {
            // The current row needs no entry here, because ZnajdzNaLiscie opens its groups anyway.
            // Without a current row the first collected one takes its part and becomes the row to
            // show.
            zebrane->UsunTenObiekt(item);
        } else {
            item = zebrane->GetObiekty(0);
            doZnalezienia->DodajObiekt(item);
            zebrane->UsunObiekt(0);
        }
        // The groups that were open stay open under the new grouping.
        if (DaneGrupow().OtworzGrupyObiektow(zebrane.get())) PrzebudujWidokGrup();
    }
    if (FDaneGrupow) FDaneGrupow->SetDanePrzycOk(false);
    if (item) {
        const int g = FDaneGrupow ? FDaneGrupow->IleKolumnGrupuj() : 0;
        // The row is placed low enough for the headings and one header per level to fit above it.
        // With 2 levels, 1 fixed row, height 20 and margin 30 that is 3 * 20 + 30 = 90: a former
        // top of 50 becomes 90, while 200 stays.
        ZnajdzNaLiscie(item, std::max(y, (g + FixedRows()) * FGeometry.GetDefRowHeight() + FGeometry.GetTopMargin()));
    }
}

void ListGridCore::AddGroupingCol(TQVLGColumn* p_Col, int p_Where)
{
    // Special columns cannot form groups, and a column already grouping is not added a second
    // time; both cases leave without a refresh.
    if (!p_Col || CzyPoleSpecjalne(p_Col->GetFieldName())) return;
    TDaneGrupowania& dg = DaneGrupow();
    if (dg.JestKolGrida(p_Col)) return;
    TListaKolumnGrupujacych* kol = dg.GetKolumnyGrupuj();
    // The place is forced into range: with two grouping columns present, -1 becomes 0 and 99
    // becomes 2, that is, the end.
    dg.GetKolumnyGrupuj()->DodajKolumne(p_Col, std::clamp(p_Where, 0, kol->GetIleObiektow()));
    p_Col->SetGrouping(true);
    if (p_Col->GetVisible() && (LGOptions & lgHideGroupingCols)) {
        const int poz = FindCol(p_Col->Index());
        if (poz != FGeometry.GetCol()) {
            p_Col->SetVisible(false);
        } else {
            // The current column hides only when a visible neighbour can
            // take its place (the next, else the one before).
            int sasiad = -1;
            for (int p = poz + 1; p < FGeometry.GetColCount() && sasiad < 0; ++p)
                if (FColumns[FGeometry.GetColOrder(p)]->GetVisible()) sasiad = p;
            for (int p = poz - 1; p >= 0 && sasiad < 0; --p)
                if (FColumns[FGeometry.GetColOrder(p)]->GetVisible()) sasiad = p;
            if (sasiad >= 0) {
                const bool szybko = FGeometry.FastUpdate;
                FGeometry.FastUpdate = false;
                FGeometry.SetCol(sasiad);
                FGeometry.FastUpdate = szybko;
                p_Col->SetVisible(false);
            }
        }
        // Set only for a column that was visible, so one the user had hidden earlier stays hidden
        // when its grouping ends. It is set as well when no neighbour was found and the column
        // stayed on the screen.
        p_Col->HiddenByGrouping = true;
    }
    RefreshGrouping();
}

void ListGridCore::DeleteGroupingCol(TQVLGColumn* p_Col)
{
    int32_t i = -1;
    if (!p_Col || !FDaneGrupow || !FDaneGrupow->JestKolGrida(p_Col, i)) return;
    // Only a column that grouping itself had marked is shown again.
    if (p_Col->HiddenByGrouping) {
        p_Col->HiddenByGrouping = false;
        p_Col->SetVisible(true);
    }
    FDaneGrupow->GetKolumnyGrupuj()->UsunObiekt(i);
    p_Col->SetGrouping(false);
    RefreshGrouping();
}

void ListGridCore::MoveGroupingCol(int p_From, int p_To)
{
    if (!Grupuje()) return;
    TListaKolumnGrupujacych* kol = FDaneGrupow->GetKolumnyGrupuj();
    if (p_From < 0 || p_From >= kol->GetIleObiektow()) return;
    // A target outside the range is moved to the nearest end, while a wrong source place is
    // refused above. The refresh follows even if nothing moved.
    p_To = std::clamp(p_To, 0, kol->GetIleObiektow() - 1);
    if (p_To != p_From) kol->PrzeniesObiekt(p_From, p_To);
    RefreshGrouping();
}

bool ListGridCore::FindGroupingCol(const TQVLGColumn* p_Col, int& p_Where) const
{
    int32_t i = -1;
    const bool jest = FDaneGrupow && FDaneGrupow->JestKolGrida(p_Col, i);
    p_Where = jest ? i : -1;
    return jest;
}

bool ListGridCore::RefreshAfterColValueChange(TQVLGColumn* p_Column)
{
    if (!p_Column) return false;
    // A new value in a sorting or grouping column can move the row, so the view is rebuilt. True
    // tells the caller that this happened; otherwise only sums and cells are redrawn.
    if (JestSortowaniePo(p_Column->GetFieldName()) || (FDaneGrupow && FDaneGrupow->JestKolGrida(p_Column))) {
        // The row is kept in a reference list, so if it is freed during the refresh the list is
        // empty afterwards and no dead pointer is used.
        auto biezacy = qv::Utworz<TListaRefObiektow>();
        if (TObiektBazowy* o = GetCurListItem()) biezacy->DodajObiekt(o);
        RefreshView(false, false);
        if (!biezacy->ListaPusta()) SetCurListItem(biezacy->GetObiekty(0));
        return true;
    }
    if (p_Column->GetSummaryType() != suNone && SaKolumnyAgreguj()) RefreshAggregates(true);
    if (SaZaznaczone())
        FGeometry.InvalidateCurCol();
    else
        FGeometry.InvalidateCurCell();
    return false;
}

// ---- finding and showing rows

void ListGridCore::DajBiezPozGrida(TObiektBazowy*& p_CurItem, int& p_PozY, bool p_BezGrup) const
{
    p_CurItem = GetCurGridItem();
    if (p_BezGrup && dynamic_cast<TSpecElemDispListy*>(p_CurItem)) p_CurItem = nullptr;
    // The top edge of the current row in the grid, or 0 when there is no item to return to.
    p_PozY = p_CurItem ? FGeometry.CellRect(FGeometry.GetCol(), FGeometry.GetRow()).Top : 0;
}

void ListGridCore::ZnajdzNaLiscie(TObiektBazowy* p_GridItem, int p_ExpectedTop)
{
    TListaBazowa* d = DispLista();
    if (!p_GridItem || !d) return;
    int32_t i = d->ZnajdzObiekt(p_GridItem, rwOdPoczatku, 0);
    // A row missing from a grouped display list may sit in a closed group. The groups above it are
    // opened, and the search is repeated in the rebuilt list, because the old places no longer
    // hold.
    if (i < 0 && Grupuje()) {
        bool otwarto = false;
        if (auto* g = dynamic_cast<TGrupaWierszy*>(p_GridItem)) {
            // Every closed group above it, up to the root.
            for (TObiektBazowy* w = g->GetRodzic(); w && w != FDaneGrupow.get(); w = w->GetRodzic())
                if (auto* r = dynamic_cast<TGrupaWierszy*>(w); r && !r->GetOtwarta()) {
                    r->SetOtwarta(true);
                    otwarto = true;
                }
        } else {
            otwarto = FDaneGrupow->OtworzGrupyObiektu(p_GridItem);
        }
        if (otwarto) {
            PrzebudujWidokGrup();
            d = DispLista();
            i = d ? d->ZnajdzObiekt(p_GridItem, rwOdPoczatku, 0) : -1;
        }
    }
    // An item that still cannot be found leads to the first data row.
    FGeometry.SetRowEx(FixedRows() + std::max(i, 0), true, p_ExpectedTop);
}

void ListGridCore::WierszeGrup(TListaBazowa* p_Lista) const
{
    if (FDaneGrupow) FDaneGrupow->DajGrupowaneObiekty(p_Lista);
}

TGrupaWierszy* ListGridCore::GrupaBiezacejLinii() const
{
    TListaBazowa* d = DispLista();
    if (!d) return nullptr;
    // Walks up from the current line to the nearest header, which with nested groups is the
    // innermost one. The minimum covers an empty view, whose blank row lies past the end of the
    // list.
    for (int32_t i = std::min(FGeometry.GetRow() - FixedRows(), d->GetIleObiektow() - 1); i >= 0; --i)
        if (auto* g = dynamic_cast<TGrupaWierszy*>(d->GetObiekty(i))) return g;
    return nullptr;
}

void ListGridCore::PokazZnaleziony(TObiektBazowy* p_Obj) { SetCurGridItem(p_Obj); }

// Only the leading sort column orders the whole list; a later one orders just the ties. Group
// headers between the rows, or a handler with its own comparison, would also break the order a
// bisection depends on.
bool ListGridCore::PosortowanyWgKolumny(const TQVLGColumn* p_Col) const
{
    // Without the grid's own sort the marks are only shown and the rows
    // keep the source order: nothing to bisect.
    return p_Col && !FSortedCols.empty() && FSortedCols.front() == p_Col && (LGOptions & lgInternalSorting) &&
           FIndeksListy && !Grupuje() && !OnCompareFields;
}

bool ListGridCore::DajKlaseWierszy(const TKlasaPola*& p_Klasa) const
{
    // True means that the row class derives from TObiekt, so the caller may cast it and use field
    // numbers.
    p_Klasa = nullptr;
    if (auto* l = dynamic_cast<TListaObiektow*>(GetLista())) p_Klasa = l->TypObiektowListy();
    return p_Klasa && p_Klasa->InheritsFrom(&TObiekt::Klasa);
}

// Looks through the rows in turn. True means an exact hit. On false p_Wynik may still hold the
// closest row, which FindValue shows to the user.
bool ListGridCore::SzukajPoKolei(const TListaBazowa* p_Lista, const Variant& p_Value, int p_ColIndex, bool p_Anywhere,
                                 TObiektBazowy* p_SuggestedItem, TObiektBazowy*& p_Wynik)
{
    p_Wynik = nullptr;
    TQVLGColumn* k = FColumns[p_ColIndex];
    const QString szukany = p_Value.IsNull() || p_Value.IsEmpty() ? QString() : p_Value.AsString();
    const QString szukanyMaly = ZamienNaMaleLitery(szukany);
    double cel = 0;
    const bool liczba = WartoscLiczbowa(p_Value, cel);
    // The starting limit for the nearest number: a row farther away than this is not offered at
    // all.
    double najblizej = 2147483647.0;
    TObiektBazowy* kandydat = nullptr;
    TObiektBazowy* drugi = nullptr;
    const TKlasaPola* klasaPoprz = nullptr;
    bool numeryczne = false;

    // Returns true only for an exact hit. As a side effect it remembers near hits: kandydat is the
    // better one, drugi the one that matches only without regard to case.
    auto pasuje = [&](TObiektBazowy* o) -> bool {
        if (!o || dynamic_cast<TSpecElemDispListy*>(o)) return false;
        if (o->ClassType() != klasaPoprz) {
            // The field's kind is looked up again only for another class.
            klasaPoprz = o->ClassType();
            numeryczne = false;
            const TQVFieldType typ = k->CheckFieldType(klasaPoprz);
            if (typ == ftNormal && klasaPoprz->InheritsFrom(&TObiekt::Klasa)) {
                const TKlasaPola* kp = static_cast<const TKlasaTObiekt*>(klasaPoprz)->TypPolaNr(k->GetFieldID());
                numeryczne = kp && kp->InheritsFrom(&TPoleNumeryczne::Klasa);
            } else if (typ == ftVolatile) {
                int16_t nr = -1;
                const TKlasaPola* kp = nullptr;
                try {
                    const TKlasaPola* kk =
                        klasaPoprz->InheritsFrom(&TObiekt::Klasa)
                            ? static_cast<const TKlasaTObiekt*>(klasaPoprz)->KlasaIPole(k->GetFieldName(), nr)
                            : nullptr;
                    if (kk && nr >= 0 && kk->InheritsFrom(&TObiekt::Klasa))
                        kp = static_cast<const TKlasaTObiekt*>(kk)->TypPolaNr(nr);
                } catch (const Exception&) {
                    kp = nullptr;
                }
                numeryczne = kp && kp->InheritsFrom(&TPoleNumeryczne::Klasa);
            }
        }
        // Numeric fields are compared by value, so the format of the displayed text plays no part.
        // A search anywhere in the text skips this branch.
        if (numeryczne && !p_Anywhere) {
            if (liczba) {
                auto* p = dynamic_cast<TPoleNumeryczne*>(DefGetPoleObiektu(p_ColIndex, o));
                if (!p) return false;
                const double odl = std::fabs(p->JakoDouble() - cel);
                if (std::isnan(odl)) return false;
                if (odl == 0) return true;
                // Searching 10 among 7, 12 and 11 gives distances 3, 2 and 1, so 11 is the
                // candidate. At equal distances the row met first is kept.
                if (odl < najblizej) {
                    najblizej = odl;
                    kandydat = o;
                }
                return false;
            }
            // A numeric column cannot be searched for something that is no number, unless
            // OnGetText supplies its texts; then the comparison goes on by text.
            if (!OnGetText) throw QVException(QStringLiteral("Spodziewana liczba ułamkowa"));
        }
        const QString tekst = k->GetTextForObj(o, 0);
        if (p_Anywhere) {
            if (tekst.contains(szukany)) return true;
            if (!drugi && ZamienNaMaleLitery(tekst).contains(szukanyMaly)) drugi = o;
            return false;
        }
        // Three grades: equal text, beginning with the same case, beginning in any case. For "Kow"
        // the row "Kowalski" is preferred to an earlier "kowal", and "Kow" itself ends the search.
        if (tekst == szukany) return true;
        if (!kandydat && CzyZaczynaSieOd(tekst, szukany))
            kandydat = o;
        else if (!drugi && CzyZaczynaSieOd(tekst, szukany, true))
            drugi = o;
        return false;
    };

    // The suggested row is tried first, so it wins over other rows with the same value. It must
    // still be in the list, and is passed over in the loop since it has already been judged.
    if (p_SuggestedItem && p_Lista->ZnajdzObiekt(p_SuggestedItem) >= 0 && pasuje(p_SuggestedItem)) {
        p_Wynik = p_SuggestedItem;
        return true;
    }
    for (int32_t i = 0; i < p_Lista->GetIleObiektow(); ++i) {
        TObiektBazowy* o = p_Lista->GetObiekty(i);
        if (o == p_SuggestedItem) continue;
        if (pasuje(o)) {
            p_Wynik = o;
            return true;
        }
    }
    p_Wynik = kandydat ? kandydat : drugi;
    return false;
}

// Bisects the sorted display list. p_Wykonano tells whether the method applied at all: while it is
// false the result means nothing and the caller must search row by row.
bool ListGridCore::SzukajBinarnie(const Variant& p_Value, TQVLGColumn* p_Col, TObiektBazowy* p_SuggestedItem,
                                  TObiektBazowy*& p_Wynik, bool& p_Wykonano)
{
    p_Wykonano = false;
    p_Wynik = nullptr;
    const TKlasaPola* klasa = nullptr;
    if (!DajKlaseWierszy(klasa)) return false;
    const TQVFieldType typ = p_Col->CheckFieldType(klasa);
    if (typ != ftNormal && typ != ftWideString) return false;
    const int16_t nr = p_Col->GetFieldID();
    const TKlasaPola* kp = static_cast<const TKlasaTObiekt*>(klasa)->TypPolaNr(nr);
    // List fields and these two text classes are left to the search in turn.
    if (!kp || kp->InheritsFrom(&TListaBazowa::Klasa) || kp->InheritsFrom(&TPoleString::Klasa) ||
        kp->InheritsFrom(&TPoleStrList::Klasa))
        return false;
    const bool numeryczne = kp->InheritsFrom(&TPoleNumeryczne::Klasa);
    Variant szukany = p_Value;
    double liczba = 0;
    bool zmiennoprzecinkowy = false;
    if (numeryczne) {
        if (!WartoscLiczbowa(p_Value, liczba)) throw QVException(QStringLiteral("Spodziewana liczba ułamkowa"));
        // The text "1 234" is replaced by the number 1234, so that it is compared with the field
        // as a number.
        szukany = Variant(liczba);
        zmiennoprzecinkowy = true;
    }
    TListaBazowa* d = DispLista();
    p_Wykonano = true;
    if (p_SuggestedItem &&
        p_SuggestedItem->MaCechy({TVarRec(static_cast<int>(nr))}, {TVarRec(szukany)}, rlRozmLiterWazny,
                                 LOCALE_DOMYSLNY) &&
        d->ZnajdzObiekt(p_SuggestedItem) >= 0) {
        p_Wynik = p_SuggestedItem;
        return true;
    }
    int32_t gdzie = 0;
    // The direction has to be that of the current sorting, or the bisection would turn the wrong
    // way. When nothing is found, gdzie is the place where the value would be inserted.
    const bool jest = d->WyszukajWgPol({TVarRec(static_cast<int>(nr))}, {TVarRec(szukany)}, gdzie,
                                       p_Col->GetSortType() == stDescending ? rsMalejaco : rsRosnaco);
    const int32_t n = d->GetIleObiektow();
    // For other kinds there is no distance to measure, so the row at the insertion place is
    // offered, or null past the end.
    if (jest || !zmiennoprzecinkowy) {
        p_Wynik = gdzie >= 0 && gdzie < n ? d->GetObiekty(gdzie) : nullptr;
        return jest;
    }
    // The nearer of the rows on both sides of the insertion place.
    if (n == 0) return false;
    if (gdzie <= 0) {
        p_Wynik = d->GetObiekty(0);
    } else if (gdzie >= n) {
        p_Wynik = d->GetObiekty(n - 1);
    } else {
        auto odleglosc = [&](TObiektBazowy* o) {
            auto* t = dynamic_cast<TObiekt*>(o);
            auto* p = t && t->MaWartoscNr(nr) ? dynamic_cast<TPoleNumeryczne*>(t->GetPola(nr)) : nullptr;
            return p ? std::fabs(p->JakoDouble() - liczba) : std::nan("");
        };
        // In 5, 9, 12 the value 10 would go to place 2; 9 is 1 away and 12 is 2 away, so 9 is
        // taken. A tie, or a row without a value, whose distance is NaN, makes the comparison
        // false and selects the row at the place itself.
        const double przed = odleglosc(d->GetObiekty(gdzie - 1)), przy = odleglosc(d->GetObiekty(gdzie));
        p_Wynik = przed < przy ? d->GetObiekty(gdzie - 1) : d->GetObiekty(gdzie);
    }
    return false;
}

bool ListGridCore::FindValueByFieldName(const Variant& p_Value, const QString& p_FieldName, bool p_Anywhere,
                                        TObiektBazowy* p_SuggestedItem)
{
    const int k = ColIndexByFieldName(p_FieldName);
    return k >= 0 && FindValue(p_Value, k, p_Anywhere, p_SuggestedItem);
}

// Moves to the row that holds the value, or to the nearest one. The columns "*" and "#" are
// searched by number, others by contents. False with a moved row means that only a near match was
// found.
bool ListGridCore::FindValue(const Variant& p_Value, int p_ColIndex, bool p_Anywhere, TObiektBazowy* p_SuggestedItem)
{
    const Variant wartosc = p_Value.Deref();
    TListaBazowa* d = DispLista();
    if (!d || d->ListaPusta()) return false;
    // -1 stands for the current column, translated from its screen place to a column number.
    if (p_ColIndex == -1) p_ColIndex = FGeometry.GetColCount() > 0 ? FGeometry.GetColOrder(FGeometry.GetCol()) : -1;
    if (p_ColIndex < 0 || p_ColIndex >= FColumns.Count()) return false;
    TQVLGColumn* k = FColumns[p_ColIndex];
    // Accepts whole numbers from 1 up, with blanks around them; "0", "-3" and "2.5" are refused.
    auto liczbaNaturalna = [&](int& n) {
        bool ok = false;
        n = Trim(wartosc.IsNull() || wartosc.IsEmpty() ? QString() : wartosc.AsString()).toInt(&ok);
        return ok && n > 0;
    };
    if (k->GetFieldName() == u"*") {
        int n = 0;
        if (!liczbaNaturalna(n)) {
            Beep();
            return false;
        }
        if (!Grupuje()) {
            FGeometry.SetRow(FixedRows() + n - 1);
            return n <= d->GetIleObiektow();
        }
        // With continuous numbering the number counts through the rows of all groups, closed ones
        // included, so they are listed from the tree and not from the display list.
        if (LGOptions & lgContinuousNumbering) {
            auto wiersze = qv::Utworz<TListaWskObiektow>();
            WierszeGrup(wiersze.get());
            if (n > wiersze->GetIleObiektow()) {
                Beep();
                return false;
            }
            SetCurGridItem(wiersze->GetObiekty(n - 1));
            return true;
        }
        // Here numbering starts anew in each group, so the number is looked up in the group of the
        // current line. A group that holds subgroups has no rows of its own to number.
        TGrupaWierszy* g = GrupaBiezacejLinii();
        TListaRefObiektow* w = g && !g->MaPodgrupy() ? g->DajWiersze() : nullptr;
        if (!w || w->GetIleObiektow() < n) {
            Beep();
            return false;
        }
        SetCurGridItem(w->GetObiekty(n - 1));
        return true;
    }
    // This number is the row's place in the source list, whatever the sorting or filter.
    if (k->GetFieldName() == u"#") {
        int n = 0;
        TListaBazowa* l = GetLista();
        if (!liczbaNaturalna(n) || !l || n > l->GetIleObiektow()) {
            Beep();
            return false;
        }
        SetCurListItem(l->GetObiekty(n - 1));
        return true;
    }
    Klepsydra klepsydra(*this);
    klepsydra.Pokaz();
    // A standard exception raised during the search ends as a beep and false; the hourglass is
    // restored by its destructor.
    try {
        TObiektBazowy* wynik = nullptr;
        bool znaleziony = false;
        if (Grupuje()) {
            // The rows come from the tree, so those in closed groups are searched too.
            auto wiersze = qv::Utworz<TListaWskObiektow>();
            WierszeGrup(wiersze.get());
            znaleziony = SzukajPoKolei(wiersze.get(), wartosc, p_ColIndex, p_Anywhere, p_SuggestedItem, wynik);
        } else {
            bool wykonano = false;
            // A fragment may stand anywhere in a text, and sorted order says nothing about that,
            // so such a search always goes row by row.
            if (!p_Anywhere && PosortowanyWgKolumny(k))
                znaleziony = SzukajBinarnie(wartosc, k, p_SuggestedItem, wynik, wykonano);
            if (!wykonano) znaleziony = SzukajPoKolei(d, wartosc, p_ColIndex, p_Anywhere, p_SuggestedItem, wynik);
        }
        if (wynik) PokazZnaleziony(wynik);
        return znaleziony;
    } catch (const std::exception&) {
        Beep();
        return false;
    }
}

bool ListGridCore::ZnajdzNaLiscieWgID(int16_t p_NrPola, const Variant& p_ID, int p_ExpectedTop)
{
    const TKlasaPola* klasa = nullptr;
    DajKlaseWierszy(klasa);
    // The two overloads start from a field number or a name and work out the other one, as
    // ZnajdzWgPola compares by number where it has one but checks the sort column by name.
    const QString nazwa = klasa ? static_cast<const TKlasaTObiekt*>(klasa)->NazwaPolaNr(p_NrPola) : QString();
    return ZnajdzWgPola(nazwa, p_NrPola, p_ID, p_ExpectedTop);
}

bool ListGridCore::ZnajdzNaLiscieWgID(const QString& p_NazPola, const Variant& p_ID, int p_ExpectedTop)
{
    const TKlasaPola* klasa = nullptr;
    DajKlaseWierszy(klasa);
    const int16_t nr = klasa ? static_cast<const TKlasaTObiekt*>(klasa)->NrPolaONazwie(p_NazPola) : int16_t{-1};
    return ZnajdzWgPola(p_NazPola, nr, p_ID, p_ExpectedTop);
}

bool ListGridCore::ZnajdzWgPola(const QString& p_NazPola, int16_t p_NrPola, const Variant& p_ID, int p_ExpectedTop)
{
    TListaBazowa* d = DispLista();
    if (!d) return false;
    // The number is used when known; a field without one, below 0, is looked up by name.
    const TArrayOfConst pola{p_NrPola < 0 ? TVarRec(p_NazPola) : TVarRec(static_cast<int>(p_NrPola))};
    const TArrayOfConst wartosci{TVarRec(p_ID)};
    bool otwarto = false;
    bool jest = false;
    int32_t gdzie = -1;
    if (Grupuje()) {
        TListaBazowa* l = GetLista();
        int32_t g = -1;
        // A row in a closed group is not in the display list, so it is sought in the source list
        // first. Its groups are then opened, and its place is taken from the rebuilt display list.
        if (l && l->JestObiekt(pola, wartosci, g, rlRozmLiterWazny, rwOdPoczatku)) {
            TObiektBazowy* o = l->GetObiekty(g);
            otwarto = FDaneGrupow->OtworzGrupyObiektu(o);
            if (otwarto) PrzebudujWidokGrup();
            d = DispLista();
            gdzie = d ? d->ZnajdzObiekt(o, rwOdPoczatku, 0) : -1;
            jest = gdzie >= 0;
        }
    } else {
        TQVLGColumn* s = FSortedCols.empty() ? nullptr : FSortedCols.front();
        if (s && PosortowanyWgKolumny(s) && TaSamaNazwa(s->GetFieldName(), p_NazPola))
            jest = d->WyszukajWgPol(pola, wartosci, gdzie, s->GetSortType() == stDescending ? rsMalejaco : rsRosnaco);
        else
            jest = d->JestObiekt(pola, wartosci, gdzie, rlRozmLiterWazny, rwOdPoczatku);
    }
    if (jest) {
        const int r = FixedRows() + gdzie;
        // Must be worked out before the row is set, for afterwards the two would be equal in any
        // case.
        const bool taSama = r == FGeometry.GetRow();
        FGeometry.SetRowEx(r, true, p_ExpectedTop);
        // The row setter is silent for an unchanged row.
        if (otwarto && taSama && FGeometry.OnRowChanged)
            FGeometry.OnRowChanged(Sender(), FGeometry.GetCol(), FGeometry.GetRow());
    }
    return jest;
}

// ---- summaries

TQVLGSummaryTypes ListGridCore::DajDostepneAgregaty(TQVLGColumn* p_Kolumna)
{
    if (OnCanAggregateCol) {
        // The handler's answer replaces the built-in rules completely. If it leaves the value
        // alone, no summary is available.
        TQVLGSummaryTypes w = SummaryBit(suNone);
        OnCanAggregateCol(Sender(), p_Kolumna ? p_Kolumna->Index() : -1, w);
        return w;
    }
    return WyznaczDostepneAgregaty(p_Kolumna);
}

// Picks the summaries from the class of the field at the end of the column's path. When that class
// cannot be found, the text set is offered, as it asks no arithmetic of the values.
TQVLGSummaryTypes ListGridCore::WyznaczDostepneAgregaty(TQVLGColumn* p_Kolumna)
{
    if (!p_Kolumna || !GetLista()) return SummaryBit(suNone);
    const TKlasaPola* klasa = nullptr;
    if (auto* l = dynamic_cast<TListaObiektow*>(GetLista())) klasa = l->TypObiektowListy();
    switch (p_Kolumna->CheckFieldType(klasa)) {
    case ftRowNumber:
    case ftObjNumber: return SummaryBit(suNone);
    case ftCount: return WszystkieAgregaty;
    case ftWideString: return AgregatyTekstowe;
    default: break;
    }
    if (!klasa || !klasa->InheritsFrom(&TObiekt::Klasa)) return AgregatyTekstowe;
    int16_t nr = -1;
    const TKlasaPola* kp = nullptr;
    try {
        const TKlasaPola* kk = static_cast<const TKlasaTObiekt*>(klasa)->KlasaIPole(p_Kolumna->GetFieldName(), nr);
        if (kk && nr < 0) {
            kp = kk;  // the path ends at an object
        } else if (kk && kk->InheritsFrom(&TObiekt::Klasa)) {
            kp = static_cast<const TKlasaTObiekt*>(kk)->TypPolaNr(nr);
        }
    } catch (const Exception&) {
        kp = nullptr;
    }
    if (!kp) return AgregatyTekstowe;
    // Tested before TObiektBazowy, so a class that passes both tests is treated as a list and gets
    // the full set, not just the two null counts.
    if (kp->InheritsFrom(&TListaBazowa::Klasa)) return WszystkieAgregaty;
    if (kp->InheritsFrom(&TObiektBazowy::Klasa)) return SummaryBit(suNotNull) | SummaryBit(suNull);
    if (kp->InheritsFrom(&TPoleString::Klasa) || kp->InheritsFrom(&TPoleRawByteString::Klasa) ||
        kp->InheritsFrom(&TPoleWideString::Klasa) || kp->InheritsFrom(&TPoleBoolean::Klasa))
        return AgregatyTekstowe;
    if (kp->InheritsFrom(&TPoleDateTimeBazowe::Klasa))
        return static_cast<TQVLGSummaryTypes>(AgregatyTekstowe | SummaryBit(suMin) | SummaryBit(suMax));
    return WszystkieAgregaty;
}

bool ListGridCore::UstawDefAgregaty(bool p_OdswiezPoZmianie)
{
    // Remembered for good, so UstawDefAgregatyGdyBrak does not bring the default sums back after
    // the user has removed them.
    FBylyDefAgregaty = true;
    {
        // With the flag up, a refresh asked for by a column is only noted in FNeedsAggregRefresh,
        // and one refresh after the loop serves all the columns.
        Straz straz(FTrwaRefreshAggregates);
        for (const auto& k : FColumns)
            k->SetSummaryType(DajDostepneAgregaty(k.get()) & SummaryBit(suSum) ? suSum : suNone);
    }
    if (p_OdswiezPoZmianie && FNeedsAggregRefresh) {
        RefreshAggregates(true);
        return true;
    }
    return false;
}

bool ListGridCore::UstawDefAgregatyGdyBrak(bool p_OdswiezPoZmianie)
{
    if (FBylyDefAgregaty || SaKolumnyAgreguj()) return false;
    return UstawDefAgregaty(p_OdswiezPoZmianie);
}

// True means that the column was already aggregated and nothing was refreshed. A newly added
// column is refreshed here and returns false, so AktualizujAgregatKolumny refreshes only on true.
bool ListGridCore::AddAggregCol(TQVLGColumn* p_Col)
{
    if (!p_Col || p_Col->GetSummaryType() == suNone) return false;
    TDaneAgregowania& da = DaneAgregow();
    if (da.JestKolGrida(p_Col)) return true;
    // Read before the column is added. The first aggregated column can change the height of the
    // sum lines, so the grid is laid out anew.
    const bool pierwsza = !SaKolumnyAgreguj();
    da.GetKolumnyAgreguj()->DodajKolumne(p_Col);
    RefreshAggregates(false);
    FitColumnWithSums(p_Col);
    if (pierwsza) DoResize();
    return false;
}

void ListGridCore::DeleteAggregCol(TQVLGColumn* p_Col)
{
    int32_t i = -1;
    if (!FDaneAgregow || !FDaneAgregow->UsunKolGrida(p_Col, i)) return;
    // i is the place the column had among the aggregated ones; the groups drop their result at the
    // same place, so that both lists stay in step.
    if (FDaneGrupow) FDaneGrupow->UsunAgregat(i);
    // When the last aggregated column goes, the sum lines lose the room for titles and the rows
    // must be laid out again. Otherwise a repaint is enough.
    if (!SaKolumnyAgreguj() && (Grupuje() || FShowSumTitles)) {
        RefreshAggregates(true);
        DoResize();
    } else {
        Repaint();
    }
}

void ListGridCore::AktualizujAgregatKolumny(TQVLGColumn* p_Col)
{
    if (!p_Col) return;
    if (p_Col->GetSummaryType() == suNone || !p_Col->GetVisible()) {
        DeleteAggregCol(p_Col);
    } else if (AddAggregCol(p_Col)) {
        RefreshAggregates(false);
        FitColumnWithSums(p_Col);
    }
}

void ListGridCore::RefreshAggregates(bool p_DopasujKolumny)
{
    if (WidokWstrzymany()) {
        FSumyPoLadowaniu = true;
        // A request to fit the columns is never cancelled by a later one without it.
        FDopasujPoLadowaniu = FDopasujPoLadowaniu || p_DopasujKolumny;
        return;
    }
    if (FTrwaRefreshAggregates) {
        FNeedsAggregRefresh = true;
        return;
    }
    Straz straz(FTrwaRefreshAggregates);
    if (Grupuje())
        PrzebudujWidokGrup();
    else
        RefreshView(false, false);
    OdswiezSumyZaznaczonych();
    if (p_DopasujKolumny) FitColumnsWithSums();
    // Requests noted while this ran are cleared, not repeated.
    FNeedsAggregRefresh = false;
}

void ListGridCore::FitColumnsWithSums()
{
    if (!SaKolumnyAgreguj()) return;
    TListaKolumnAgregujacych* k = FDaneAgregow->GetKolumnyAgreguj();
    for (int32_t i = 0; i < k->GetIleObiektow(); ++i)
        if (TQVLGColumn* c = k->Element(i)->KolGrida) FitColumnWithSums(c);
}

QString ListGridCore::DajTrescAgregatu(TQVLGColumn* p_Column, TWierszSum* p_WierszSum)
{
    if (!FDaneAgregow) return QStringLiteral("???");
    return FDaneAgregow->DajTrescAgregatu(p_WierszSum, p_Column);
}

bool ListGridCore::SelectionFooter() const
{
    // Sums of the selection need whole-row selection and can be switched off by an option.
    return (FGeometry.GetOptions() & goRowSelect) && !(LGOptions & lgNoSumaryForSelRows);
}

void ListGridCore::OdswiezSumyZaznaczonych()
{
    if (SelectionFooter() && SaZaznaczone()) {
        TDaneAgregowania& da = DaneAgregow();
        TWierszSum* ws = da.GetSumyZaznacz();
        // The sums are gathered anew from all selected rows each time, so the old ones have to be
        // reset first.
        ws->PrzedAgregowaniem(&da);
        ws->AgregujDane(&SelectedRows(), &da, nullptr);
    } else if (FDaneAgregow) {
        // With no selection the old sums are emptied, but only if the aggregation data exists; it
        // is not created just for that.
        FDaneAgregow->GetSumyZaznacz()->GetAgregaty()->ZerujDane();
    }
    UlozPanelStatusu();
}

void ListGridCore::PoZmianieZaznaczenia()
{
    // The first selection may bring in default sums, before the sums of the selected rows are
    // worked out.
    UstawDefAgregatyGdyBrak(true);
    OdswiezSumyZaznaczonych();
}

// ---- status panel

int ListGridCore::WysokoscPanelu() const
{
    const bool zaznaczone = SelectionFooter() && SaZaznaczone();
    // Zero means no panel at all. Otherwise there is a status line plus one sum line each for the
    // selection and the footer: with sum lines of 24, both together add 48.
    if (!zaznaczone && !FPokazIleRekordow && !Footer && FSortedCols.empty()) return 0;
    return StatusPanelModel::StatusHeight + (zaznaczone ? WysokoscSum() : 0) + (Footer ? WysokoscSum() : 0);
}

void ListGridCore::UlozPanelStatusu()
{
    if (Loading) return;
    const int h = WysokoscPanelu();
    // The panel object exists only while it has something to show, so other methods must check
    // FPanel before they use it.
    if (h == 0) {
        if (!FPanel) return;
        FPanel.reset();
        UstawPanelStatusu(0);
        return;
    }
    if (!FPanel) FPanel = std::make_unique<StatusPanelModel>(*this);
    // The labels are filled before the panel is given its height and redrawn.
    OdswiezLiczbeRekordow();
    UstawPanelStatusu(h);
    OdswiezPanelStatusu();
}

void ListGridCore::OdswiezLiczbeRekordow()
{
    if (!FPanel) return;
    auto& l = FPanel->Labels;
    // With 3 rows selected out of 120 the text is "3 / 120", without a selection just "120".
    l[StatusPanelModel::OdswiezIleRek].Text =
        SaZaznaczone() ? QStringLiteral("%1 / %2").arg(SelectedRows().GetIleObiektow()).arg(IleRekordow())
                       : QString::number(IleRekordow());
    const QString opis = OpisSortowania();
    l[StatusPanelModel::SortKolumny].Text = opis;
    l[StatusPanelModel::Sortowanie].Visible = l[StatusPanelModel::SortKolumny].Visible = !opis.isEmpty();
    // Both branches lead to UstawNapisy; UstawInfoOgraniczenia calls it itself after setting its
    // own labels.
    if (FPokazIleRekordow)
        UstawInfoOgraniczenia();
    else
        FPanel->UstawNapisy();
}

void ListGridCore::UstawInfoOgraniczenia()
{
    if (!FPanel) return;
    // These values stand when there is no handler: nothing is limited, and both labels are hidden.
    bool ograniczono = false, bezPokazWszystkie = false;
    int ograniczenie = 0;
    QString czego, co;
    if (OnOgraniczLiczbeRek) OnOgraniczLiczbeRek(ograniczono, ograniczenie, czego, co, bezPokazWszystkie);
    auto& l = FPanel->Labels;
    // This visibility is also the stored state: OgraniczonoLiczbeRek reads it back to tell whether
    // the rows were limited, so it must not be changed for display reasons alone.
    l[StatusPanelModel::PokazInfoOWiecej].Visible = ograniczono;
    l[StatusPanelModel::PokazWszystkie].Visible = ograniczono && !bezPokazWszystkie;
    QString t = QStringLiteral("Ograniczono liczbę %1 do %2.").arg(czego).arg(ograniczenie);
    if (l[StatusPanelModel::PokazWszystkie].Visible)
        t += QStringLiteral(" Aby wyświetlić wszystkie %1, kliknij").arg(co);
    l[StatusPanelModel::PokazInfoOWiecej].Text = t;
    FPanel->UstawNapisy();
}

bool ListGridCore::OgraniczonoLiczbeRek() const
{
    return FPanel && FPanel->Labels[StatusPanelModel::PokazInfoOWiecej].Visible;
}

void ListGridCore::PokazWszystkieKlik()
{
    if (OnPokazWszystkie) OnPokazWszystkie(Sender());
}

}  // namespace qv
