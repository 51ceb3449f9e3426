/*
 * Runs the windows of a program on Qt: forms, frames, scroll boxes, the screen's list of forms and
 * monitors, and the application with its event loop. Window events reach a form through
 * HandleEvent, which updates its state and fires its events. Keys are caught earlier, by the
 * application's event filter, and pass shortcuts, dialog keys and key handlers before the widget
 * sees what is left. ShowModal runs a nested loop that a modal result, Terminate or the form's
 * destruction ends. Forms enter the screen's list when constructed and must leave it before they
 * die; DoneApplication frees forms, application and screen in that order.
 */
#include "Forms.h"

#include "ActnList.h"
#include "GuardedConnect.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace {

// Application() and Screen() make these on first use. Code that may run during shutdown tests the
// pointers instead, since calling the functions could create a new object.
TApplication* g_app = nullptr;
TScreen* g_screen = nullptr;
// Borrowed, not owned; null means that Qt is asked.
IScreenInfo* g_screenInfo = nullptr;

// Distance from a point to a rectangle (0 inside).
int64_t DistanceSq(const TRect& r, const TPoint& p)
{
    // Right and Bottom lie outside the rectangle: with Right = 100, X = 99 gives 0 and X = 100
    // gives 1. The squares are formed in 64 bits so that they do not overflow.
    const int64_t dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
    const int64_t dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
    return dx * dx + dy * dy;
}

TPoint CentreIn(const TRect& area, int w, int h)
{
    // Something larger than the area sticks out on both sides: a width of 1200 in 1000 starts 100
    // left of the area.
    return {area.Left + (area.Width() - w) / 2, area.Top + (area.Height() - h) / 2};
}

// Which keys are dialog keys, and what a control must want to keep them.
uint32_t DialogKeyMask(uint16_t key)
{
    // Any one of the returned bits in the control's DlgCode keeps the key from the form; 0 means
    // that the key is no dialog key.
    switch (key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN: return DLGC_WANTALLKEYS | DLGC_WANTRETURN;
    case VK_ESCAPE: return DLGC_WANTALLKEYS;
    default: return 0;
    }
}

// The Qt key that goes with a character that replaced another one.
int QtKeyOfText(const QString& s)
{
    // Ordinary characters and longer texts get no key of their own, so the widget goes by the text
    // alone. Only these four control characters need their key for the widget to act on them.
    if (s.size() != 1) return Qt::Key_unknown;
    switch (s[0].unicode()) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
    }
}

