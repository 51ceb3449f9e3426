/*
 * Two base controls that derived classes paint through a TCanvas: a plain widget, and a scroll
 * area whose client is the viewport. A paint event builds a canvas over the damaged region,
 * publishes it through the control's slot and calls Paint, so Canvas() gives the live canvas
 * during a paint and a lazily made idle one at other times. In the scroll area, bar signals become
 * scroll codes that reach OnScroll first, and only then is the bar's value set and the client
 * invalidated. Viewport events are steered to the control's own handler, so size and mouse input
 * refer to the client rather than to the outer frame.
 */
#include "CustomControls.h"

#include "GuardedConnect.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

QWidget* ParentWidget(TControl* c) { return c ? c->Widget() : nullptr; }

// The canvas of one paint: the control's font, its colour as the brush, the
// area to repaint as the clip, filled with that colour.
void PaintThrough(QWidget* device, const QRegion& region, TControl* control, TCanvas*& slot,
                  const std::function<void()>& paint)
{
    QPainter painter(device);
    painter.setClipRegion(region);
    TCanvas canvas(&painter);
    canvas.Font.Assign(control->Font());
    const TColor color = control->GetColor();
    canvas.Brush.Color = color == clDefault ? clBtnFace : color;
    canvas.FillRect(canvas.GetClipRect());
    // The canvas lives on this stack frame, so the slot is cleared on both the normal and the
    // throwing exit; otherwise Canvas() would hand out a dangling pointer after the paint.
    slot = &canvas;
    try {
        paint();
    } catch (...) {
        slot = nullptr;
        throw;
    }
    slot = nullptr;
}

TCanvas& IdleCanvas(std::unique_ptr<TCanvas>& idle, TControl* control)
{
    if (!idle) idle = std::make_unique<TCanvas>();
    // The font is assigned on each call, so a later change to the control's font is picked up,
    // while a font set directly on the idle canvas lasts only until the next call.
    idle->Font.Assign(control->Font());
    return *idle;
}

}  // namespace

// ---- TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner, TControl* AParent)
    : QWidget(ParentWidget(AParent)), TControl(AOwner, this)
{
    // Qt then skips erasing the background, which relies on PaintThrough filling the whole region
    // before Paint runs.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCustomControl::~TCustomControl() = default;

TCanvas& TCustomControl::Canvas() { return FPaintCanvas ? *FPaintCanvas : IdleCanvas(FIdleCanvas, this); }

void TCustomControl::paintEvent(QPaintEvent* e)
{
    qv::Guarded(this, [&] { PaintThrough(this, e->region(), this, FPaintCanvas, [this] { Paint(); }); });
}

// ---- TScrollingControl

TScrollingControl::TScrollingControl(TComponent* AOwner, TControl* AParent)
    : QAbstractScrollArea(ParentWidget(AParent)), TControl(AOwner, this)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    ConnectBar(sbHorizontal);
    ConnectBar(sbVertical);
    UpdateBar(sbHorizontal);
    UpdateBar(sbVertical);
}

TScrollingControl::~TScrollingControl() = default;

TCanvas& TScrollingControl::Canvas() { return FPaintCanvas ? *FPaintCanvas : IdleCanvas(FIdleCanvas, this); }

QScrollBar* TScrollingControl::ScrollBar(TScrollBarKind Kind) const
{
    return Kind == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

void TScrollingControl::ConnectBar(TScrollBarKind Kind)
{
    QScrollBar* bar = ScrollBar(Kind);
    // The value changes only when the control sets it.
    bar->setTracking(false);
    // The slider has taken its new place; the value follows once this
    // returns, so the control's answer is what the bar keeps.
    qv::Connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, Kind](int action) {
        const int proposed = bar->sliderPosition();
        // Puts the slider back so that the event sees the old position. With value 10 and a single
        // step of 1, proposed is 11, the slider returns to 10, and Scroll then sets 11.
        bar->setSliderPosition(bar->value());
        Scroll(Kind, qv::ScrollCodeOfAction(action), proposed);
    });
    qv::Connect(bar, &QAbstractSlider::sliderMoved, this,
                [this, Kind](int position) { Scroll(Kind, scTrack, position); });
    qv::Connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, bar, Kind] { Scroll(Kind, scEndScroll, bar->value()); });
}

void TScrollingControl::Scroll(TScrollBarKind Kind, TScrollCode Code, int Pos)
{
    qv::Fire(OnScroll, this, Kind, Code, Pos);
    // The end code is a notification only: it neither moves the bar nor repaints.
    if (Code != scEndScroll) {
        SetScrollPos(Kind, Pos);
        Invalidate();
    }
}

