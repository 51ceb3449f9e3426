// The application's hints in a window of the program's own class, with the
// platform's timing: the hint of the control under the mouse shows after
// Pause (ShortPause when another hint has just been up) and goes after
// HidePause, when the mouse leaves the control, or at a click, a key or the
// wheel. Until a program installs its hint window class, Qt's tool tips
// show the hints.
//
// The timing reads qv::Clock(): a timer checks it while a hint is due or
// shown, and tests move a fake clock and call qv::CheckHint().
#pragma once

#include "Controls.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

// A top-level window that shows one hint and never takes the activation.
class THintWindow : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit THintWindow(TComponent* AOwner = nullptr);
    ~THintWindow() override;

    // The size the hint needs, as a rectangle at (0, 0); MaxWidth is the
    // width the platform allows (the screen's).
    virtual TRect CalcHintRect(int MaxWidth, const QString& AHint);
    // Shows the hint in the screen rectangle Rect.
    virtual void ActivateHint(const TRect& Rect, const QString& AHint);
    // Hides the hint.
    virtual void ReleaseHandle();
    TCanvas& Canvas();

protected:
    // Paints the hint: the hint colour and the caption.
    virtual void Paint();
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas* FPaintCanvas = nullptr;
    std::unique_ptr<TCanvas> FIdleCanvas;
};

using THintWindowClass = std::function<THintWindow*()>;

// The application's hint settings (the platform keeps them on its
// application object).
struct THintSettings {
    TColor Color = clInfoBk;
    int Pause = 500;
    int ShortPause = 50;
    int HidePause = 2500;
    bool ShowHint = true;
};

namespace qv {

THintSettings& HintSettings();
// Makes every later hint show in a window of this class (a fresh one);
// nullptr gives the hints back to Qt's tool tips and frees the window.
// Nothing happens in a process without a QApplication.
void SetHintWindowClass(THintWindowClass make);
// The hint window in use (nullptr before the first hint).
THintWindow* HintWindow();
// Whether a hint is up now.
bool HintShown();
// Shows or hides the hint by the clock: the timer's step.
void CheckHint();
// Hides the hint; the next one needs the mouse on another control.
void CancelHint();
// The text of the hint the control shows: its own while it has one and
// shows hints, else none.
QString HintOf(TControl* control);

}  // namespace qv
