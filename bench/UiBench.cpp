// The window layer on large forms, side by side with the same form in plain
// Qt, under the offscreen platform: forms of 200 and 1,000 controls (labels
// and edits in rows, one button linked to an action with a shortcut)
// created, shown until exposed, one Tab press, one typed letter, one idle
// step; and a page of 480 cells drawn with an end ellipsis through the
// canvas and through QPainter with QFontMetrics::elidedText.
#include "ActnList.h"
#include "Forms.h"
#include "MainThread.h"
#include "QtBenchMain.h"
#include "StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A pair is one label with its edit, so a full row holds 20 controls.
constexpr int kPairsPerRow = 10;

// Pairs fill the form row by row. Pair 23 lands in column 3 of row 2: x = 10 + 3 * 140 = 430, y =
// 40 + 2 * 26 = 92.
QRect LabelPlace(int i) { return QRect(10 + (i % kPairsPerRow) * 140, 40 + (i / kPairsPerRow) * 26, 56, 22); }
// The edit starts 4 pixels after its label and is 76 wide. For pair 23 it covers x from 490 up to
// 566, and the next label starts at 570.
QRect EditPlace(int i) { return LabelPlace(i).translated(60, 0).adjusted(0, 0, 20, 0); }
// The extra row leaves room for a partly filled one: 200 controls give 11 rows and a height of 60
// + 11 * 26 = 346.
QSize FormSize(int controls) { return QSize(20 + kPairsPerRow * 140, 60 + (controls / 2 / kPairsPerRow + 1) * 26); }

// The same form twice: on the layer, and in plain Qt.
struct Form {
    // The benchmarks delete both kinds of form through a pointer to Form, so the destructor has to
    // be virtual.
    virtual ~Form() = default;
    virtual QWidget* Window() = 0;
    virtual QWidget* FirstEdit() = 0;
    virtual void Idle() = 0;
};

// form is the owning handle; first is a borrowed pointer, for use only while form lives.
struct OurForm final : Form {
    qv::Owned<TForm> form;
    TEdit* first = nullptr;
    explicit OurForm(int controls) : form(qv::Create<TForm>(nullptr))
    {
        TForm* f = form.get();
        const QSize size = FormSize(controls);
        f->SetBounds(0, 0, size.width(), size.height());
        auto* list = qv::Create<TActionList>(f);
        auto* action = qv::Create<TAction>(f);
        action->SetActionList(list);
        action->SetShortCut(QKeySequence(u"Ctrl+L"_qs));
        action->OnExecute = [](TObject*) {};
        auto* button = qv::Create<TButton>(f, f);
        button->SetBounds(10, 8, 80, 24);
        button->SetAction(action);
        // One control is set aside for the button and the rest are paired: 200 gives 99 pairs,
        // 1,000 gives 499. PlainForm uses the same formula, so a change here must be made there
        // too.
        for (int i = 0; i < (controls - 1) / 2; ++i) {
            auto* label = qv::Create<TLabel>(f, f);
            label->SetText(u"Pole %1:"_qs.arg(i));
            const QRect l = LabelPlace(i), e = EditPlace(i);
            label->SetBounds(l.x(), l.y(), l.width(), l.height());
            auto* edit = qv::Create<TEdit>(f, f);
            edit->SetBounds(e.x(), e.y(), e.width(), e.height());
            if (!first) first = edit;
        }
    }
    QWidget* Window() override { return form.get(); }
    QWidget* FirstEdit() override { return first; }
    // Events are handled first, as on the plain side; the difference between the two idle times is
    // therefore what DoIdle costs.
    void Idle() override
    {
        QCoreApplication::processEvents();
        Application()->DoIdle();
    }
};

// Every child has the window as its parent, so deleting the window deletes them all. Places and
// sizes come from the same functions as in OurForm, without a layout, to keep the two forms
// comparable.
struct PlainForm final : Form {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* first = nullptr;
    explicit PlainForm(int controls)
    {
        window->resize(FormSize(controls));
        auto* action = new QAction(window.get());
        action->setShortcut(QKeySequence(u"Ctrl+L"_qs));
        // Being the action's parent is not enough for Qt: the shortcut works only once the action
        // is added to a widget.
        window->addAction(action);
        auto* button = new QPushButton(window.get());
        button->setGeometry(10, 8, 80, 24);
        for (int i = 0; i < (controls - 1) / 2; ++i) {
            auto* label = new QLabel(u"Pole %1:"_qs.arg(i), window.get());
            label->setGeometry(LabelPlace(i));
            auto* edit = new QLineEdit(window.get());
            edit->setGeometry(EditPlace(i));
            if (!first) first = edit;
        }
    }
    QWidget* Window() override { return window.get(); }
    QWidget* FirstEdit() override { return first; }
    void Idle() override { QCoreApplication::processEvents(); }
};

std::unique_ptr<Form> Make(bool ours, int controls)
{
    if (ours) return std::make_unique<OurForm>(controls);
    return std::make_unique<PlainForm>(controls);
}

void ShowUntilExposed(Form& f)
{
    f.Window()->show();
    // Going on after a failed wait would record the timeout as the time of showing the form.
    if (!QTest::qWaitForWindowExposed(f.Window())) std::abort();
}