// SetCursor comes here only for a number without a registered shape; an unknown one gives the
// arrow.
QCursor StockCursor(TCursor c)
{
    switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

// ======================================================================
// TForm

TForm::TForm(TComponent* AOwner) : QWidget(nullptr, Qt::Window), TControl(AOwner, this)
{
    FVisible = false;
    ShowFocusMarks();
    Screen()->AddForm(this);
}

TForm::~TForm()
{
    // Ends the loop of a form that is destroyed while modal. ShowModal then finds its QPointer
    // null and returns without touching the form.
    if (FModalLoop) FModalLoop->exit();
    if (g_screen) g_screen->RemoveForm(this);
    if (g_app && g_app->GetMainForm() == this) g_app->SetMainForm(nullptr);
}

void TForm::AfterConstruction()
{
    TControl::AfterConstruction();
    // Cleared before OnCreate, so that the handler meets a form that no longer counts as being
    // created.
    FFormState &= static_cast<TFormState>(~fsCreating);
    DoCreate();
}

void TForm::BeforeDestruction()
{
    // Off the list before OnDestroy, so that a handler walking the screen's forms does not meet
    // this one. The destructor removes it again, which then finds nothing.
    if (g_screen) g_screen->RemoveForm(this);
    DoDestroy();
    TControl::BeforeDestruction();
}

void TForm::DoCreate() { qv::Fire(OnCreate, this); }

void TForm::DoDestroy() { qv::Fire(OnDestroy, this); }

void TForm::DoShow() { qv::Fire(OnShow, this); }

void TForm::DoHide() { qv::Fire(OnHide, this); }

void TForm::Activate() { qv::Fire(OnActivate, this); }

void TForm::Deactivate() { qv::Fire(OnDeactivate, this); }

void TForm::DoClose(TCloseAction& Action) { qv::Fire(OnClose, this, Action); }

bool TForm::CloseQuery()
{
    // Without a handler the form may close.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::SetVisible(bool v)
{
    // FVisible is what was asked for and isVisible() what Qt shows; there is nothing to do only
    // when both agree with v.
    if (v == FVisible && isVisible() == v) return;
    FVisible = v;
    if (!v) {
        QWidget::hide();
        return;
    }
    // The flags come before the position and the show, because changing them on a shown window
    // makes Qt hide it.
    ApplyWindowFlags();
    if (!FPositioned) {
        // Only the first show places the form; later ones leave it where the user moved it.
        FPositioned = true;
        ApplyPosition();
    }
    // A modal form stands over the window it was opened from, so that the
    // window manager keeps it in front and gives the activation back.
    if (IsShownModal() && FModalOwner && FModalOwner->window() != this)
        if (QWindow* owner = FModalOwner->window()->windowHandle()) {
            // Makes the native window now, so that windowHandle() exists and the transient parent
            // is set before the window appears.
            create();
            if (QWindow* own = windowHandle()) own->setTransientParent(owner);
        }
    switch (FWindowState) {
    case wsMinimized: QWidget::showMinimized(); break;
    case wsMaximized: QWidget::showMaximized(); break;
    default: QWidget::show(); break;
    }
    if (!testAttribute(Qt::WA_ShowWithoutActivating)) activateWindow();
}

void TForm::CreateParams(TCreateParams&) {}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags f = Qt::Window;
    const bool tool = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    const bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    // A tool window stays one even when shown modally.
    if (tool)
        f = Qt::Tool;
    else if (IsShownModal())
        f = Qt::Dialog;
    if (FBorderStyle == bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off Qt's default title bar buttons, so only those added below
        // appear.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((FBorderIcons & biMinimize) && FBorderStyle != bsDialog && !tool) f |= Qt::WindowMinimizeButtonHint;
        if ((FBorderIcons & biMaximize) && sizeable && !tool) f |= Qt::WindowMaximizeButtonHint;
        if (FBorderIcons & biHelp) f |= Qt::WindowContextHelpButtonHint;
    }
    if (FFormStyle == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    TCreateParams params{f, false};
    // Called last, so that a descendant sees the finished flags and its changes win.
    CreateParams(params);
    setAttribute(Qt::WA_ShowWithoutActivating, params.ShowWithoutActivating);
    // setWindowFlags hides a visible window, hence the show afterwards. Equal flags are not set
    // again, which spares the window from vanishing and coming back.
    const bool wasVisible = isVisible();
    if (windowFlags() != params.WindowFlags) setWindowFlags(params.WindowFlags);
    if (wasVisible && !isVisible()) QWidget::show();
}

void TForm::SetBorderStyle(TFormBorderStyle v)
{
    FBorderStyle = v;
    ApplySizeLimits();
    // A form not shown yet needs nothing here: SetVisible applies the flags before the first show.
    if (FPositioned) ApplyWindowFlags();
}

bool TForm::HasFixedSize() const
{
    return FBorderStyle == bsDialog || FBorderStyle == bsSingle || FBorderStyle == bsToolWindow;
}

void TForm::ApplySizeLimits()
{
    // Equal minimum and maximum sizes: the window manager offers no
    // resizing and no maximise.
    if (HasFixedSize()) {
        // Saved only on the way into a fixed style. Going from bsDialog to bsSingle would
        // otherwise store the fixed size as the form's own limits, and a later bsSizeable could
        // not be resized.
        if (!FSizeFixed) {
            FOwnMinimumSize = minimumSize();
            FOwnMaximumSize = maximumSize();
            FSizeFixed = true;
        }
        setFixedSize(size());
    } else if (FSizeFixed) {
        FSizeFixed = false;
        setMinimumSize(FOwnMinimumSize);
        setMaximumSize(FOwnMaximumSize);
    }
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The fixed limits would hold the form at its old size: one fixed at 300 by 200 could not
    // become 400 by 300. They are lifted for the change and then set to the new size.
    if (FSizeFixed) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FSizeFixed) setFixedSize(size());
}

void TForm::SetBorderIcons(TBorderIcons v)
{
    FBorderIcons = v;
    if (FPositioned) ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle v)
{
    FFormStyle = v;
    if (FPositioned) ApplyWindowFlags();
}

TWindowState TForm::GetWindowState() const
{
    // A hidden form answers with the state it will be shown in. For a shown one Qt is asked,
    // minimised first, because a window can carry both states at once.
    if (!isVisible()) return FWindowState;
    const Qt::WindowStates s = windowState();
    return (s & Qt::WindowMinimized) ? wsMinimized : ((s & Qt::WindowMaximized) ? wsMaximized : wsNormal);
}

void TForm::SetWindowState(TWindowState v)
{
    // Kept for a hidden form too; SetVisible shows it in this state.
    FWindowState = v;
    if (!isVisible()) return;
    switch (v) {
    case wsMinimized: setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case wsMaximized: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
}

void TForm::ApplyPosition()
{
    TForm* over = nullptr;
    switch (FPosition) {
    case poScreenCenter: {
        const TPoint p = CentreIn(Screen()->GetWorkAreaRect(), width(), height());
        move(p.X, p.Y);
        return;
    }
    case poDesktopCenter: {
        const TPoint p = CentreIn(Screen()->GetDesktopRect(), width(), height());
        move(p.X, p.Y);
        return;
    }
    // An owner that is no form leaves this null, and the main form is tried next. If the form
    // found is hidden or is this one, the work area of the first monitor is used.
    case poOwnerFormCenter: over = dynamic_cast<TForm*>(GetOwner()); [[fallthrough]];
    case poMainFormCenter:
        if (!over && g_app) over = g_app->GetMainForm();
        if (over && over != this && over->isVisible()) {
            const TPoint p = CentreIn(TRect::FromQRect(over->frameGeometry()), width(), height());
            move(p.X, p.Y);
        } else {
            const TPoint p = CentreIn(Screen()->GetWorkAreaRect(), width(), height());
            move(p.X, p.Y);
        }
        return;
    default: return;
    }
}

TControl* TForm::GetActiveControl() const
{
    // A form remembers its focus widget while it is inactive too. The form itself does not count
    // as its own active control, so in that case the stored choice answers.
    if (QWidget* w = focusWidget()) {
        TControl* c = FindControl(w);
        if (c && c != static_cast<const TControl*>(this)) return c;
    }
    return FActiveControl ? FindControl(FActiveControl.data()) : nullptr;
}

void TForm::SetActiveControl(TControl* c)
{
    FActiveControl = c ? c->Widget() : nullptr;
    // On a hidden form the choice is only stored; FocusFirst applies it at the show.
    if (!c || !isVisible()) return;
    if (!c->CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window"_qs);
    c->Widget()->setFocus(Qt::OtherFocusReason);
}

bool TForm::GetActive() const { return isActiveWindow(); }

void TForm::FocusFirst()
{
    // The stored control may have been freed, disabled or hidden since it was chosen; then the
    // search for the next control decides.
    if (TControl* c = FActiveControl ? FindControl(FActiveControl.data()) : nullptr; c && c->CanFocus()) {
        FActiveControl->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TControl* c = FindNextControl(nullptr, true, true)) c->Widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::SetModalResult(TModalResult v)
{
    FModalResult = v;
    // This only ends the loop. CloseModal still asks the form's handlers, and they may put the
    // result back to mrNone.
    if (v != mrNone && FModalLoop) FModalLoop->exit();
}

TModalResult TForm::ShowModal()
{
    if (isVisible() || !isEnabled() || IsShownModal())
        throw EInvalidOperation(u"Cannot make a visible window modal"_qs);
    // Handlers run by the loop may free the form; after the loop no member may be touched unless
    // this pointer still holds.
    QPointer<TForm> self(this);
    TApplication* app = Application();
    // The window active now gets the activation back at the end; it (or
    // else the owner form, else the main form) is the transient parent.
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    FModalOwner = wasActive;
    if (!FModalOwner) {
        TForm* owner = dynamic_cast<TForm*>(GetOwner());
        if (!owner || !owner->isVisible()) owner = app->GetMainForm();
        if (owner && owner->isVisible()) FModalOwner = owner;
    }
    // All modal state is in place before SetVisible, because the window flags and the transient
    // parent depend on it and OnShow may already set a result. In that case the loop below is not
    // entered at all, since an exit before exec would be lost.
    FFormState |= fsModal;
    app->ModalStarted(this);
    setWindowModality(Qt::ApplicationModal);
    FModalResult = mrNone;
    QEventLoop loop;
    FModalLoop = &loop;
    SetVisible(true);
    // Goes round again when CloseModal refuses: the result is mrNone once more and the form stays
    // open.
    do {
        // A loop that cannot run (Qt is quitting) ends the form as the
        // end of the application does.
        bool refused = false;
        if (FModalResult == mrNone && !app->Terminated()) refused = loop.exec(QEventLoop::DialogExec) < 0;
        if (!self) return mrCancel;  // freed while shown
        // At the end of the application the form is not asked: CloseQuery and OnClose do not run
        // and the result is mrCancel.
        if (app->Terminated() || refused)
            FModalResult = mrCancel;
        else if (FModalResult != mrNone)
            CloseModal();
    } while (FModalResult == mrNone);
    // The loop is a local of this method, so the pointer to it must not outlive the call.
    FModalLoop = nullptr;
    SetVisible(false);
    if (QWindow* own = windowHandle()) own->setTransientParent(nullptr);
    FModalOwner = nullptr;
    setWindowModality(Qt::NonModal);
    FFormState &= static_cast<TFormState>(~fsModal);
    app->ModalFinished(this);
    // Without a window manager nobody else gives the activation back.
    if (wasActive && wasActive->isVisible() && QApplication::activeWindow() != wasActive) wasActive->activateWindow();
    return FModalResult;
}

void TForm::CloseModal()
{
    try {
        // Starts as caNone, so a refusal by CloseQuery ends like an OnClose that answers caNone:
        // the form stays. Otherwise the handler gets caHide as its default.
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        // With any other action the result stands and ShowModal hides the form. caFree only posts
        // the release, so ShowModal can still finish its work on the form and return the result.
        if (action == caNone)
            FModalResult = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        // A handler that throws keeps the form open, as a refusal does, and the error is reported.
        FModalResult = mrNone;
        qv::HandleComponentException(this);
    }
}

void TForm::Close()
{
    // CloseQuery and OnClose are not called here, as CloseModal asks them once the loop has ended;
    // calling them here too would ask twice.
    if (IsShownModal()) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the application whatever the action is, unless it is caNone.
    if (g_app && g_app->GetMainForm() == this) {
        g_app->Terminate();
        return;
    }
    switch (action) {
    case caHide: SetVisible(false); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
    }
}

void TForm::Release()
{
    // The freeing is queued, so that the handler that called Release can return before the form
    // dies. Further calls change nothing, or the form would be freed twice.
    if (FReleasePosted) return;
    FReleasePosted = true;
    QMetaObject::invokeMethod(
        this, [this] { qv::Guarded(this, [this] { Free(); }); }, Qt::QueuedConnection);
}

namespace {

// Every control on the container, depth first, parents before children.
void AllControls(const TControl* parent, std::vector<QPointer<QWidget>>& out)
{
    for (TControl* c : parent->Controls()) {
        out.emplace_back(c->Widget());
        AllControls(c, out);
    }
}

}  // namespace

void TForm::UpdateActions()
{
    // Only controls linked to an action have anything to update; the idle
    // step must not walk every control of a large form.
    std::vector<QPointer<QWidget>> controls;
    // The widgets are gathered before any action runs, so an update that links or unlinks controls
    // does not disturb this walk.
    for (TControl* c : qv::ActionLinkedControls())
        if (GetParentForm(c) == this) controls.emplace_back(c->Widget());
    // An update may free controls: each is looked at only while it lives.
    for (const QPointer<QWidget>& w : controls)
        if (TControl* c = dynamic_cast<TControl*>(w.data()); c && !c->IsDestroying()) c->InitiateAction();
}

bool TForm::IsShortCut(const QKeySequence& Key)
{
    // Most keys are nobody's shortcut: no walk of the controls for them.
    if (!qv::IsActionShortCut(Key)) return false;
    // An action list on a frame is owned by the frame, so searching the form's own components
    // alone would miss it. The form comes first, and its lists are asked before those of the
    // frames.
    std::vector<TComponent*> owners{this};
    std::vector<QPointer<QWidget>> controls;
    AllControls(this, controls);
    for (const QPointer<QWidget>& w : controls)
        if (auto* frame = dynamic_cast<TFrame*>(w.data())) owners.push_back(frame);
    std::vector<TActionList*> lists;
    for (TComponent* o : owners)
        for (int i = 0; i < o->ComponentCount(); ++i)
            if (auto* l = dynamic_cast<TActionList*>(o->Components(i))) lists.push_back(l);
    // The search ends at the first list that takes the key, so a shortcut used in two lists runs
    // once.
    for (TActionList* l : lists)
        if (l->IsShortCut(Key)) return true;
    return false;
}

bool TForm::DialogKey(uint16_t Key, TShiftState Shift)
{
    if (!(Shift & ssAlt)) {
        switch (Key) {
        case VK_TAB:
            // Ctrl+Tab is left to the inherited handling; Shift+Tab goes backwards.
            if (Shift & ssCtrl) break;
            SelectNext(GetActiveControl(), !(Shift & ssShift), true);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (TControl* ac = GetActiveControl()) {
                // Arrows move among the siblings within the active control's parent, not through
                // the whole form. Right and Down go forwards. The key counts as used even when
                // nothing moves.
                if (TControl* p = ac->GetParent()) p->SelectNext(ac, Key == VK_RIGHT || Key == VK_DOWN, false);
                return true;
            }
            break;
        default: break;
        }
    }
    return TControl::DialogKey(Key, Shift);
}

void TForm::ShowFocusMarks()
{
    // The control with the focus always shows it, as in the platform's
    // dialogs, not only after a Tab: the styles draw their focus marks
    // while this is set. Qt clears it when the window hides or loses the
    // activation.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

bool TForm::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        ShowFocusMarks();
        // Spontaneous events come from the window system, for example when the user minimises or
        // restores the window; they are no showing by the program and fire no OnShow.
        if (!e->spontaneous()) {
            FFormState |= fsVisible;
            DoShow();
            // After OnShow, so that a handler can still choose the active control or disable one.
            FocusFirst();
        }
        break;
    case QEvent::Hide:
        if (!e->spontaneous()) {
            FFormState &= static_cast<TFormState>(~fsVisible);
            DoHide();
        }
        break;
    case QEvent::Close:
        // Every close, the window manager's too, takes the platform's way.
        static_cast<QCloseEvent*>(e)->ignore();
        // The ignored event keeps Qt from hiding the window itself; Close decides, and may leave
        // it open, hide it or free it.
        Close();
        return true;
    case QEvent::WindowActivate:
        ShowFocusMarks();
        FFormState |= fsActivated;
        // Before OnActivate, so that the handler finds this form at the front of the screen's
        // list.
        Screen()->FormActivated(this);
        Activate();
        break;
    case QEvent::WindowDeactivate: Deactivate(); break;
    case QEvent::WindowStateChange:
        // Remembered, so that a form the user maximised comes back maximised after it was hidden.
        if (isVisible()) FWindowState = GetWindowState();
        break;
    default: break;
    }
    return TControl::HandleEvent(e);
}

// ======================================================================
// TFrame

TFrame::TFrame(TComponent* AOwner, TControl* AParent)
    : QWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

// ---- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner, TControl* AParent)
    : QScrollArea(AParent ? AParent->ClientWidget() : nullptr), TControl(AOwner, this), FClient(new QWidget)
{
    setFocusPolicy(Qt::NoFocus);
    // UpdateClient sizes the client, not Qt. setWidget hands FClient to the scroll area, which
    // deletes it.
    setWidgetResizable(false);
    setWidget(FClient);
    FClient->installEventFilter(this);
}

void TScrollBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const QSize old = size();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // A hidden box hears of its new size only when shown: lay the viewport
    // out now, so that anchored controls follow the part in sight at once.
    if (size() != old && !isVisible()) {
        // Given straight to QScrollArea, so that the viewport has its new size before UpdateClient
        // reads it.
        QResizeEvent e(size(), old);
        QScrollArea::event(&e);
        UpdateClient();
    }
}

void TScrollBox::SetBorderStyle(TFormBorderStyle v)
{
    FBorderStyle = v == bsNone ? bsNone : bsSingle;
    setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// The client is the viewport's size, or larger to reach the controls that
// are not aligned; then the aligned ones take their places.
void TScrollBox::UpdateClient()
{
    // Resizing the client and aligning its controls sends Move and Resize events that come back
    // through eventFilter; the flag stops that recursion.
    if (FUpdating || IsDestroying()) return;
    const QScopedValueRollback guard(FUpdating, true);
    QSize size = viewport()->size();
    for (TControl* c : Controls()) {
        // Aligned controls are left out: they follow the client's size, and counting them would
        // keep it from shrinking again.
        if (c->GetAlign() != alNone || !c->GetVisible()) continue;
        // A viewport of 200 by 100 with a control at left 180, 50 wide, gives a client 230 wide,
        // and so something to scroll.
        size = size.expandedTo(QSize(c->GetLeft() + c->GetWidth(), c->GetTop() + c->GetHeight()));
    }
    if (FClient->size() != size) FClient->resize(size);
    AlignControls();
}

bool TScrollBox::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize) qv::Guarded(this, [this] { UpdateClient(); });
    return QScrollArea::viewportEvent(e);
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    // This event can come while the child is still being constructed, so only the filter is set;
    // the child's later Move, Resize or Show brings it into the layout.
    if (watched == FClient && t == QEvent::ChildAdded) {
        // Each control on the client reports its moves to the scroll range.
        if (QObject* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType())
            child->installEventFilter(this);
    } else if (watched == FClient && t == QEvent::ChildRemoved) {
        qv::Guarded(this, [this] { UpdateClient(); });
    } else if (watched != FClient && watched->parent() == FClient &&
               (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide)) {
        qv::Guarded(this, [this] { UpdateClient(); });
    }
    return QScrollArea::eventFilter(watched, e);
}

// ======================================================================
// Screen

namespace qv {

std::vector<TMonitor> QtScreenInfo::Monitors()
{
    std::vector<TMonitor> out;
    // Without a GUI application there are no screens to ask; AllMonitors fills in for the empty
    // list.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return out;
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen goes first and the others keep their order. The screen's width, height
    // and work area are read from the first entry.
    std::stable_partition(screens.begin(), screens.end(), [primary](QScreen* s) { return s == primary; });
    for (QScreen* s : screens)
        out.push_back({static_cast<int>(out.size()), TRect::FromQRect(s->geometry()),
                       TRect::FromQRect(s->availableGeometry()), s == primary});
    return out;
}

void SetScreenInfo(IScreenInfo* info) { g_screenInfo = info; }

}  // namespace qv

namespace {

std::vector<TMonitor> AllMonitors()
{
    static qv::QtScreenInfo qt;
    std::vector<TMonitor> m = (g_screenInfo ? g_screenInfo : &qt)->Monitors();
    // The list is never empty, so callers take front() without a test. It is read anew at each
    // call, so a monitor that is plugged in shows up at once.
    if (m.empty()) m.push_back({0, Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768), true});
    return m;
}

}  // namespace

