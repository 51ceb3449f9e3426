// The layout texts of the list grid (columns, sorting, grouping, summaries)
// and the process-wide stores that keep them from a grid's end to the next
// grid of the same key while the program runs.
#include "QVListaGridZachowanie.h"

#include "SysUtils.h"

#include <QHash>
#include <array>
#include <utility>

namespace {

// Keys compare without regard to letter case, as the stores' lines did.
struct Magazyny {
    // The index is the LayoutStore value cast by Mapa(), so a store value of 4 or more would read
    // past the array; a new store needs a larger size here.
    std::array<QHash<QString, QString>, 4> Mapy;
};

// A plain pointer: nothing of it runs at the program's static destruction,
// so a grid freed then finds it either alive or gone, never half destroyed.
Magazyny* g_Magazyny = nullptr;
// Tells "not created yet" from "already finalized". Both leave g_Magazyny null, but in the second
// case DajMagazyny() must not create the stores again.
bool g_Zakonczone = false;
qv::LayoutStoreWriteHook g_HakZapisu;

Magazyny* DajMagazyny()
{
    // The stores are made on first use, so a grid can read or write before InicjujQVListaGrid()
    // has run. After finalization this returns null instead.
    if (!g_Magazyny && !g_Zakonczone) g_Magazyny = new Magazyny;
    return g_Magazyny;
}

// Picks the map of one store. The result is null once the stores are finalized, so the callers
// test it before use.
QHash<QString, QString>* Mapa(qv::LayoutStore p_Store)
{
    Magazyny* m = DajMagazyny();
    return m ? &m->Mapy[static_cast<std::size_t>(p_Store)] : nullptr;
}

// These words are part of the stored summary text: GetSummaryConfig() writes them and
// RodzajONazwie() looks them up again. Changing one makes texts already stored with the old word
// unreadable for that kind.
const char* NazwaRodzaju(TQVLGSummaryType t)
{
    switch (t) {
    case suSum: return "Sum";
    case suMin: return "Min";
    case suMax: return "Max";
    case suAvg: return "Avg";
    case suNotNull: return "NotNull";
    case suNull: return "Null";
    case suVariety: return "Variety";
    case suMostFreq: return "MostFreq";
    case suLeastFreq: return "LeastFreq";
    case suMedian: return "Median";
    default: return "None";
    }
}

bool RodzajONazwie(const QString& p_Nazwa, TQVLGSummaryType& p_Typ)
{
    // The same prefix is put on both sides of the compare, so what decides is the bare word
    // without regard to case: "sum" matches "Sum".
    const QString n = u"su"_qs + p_Nazwa;
    // Relies on the enum running without gaps from suNone to suMedian. "None" is found too and
    // gives suNone. When nothing matches, p_Typ keeps the caller's value and the result is false.
    for (int t = suNone; t <= suMedian; ++t)
        if (n.compare(u"su"_qs + QLatin1String(NazwaRodzaju(static_cast<TQVLGSummaryType>(t))), Qt::CaseInsensitive) ==
            0) {
            p_Typ = static_cast<TQVLGSummaryType>(t);
            return true;
        }
    return false;
}

}  // namespace

void InicjujQVListaGrid()
{
    // The mark has to be cleared first; with it still set from an earlier finalization,
    // DajMagazyny() would create nothing.
    g_Zakonczone = false;
    DajMagazyny();
}

void FinalizujQVListaGrid()
{
    // From here on reads give an empty text and writes are dropped, so a grid freed later can
    // still call its save methods. The write hook is not reset here.
    delete g_Magazyny;
    g_Magazyny = nullptr;
    g_Zakonczone = true;
}

