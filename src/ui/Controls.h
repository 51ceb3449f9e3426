// Controls: the component side of a widget. A concrete control derives
// from its Qt widget and from TControl (class TButton : public QPushButton,
// public TControl); TControl gives the platform's geometry, align and
// anchors, focus and tab order, colour and font, and the events, each
// `OnX` fired by a protected virtual (`Click`, `KeyDown`, `Resize`...).
#pragma once

#include "ActnList.h"
#include "Classes.h"
#include "Graphics.h"
#include "Messages.h"
#include "UslugiUI.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class TForm;

// ---- modal results (mrNone and mrOk come with the base library)
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;
constexpr int mrHelp = 9;
constexpr int mrTryAgain = 10;
constexpr int mrContinue = 11;
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;
using TModalResult = int;

// ---- virtual key codes
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_SNAPSHOT = 0x2C;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_LWIN = 0x5B;
constexpr uint16_t VK_APPS = 0x5D;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 0x70;
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
constexpr uint16_t VK_OEM_1 = 0xBA;     // ;:
constexpr uint16_t VK_OEM_PLUS = 0xBB;  // =+
constexpr uint16_t VK_OEM_COMMA = 0xBC;
constexpr uint16_t VK_OEM_MINUS = 0xBD;
constexpr uint16_t VK_OEM_PERIOD = 0xBE;
constexpr uint16_t VK_OEM_2 = 0xBF;  // /?
constexpr uint16_t VK_OEM_3 = 0xC0;  // `~
constexpr uint16_t VK_OEM_4 = 0xDB;  // [{
constexpr uint16_t VK_OEM_5 = 0xDC;  // \|
constexpr uint16_t VK_OEM_6 = 0xDD;  // ]}
constexpr uint16_t VK_OEM_7 = 0xDE;  // '"

// What a control wants of the keys that are otherwise dialog keys.
constexpr uint32_t DLGC_WANTARROWS = 0x0001;
constexpr uint32_t DLGC_WANTTAB = 0x0002;
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004;
constexpr uint32_t DLGC_WANTCHARS = 0x0080;
// The layer's own: Enter alone (a multi-line field takes it for a new
// line, while Esc stays the window's).
constexpr uint32_t DLGC_WANTRETURN = 0x10000;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// A window procedure: what a control does with the messages sent to it.
using TWndMethod = std::function<void(TMessage& Message)>;

class TControl : public TComponent, public IActionClient {
public:
    // `self` is the control's own widget (the object itself).
    TControl(TComponent* AOwner, QWidget* self);
    ~TControl() override;

    QWidget* Widget() const { return FWidget; }
    // Where the child controls stand: the widget itself, or the inner
    // widget of a container that scrolls them.
    virtual QWidget* ClientWidget() const { return FWidget; }
    QObject* AsQObject() override;

    // The nearest control among the widget's ancestors.
    TControl* GetParent() const;
    void SetParent(TControl* AParent);
    void SetParentWidget(QWidget* AParent);
    // The controls whose parent this is, in child order.
    std::vector<TControl*> Controls() const;

