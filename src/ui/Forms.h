// Forms, frames, the application and the screen.
//
// A form is a top-level QWidget (never a QDialog, whose own Enter and Esc
// rules would clash with the dialog keys below). ShowModal runs a local
// event loop until ModalResult becomes non-zero; closing goes through
// CloseQuery and DoClose with the close actions.
//
// Keys reach our code in this order (one dispatcher, see TApplication):
//   0. the shortcuts of the form's actions (IsShortCut);
//   1. dialog keys (Tab, arrows, Enter, Esc) unless the focused control
//      wants them (DlgCode): the form's DialogKey moves the focus, or offers
//      the key to its controls (default and cancel buttons);
//   2. the form's KeyDown when KeyPreview is set, then the control's
//      KeyDown; Key = 0 keeps the key from the control's own handling;
//   3. KeyPress of the form (KeyPreview), then of the control, for each
//      character, also for text from an input method; a character set to 0
//      is dropped, another one replaces it.
#pragma once

#include "Controls.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

class QEventLoop;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TFormStateItem : uint8_t { fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16 };
using TFormState = uint8_t;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// What a form's window is made with: the platform's creation parameters in
// Qt's terms. WindowFlags come from BorderStyle, BorderIcons and FormStyle
// (a modal form is a dialog window); a form shown without activating leaves
// the activation where it was (a balloon, a tool window).
struct TCreateParams {
    Qt::WindowFlags WindowFlags;
    bool ShowWithoutActivating = false;
};
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public QWidget, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // ---- showing and closing
    void SetVisible(bool v) override;
    // Shows the form modally and answers its modal result. Raises
    // EInvalidOperation for a form that is visible or disabled.
    virtual TModalResult ShowModal();
    // A modal form ends its ShowModal with mrCancel; another asks
    // CloseQuery, then DoClose, and acts on the close action. Closing the
    // main form ends the application.
    void Close();
    // Frees the form once the event loop is back (close action caFree).
    void Release();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v);
    TFormState GetFormState() const { return FFormState; }
    bool IsShownModal() const { return FFormState & fsModal; }

    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition v) { FPosition = v; }
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    // A dialog or single border (bsDialog, bsSingle, bsToolWindow) gives a
    // window of fixed size: the user cannot resize it, the program can
    // (SetBounds). Back to a sizeable border, the window's own minimum and
    // maximum sizes hold again.
    void SetBorderStyle(TFormBorderStyle v);
    bool HasFixedSize() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons v);
    // Virtual: a descendant may keep a state of its own (the framework's
    // limited maximise).
    virtual TWindowState GetWindowState() const;
    virtual void SetWindowState(TWindowState v);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v) { FKeyPreview = v; }
    // The control with the focus on this form (or to get it when shown).
    TControl* GetActiveControl() const;
    void SetActiveControl(TControl* c);
    bool GetActive() const;

    // ---- events
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    virtual bool CloseQuery();
    // The form's own dialog keys: Tab moves the focus among tab stops, the
    // arrows among the active control's siblings; the rest goes to the
    // controls.
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    // Called from the application's idle hook while the form is visible:
    // every control on the form updates its action.
    virtual void UpdateActions();
    // A key with its shift keys, before the dialog keys: the first action
    // of the form's action lists (and of its frames' lists) with that
    // shortcut runs; true when it ran.
    virtual bool IsShortCut(const QKeySequence& Key);

    bool HandleEvent(QEvent* e) override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

protected:
    // A descendant changes the window's parameters here (tool window, stays
    // on top, shown without activating); applied at each show.
    virtual void CreateParams(TCreateParams& Params);
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoClose(TCloseAction& Action);

private:
    friend class TApplication;
    void ApplyWindowFlags();
    void ApplySizeLimits();
    void ShowFocusMarks();
    void ApplyPosition();
    void FocusFirst();
    void CloseModal();

    TPosition FPosition = poDesigned;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    bool FKeyPreview = false;
    TModalResult FModalResult = mrNone;
    TFormState FFormState = fsCreating;
    QPointer<QWidget> FActiveControl;
    QEventLoop* FModalLoop = nullptr;
    QPointer<QWidget> FModalOwner;  // the window that was active when ShowModal began
    bool FPositioned = false;
    bool FReleasePosted = false;
    // The minimum and maximum sizes the window had before its size was
    // fixed, put back when its border becomes sizeable.
    bool FSizeFixed = false;
    QSize FOwnMinimumSize;
    QSize FOwnMaximumSize;
};

// A frame: a child window of controls, placed on a form or another frame.
class TFrame : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TFrame(TComponent* AOwner, TControl* AParent = nullptr);
};

