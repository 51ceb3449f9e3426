// The list grid on 100,000 rows of a model class (a text, a number and a
// date) beside a QTableView over a QAbstractTableModel holding the same
// data, with a QSortFilterProxyModel for sorting and filtering, under the
// offscreen platform. Each step is measured on both sides in one run:
//   bind and first paint   ours: a window with the grid and its columns
//                          shown, SetListaGrida, the page rendered; Qt: the
//                          view shown, model and proxy made and set, the page
//                          rendered
//   sort by text / number  one re-sort per iteration, the direction flipped
//   filter                 rows whose name holds "7", switched on
//   group by one column    ours: grouping by the date's day; Qt has no
//                          grouping, its nearest step is a sort by that column
//   page paint             one 800 × 600 page of texts rendered
// The memory each side adds over the rows themselves is reported as
// counters (bytes), next to the bytes of the rows (mallinfo2).
#include "MainThread.h"
#include "QVListaGrid.h"
#include "QtBenchMain.h"
#include "TypyPolBazowe.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

#define TWierszBench_POLA(P, O) \
    P(0, Nazwa, String)         \
    P(1, Kwota, Double)         \
    P(2, Data, DateTime)        \
    P(3, Dzien, Integer)

class TWierszBench : public TObiekt {
    QV_KLASA(TWierszBench, TObiekt)
public:
    QV_POLA(TWierszBench_POLA)
};

class TListaWierszyBench : public TListaObiektow {
    QV_KLASA(TListaWierszyBench, TListaObiektow)
};

QV_DEFINICJA_KLASY(TWierszBench, "Bench", QV_TABELA_POL(TWierszBench_POLA));
QV_DEFINICJA_KLASY(TListaWierszyBench, "Bench", &TWierszBench::Klasa);

