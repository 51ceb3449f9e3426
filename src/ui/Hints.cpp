/*
 * Follows the mouse through an event filter on the application and shows the hint of the control
 * under it in a window made by the installed factory. A mouse move reaches Over(), which finds the
 * text and starts the timer; each tick runs Check(), which compares the clock with the stored
 * times and shows or hides the window. FControl drives this: while it is null nothing is due, so
 * it is cleared before Hide(), which then stops the timer. The default hint window measures and
 * paints its text in the same font.
 */
#include "Hints.h"

#include "Clock.h"
#include "Forms.h"
#include "GuardedConnect.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Below the mouse pointer: the hint's place before the window moves it.
constexpr int kCursorHeight = 20;
// How often the clock is read while a hint is due or up.
constexpr int kCheckInterval = 25;

class HintManager : public QObject {
public:
    explicit HintManager(THintWindowClass make) : FMake(std::move(make))
    {
        FTimer.setInterval(kCheckInterval);
        qv::Connect(&FTimer, &QTimer::timeout, this, [] { qv::CheckHint(); });
        qApp->installEventFilter(this);
    }
    // The filter goes first, so that events caused by freeing the window do not come back to a
    // manager being taken down. qApp must still exist here.
    ~HintManager() override
    {
        qApp->removeEventFilter(this);
        FreeWindow();
    }

    void FreeWindow()
    {
        if (FWindow) {
            THintWindow* w = FWindow;
            // Cleared before Free() runs, so that code reached from there finds no window instead
            // of a dying one.
            FWindow = nullptr;
            qv::Guarded(w, [w] { w->Free(); });
        }
        FShown = false;
    }

    THintWindow* Window()
    {
        if (!FWindow) FWindow = FMake();
        return FWindow;
    }

    void Over(TControl* control, const QPoint& globalPos)
    {
        QString hint;
        // A part's hint holds while the mouse stays in its area.
        QRect area;
        // A part's own hint comes first, its area turned into screen coordinates; otherwise
        // HintOf() searches the control and its parents. A null control leaves the text empty,
        // which takes the hint down below.
        if (control) {
            QWidget* cw = control->ClientWidget();
            if (control->HintAtPoint(cw->mapFromGlobal(globalPos), hint, area))
                area.moveTopLeft(cw->mapToGlobal(area.topLeft()));
            else
                hint = qv::HintOf(control);
        }
        if (hint.isEmpty() || !qv::HintSettings().ShowHint) {
            FControl = nullptr;
            FCancelled = nullptr;
            Hide();
            return;
        }
        // Stored before the early return, so a waiting hint appears where the mouse was last seen,
        // not where it entered the control.
        FPos = globalPos;
        QWidget* w = control->Widget();
        // Moving within the same control and area neither restarts the pause nor brings back a
        // cancelled hint.
        if ((w == FControl || w == FCancelled) && area == FArea) return;
        FArea = area;
        FCancelled = nullptr;
        // A hint hidden less than 100 ms ago counts as still up: hidden at 1000, a move at 1060
        // gets ShortPause, one at 1100 the full Pause. Zero in FHiddenAt means that none has been
        // hidden yet.
        const bool wasShown = FShown || (FHiddenAt && qv::Clock().TickMs() - FHiddenAt < 100);
        Hide();
        FControl = w;
        FHint = hint;
        FSince = qv::Clock().TickMs();
        FPause = wasShown ? qv::HintSettings().ShortPause : qv::HintSettings().Pause;
        // Started after Hide(), which stops the timer if FControl was null, as it is after a
        // cancel.
        FTimer.start();
    }

    void Check()
    {
        const uint64_t now = qv::Clock().TickMs();
        // The QPointer also becomes null when the widget is destroyed, so a hint left behind goes
        // at the next tick.
        if (!FControl) {
            Hide();
            return;
        }
        // A negative pause counts as 0; cast unclamped to the unsigned type it would become a huge
        // wait. With ticks every 25 ms, the hint comes at the first one at or after the pause.
        if (!FShown && now - FSince >= static_cast<uint64_t>(std::max(0, FPause))) {
            Show();
            FShownAt = now;
        } else if (FShown && now - FShownAt >= static_cast<uint64_t>(std::max(0, qv::HintSettings().HidePause))) {
            Cancel();
        }
    }

    void Cancel()
    {
        // Remembered before FControl is cleared: Over() compares against it to keep the hint away
        // while the mouse stays on this control and area.
        FCancelled = FControl;
        FControl = nullptr;
        Hide();
    }

    void Show()
    {
        THintWindow* w = Window();
        TRect r = w->CalcHintRect(Screen()->GetWidth(), FHint);
        // With the pointer at (300, 200), a 106 by 15 hint gets the screen rectangle (300, 220,
        // 406, 235).
        const int dx = FPos.x(), dy = FPos.y() + kCursorHeight;
        r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        w->ActivateHint(r, FHint);
        FShown = true;
    }

    void Hide()
    {
        if (FShown) {
            FHiddenAt = qv::Clock().TickMs();
            if (FWindow) FWindow->ReleaseHandle();
        }
        FShown = false;
        if (!FControl) FTimer.stop();
    }