namespace qv {

QString LayoutStoreRead(LayoutStore p_Store, const QString& p_Key)
{
    const auto* m = Mapa(p_Store);
    // An empty text means either that nothing is stored under the key or that the stores are gone.
    // The Load methods treat both as "no layout stored".
    return m ? m->value(p_Key.toLower()) : QString();
}

void LayoutStoreWrite(LayoutStore p_Store, const QString& p_Key, const QString& p_Value)
{
    // The hook runs before the store is looked up, so it also hears of writes that remove a key
    // and of writes dropped after finalization. It gets the key as passed in, not lowered.
    if (g_HakZapisu) g_HakZapisu(p_Store, p_Key);
    auto* m = Mapa(p_Store);
    if (!m) return;
    // An empty value removes the key, so an empty layout can't be told from a missing one. A
    // caller that needs the difference has to store something else, as SaveSortingConfig() does
    // with its blank.
    if (p_Value.isEmpty())
        m->remove(p_Key.toLower());
    else
        m->insert(p_Key.toLower(), p_Value);
}

void SetLayoutStoreWriteHook(LayoutStoreWriteHook p_Hook) { g_HakZapisu = std::move(p_Hook); }

void LayoutStoresClear()
{
    // Reads the pointer itself rather than calling DajMagazyny(), so clearing does not create
    // stores that were never used.
    if (g_Magazyny)
        for (auto& m : g_Magazyny->Mapy) m.clear();
}

// ---- keys

QString ListGridBehaviour::DajPrefiksKonfig() const
{
    // The prefix comes from ConfigGUID when there is one, else from the owners. With owner names
    // "Panel", "Form" the full path gives "Form.Panel" and the short form gives "Panel".
    QString p;
    const QStringList wlasciciele = GridOwnerNames();
    if (!ConfigGUID.isEmpty()) {
        p = ConfigGUID;
    } else if (LGOptions & lgFullPathConfig) {
        QStringList l;
        // The names are walked backwards, so the last owner in the list comes first in the path.
        for (auto it = wlasciciele.crbegin(); it != wlasciciele.crend(); ++it) l.append(*it);
        p = l.join(u'.');
    } else if (!wlasciciele.isEmpty()) {
        p = wlasciciele.front();
    }
    // Covers a grid without owners as well as one whose owner has an empty name; such grids share
    // the prefix "nil" and differ by grid name and ID alone.
    return p.isEmpty() ? u"nil"_qs : p;
}

QString ListGridBehaviour::DajKluczKonfig(const QString& p_ID) const
{
    // With prefix "Form1", grid "Lista" and ID "A" the key is "Form1\Lista.A"; without an ID it is
    // "Form1\Lista". Two grids that arrive at the same key share one stored layout.
    QString k = DajPrefiksKonfig() + u'\\' + GridName();
    if (!p_ID.isEmpty()) k += u'.' + p_ID;
    return k;
}

// The four Get/Set pairs from here on use the same key and differ in the store they address, so
// one grid can have a text in each store without a clash.
QString ListGridBehaviour::GetColumnsData(const QString& p_ID) const
{
    return LayoutStoreRead(LayoutStore::Columns, DajKluczKonfig(p_ID));
}
void ListGridBehaviour::SetColumnsData(const QString& p_ID, const QString& p_Wartosc)
{
    LayoutStoreWrite(LayoutStore::Columns, DajKluczKonfig(p_ID), p_Wartosc);
}
QString ListGridBehaviour::GetSortingData(const QString& p_ID) const
{
    return LayoutStoreRead(LayoutStore::Sorting, DajKluczKonfig(p_ID));
}
void ListGridBehaviour::SetSortingData(const QString& p_ID, const QString& p_Wartosc)
{
    LayoutStoreWrite(LayoutStore::Sorting, DajKluczKonfig(p_ID), p_Wartosc);
}
QString ListGridBehaviour::GetGroupingData(const QString& p_ID) const
{
    return LayoutStoreRead(LayoutStore::Grouping, DajKluczKonfig(p_ID));
}
void ListGridBehaviour::SetGroupingData(const QString& p_ID, const QString& p_Wartosc)
{
    LayoutStoreWrite(LayoutStore::Grouping, DajKluczKonfig(p_ID), p_Wartosc);
}
QString ListGridBehaviour::GetSummaryData(const QString& p_ID) const
{
    return LayoutStoreRead(LayoutStore::Summary, DajKluczKonfig(p_ID));
}
void ListGridBehaviour::SetSummaryData(const QString& p_ID, const QString& p_Wartosc)
{
    LayoutStoreWrite(LayoutStore::Summary, DajKluczKonfig(p_ID), p_Wartosc);
}

// ---- columns

QString ListGridBehaviour::GetColumnsConfig() const
{
    // Builds "field=width" entries in display order, a hidden column having its width negated:
    // "Name=120|City=-80" is a visible Name followed by a hidden City.
    QStringList l;
    const int n = FColumns.Count();
    for (int p = 0; p < n; ++p) {
        // The geometry's order is used when its column count agrees with the column list;
        // otherwise its positions could not be mapped to columns and the list's own order is
        // taken.
        const int c = FGeometry.GetColCount() == n ? FGeometry.GetColOrder(p) : p;
        const TQVLGColumn* k = FColumns[c];
        const int w = k->GetWidth();
        l.append(k->GetFieldName() + u'=' + QString::number(k->GetVisible() ? w : -w));
    }
    return l.join(u'|');
}

void ListGridBehaviour::SetColumnsConfig(const QString& p_Konfig)
{
    // Counts accepted entries, not lines read, so an entry that is skipped leaves no gap in the
    // column order.
    int poz = 0;
    for (const QString& linia : p_Konfig.split(u'|')) {
        const qsizetype r = linia.indexOf(u'=');
        if (r < 0) continue;
        bool ok = false;
        const int v = linia.mid(r + 1).trimmed().toInt(&ok);
        // An entry whose width is no number or whose field is not in the grid is passed over,
        // which lets a text stored for another set of columns still be applied in part.
        TQVLGColumn* k = ok ? FColumns.DajKolONazPola(linia.left(r)) : nullptr;
        if (!k) continue;
        if (poz < FGeometry.GetColCount()) FGeometry.SetColOrder(poz, k->Index());
        ++poz;
        // The sign carries the visibility and zero counts as hidden. "City=-80" hides City and
        // still gives it the width 80.
        k->SetVisible(v > 0);
        k->SetWidth(0);
        k->SetWidth(v < 0 ? -v : v);
    }
    // Done once, after all widths and visibilities are set. LoadAllConfigs() calls it itself on
    // the path that doesn't come through here.
    WyrownajDoPrawej();
}

bool ListGridBehaviour::UstawKonfigKolumn(const QString& p_Konfig)
{
    // Completes the text with the columns it doesn't name, then applies it. If completing throws
    // an Exception, the text is applied unchanged.
    QString tekst = p_Konfig;
    try {
        // split() on an empty text would give one empty entry; an empty list is wanted here, so
        // that the loop below writes the grid's present layout into it.
        QStringList linie = p_Konfig.isEmpty() ? QStringList() : p_Konfig.split(u'|');
        auto nazwana = [&linie](const QString& pole) {
            for (const QString& l : linie)
                if (l.section(u'=', 0, 0).compare(pole, Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        // A missing column is put at the position of its own index. With columns A, B, C and the
        // text "C=50|A=60", B has index 1 and lands between them: C, B, A.
        for (int i = 0; i < FColumns.Count(); ++i) {
            const TQVLGColumn* k = FColumns[i];
            if (nazwana(k->GetFieldName())) continue;
            const QString linia = k->GetFieldName() + u'=' +
                                  QString::number(k->GetVisible() ? k->GetWidth() : -k->GetWidth());
            if (i < linie.size())
                linie.insert(i, linia);
            else
                linie.append(linia);
        }
        tekst = linie.join(u'|');
    } catch (const Exception&) {
        // Applied as it came.
    }
    SetColumnsConfig(tekst);
    // The result tells that the grid now has a column layout, not that p_Konfig was usable; it is
    // false for a grid without columns.
    return !GetColumnsConfig().trimmed().isEmpty();
}

// ---- sorting

QString ListGridBehaviour::GetSortingConfig() const
{
    // The entries follow FSortedCols, so their order is the sort priority: "+Name|-Date" sorts by
    // Name ascending, then by Date descending. Blank names and repeats are left out, as the reader
    // would skip them too.
    QStringList l;
    QStringList nazwy;
    for (const TQVLGColumn* k : FSortedCols) {
        const QString n = k->GetFieldName();
        if (n.trimmed().isEmpty() || nazwy.contains(n, Qt::CaseInsensitive)) continue;
        nazwy.append(n);
        l.append((k->GetSortType() == stDescending ? u"-"_qs : u"+"_qs) + n);
    }
    // The lock travels as an entry of its own, so a locked but unsorted grid gives "[B]" and not
    // an empty text.
    if (BlokadaZmianySort) l.append(u"[B]"_qs);
    return l.join(u'|');
}

void ListGridBehaviour::ZastosujSortowanieZLadowania()
{
    if (!TempSortingConfig) return;
    // The text is taken out before it is applied, so a second call does nothing. If Loading is
    // still set, SetSortingConfig() puts it back and it is not lost.
    const QString t = *std::exchange(TempSortingConfig, std::nullopt);
    SetSortingConfig(t);
}

void ListGridBehaviour::SetSortingConfig(const QString& p_Konfig)
{
    // During loading the text is just kept, a later one replacing an earlier one, and neither the
    // columns nor the lock change until ZastosujSortowanieZLadowania() applies it.
    if (Loading) {
        TempSortingConfig = p_Konfig;
        return;
    }
    // The old sorting and the lock go first, so the text replaces them and does not add to them.
    // An empty text thus leaves the grid unsorted and unlocked.
    for (TQVLGColumn* k : Kolumny(FColumns)) k->FSortType = stNotSorted;
    FSortedCols.clear();
    BlokadaZmianySort = false;
    if (p_Konfig.isEmpty()) {
        RefreshSorting();
        return;
    }
    try {
        QString t = p_Konfig;
        // Takes out entries that are a sign without a field, so "+|-Date" becomes "-Date". Such an
        // entry at the very end has no bar after it and is caught by the blank name test below.
        t.replace(u"+|"_qs, QString()).replace(u"-|"_qs, QString());
        QStringList nazwy;
        for (const QString& linia : t.split(u'|')) {
            if (linia == u"[B]") {
                BlokadaZmianySort = true;
                continue;
            }
            if (linia.isEmpty()) continue;
            // The first character is always taken as the sign, so an entry has to begin with one.
            // Of repeated fields the first entry wins.
            const QString nazwa = linia.mid(1);
            if (nazwa.trimmed().isEmpty() || nazwy.contains(nazwa, Qt::CaseInsensitive)) continue;
            for (TQVLGColumn* k : Kolumny(FColumns))
                if (k->GetFieldName().compare(nazwa, Qt::CaseInsensitive) == 0) {
                    // A column with the field name "*" is never sorted by; its entry is dropped.
                    if (k->GetFieldName() == u"*") break;
                    nazwy.append(nazwa);
                    k->FSortType = linia.startsWith(u'-') ? stDescending : stAscending;
                    // The order of adding becomes the sort priority, which GetSortingConfig()
                    // writes out again.
                    FSortedCols.push_back(k);
                    break;
                }
        }
    } catch (...) {
        // The sort state may be half built by now; refreshing before the exception goes on keeps
        // the grid in step with the columns as they stand.
        RefreshSorting();
        throw;
    }
    RefreshSorting();
}

// ---- grouping

QString ListGridBehaviour::GetGroupingConfig() const
{
    // The first sign belongs to the group bar, later ones to the columns. "+Country|+City" is a
    // visible bar, grouping by Country, and City joined to it. With no grouping the text is still
    // "+" or "-", never empty.
    QString t = GetGroupBarVisible() ? u"+"_qs : u"-"_qs;
    QStringList l;
    if (FDaneGrupow && FDaneGrupow->IleKolumnGrupuj() > 0) {
        TListaKolumnGrupujacych* kg = FDaneGrupow->GetKolumnyGrupuj();
        for (int32_t i = 0; i < kg->GetIleObiektow(); ++i) {
            const TQVLGColumn* k = kg->Element(i)->KolGrida;
            if (!k) continue;
            l.append((k->GetJoinToPrev() ? u"+"_qs : QString()) + k->GetFieldName());
        }
    }
    return t + l.join(u'|');
}

void ListGridBehaviour::SetGroupingConfig(const QString& p_Konfig)
{
    const bool pasek = p_Konfig.startsWith(u'+');
    // Runs on both ways out, so an exception can't leave FTrwaRefreshGrouping set. A text without
    // the leading plus, an empty one included, hides the bar.
    auto koniec = [this, pasek] {
        FTrwaRefreshGrouping = false;
        RefreshGrouping();
        SetGroupBarVisible(pasek);
    };
    FTrwaRefreshGrouping = true;
    try {
        if (FDaneGrupow && FDaneGrupow->IleKolumnGrupuj() > 0) {
            TListaKolumnGrupujacych* kg = FDaneGrupow->GetKolumnyGrupuj();
            // The columns are reached through the grouping list, so their marks are cleared before
            // the list itself is emptied.
            for (int32_t i = 0; i < kg->GetIleObiektow(); ++i)
                if (TQVLGColumn* k = kg->Element(i)->KolGrida) k->FGrouping = false;
            kg->ZerujDane();
            FDaneGrupow->WyznaczSekcjeGrupow();
        }
        if (!p_Konfig.isEmpty()) {
            QString t = p_Konfig;
            // Exactly one sign is taken off, the bar's. A second one, as in "++City", stays and
            // marks the first column as joined.
            if (t.startsWith(u'+') || t.startsWith(u'-')) t.remove(0, 1);
            for (QString wpis : t.split(u'|', Qt::SkipEmptyParts)) {
                bool laczona = false;
                if (wpis.startsWith(u'+')) {
                    laczona = true;
                    wpis.remove(0, 1);
                }
                TQVLGColumn* k = FColumns.DajKolONazPola(wpis);
                // The marks were cleared above, so a set FGrouping here means that the field was
                // already named in this text; the repeat is skipped.
                if (!k || CzyPoleSpecjalne(k->GetFieldName()) || k->FGrouping) continue;
                k->FGrouping = true;
                k->FJoinToPrev = laczona;
                AddGroupingCol(k);
            }
        }
    } catch (...) {
        koniec();
        throw;
    }
    koniec();
}

// ---- summaries

QString ListGridBehaviour::GetSummaryConfig() const
{
    auto z = [](bool b) { return b ? u'+' : u'-'; };
    QString t;
    // The order of the four signs must match the flags in SetSummaryConfig(). "+--+Sum=Amount" has
    // the table footer and the titles on, both group footers off, and a sum under Amount.
    t += z(Footer);
    t += z(GroupFooters);
    t += z(AlwaysFooters);
    t += z(FShowSumTitles);
    QStringList l;
    for (const TQVLGColumn* k : Kolumny(FColumns))
        if (k->GetSummaryType() != suNone)
            l.append(QLatin1String(NazwaRodzaju(k->GetSummaryType())) + u'=' + k->GetFieldName());
    return t + l.join(u'|');
}

void ListGridBehaviour::SetSummaryConfig(const QString& p_Konfig)
{
    // Unlike the sorting and grouping setters, an empty text changes nothing here.
    if (p_Konfig.isEmpty()) return;
    QString t = p_Konfig;
    bool flagi[4] = {false, false, false, false};
    // A missing sign leaves its flag false and takes nothing from the text: "+-Sum=A" gives on,
    // off, off, off, and "Sum=A" remains.
    for (bool& f : flagi) {
        if (t.startsWith(u'+') || t.startsWith(u'-')) {
            f = t.front() == u'+';
            t.remove(0, 1);
        }
    }
    // Runs after the columns are done and also on an exception, so the four switches end up as the
    // text has them and the refresh flag does not stay set. Without a list there is nothing to
    // recalculate.
    auto koniec = [this, &flagi] {
        FTrwaRefreshAggregates = false;
        Footer = flagi[0];
        GroupFooters = flagi[1];
        AlwaysFooters = flagi[2];
        FShowSumTitles = flagi[3];
        FNeedsAggregRefresh = false;
        if (GetLista()) RefreshAggregates();
    };
    FTrwaRefreshAggregates = true;
    try {
        for (TQVLGColumn* k : Kolumny(FColumns)) k->FSummaryType = suNone;
        if (FDaneAgregow) {
            FDaneAgregow->GetKolumnyAgreguj()->ZerujDane();
            if (FDaneGrupow) FDaneGrupow->PrzedGrupowaniem();
        }
        for (const QString& wpis : t.split(u'|', Qt::SkipEmptyParts)) {
            const qsizetype r = wpis.indexOf(u'=');
            if (r < 0) continue;
            TQVLGSummaryType typ = suNone;
            TQVLGColumn* k = FColumns.DajKolONazPola(wpis.mid(r + 1));
            // An entry with an unknown field or kind is skipped, and its column stays without a
            // summary because of the reset above.
            if (k && RodzajONazwie(wpis.left(r), typ)) k->SetSummaryType(typ);
        }
    } catch (...) {
        koniec();
        throw;
    }
    koniec();
}

// ---- the stores

bool ListGridBehaviour::LoadColumnsConfig(const QString& p_ID, bool p_UstawGdyBrakKonf)
{
    const QString t = GetColumnsData(p_ID);
    // With p_UstawGdyBrakKonf an empty text is applied as well: UstawKonfigKolumn() then fills in
    // the present columns and lays them out anew. Without it the grid is left as it is.
    if (!t.isEmpty() || p_UstawGdyBrakKonf) return UstawKonfigKolumn(t);
    return false;
}

void ListGridBehaviour::SaveColumnsConfig(const QString& p_ID) { SetColumnsData(p_ID, GetColumnsConfig()); }

void ListGridBehaviour::LoadSortingConfig(const QString& p_ID)
{
    const QString t = GetSortingData(p_ID);
    // A blank is the stored form of "unsorted" and clears the sorting; an empty text means nothing
    // stored and keeps the present one.
    if (!t.isEmpty()) SetSortingConfig(t == u" " ? QString() : t);
}

void ListGridBehaviour::SaveSortingConfig(const QString& p_ID)
{
    // A blank tells a layout stored unsorted from no layout stored.
    const QString t = GetSortingConfig();
    SetSortingData(p_ID, t.isEmpty() ? u" "_qs : t);
}

void ListGridBehaviour::LoadGroupingConfig(const QString& p_ID)
{
    const QString t = GetGroupingData(p_ID);
    if (!t.isEmpty()) SetGroupingConfig(t);
}

void ListGridBehaviour::SaveGroupingConfig(const QString& p_ID) { SetGroupingData(p_ID, GetGroupingConfig()); }

void ListGridBehaviour::LoadSummaryConfig(const QString& p_ID)
{
    const QString t = GetSummaryData(p_ID);
    if (t.isEmpty()) return;
    // Marks the default summaries as dealt with, so switching a footer on from the header menu
    // does not call SetDefaultSummaries() over the loaded ones.
    FBylyDefAgregaty = true;
    SetSummaryConfig(t);
}

void ListGridBehaviour::SaveSummaryConfig(const QString& p_ID) { SetSummaryData(p_ID, GetSummaryConfig()); }

void ListGridBehaviour::LoadAllConfigs(const QString& p_ID)
{
    // The defaults must be taken before anything is loaded, since PrzywrocDefKolumny() returns to
    // them. Another call of this method takes the layout of that moment as the new default.
    DefColumnsConfig = GetColumnsConfig();
    DefSortingConfig = GetSortingConfig();
    if (LGOptions & lgAutoConfig)
        LoadColumnsConfig(p_ID, true);
    else
        WyrownajDoPrawej();
    if (LGOptions & lgStoreSorting) LoadSortingConfig(p_ID);
    if (LGOptions & lgStoreGrouping) LoadGroupingConfig(p_ID);
    // This option works the other way round from the three above: summaries are kept unless it is
    // set.
    if (!(LGOptions & lgDontStoreSummary)) LoadSummaryConfig(p_ID);
}

void ListGridBehaviour::SaveAllConfigs(const QString& p_ID)
{
    // The options tested are the same as in LoadAllConfigs(), so what is saved is what the next
    // load reads, given the same p_ID and key.
    if (LGOptions & lgAutoConfig) SaveColumnsConfig(p_ID);
    if (LGOptions & lgStoreSorting) SaveSortingConfig(p_ID);
    if (LGOptions & lgStoreGrouping) SaveGroupingConfig(p_ID);
    if (!(LGOptions & lgDontStoreSummary)) SaveSummaryConfig(p_ID);
}

void ListGridBehaviour::PrzywrocDefKolumny(bool p_ZPopupMenu)
{
    // The direct path leaves the hidden and non-removable marks in force. The menu path lifts them
    // while the defaults are applied and then puts them back.
    if (!p_ZPopupMenu) {
        SetColumnsConfig(DefColumnsConfig);
        SetSortingConfig(DefSortingConfig);
        return;
    }
    QStringList ukryte, stale;
    for (TQVLGColumn* k : Kolumny(FColumns)) {
        // The marks are noted by field name before they are cleared, because SetColumnsConfig()
        // has to be free to show, hide and reorder the columns in between.
        if (k->GetHidden()) ukryte.append(k->GetFieldName());
        if (k->NonRemovable) stale.append(k->GetFieldName());
        k->NonRemovable = false;
        k->FHidden = false;
    }
    SetColumnsConfig(DefColumnsConfig);
    SetSortingConfig(DefSortingConfig);
    // Hidden first (it hides a column that the defaults showed), the mark
    // that forbids hiding after it, so putting the marks back never fails.
    for (TQVLGColumn* k : Kolumny(FColumns))
        if (ukryte.contains(k->GetFieldName(), Qt::CaseInsensitive)) k->SetHidden(true);
    for (TQVLGColumn* k : Kolumny(FColumns))
        if (stale.contains(k->GetFieldName(), Qt::CaseInsensitive)) k->NonRemovable = true;
}

}  // namespace qv