    // ---- geometry (parent's client coordinates)
    int GetLeft() const;
    int GetTop() const;
    int GetWidth() const;
    int GetHeight() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect GetBoundsRect() const;
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    int GetClientWidth() const;
    int GetClientHeight() const;
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    TRect GetClientRect() const;
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign v);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors v);
    // The size the anchored children follow: the client's, or for a
    // container that scrolls, the part in sight (anchors must not follow
    // the scroll range that their own controls set).
    virtual QSize AnchorSize() const;
    // Places the aligned controls and moves the anchored ones to this
    // control's client size. Among aligned controls of one position the
    // one being placed (trigger) comes first.
    void AlignControls(TControl* trigger = nullptr);

    // ---- state
    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool GetEnabled() const;
    void SetEnabled(bool v);
    // Visible and enabled, with every parent up to the form, and the widget
    // takes the focus.
    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    bool GetTabStop() const;
    void SetTabStop(bool v);
    int GetTabOrder() const;
    void SetTabOrder(int v);
    // The next control after `current` in the tab order of this control's
    // subtree (forward or back, wrapping), that can take the focus (and is a
    // tab stop when asked); it gets the focus. nullptr when there is none.
    TControl* FindNextControl(TControl* current, bool goForward, bool checkTabStop) const;
    void SelectNext(TControl* current, bool goForward, bool checkTabStop);

    virtual QString GetText() const;
    virtual void SetText(const QString& v);
    QString GetCaption() const { return GetText(); }
    void SetCaption(const QString& v) { SetText(v); }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor v);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    // True while the widget inherits its parent's font face. False gives it
    // Font() as it is, even when that equals the default (setting a font
    // to the value it has changes nothing, so it would still inherit).
    bool GetParentFont() const { return !FOwnFontFace; }
    void SetParentFont(bool v);
    QString GetHint() const { return FHint; }
    void SetHint(const QString& v);
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    // True while the control shows no hint at all, not even its parent's
    // (the answer "no hint" to the platform's hint-show request).
    virtual bool HidesParentHint() const { return false; }
    // The hint of a point of the control whose part has a hint of its own
    // (a grid's cell): true with the text and the area it holds for, both in
    // the client widget's coordinates; false: the control's hint.
    virtual bool HintAtPoint(const QPoint& /*p*/, QString& /*hint*/, QRect& /*area*/) { return false; }

    // The action whose state the control shows and which its click runs
    // (when OnClick is not set); nullptr unlinks.
    TAction* GetAction() const { return FActionLink.Get(); }
    void SetAction(TAction* v);
    // Updates the linked action.
    virtual void InitiateAction() { FActionLink.Update(); }
    // Caption, enabled, visible and hint follow the action; a control with
    // a checked state overrides these for it.
    QVariant ActionClientValue(TActionProperty p) const override;
    void SetActionClientValue(TActionProperty p, const QVariant& v) override;

    // Keys this control keeps for itself instead of letting them act as
    // dialog keys (DLGC_ flags).
    virtual uint32_t DlgCode() const { return 0; }

    // ---- events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // OnClick when set, else the linked action runs.
    virtual void Click();
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(QChar& Key);
    // A dialog key offered to every control of the form in turn (Enter to
    // the default button, Esc to the cancel button); true when taken.
    virtual bool DialogKey(uint16_t Key, TShiftState Shift);
    // A character typed with Alt (an accelerator) offered to every control
    // of the form in turn (a label focuses its FocusControl); true when taken.
    virtual bool DialogChar(QChar Key, TShiftState Shift);
    // Every message sent or posted to the control.
    virtual void WndProc(TMessage& Message);
    // The procedure the messages reach first: WndProc until another one is
    // set. A hook keeps the one it replaces and passes on what it does not
    // take; an empty procedure puts WndProc back.
    TWndMethod GetWindowProc() const;
    void SetWindowProc(TWndMethod v) { FWindowProc = std::move(v); }

    // The control's handling of a Qt event; true consumes it. Overrides
    // call the inherited one for what they do not handle.
    virtual bool HandleEvent(QEvent* e);

protected:
    virtual void DblClick();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void Resize();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    void NameChanged() override;
    void DestroyChildren() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The parent re-aligns when this control's place in the layout changes.
    void RequestParentAlign();
    void UpdateAnchorRules();
    // The font's face goes to the widget only once the program set one of
    // its own (name, size or style); until then the widget keeps the font
    // it inherits. The font's colour goes to the palette once set.
    void ApplyFont();

    bool FVisible = true;

private:
    friend class TControlAccess;
    QWidget* FWidget;
    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    TRect FAnchorOrigin;
    QSize FAnchorParentSize;
    bool FAligning = false;
    int64_t FTabKey;
    TColor FColor = clDefault;
    TFont FFont;
    TFont FFontSeen;  // the font as last applied, to tell what changed
    bool FOwnFontFace = false;
    bool FOwnFontColor = false;
    QString FHint;
    bool FShowHint = false;
    bool FMousePressed = false;
    TActionLink FActionLink{this};
    TWndMethod FWindowProc;
};

using TWinControl = TControl;

// The control a widget belongs to: the widget itself or its nearest
// ancestor that is a control; nullptr when none is.
TControl* FindControl(QWidget* widget);
// The form the control (or widget) stands on, or nullptr.
TForm* GetParentForm(const TControl* Control);
TForm* GetParentForm(QWidget* widget);

namespace qv {

// The key code of a Qt key (the platform's virtual keys), and the shift
// state of Qt's modifiers.
uint16_t KeyToVk(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// The accelerator of a caption: the character after a single "&" ("&&" is
// an ampersand), or a null character when there is none.
QChar AcceleratorChar(const QString& caption);

// The live controls linked to an action, in the order they were linked:
// the idle step updates these instead of walking every control.
const std::vector<TControl*>& ActionLinkedControls();

}  // namespace qv