TForm* TScreen::Forms(int Index) const
{
    if (Index < 0 || Index >= FormCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FForms[static_cast<size_t>(Index)];
}

TForm* TScreen::GetActiveForm() const
{
    QWidget* w = QApplication::activeWindow();
    TForm* f = dynamic_cast<TForm*>(w);
    // An active window that is no form, or a form that has already left the list on its way to
    // destruction, gives null.
    return f && std::find(FForms.begin(), FForms.end(), f) != FForms.end() ? f : nullptr;
}

TControl* TScreen::GetActiveControl() const
{
    TForm* f = GetActiveForm();
    return f ? f->GetActiveControl() : nullptr;
}

void TScreen::AddForm(TForm* f)
{
    if (std::find(FForms.begin(), FForms.end(), f) == FForms.end()) FForms.push_back(f);
}

void TScreen::RemoveForm(TForm* f)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end());
    // Forgotten here, so that a new form at the same address still counts as a change.
    if (FLastActiveForm == f) FLastActiveForm = nullptr;
}

void TScreen::FormActivated(TForm* f)
{
    // The most recently activated form stands first: A, B, C becomes C, A, B when C is activated.
    // A form that has left the list is not put back.
    auto it = std::find(FForms.begin(), FForms.end(), f);
    if (it == FForms.end()) return;
    FForms.erase(it);
    FForms.insert(FForms.begin(), f);
    FocusMoved();
}