// A form shown, active, with the focus in its first edit.
std::unique_ptr<Form> Shown(bool ours, int controls)
{
    std::unique_ptr<Form> f = Make(ours, controls);
    ShowUntilExposed(*f);
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // window has to be active before the key benchmarks send to the focused widget.
    f->Window()->activateWindow();
    if (!QTest::qWaitForWindowActive(f->Window())) std::abort();
    f->FirstEdit()->setFocus();
    QCoreApplication::processEvents();
    return f;
}

void BM_Create(benchmark::State& state, bool ours)
{
    for (auto _ : state) {
        std::unique_ptr<Form> f = Make(ours, int(state.range(0)));
        state.PauseTiming();
        // Destroyed here by hand, inside the pause. Left to the end of the scope, the destructor
        // would run after ResumeTiming and count as creation.
        f.reset();
        // Events left over from the destruction are handled now, so that they do not fall into a
        // later timed part.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_Show(benchmark::State& state, bool ours)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Building the form is kept out of the time, the reverse of BM_Create; only the wait from
        // show to exposure is measured.
        std::unique_ptr<Form> f = Make(ours, int(state.range(0)));
        state.ResumeTiming();
        ShowUntilExposed(*f);
        state.PauseTiming();
        f.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_Tab(benchmark::State& state, bool ours)
{
    std::unique_ptr<Form> f = Shown(ours, int(state.range(0)));
    // The focused widget is asked for again at each press, because the previous Tab has moved the
    // focus.
    for (auto _ : state) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

void BM_Letter(benchmark::State& state, bool ours)
{
    std::unique_ptr<Form> f = Shown(ours, int(state.range(0)));
    // FirstEdit gives a plain QWidget, so this unchecked cast relies on the first edit of both
    // forms being a QLineEdit.
    auto* edit = static_cast<QLineEdit*>(f->FirstEdit());
    int typed = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_A);
        // Keeps the text below 64 letters, so the cost of a letter does not grow with the number
        // of iterations. The clear is timed too, but spread over 64 letters.
        if (++typed % 64 == 0) edit->clear();
    }
}

void BM_Idle(benchmark::State& state, bool ours)
{
    std::unique_ptr<Form> f = Shown(ours, int(state.range(0)));
    for (auto _ : state) f->Idle();
}

// ---- the page of cells

constexpr int kRows = 40, kColumns = 12, kCellW = 80, kCellH = 18;

QString CellText(int row, int column)
{
    // The first arg fills both places of %1: row 3, column 7 gives "Wiersz 3, kolumna 7:
    // raport_dzienny_3.csv".
    return u"Wiersz %1, kolumna %2: raport_dzienny_%1.csv"_qs.arg(row).arg(column);
}

void BM_EllipsisPage(benchmark::State& state, bool ours)
{
    QImage page(kColumns * kCellW, kRows * kCellH, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The texts are built before the loop, so only eliding and drawing are timed.
    QStringList texts;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) texts << CellText(r, c);
    QPainter painter(&page);
    // Both sides draw through the one painter into the same image, and the font is taken from the
    // canvas, so that they work on equal glyphs and widths.
    TCanvas canvas(&painter);
    canvas.Brush.Style = bsClear;
    const QFont font = canvas.Font.ToQFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Row by row, as the list was filled: row 2, column 5 is text 2 * 12 + 5 = 29.
                const QString& text = texts[r * kColumns + c];
                if (ours) {
                    TRect cell = Bounds(c * kCellW, r * kCellH, kCellW, kCellH);
                    canvas.DrawText(text, cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
                } else {
                    const QRect cell(c * kCellW, r * kCellH, kCellW, kCellH);
                    // QPainter::drawText does not shorten text by itself, so the plain side cuts
                    // it to the cell's width first; on the canvas side one call is asked for both.
                    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                     metrics.elidedText(text, Qt::ElideRight, kCellW));
                }
            }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kColumns);
}

void Register()
{
    for (bool ours : {true, false}) {
        const std::string side = ours ? "ours" : "plain_qt";
        // The library adds the argument to the name, so Create/ours is run as Create/ours/200 and
        // Create/ours/1000. The value of ours is handed on to the benchmark function.
        benchmark::RegisterBenchmark(("Create/" + side).c_str(), BM_Create, ours)
            ->Arg(200)
            ->Arg(1000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Show/" + side).c_str(), BM_Show, ours)
            ->Arg(200)
            ->Arg(1000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Tab/" + side).c_str(), BM_Tab, ours)
            ->Arg(200)
            ->Arg(1000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Letter/" + side).c_str(), BM_Letter, ours)
            ->Arg(200)
            ->Arg(1000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Idle/" + side).c_str(), BM_Idle, ours)
            ->Arg(200)
            ->Arg(1000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("EllipsisPage/" + side).c_str(), BM_EllipsisPage, ours)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

// Register goes in as a function so that it is called once the QApplication exists, and before the
// command line is read, so that a filter finds the names.
int main(int argc, char** argv) { return qv::bench::RunQtBenchmarks(argc, argv, Register); }