namespace {

constexpr int kRows = 100000;
constexpr int kViewW = 800;
constexpr int kViewH = 600;

// The same values for both sides.
struct Wiersz {
    QString nazwa;
    double kwota;
    QDateTime data;
    int dzien;
};

const std::vector<Wiersz>& Dane()
{
    static const std::vector<Wiersz> dane = [] {
        std::vector<Wiersz> d;
        d.reserve(kRows);
        uint32_t x = 12345;
        auto los = [&x] { return x = x * 1103515245u + 12345u; };
        const QDateTime poczatek(QDate(2026, 1, 1), QTime(0, 0));
        static const char* slowa[] = {"Zażółć", "gęślą", "jaźń", "Ala",    "ma",
                                      "kota",   "Ćma",   "łódź", "Źdźbło", "ósemka"};
        for (int i = 0; i < kRows; ++i) {
            const uint32_t a = los(), b = los(), c = los();
            const QString n = QString::fromUtf8(slowa[a % 10]) + u' ' + QString::fromUtf8(slowa[b % 10]) + u' ' +
                              QString::number(c % 100000);
            const int dzien = static_cast<int>(los() % 365);
            d.push_back({n, static_cast<double>(los() % 1000000) / 100.0,
                         poczatek.addDays(dzien).addSecs(los() % 86400), dzien});
        }
        return d;
    }();
    return dane;
}

size_t ZajetaPamiec()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

qv::Wlasny<TListaWierszyBench> NowaLista()
{
    auto l = qv::Utworz<TListaWierszyBench>();
    l->SetPojemnoscListy(kRows);
    for (const Wiersz& w : Dane()) {
        auto* o = static_cast<TWierszBench*>(l->DodajObiekt(nullptr));
        o->SetNazwa(w.nazwa);
        o->SetVariantowo(1, Variant(w.kwota));
        o->SetData(QDateTimeToDateTime(w.data));
        o->SetDzien(w.dzien);
    }
    return l;
}

// ---- Qt: a table model over the same rows, a proxy and a view

class TabelaQt : public QAbstractTableModel {
public:
    explicit TabelaQt(std::vector<Wiersz> p_Dane) : FDane(std::move(p_Dane)) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FDane.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        const Wiersz& w = FDane[static_cast<std::size_t>(i.row())];
        switch (i.column()) {
        case 0: return w.nazwa;
        case 1: return w.kwota;
        case 2: return w.data;
        default: return w.dzien;
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
        static const char* t[] = {"Nazwa", "Kwota", "Data", "Dzień"};
        return QString::fromUtf8(t[s]);
    }

private:
    std::vector<Wiersz> FDane;
};

struct StronaQt {
    std::unique_ptr<TabelaQt> model;
    QSortFilterProxyModel proxy;
    QTableView view;
    // The view is shown (empty) before the data is bound, as ours is.
    StronaQt()
    {
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(18);
        view.horizontalHeader()->setDefaultSectionSize(150);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(kViewW, kViewH);
        view.show();
        QCoreApplication::processEvents();
        model = std::make_unique<TabelaQt>(Dane());
        proxy.setSourceModel(model.get());
        proxy.setSortLocaleAware(true);
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setFilterKeyColumn(0);
        view.setModel(&proxy);
    }
};

// ---- ours

struct NaszGrid {
    qv::Owned<TForm> form{qv::Create<TForm>(nullptr)};
    TQVListGrid* grid = nullptr;
    TQVLGColumn* kol[4] = {};
    NaszGrid()
    {
        form->SetBounds(0, 0, kViewW + 40, kViewH + 40);
        grid = qv::Create<TQVListGrid>(form.get(), form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, kViewW, kViewH);
        static const char16_t* pola[] = {u"Nazwa", u"Kwota", u"Data", u"Dzien"};
        for (int i = 0; i < 4; ++i) {
            kol[i] = grid->Columns().Add();
            kol[i]->SetFieldName(QString::fromUtf16(pola[i]));
            kol[i]->SetWidth(150);
        }
        grid->RebuildColEnds();
        form->Show();
        QCoreApplication::processEvents();
    }
};

void Renderuj(QWidget* w)
{
    static QImage strona(kViewW, kViewH, QImage::Format_RGB32);
    w->render(&strona);
}

void BM_Bind_Ours(benchmark::State& state)
{
    auto lista = NowaLista();
    for (auto _ : state) {
        NaszGrid g;
        g.grid->SetListaGrida(lista.get());
        Renderuj(g.grid->viewport());
        state.PauseTiming();
        g.grid->SetListaGrida(nullptr);
        state.ResumeTiming();
    }
}

void BM_Bind_Qt(benchmark::State& state)
{
    Dane();
    for (auto _ : state) {
        StronaQt q;
        Renderuj(q.view.viewport());
    }
}

// A re-sort by one column, the direction flipped each time.
void BM_Sort_Ours(benchmark::State& state)
{
    auto lista = NowaLista();
    NaszGrid g;
    g.grid->SetListaGrida(lista.get());
    TQVLGColumn* k = g.kol[state.range(0)];
    bool malejaco = false;
    for (auto _ : state) {
        k->SetSortType(malejaco ? stDescending : stAscending);
        malejaco = !malejaco;
    }
    g.grid->SetListaGrida(nullptr);
}

void BM_Sort_Qt(benchmark::State& state)
{
    StronaQt q;
    const int kolumna = static_cast<int>(state.range(0));
    bool malejaco = false;
    for (auto _ : state) {
        q.proxy.sort(kolumna, malejaco ? Qt::DescendingOrder : Qt::AscendingOrder);
        malejaco = !malejaco;
    }
}

void BM_Filter_Ours(benchmark::State& state)
{
    auto lista = NowaLista();
    NaszGrid g;
    g.grid->SetListaGrida(lista.get());
    TListaWierszyBench* l = lista.get();
    g.grid->OnFilterRows = [l](TObject*, int i) {
        return static_cast<TWierszBench*>(l->GetObiekty(i))->GetNazwa().contains(u'7');
    };
    for (auto _ : state) {
        g.grid->SetFiltered(true);
        state.PauseTiming();
        g.grid->SetFiltered(false);
        state.ResumeTiming();
    }
    g.grid->SetListaGrida(nullptr);
}

void BM_Filter_Qt(benchmark::State& state)
{
    StronaQt q;
    for (auto _ : state) {
        q.proxy.setFilterFixedString(QStringLiteral("7"));
        state.PauseTiming();
        q.proxy.setFilterFixedString(QString());
        state.ResumeTiming();
    }
}

void BM_Group_Ours(benchmark::State& state)
{
    auto lista = NowaLista();
    NaszGrid g;
    g.grid->SetListaGrida(lista.get());
    for (auto _ : state) {
        g.kol[3]->SetGrouping(true);
        state.PauseTiming();
        g.kol[3]->SetGrouping(false);
        state.ResumeTiming();
    }
    g.grid->SetListaGrida(nullptr);
}

void BM_Paint_Ours(benchmark::State& state)
{
    auto lista = NowaLista();
    NaszGrid g;
    g.grid->SetListaGrida(lista.get());
    g.kol[1]->SetSortType(stAscending);
    g.grid->SetRow(kRows / 2);
    for (auto _ : state) Renderuj(g.grid->viewport());
    g.grid->SetListaGrida(nullptr);
}

void BM_Paint_Qt(benchmark::State& state)
{
    StronaQt q;
    q.proxy.sort(1);
    q.view.scrollTo(q.proxy.index(kRows / 2, 0));
    for (auto _ : state) Renderuj(q.view.viewport());
}

// Bytes each side adds over its rows: ours the grid bound and sorted by a
// number (its display list), Qt the proxy and view sorted likewise.
void BM_Memory(benchmark::State& state)
{
    for (auto _ : state) {
        malloc_trim(0);
        const size_t m0 = ZajetaPamiec();
        auto lista = NowaLista();
        const size_t m1 = ZajetaPamiec();
        {
            NaszGrid g;
            g.grid->SetListaGrida(lista.get());
            g.kol[1]->SetSortType(stAscending);
            Renderuj(g.grid->viewport());
            state.counters["ours_rows_bytes"] = static_cast<double>(m1 - m0);
            state.counters["ours_grid_bytes"] = static_cast<double>(ZajetaPamiec() - m1);
            g.grid->SetListaGrida(nullptr);
        }
        lista.reset();
        malloc_trim(0);
        const size_t q0 = ZajetaPamiec();
        auto model = std::make_unique<TabelaQt>(Dane());
        const size_t q1 = ZajetaPamiec();
        {
            QSortFilterProxyModel proxy;
            QTableView view;
            proxy.setSourceModel(model.get());
            view.setModel(&proxy);
            view.resize(kViewW, kViewH);
            view.show();
            proxy.sort(1);
            Renderuj(view.viewport());
            state.counters["qt_rows_bytes"] = static_cast<double>(q1 - q0);
            state.counters["qt_view_bytes"] = static_cast<double>(ZajetaPamiec() - q1);
        }
    }
}

void Register()
{
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("Bind+FirstPaint/ours", BM_Bind_Ours)->Unit(ms);
    RegisterBenchmark("Bind+FirstPaint/qt", BM_Bind_Qt)->Unit(ms);
    RegisterBenchmark("SortText/ours", BM_Sort_Ours)->Arg(0)->Unit(ms);
    RegisterBenchmark("SortText/qt", BM_Sort_Qt)->Arg(0)->Unit(ms);
    RegisterBenchmark("SortNumber/ours", BM_Sort_Ours)->Arg(1)->Unit(ms);
    RegisterBenchmark("SortNumber/qt", BM_Sort_Qt)->Arg(1)->Unit(ms);
    RegisterBenchmark("Filter/ours", BM_Filter_Ours)->Unit(ms);
    RegisterBenchmark("Filter/qt", BM_Filter_Qt)->Unit(ms);
    RegisterBenchmark("GroupByDay/ours", BM_Group_Ours)->Unit(ms);
    RegisterBenchmark("GroupByDay/qt_sort_by_day", BM_Sort_Qt)->Arg(3)->Unit(ms);
    RegisterBenchmark("PagePaint/ours", BM_Paint_Ours)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("PagePaint/qt", BM_Paint_Qt)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("Memory", BM_Memory)->Iterations(1)->Unit(ms);
}

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunQtBenchmarks(argc, argv, Register); }