void TScreen::FocusMoved()
{
    // Both focus changes and form activations lead here. Comparing with the last values fires each
    // event once per change, the form's before the control's.
    if (TForm* f = GetActiveForm(); f != FLastActiveForm) {
        FLastActiveForm = f;
        qv::Fire(OnActiveFormChange, this);
    }
    if (TControl* c = GetActiveControl(); c != FLastActiveControl) {
        FLastActiveControl = c;
        qv::Fire(OnActiveControlChange, this);
    }
}

void TScreen::SetCursor(TCursor v)
{
    FCursor = v;
    // The wish is stored even without a GUI application, where Qt has no cursor to set.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    // With no override left, each widget shows its own cursor again. The loop above empties Qt's
    // own stack, so at most one override exists at a time.
    if (v == crDefault) return;
    for (const auto& [index, shape] : FShapes)
        if (index == v) {
            QGuiApplication::setOverrideCursor(shape);
            return;
        }
    QGuiApplication::setOverrideCursor(StockCursor(v));
}

void TScreen::PushCursor(TCursor v)
{
    // Saves the cursor number, not Qt's shape. From crDefault, pushing crHourGlass and then
    // crCross and popping twice gives crHourGlass and then crDefault.
    FCursorStack.push_back(FCursor);
    SetCursor(v);
}

