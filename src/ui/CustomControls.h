// The bases of controls that paint themselves: the custom control (Paint
// on a canvas) and the scrolling one, whose scroll bars the control drives
// itself, as a grid does: it sets their range, page and position and
// answers their scroll events.
#pragma once

#include "Controls.h"
#include "Forms.h"

#include <QAbstractScrollArea>
#include <memory>

class QScrollBar;

// Paint draws on Canvas(); the canvas starts each paint with the control's
// font and its colour as the brush, and its clip rectangle is the area to
// repaint. Outside Paint the canvas has no painter: it measures text only.
class TCustomControl : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TCustomControl(TComponent* AOwner, TControl* AParent = nullptr);
    ~TCustomControl() override;
    TCanvas& Canvas();
    void Invalidate() { update(); }
    void InvalidateRect(const TRect& R) { update(R.ToQRect()); }

protected:
    // Draws the control; the background has been filled with its colour.
    virtual void Paint() {}
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas* FPaintCanvas = nullptr;
    std::unique_ptr<TCanvas> FIdleCanvas;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// Pos: where the bar would go; the handler may change it.
using TScrollEvent = std::function<void(TObject* Sender, TScrollBarKind Kind, TScrollCode Code, int& Pos)>;

// A custom control with scroll bars on QAbstractScrollArea. The client area
// is the viewport: Paint draws it, mouse events come in its coordinates, and
// the client width and height are its size. The bars move only when the
// control sets their position; a bar the user works (arrows, page, thumb,
// wheel) asks Scroll first, with the position it would take.
class TScrollingControl : public QAbstractScrollArea, public TControl {
    Q_OBJECT
public:
    explicit TScrollingControl(TComponent* AOwner, TControl* AParent = nullptr);
    ~TScrollingControl() override;
    QWidget* ClientWidget() const override { return viewport(); }
    TCanvas& Canvas();
    void Invalidate() { viewport()->update(); }
    void InvalidateRect(const TRect& R) { viewport()->update(R.ToQRect()); }
    // Moves the pixels of the client area R by (DX, DY); what is uncovered
    // is repainted.
    void ScrollWindow(int DX, int DY, const TRect& R);

    // The bars that may be shown (ssBoth by default).
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    // A bar is shown when the control wants it and ScrollBars allows it.
    bool GetScrollBarVisible(TScrollBarKind Kind) const;
    void SetScrollBarVisible(TScrollBarKind Kind, bool v);
    // Page: the size of the visible part, in the range's units.
    void SetScrollRange(TScrollBarKind Kind, int Min, int Max, int Page);
    int GetScrollPos(TScrollBarKind Kind) const;
    // Kept within the range. While the user drags the thumb it stays under
    // the mouse; the position set at the release holds.
    void SetScrollPos(TScrollBarKind Kind, int Pos);
    QScrollBar* ScrollBar(TScrollBarKind Kind) const;
    // bsSingle (the default) draws a sunken frame; bsNone none.
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);

    // The client's size is the viewport's: the control's own resize leaves
    // aligning and OnResize to the viewport's, which also comes when a bar
    // shows or goes.
    bool HandleEvent(QEvent* e) override;

    TScrollEvent OnScroll;

protected:
    virtual void Paint() {}
    // A bar the user worked: OnScroll, then the bar goes to Pos. A grid
    // overrides it to move its view (and the bar) its own way.
    virtual void Scroll(TScrollBarKind Kind, TScrollCode Code, int Pos);
    bool viewportEvent(QEvent* e) override;
    // The control repaints what it scrolled itself.
    void scrollContentsBy(int, int) override {}
    // Keys are the control's: they do not work the bars.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ConnectBar(TScrollBarKind Kind);
    void UpdateBar(TScrollBarKind Kind);
    TScrollStyle FScrollBars = ssBoth;
    bool FWanted[2] = {false, false};
    TFormBorderStyle FBorderStyle = bsSingle;
    TCanvas* FPaintCanvas = nullptr;
    std::unique_ptr<TCanvas> FIdleCanvas;
};

namespace qv {

// The platform's scroll code of a Qt slider action (QAbstractSlider::SliderAction);
// scPosition for a move (a thumb released, a wheel turned).
TScrollCode ScrollCodeOfAction(int action);
// Whether a bar shows: wanted by the control and allowed by the style.
bool ScrollBarShown(TScrollStyle Style, TScrollBarKind Kind, bool Wanted);

}  // namespace qv