// A container that scrolls its controls: they stand on an inner client
// widget as large as the viewport, or as far as the controls reach.
// Aligned controls share the client; the rest set the scroll range.
class TScrollBox : public QScrollArea, public TControl {
    Q_OBJECT
public:
    explicit TScrollBox(TComponent* AOwner, TControl* AParent = nullptr);
    QWidget* ClientWidget() const override { return FClient; }
    // Anchored controls follow the part in sight, never the scroll range.
    QSize AnchorSize() const override { return viewport()->size(); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // bsNone or bsSingle (the default).
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    QScrollBar* VertScrollBar() const { return verticalScrollBar(); }
    QScrollBar* HorzScrollBar() const { return horizontalScrollBar(); }

protected:
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void UpdateClient();
    QWidget* FClient;
    TFormBorderStyle FBorderStyle = bsSingle;
    bool FUpdating = false;
};

// ---- screen

struct TMonitor {
    int MonitorNum = 0;
    TRect BoundsRect;
    TRect WorkareaRect;
    bool Primary = false;
};

// Where the monitors come from; tests install their own.
class IScreenInfo {
public:
    virtual ~IScreenInfo() = default;
    virtual std::vector<TMonitor> Monitors() = 0;
};

namespace qv {
// The monitors of Qt's screens (primary first).
class QtScreenInfo : public IScreenInfo {
public:
    std::vector<TMonitor> Monitors() override;
};
// nullptr restores Qt's screens. The caller keeps the object alive.
void SetScreenInfo(IScreenInfo* info);
}  // namespace qv

// Cursor numbers: the platform's stock cursors are negative, 0 the default;
// positive numbers are the program's own (SetCursorShape).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

class TScreen : public TObject {
public:
    // Fired with the screen as sender when the active form, or the control
    // with the focus, changes (the form's first).
    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

    // Live forms; a form moves to the front when it is activated.
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TForm* Forms(int Index) const;
    TForm* GetActiveForm() const;
    TControl* GetActiveControl() const;

    TCursor GetCursor() const { return FCursor; }
    // crDefault takes the application's override cursor away.
    void SetCursor(TCursor v);
    // The cursor stack: push sets a cursor and keeps the one before; pop
    // brings it back (a pop of an empty stack does nothing).
    void PushCursor(TCursor v);
    void PopCursor();
    void SetCursorShape(TCursor index, const QCursor& shape);

    int MonitorCount() const;
    TMonitor Monitors(int Index) const;
    // The monitor holding the point, else the nearest one.
    TMonitor MonitorFromPoint(const TPoint& p) const;
    // The monitor with the largest share of the rectangle, else the nearest.
    TMonitor MonitorFromRect(const TRect& r) const;
    // The work area and size of the primary monitor; the whole desktop.
    TRect GetWorkAreaRect() const;
    int GetWidth() const;
    int GetHeight() const;
    TRect GetDesktopRect() const;

    // Used by forms.
    void AddForm(TForm* f);
    void RemoveForm(TForm* f);
    void FormActivated(TForm* f);
    // The focus or the active window moved: the change events.
    void FocusMoved();

private:
    std::vector<TForm*> FForms;
    TForm* FLastActiveForm = nullptr;
    TControl* FLastActiveControl = nullptr;
    TCursor FCursor = crDefault;
    std::vector<TCursor> FCursorStack;
    std::vector<std::pair<TCursor, QCursor>> FShapes;
};

// ---- application

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public QObject, public TComponent {
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;
    QObject* AsQObject() override { return this; }

    TForm* GetMainForm() const { return FMainForm; }
    void SetMainForm(TForm* f) { FMainForm = f; }
    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    T* CreateForm()
    {
        T* f = qv::Create<T>(this);
        if (!FMainForm) FMainForm = f;
        return f;
    }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString& v) { FTitle = v; }

    // Shows the main form and runs the event loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles the events waiting, and returns.
    void ProcessMessages();
    void Minimize();
    void Restore();

    // The current exception (called inside a catch): EAbort is silent, the
    // rest goes to OnException or ShowException.
    void HandleException(QObject* Sender);
    virtual void ShowException(const Exception& E);
    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    // The application became active (one of its windows took the
    // activation) or inactive (another application's did).
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Runs the idle step now (UpdateActions of the visible forms, OnIdle).
    void DoIdle();

    // Keys seen pressed and not yet released (virtual key codes). There is
    // no asynchronous key state to ask, so this is what the events told.
    bool IsKeyDown(uint16_t Key) const { return FKeysDown.count(Key) != 0; }
    // Drops the key's repeats until its release, or until a fresh press
    // shows that the release was lost: a key held from an earlier window
    // never reaches the next one, and a dead key can never hang anything.
    void SwallowKeyUntilReleased(uint16_t Key);

    // Used by forms.
    void ModalStarted(TForm* f);
    void ModalFinished(TForm* f);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool DispatchKey(QWidget* target, QKeyEvent* e);
    bool DispatchKeyUp(QWidget* target, QKeyEvent* e);
    bool DispatchInputMethod(QWidget* target, class QInputMethodEvent* e);
    static QString FilterChars(TForm* form, TControl* ctl, bool preview, const QString& text);
    void Resend(QWidget* target, QEvent* copy);

    TForm* FMainForm = nullptr;
    QString FTitle;
    bool FTerminated = false;
    bool FRunning = false;
    bool FInIdle = false;
    bool FActive = false;
    std::vector<TForm*> FModalForms;
    QEvent* FResent = nullptr;
    std::set<uint16_t> FKeysDown;
    std::set<uint16_t> FSwallowed;
    bool TrackKey(QEvent::Type t, const class QKeyEvent* e);
};

// The application and screen objects, made on first use.
TApplication* Application();
TScreen* Screen();

namespace qv {
// Makes the application and screen objects (once) and hooks them to Qt's
// event loop. Needs a QApplication.
void InitApplication();
// Frees the forms, the application and the screen.
void DoneApplication();
}  // namespace qv