void TScreen::PopCursor()
{
    if (FCursorStack.empty()) return;
    const TCursor c = FCursorStack.back();
    FCursorStack.pop_back();
    SetCursor(c);
}

void TScreen::SetCursorShape(TCursor index, const QCursor& shape)
{
    // A changed shape is used from the next SetCursor on; the cursor now on display stays.
    for (auto& s : FShapes)
        if (s.first == index) {
            s.second = shape;
            return;
        }
    FShapes.emplace_back(index, shape);
}

int TScreen::MonitorCount() const { return static_cast<int>(AllMonitors().size()); }

TMonitor TScreen::Monitors(int Index) const
{
    const std::vector<TMonitor> m = AllMonitors();
    if (Index < 0 || Index >= static_cast<int>(m.size()))
        throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return m[static_cast<size_t>(Index)];
}

TMonitor TScreen::MonitorFromPoint(const TPoint& p) const
{
    const std::vector<TMonitor> m = AllMonitors();
    const TMonitor* best = &m.front();
    int64_t bestD = INT64_MAX;
    for (const TMonitor& x : m) {
        const int64_t d = DistanceSq(x.BoundsRect, p);
        // A monitor that contains the point has distance 0. On a tie the earlier one stays, which
        // favours the primary screen.
        if (d < bestD) best = &x, bestD = d;
    }
    return *best;
}

