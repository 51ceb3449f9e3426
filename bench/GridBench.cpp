// The pixel grid on 1,000,000 uniform rows (18 pixels, 8 columns of 96,
// an 800 × 600 view scrolled to the middle) beside a plain QTableView with
// the same rows, columns and sizes, under the offscreen platform: a mouse
// point to its cell (ours: MouseToGrid; plain: indexAt), the range of cells
// to draw for a page (ours: CalcRangeToDraw; QTableView has no such call,
// its paint finds the range itself), and a page painted (both draw cell
// backgrounds and grid lines only: our pixel grid draws no text, and the
// table's model gives none). Also ours with every 1,000th row 30 pixels
// high, where the rows' ends are stored and searched by bisection.
#include "MainThread.h"
#include "QVPixelGrid.h"
#include "QtBenchMain.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 8;
constexpr int kColW = 96;
constexpr int kRowH = 18;
constexpr int kViewW = 800;
constexpr int kViewH = 600;

// Points spread over the view, the same for both sides.
QPoint PointAt(int64_t i)
{
    return {static_cast<int>((i * 37) % (kViewW - 1)), kRowH + static_cast<int>((i * 53) % (kViewH - kRowH - 1))};
}

class ModelOnly : public qv::SpecGridModel {
public:
    explicit ModelOnly(bool stored)
    {
        SetViewSize(kViewW, kViewH);
        SetColCount(kCols);
        for (int c = 0; c < kCols; ++c) SetColWidths(c, kColW);
        SetRowCount(kRows + 1);
        if (stored)
            for (int r = 1000; r <= kRows; r += 1000) SetRowHeights(r, 30);
        SetRow(kRows / 2);
    }
};

void BM_MouseToCell_Ours(benchmark::State& state)
{
    ModelOnly g(state.range(0) != 0);
    int64_t i = 0;
    for (auto _ : state) {
        const QPoint p = PointAt(i++);
        int col, row;
        g.MouseToGrid(p.x(), p.y(), col, row);
        benchmark::DoNotOptimize(col);
        benchmark::DoNotOptimize(row);
    }
}

void BM_RangeToDraw_Ours(benchmark::State& state)
{
    ModelOnly g(state.range(0) != 0);
    const TRect clip{0, 0, kViewW, kViewH};
    for (auto _ : state) {
        int px, py, kx, ky;
        g.CalcRangeToDraw(clip, px, py, kx, ky);
        benchmark::DoNotOptimize(ky);
    }
}

// Rows and columns, no texts.
class EmptyTable : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kCols; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

struct PlainTable {
    EmptyTable model;
    QTableView view;
    PlainTable()
    {
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(kRowH);
        view.horizontalHeader()->setDefaultSectionSize(kColW);
        view.horizontalHeader()->setFixedHeight(kRowH);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(kViewW + view.verticalScrollBar()->sizeHint().width(), kViewH + kRowH);
        view.show();
        view.scrollTo(model.index(kRows / 2, 0));
        QCoreApplication::processEvents();
    }
};

struct OurGrid {
    qv::Owned<TForm> form{qv::Create<TForm>(nullptr)};
    TQVSpecGrid* grid = nullptr;
    OurGrid()
    {
        form->SetBounds(0, 0, kViewW + 40, kViewH + 40);
        grid = qv::Create<TQVSpecGrid>(form.get(), form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, kViewW + grid->VertScrBarWidth(), kViewH);
        grid->SetColCount(kCols);
        for (int c = 0; c < kCols; ++c) grid->SetColWidths(c, kColW);
        grid->SetRowCount(kRows + 1);
        form->Show();
        QCoreApplication::processEvents();
        grid->SetRow(kRows / 2);
    }
};

void BM_MouseToCell_Plain(benchmark::State& state)
{
    PlainTable t;
    QWidget* vp = t.view.viewport();
    int64_t i = 0;
    for (auto _ : state) {
        const QPoint p = PointAt(i++);
        const QModelIndex index = t.view.indexAt({p.x(), p.y() - kRowH});
        benchmark::DoNotOptimize(index);
    }
    (void)vp;
}

void BM_PagePaint_Ours(benchmark::State& state)
{
    OurGrid g;
    QWidget* vp = g.grid->viewport();
    QImage page(vp->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        vp->render(&page);
        benchmark::ClobberMemory();
    }
}

void BM_PagePaint_Plain(benchmark::State& state)
{
    PlainTable t;
    QWidget* vp = t.view.viewport();
    QImage page(vp->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        vp->render(&page);
        benchmark::ClobberMemory();
    }
}

void Register()
{
    benchmark::RegisterBenchmark("MouseToCell/ours/uniform", BM_MouseToCell_Ours)->Arg(0)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("MouseToCell/ours/stored_ends", BM_MouseToCell_Ours)
        ->Arg(1)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("MouseToCell/plain_qt_indexAt", BM_MouseToCell_Plain)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("RangeToDraw/ours/uniform", BM_RangeToDraw_Ours)->Arg(0)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("RangeToDraw/ours/stored_ends", BM_RangeToDraw_Ours)
        ->Arg(1)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("PagePaint/ours", BM_PagePaint_Ours)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PagePaint/plain_qt", BM_PagePaint_Plain)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunQtBenchmarks(argc, argv, Register); }