    bool Shown() const { return FShown; }
    THintWindow* Existing() const { return FWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: return true;  // our window shows the hints
        case QEvent::MouseMove:
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // Moves over the hint window itself are skipped, or the hint would be judged by
                // its own window.
                if (FWindow && w == static_cast<QWidget*>(FWindow)) break;
                const auto* m = static_cast<QMouseEvent*>(e);
                // A move the widget ignored goes on to its parents: only
                // the widget under the mouse counts.
                if (w->childAt(m->position().toPoint())) break;
                qv::Guarded(w, [&] { Over(FindControl(w), m->globalPosition().toPoint()); });
            }
            break;
        case QEvent::Leave:
            if (watched == FControl)
                qv::Guarded(FControl, [&] {
                    FControl = nullptr;
                    FCancelled = nullptr;
                    Hide();
                });
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // Once cancelled, further keys and clicks must not cancel again: FControl is null by
            // then and would overwrite FCancelled, letting the hint return at the next move.
            if (FControl || FShown) qv::Guarded(qobject_cast<QWidget*>(watched), [&] { Cancel(); });
            break;
        default: break;
        }
        return false;
    }

private:
    THintWindowClass FMake;
    THintWindow* FWindow = nullptr;
    QTimer FTimer;
    QPointer<QWidget> FControl;    // the control whose hint is due or up
    QPointer<QWidget> FCancelled;  // its hint went: none until the mouse moves on
    QRect FArea;                   // the part of it the hint is for (none: all of it)
    QString FHint;
    QPoint FPos;
    uint64_t FSince = 0;
    uint64_t FShownAt = 0;
    uint64_t FHiddenAt = 0;
    int FPause = 0;
    bool FShown = false;
};

// Made and freed by SetHintWindowClass only: nothing of it may outlive the
// QApplication at the process's end.
HintManager* g_manager = nullptr;
HintManager* Manager() { return g_manager; }

}  // namespace

// ---- THintWindow

THintWindow::THintWindow(TComponent* AOwner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), TControl(AOwner, this)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    FVisible = false;
}

THintWindow::~THintWindow() = default;

TRect THintWindow::CalcHintRect(int MaxWidth, const QString& AHint)
{
    TCanvas& c = Canvas();
    c.Font.Assign(Font());
    TRect r = Rect(0, 0, MaxWidth, 0);
    c.DrawText(AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Room for the margins: text measured as 100 by 13 gives 106 by 15. Paint() starts at (2, 2),
    // which leaves it 104 by 13, so the lines break as measured.
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const QString& AHint)
{
    SetCaption(AHint);
    setGeometry(Rect.ToQRect());
    SetVisible(true);
    update();
}

void THintWindow::ReleaseHandle() { SetVisible(false); }

// Inside paintEvent() this is the canvas on the window's painter; at other times, as when
// measuring, it is a spare one made on first use and kept.
TCanvas& THintWindow::Canvas()
{
    if (FPaintCanvas) return *FPaintCanvas;
    if (!FIdleCanvas) FIdleCanvas = std::make_unique<TCanvas>();
    return *FIdleCanvas;
}

void THintWindow::Paint()
{
    TCanvas& c = Canvas();
    c.Brush.Color = qv::HintSettings().Color;
    c.FillRect(GetClientRect());
    c.Brush.Style = bsClear;
    TRect r = GetClientRect();
    r.Left += 2;
    r.Top += 2;
    c.DrawText(GetCaption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::paintEvent(QPaintEvent*)
{
    qv::Guarded(this, [&] {
        QPainter painter(this);
        TCanvas canvas(&painter);
        canvas.Font.Assign(Font());
        FPaintCanvas = &canvas;
        try {
            Paint();
        } catch (...) {
            // The canvas lives on the stack, so the pointer to it is dropped on both ways out; the
            // rethrow lets Guarded report the exception.
            FPaintCanvas = nullptr;
            throw;
        }
        FPaintCanvas = nullptr;
    });
}

// ---- the hook

namespace qv {

THintSettings& HintSettings()
{
    static THintSettings settings;
    return settings;
}

void SetHintWindowClass(THintWindowClass make)
{
    delete g_manager;
    g_manager = nullptr;
    if (make && qobject_cast<QApplication*>(QCoreApplication::instance())) g_manager = new HintManager(std::move(make));
}

THintWindow* HintWindow() { return Manager() ? Manager()->Existing() : nullptr; }

bool HintShown() { return Manager() && Manager()->Shown(); }

void CheckHint()
{
    if (Manager()) Manager()->Check();
}

void CancelHint()
{
    if (Manager()) Manager()->Cancel();
}

// Climbs from the control to its parents and takes the first hint that is set and enabled: a
// button without one on a panel with "Totals" gives "Totals". A control that hides its parents'
// hints, or a window, ends the climb after its own hint was tried.
QString HintOf(TControl* control)
{
    for (TControl* c = control; c; c = c->GetParent()) {
        if (c->GetShowHint() && !c->GetHint().isEmpty()) return c->GetHint();
        if (c->HidesParentHint()) break;
        if (c->Widget()->isWindow()) break;
    }
    return QString();
}

}  // namespace qv