TMonitor TScreen::MonitorFromRect(const TRect& r) const
{
    const std::vector<TMonitor> m = AllMonitors();
    int64_t bestArea = 0;
    const TMonitor* best = nullptr;
    for (const TMonitor& x : m) {
        const int64_t w = std::min(r.Right, x.BoundsRect.Right) - std::max(r.Left, x.BoundsRect.Left);
        const int64_t h = std::min(r.Bottom, x.BoundsRect.Bottom) - std::max(r.Top, x.BoundsRect.Top);
        // A rectangle from 1800 to 2200 across two monitors 1920 wide, side by side, covers 120
        // columns of the first and 280 of the second, so the second wins. An empty or outlying one
        // overlaps nothing and goes by its centre.
        if (w > 0 && h > 0 && w * h > bestArea) best = &x, bestArea = w * h;
    }
    if (best) return *best;
    return MonitorFromPoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

TRect TScreen::GetWorkAreaRect() const { return AllMonitors().front().WorkareaRect; }
int TScreen::GetWidth() const { return AllMonitors().front().BoundsRect.Width(); }
int TScreen::GetHeight() const { return AllMonitors().front().BoundsRect.Height(); }

TRect TScreen::GetDesktopRect() const
{
    const std::vector<TMonitor> m = AllMonitors();
    // The smallest rectangle around all monitors. Left may be negative: a screen 1280 wide to the
    // left of a 1920 one gives -1280 to 1920.
    TRect r = m.front().BoundsRect;
    for (const TMonitor& x : m) {
        r.Left = std::min(r.Left, x.BoundsRect.Left);
        r.Top = std::min(r.Top, x.BoundsRect.Top);
        r.Right = std::max(r.Right, x.BoundsRect.Right);
        r.Bottom = std::max(r.Bottom, x.BoundsRect.Bottom);
    }
    return r;
}

// ======================================================================
// Application

TApplication::TApplication()
{
    // Without a Qt application only the exception handler below is set: no keys are filtered and
    // no idle step runs.
    if (QCoreApplication* core = QCoreApplication::instance()) {
        FTitle = QCoreApplication::applicationName();
        core->installEventFilter(this);
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(core->thread()))
            qv::Connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { DoIdle(); });
        if (auto* gui = qobject_cast<QApplication*>(core)) {
            qv::Connect(gui, &QApplication::focusChanged, this, [] { Screen()->FocusMoved(); });
            FActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
            qv::Connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
                const bool active = s == Qt::ApplicationActive;
                // Only the active state counts, so a change between inactive and hidden fires
                // nothing.
                if (active == FActive) return;
                FActive = active;
                qv::Fire(active ? OnActivate : OnDeactivate, this);
            });
        }
    }
    qv::SetComponentExceptionHandler([this](QObject* sender) { HandleException(sender); });
}

TApplication::~TApplication()
{
    // The handler holds this object's pointer and must go before the object does.
    qv::SetComponentExceptionHandler({});
    if (QCoreApplication* core = QCoreApplication::instance()) core->removeEventFilter(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == static_cast<TComponent*>(FMainForm)) FMainForm = nullptr;
}