void TScrollingControl::SetScrollBars(TScrollStyle v)
{
    FScrollBars = v;
    UpdateBar(sbHorizontal);
    UpdateBar(sbVertical);
}

bool TScrollingControl::GetScrollBarVisible(TScrollBarKind Kind) const
{
    return qv::ScrollBarShown(FScrollBars, Kind, FWanted[Kind]);
}

void TScrollingControl::SetScrollBarVisible(TScrollBarKind Kind, bool v)
{
    // The wish is stored even when the current style rules the bar out, so it takes effect once
    // SetScrollBars allows that bar.
    FWanted[Kind] = v;
    UpdateBar(Kind);
}

void TScrollingControl::UpdateBar(TScrollBarKind Kind)
{
    const Qt::ScrollBarPolicy policy = GetScrollBarVisible(Kind) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (Kind == sbHorizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void TScrollingControl::SetScrollRange(TScrollBarKind Kind, int Min, int Max, int Page)
{
    QScrollBar* bar = ScrollBar(Kind);
    // A Max below Min collapses the range to one point: Min 5 and Max 2 give 5 to 5.
    bar->setRange(Min, std::max(Min, Max));
    bar->setPageStep(std::max(0, Page));
}

int TScrollingControl::GetScrollPos(TScrollBarKind Kind) const { return ScrollBar(Kind)->value(); }

void TScrollingControl::SetScrollPos(TScrollBarKind Kind, int Pos)
{
    QScrollBar* bar = ScrollBar(Kind);
    // While the user holds the slider the value is left alone, since setting it would move the
    // thumb under the mouse. In a drag from 10 to 40, OnScroll gets 40 but GetScrollPos still
    // returns 10.
    if (!bar->isSliderDown()) bar->setValue(Pos);
}

void TScrollingControl::SetBorderStyle(TFormBorderStyle v)
{
    // Any style other than bsNone is stored as bsSingle.
    FBorderStyle = v == bsNone ? bsNone : bsSingle;
    setFrameStyle(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
}

// Shifts the pixels already drawn inside R; Qt repaints just the uncovered strip, through
// viewportEvent.
void TScrollingControl::ScrollWindow(int DX, int DY, const TRect& R) { viewport()->scroll(DX, DY, R.ToQRect()); }

// Bypasses the scroll area's own handler, which would scroll on the arrow and page keys.
void TScrollingControl::keyPressEvent(QKeyEvent* e) { QWidget::keyPressEvent(e); }

bool TScrollingControl::HandleEvent(QEvent* e)
{
    // The outer widget's resize is dropped because the viewport's is the one reported, including
    // when a bar appears and only the client shrinks.
    if (e->type() == QEvent::Resize) return false;
    return TControl::HandleEvent(e);
}

bool TScrollingControl::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Resize:
        // The base method is named explicitly because this class's HandleEvent returns false for a
        // resize.
        qv::Guarded(this, [&] { TControl::HandleEvent(e); });
        return QAbstractScrollArea::viewportEvent(e);
    case QEvent::Paint:
        qv::Guarded(this, [&] {
            PaintThrough(viewport(), static_cast<QPaintEvent*>(e)->region(), this, FPaintCanvas, [this] { Paint(); });
        });
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // The client's mouse, in its own coordinates; taken here, so that it
        // does not reach the control a second time through its parent.
        bool handled = false;
        qv::Guarded(this, [&] { handled = HandleEvent(e); });
        if (!handled) QAbstractScrollArea::viewportEvent(e);
        // Comes last because the default mouse handlers may ignore the event, which would let it
        // travel on to the parent.
        e->accept();
        return true;
    }
    default: return QAbstractScrollArea::viewportEvent(e);
    }
}

namespace qv {

TScrollCode ScrollCodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    // Also takes SliderMove, which Qt triggers on release when the slider's position differs from
    // the value; this is how a finished drag reaches SetScrollPos.
    default: return scPosition;
    }
}

bool ScrollBarShown(TScrollStyle Style, TScrollBarKind Kind, bool Wanted)
{
    if (!Wanted) return false;
    // Both the style and the wish must agree: ssVertical hides the horizontal bar even when it is
    // wanted.
    return Style == ssBoth || (Kind == sbHorizontal ? Style == ssHorizontal : Style == ssVertical);
}

}  // namespace qv