void TApplication::Run()
{
    if (FMainForm) FMainForm->Show();
    // Qt's loop may also return for a quit that did not come from Terminate; it is then started
    // again. A Terminate called earlier, or while the main form was shown, means that it never
    // starts.
    FRunning = true;
    while (!FTerminated) QCoreApplication::exec();
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Every nested modal loop must end before Run can return; each ShowModal then sees
    // Terminated() and gives mrCancel.
    for (TForm* f : FModalForms)
        if (f->FModalLoop) f->FModalLoop->exit();
    // Only the main loop of Run: Qt's quit also stops every event loop
    // started later until the main loop starts again.
    if (FRunning) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Minimize()
{
    for (int i = 0; i < Screen()->FormCount(); ++i) {
        TForm* f = Screen()->Forms(i);
        if (f->isVisible()) f->SetWindowState(wsMinimized);
    }
}

void TApplication::Restore()
{
    for (int i = 0; i < Screen()->FormCount(); ++i) {
        TForm* f = Screen()->Forms(i);
        if (f->isVisible() && f->GetWindowState() == wsMinimized) f->SetWindowState(wsNormal);
    }
}

void TApplication::ModalStarted(TForm* f) { FModalForms.push_back(f); }

void TApplication::ModalFinished(TForm* f)
{
    FModalForms.erase(std::remove(FModalForms.begin(), FModalForms.end(), f), FModalForms.end());
}

void TApplication::HandleException(QObject* Sender)
{
    TObject* sender = dynamic_cast<TObject*>(Sender);
    // An error thrown by OnException or by the message box must not escape from here, so it goes
    // to the error output.
    const auto report = [&](const Exception& e) {
        try {
            if (OnException)
                OnException(sender ? sender : static_cast<TObject*>(this), e);
            else
                ShowException(e);
        } catch (const std::exception& inner) {
            qv::WriteStderrLine(QString::fromUtf8(inner.what()));
        } catch (...) {
            qv::WriteStderrLine(e.Message());
        }
    };
    try {
        // Rethrows the exception being handled to sort it by type, so this method may only be
        // called from within a catch block. EAbort is silent and must be caught before the more
        // general types.
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        report(e);
    } catch (const std::exception& e) {
        report(Exception(QString::fromUtf8(e.what())));
    } catch (...) {
        report(Exception(u"Unknown exception"_qs));
    }
}

void TApplication::ShowException(const Exception& E)
{
    QString msg = E.Message();
    // Letters and digits sort after the full stop, so "Disk full" becomes "Disk full.", while
    // "Done." and "Done!" stay as they are.
    if (!msg.isEmpty() && msg.back() > u'.') msg += u'.';
    qv::UserInterface().PokazOknoKomunikatu(msg, FTitle, mtError);
}

void TApplication::DoIdle()
{
    // An idle handler that runs an event loop of its own would come back here as soon as that loop
    // waits.
    if (FInIdle) return;
    FInIdle = true;
    bool done = true;
    try {
        // An action's update may free or reorder forms, so the walk uses a copy whose pointers
        // turn null when a form dies.
        std::vector<QPointer<QWidget>> forms;
        for (int i = 0; i < Screen()->FormCount(); ++i) forms.emplace_back(Screen()->Forms(i));
        for (const QPointer<QWidget>& w : forms)
            if (auto* f = dynamic_cast<TForm*>(w.data()); f && f->isVisible()) f->UpdateActions();
        if (OnIdle) OnIdle(this, done);
    } catch (...) {
        // Without this reset one failing handler would end the idle step for good.
        FInIdle = false;
        throw;
    }
    FInIdle = false;
    // Not done: the idle step comes again without waiting for an event.
    if (!done) QTimer::singleShot(0, this, [] {});
}

void TApplication::SwallowKeyUntilReleased(uint16_t Key)
{
    // A key that is not down has no release coming to take it off the list again.
    if (IsKeyDown(Key)) FSwallowed.insert(Key);
}

// Answers true for a key event to drop.
bool TApplication::TrackKey(QEvent::Type t, const QKeyEvent* e)
{
    const uint16_t vk = qv::KeyToVk(e->key(), e->modifiers());
    if (vk == 0) return false;
    if (t == QEvent::KeyPress) {
        FKeysDown.insert(vk);
        if (!FSwallowed.count(vk)) return false;
        // For a Return key held while a window closes, the repeated presses are dropped here and
        // the final release below, which also ends the swallowing. The next window sees nothing of
        // that stroke.
        if (e->isAutoRepeat()) return true;
        FSwallowed.erase(vk);  // pressed anew: its release went astray
        return false;
    }
    if (e->isAutoRepeat()) return FSwallowed.count(vk) != 0;
    FKeysDown.erase(vk);
    return FSwallowed.erase(vk) != 0;
}

bool TApplication::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    // The filter sees each event of every object in this thread, so the others leave at once.
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::InputMethod) return false;
    // Our own changed copy goes straight to the widget; filtering it again would run the key
    // handlers twice.
    if (e == FResent || !watched->isWidgetType()) return false;
    if (t != QEvent::InputMethod && TrackKey(t, static_cast<QKeyEvent*>(e))) return true;
    auto* w = static_cast<QWidget*>(watched);
    // A key the focus widget ignored climbs to its parents: it was ours
    // already when it reached the first of them.
    QWidget* focus = QApplication::focusWidget();
    // Without a focus widget only the window itself is served.
    if (focus ? w != focus : !w->isWindow()) return false;
    bool handled = false;
    qv::Guarded(watched, [&] {
        handled = true;  // a failing handler consumes the key
        if (t == QEvent::KeyPress)
            handled = DispatchKey(w, static_cast<QKeyEvent*>(e));
        else if (t == QEvent::KeyRelease)
            handled = DispatchKeyUp(w, static_cast<QKeyEvent*>(e));
        else
            handled = DispatchInputMethod(w, static_cast<QInputMethodEvent*>(e));
    });
    return handled;
}

// The key-press phase of each character: the form first when it previews
// keys, then the control; the characters that survive.
QString TApplication::FilterChars(TForm* form, TControl* ctl, bool preview, const QString& text)
{
    QString chars;
    for (QChar c : text) {
        QChar ch = c;
        // The handler may change the character or set it to null. A null drops it, and the control
        // is then not asked; a replaced one is what the control gets.
        if (preview) form->KeyPress(ch);
        if (!ch.isNull() && ctl) ctl->KeyPress(ch);
        if (!ch.isNull()) chars += ch;
    }
    return chars;
}

// Delivers our changed copy of an event past the dispatcher.
void TApplication::Resend(QWidget* target, QEvent* copy)
{
    // Delivering the copy can lead to another resend inside it, so the outer one is put back
    // afterwards.
    QEvent* outer = FResent;
    FResent = copy;
    QCoreApplication::sendEvent(target, copy);
    FResent = outer;
}

bool TApplication::DispatchKey(QWidget* target, QKeyEvent* e)
{
    TForm* form = GetParentForm(target);
    if (!form) return false;
    TControl* ctl = FindControl(target);
    TControl* formCtl = form;
    // A form that has the focus itself gets the key as the control, not a second time as preview.
    const bool preview = form->GetKeyPreview() && ctl != formCtl;
    const uint16_t key = qv::KeyToVk(e->key(), e->modifiers());
    const TShiftState shift = qv::ShiftStateOf(e->modifiers());
    // Delete has no character, whatever the keyboard layer says.
    const QString text = key == VK_DELETE ? QString() : e->text();

    // 0. Shortcuts of the form's actions.
    if (key && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_LWIN) {
        // The keypad mark is removed, so that a keypad key matches a shortcut written for the
        // plain key.
        const QKeyCombination combination(e->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(e->key()));
        if (form->IsShortCut(QKeySequence(combination))) return true;
    }
    // 1. Dialog keys.
    if (const uint32_t mask = DialogKeyMask(key)) {
        // A control that asks for DLGC_WANTTAB gets the Tab in its KeyDown; with any other control
        // the form moves the focus and the key ends here.
        const uint32_t wants = ctl ? ctl->DlgCode() : 0;
        if (!(wants & mask) && form->DialogKey(key, shift)) return true;
    }
    // 2. Key down: the form first when it previews keys.
    uint16_t k = key;
    // A handler consumes the key by setting it to 0, and the control is then not asked. The
    // characters still go through their own phase below.
    if (k && preview) form->KeyDown(k, shift);
    if (k && ctl) ctl->KeyDown(k, shift);
    const bool downConsumed = key != 0 && k == 0;
    // 2b. Accelerators: a character typed with Alt is offered to the
    // form's controls (a label focuses its control), as a dialog character.
    if ((shift & ssAlt) && !(shift & ssCtrl)) {
        QChar ch = text.isEmpty() ? QChar() : text[0];
        // Alt may leave the key without text; the codes of letters and digits equal their
        // characters, so Alt+F still offers an F.
        if (ch.isNull() && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) ch = QChar(key);
        if (ch.isPrint() && form->DialogChar(ch, shift)) return true;
    }
    // 3. Characters.
    const QString chars = FilterChars(form, ctl, preview, text);
    // 4. What the widget gets.
    if (!downConsumed && chars == text) return false;
    // Nothing is left to type. An unconsumed key without text, such as an arrow, has already gone
    // on unchanged above.
    if (chars.isEmpty()) return true;
    // The characters alone: a replaced or surviving character is typed,
    // without the key's own action.
    QKeyEvent resent(QEvent::KeyPress, QtKeyOfText(chars), e->modifiers(), chars, e->isAutoRepeat(),
                     static_cast<quint16>(e->count()));
    // If KeyDown consumed the A key but its "a" survived, the widget gets just the text "a" with
    // an unknown key.
    Resend(target, &resent);
    return true;
}

bool TApplication::DispatchKeyUp(QWidget* target, QKeyEvent* e)
{
    TForm* form = GetParentForm(target);
    if (!form) return false;
    TControl* ctl = FindControl(target);
    uint16_t k = qv::KeyToVk(e->key(), e->modifiers());
    if (!k) return false;
    const TShiftState shift = qv::ShiftStateOf(e->modifiers());
    if (form->GetKeyPreview() && ctl != static_cast<TControl*>(form)) form->KeyUp(k, shift);
    if (k && ctl) ctl->KeyUp(k, shift);
    // Consumed when a handler set the key to 0; otherwise the widget gets the release unchanged.
    return k == 0;
}

bool TApplication::DispatchInputMethod(QWidget* target, QInputMethodEvent* e)
{
    const QString text = e->commitString();
    TForm* form = GetParentForm(target);
    // While text is still being composed there is nothing committed, and the event passes
    // untouched. Committed text comes without key presses, so only the character phase applies to
    // it.
    if (!form || text.isEmpty()) return false;
    TControl* ctl = FindControl(target);
    const bool preview = form->GetKeyPreview() && ctl != static_cast<TControl*>(form);
    const QString chars = FilterChars(form, ctl, preview, text);
    if (chars == text) return false;
    QInputMethodEvent resent(e->preeditString(), e->attributes());
    // The replacement range is kept, so that the filtered text replaces the same part of the
    // widget's content.
    resent.setCommitString(chars, e->replacementStart(), e->replacementLength());
    Resend(target, &resent);
    return true;
}

// ======================================================================

TApplication* Application()
{
    if (!g_app) g_app = new TApplication();
    return g_app;
}

TScreen* Screen()
{
    if (!g_screen) g_screen = new TScreen();
    return g_screen;
}

namespace qv {

// Qt's application object has to exist by now: the constructor of TApplication connects to it only
// when it finds one.
void InitApplication()
{
    Application();
    Screen();
}

void DoneApplication()
{
    if (g_app) {
        // Forms of no owner go too.
        while (g_screen && g_screen->FormCount() > 0) {
            TForm* f = g_screen->Forms(g_screen->FormCount() - 1);
            // Taken off the list before it is freed, so that the loop ends even if freeing it
            // fails. The newest entries at the back go first.
            g_screen->RemoveForm(f);
            Guarded(f, [f] { f->Free(); });
        }
        TApplication* app = g_app;
        Guarded(app, [app] { app->Free(); });
        // Cleared only after the freeing, so that code run by it does not create a second
        // application through Application().
        g_app = nullptr;
    }
    // Last, because forms freed above still take themselves off its list.
    delete g_screen;
    g_screen = nullptr;
}

}  // namespace qv
