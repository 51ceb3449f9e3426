/*
 * Gives Qt widgets the behaviour of a form control: bounds, alignment and anchors, focus and tab
 * order, colour and font, hints, actions and event handlers. A control is both a QWidget and a
 * TControl, and parents and children are found by casting between the two, so the Qt widget tree
 * is the one record of who contains whom. Events reach a control through one shared event filter,
 * which calls HandleEvent before the widget itself sees them. Size changes run through SetBounds
 * to AlignControls, which places the children and may lead to further SetBounds calls on them. Two
 * globals are shared by all controls: the counter behind tab order and the list of controls linked
 * to an action.
 */
#include "Controls.h"

#include "Forms.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolTip>
#include <algorithm>

namespace {

// The last tab key handed out. It only grows, so keys are unique and a control made later sorts
// after its older siblings.
int64_t g_tabKeys = 0;
// Controls that have an action now, not owned. SetAction, Notification and the destructor keep it
// free of stale entries.
std::vector<TControl*> g_actionLinked;

// Does nothing for a control that is not in the list, so callers need not check first.
void Unlink(TControl* c)
{
    g_actionLinked.erase(std::remove(g_actionLinked.begin(), g_actionLinked.end(), c), g_actionLinked.end());
}

// Every Qt event of a control passes here first, so that each entry from
// the event loop into our code is guarded.
class TControlBridge final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A cross cast from the Qt side of the object to its control side; a widget that is no
        // control gives nullptr and is left to Qt. So is a control being destroyed, whose handlers
        // must not run any more.
        TControl* c = dynamic_cast<TControl*>(watched);
        if (!c || c->IsDestroying()) return false;
        // Set only when HandleEvent returns, so a call that is cut short counts as not handled and
        // the event goes on to the widget.
        bool handled = false;
        qv::Guarded(watched, [&] { handled = c->HandleEvent(e); });
        return handled;
    }
};

// One filter serves all controls, as it keeps no state of its own; it is made on first use.
TControlBridge& Bridge()
{
    static TControlBridge bridge;
    return bridge;
}

// Buttons other than right and middle, side buttons included, are reported as mbLeft. Code that
// must know the true left button tests the Qt value, as HandleEvent does for clicks.
TMouseButton ButtonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? mbRight : (b == Qt::MiddleButton ? mbMiddle : mbLeft);
}

// Qt's buttons() is the state after the event: a press includes the button just pressed, a release
// no longer has the one let go.
TShiftState MouseShift(const QMouseEvent* m, bool dbl)
{
    TShiftState s = qv::ShiftStateOf(m->modifiers());
    if (m->buttons() & Qt::LeftButton) s |= ssLeft;
    if (m->buttons() & Qt::RightButton) s |= ssRight;
    if (m->buttons() & Qt::MiddleButton) s |= ssMiddle;
    if (dbl) s |= ssDouble;
    return s;
}

// a * b / c with the product in 64 bits, so that it cannot overflow, cut towards zero; a is
// returned unchanged when c is 0. MulDiv(170, 300, 200) is 255.
int MulDiv(int a, int b, int c) { return c == 0 ? a : static_cast<int>(static_cast<int64_t>(a) * b / c); }

}  // namespace

// The widget must be fully built, with its Qt parent set, before this runs; that is why control
// classes name their Qt base before TControl. The parent read here decides where the control
// stands and what its anchors are measured from.
TControl::TControl(TComponent* AOwner, QWidget* self) : TComponent(AOwner), FWidget(self), FTabKey(++g_tabKeys)
{
    // A control made on a container that has an inner client widget stands there.
    if (QWidget* pw = FWidget->isWindow() ? nullptr : FWidget->parentWidget())
        if (auto* pc = dynamic_cast<TControl*>(pw); pc && pc->ClientWidget() != pw)
            FWidget->setParent(pc->ClientWidget());
    FWidget->installEventFilter(&Bridge());
    FFont.OnChange = [this](TObject*) { ApplyFont(); };
    // The starting point ApplyFont compares with. Until the font differs from it, the widget keeps
    // the face and text colour it has from Qt.
    FFontSeen = FFont;
    // A control made on a window already shown appears at once.
    if (!FWidget->isWindow() && FWidget->parentWidget() && FWidget->parentWidget()->isVisible()) FWidget->show();
    UpdateAnchorRules();
}

// The list of linked controls holds bare pointers, so the control has to leave it here.
TControl::~TControl() { Unlink(this); }

QObject* TControl::AsQObject() { return FWidget; }

// Keeps the Qt object name equal to the component's name, so that lookups by object name find the
// control.
void TControl::NameChanged() { FWidget->setObjectName(GetName()); }

void TControl::DestroyChildren()
{
    // Child controls go with their parent, each through its own free.
    std::vector<TControl*> kids = Controls();
    // Last child first. The list is a copy, since freeing a child can change the Qt child list it
    // was read from.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        QPointer<QWidget> alive((*it)->Widget());
        if (alive && !(*it)->IsDestroying()) (*it)->Free();
    }
}

// Climbs past plain widgets in between: a sheet standing in a page control's inner page area has
// the page control as its parent. A window has none, even when Qt gives it a parent widget.
TControl* TControl::GetParent() const { return FWidget->isWindow() ? nullptr : FindControl(FWidget->parentWidget()); }

// The control goes into the new parent's client widget, which need not be the parent's own widget.
// nullptr leaves it without a parent.
void TControl::SetParent(TControl* AParent) { SetParentWidget(AParent ? AParent->ClientWidget() : nullptr); }

void TControl::SetParentWidget(QWidget* AParent)
{
    if (FWidget->parentWidget() == AParent) return;
    Qt::WindowFlags flags = FWidget->windowFlags();
    // A control made without a parent is a window only for want of one;
    // given a parent it becomes a child. Forms and popups keep their kind.
    if (AParent && (flags & Qt::WindowType_Mask) == Qt::Window && !dynamic_cast<TForm*>(this))
        flags &= ~Qt::WindowFlags(Qt::WindowType_Mask);
    // Taken before the move, because GetParent reads the widget tree and would give the new parent
    // afterwards.
    TControl* old = GetParent();
    FWidget->setParent(AParent, flags);
    // Qt hides a widget when its parent changes, so one meant to be visible has to be shown again.
    if (AParent && FVisible) FWidget->show();
    // The bounds are measured against the new parent first; then the old parent closes the gap and
    // the new one makes room.
    UpdateAnchorRules();
    if (old) old->AlignControls();
    RequestParentAlign();
}

// The direct child controls in Qt's child order, as a copy. Windows that merely have this widget
// as Qt parent are left out, and a plain widget is skipped together with whatever stands inside
// it.
std::vector<TControl*> TControl::Controls() const
{
    std::vector<TControl*> out;
    for (QObject* o : ClientWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (TControl* c = dynamic_cast<TControl*>(w)) out.push_back(c);
    }
    return out;
}

// ---- geometry

int TControl::GetLeft() const { return FWidget->x(); }
int TControl::GetTop() const { return FWidget->y(); }
int TControl::GetWidth() const { return FWidget->width(); }
int TControl::GetHeight() const { return FWidget->height(); }
// The four setters go through the virtual SetBounds, so an override such as the page control's
// sees these changes too. The other three values are read back from the widget.
void TControl::SetLeft(int v) { SetBounds(v, GetTop(), GetWidth(), GetHeight()); }
void TControl::SetTop(int v) { SetBounds(GetLeft(), v, GetWidth(), GetHeight()); }
void TControl::SetWidth(int v) { SetBounds(GetLeft(), GetTop(), v, GetHeight()); }
void TControl::SetHeight(int v) { SetBounds(GetLeft(), GetTop(), GetWidth(), v); }

// Places the control and passes the change on: its new bounds become the base for its anchors, an
// aligned control has its parent lay out again, and its own children are aligned if the size
// changed. Negative sizes become 0.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const QSize old = FWidget->size();
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    FWidget->setGeometry(ALeft, ATop, AWidth, AHeight);
    // A window's Left and Top are its frame's, as GetLeft and GetTop read them;
    // setGeometry put the client there.
    if (FWidget->isWindow() && FWidget->pos() != QPoint(ALeft, ATop)) FWidget->move(ALeft, ATop);
    // While the parent's AlignControls is placing this control, the anchor base must stay as it
    // was, and asking the parent to align again would recurse without end.
    if (!FAligning) {
        UpdateAnchorRules();
        if (FAlign != alNone) RequestParentAlign();
    }
    // A hidden widget hears of its new size only when shown: align now.
    if (FWidget->size() != old) AlignControls();
}

TRect TControl::GetBoundsRect() const { return Bounds(GetLeft(), GetTop(), GetWidth(), GetHeight()); }

int TControl::GetClientWidth() const { return ClientWidget()->width(); }
int TControl::GetClientHeight() const { return ClientWidget()->height(); }
void TControl::SetClientWidth(int v) { SetWidth(v); }
void TControl::SetClientHeight(int v) { SetHeight(v); }
TRect TControl::GetClientRect() const { return Rect(0, 0, GetClientWidth(), GetClientHeight()); }

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    const QPoint g = FWidget->mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    const QPoint l = FWidget->mapFromGlobal(QPoint(p.X, p.Y));
    return {l.x(), l.y()};
}

// Going back to alNone leaves the control where it stands and makes those bounds the base for its
// anchors; the parent then shares the freed room among its other aligned controls.
void TControl::SetAlign(TAlign v)
{
    if (v == FAlign) return;
    FAlign = v;
    UpdateAnchorRules();
    RequestParentAlign();
}

// Moves nothing now. The present bounds become the base from which the next change of the parent's
// size is worked out.
void TControl::SetAnchors(TAnchors v)
{
    FAnchors = v;
    UpdateAnchorRules();
}

// The size anchors are measured against. UpdateAnchorRules records it and AlignControls compares
// with it, so both must ask here or the differences would be wrong.
QSize TControl::AnchorSize() const { return ClientWidget()->size(); }

// Records the control's bounds together with the size of its parent at this moment. AlignControls
// works from this pair, so it is renewed when the control is placed by hand, not when it is placed
// by its parent.
void TControl::UpdateAnchorRules()
{
    FAnchorOrigin = GetBoundsRect();
    const QWidget* p = FWidget->isWindow() ? nullptr : FWidget->parentWidget();
    const TControl* pc = p ? FindControl(const_cast<QWidget*>(p)) : nullptr;
    // Inside a control's client widget the parent's AnchorSize counts, in another widget that
    // widget's size. Without a parent the size is invalid, which makes AlignControls leave the
    // control alone.
    FAnchorParentSize = pc && pc->ClientWidget() == p ? pc->AnchorSize() : (p ? p->size() : QSize());
}

void TControl::RequestParentAlign()
{
    // Names itself as the trigger, which wins a tie for the same place.
    if (TControl* p = GetParent()) p->AlignControls(this);
}

// Lays out all children afresh: aligned ones cut their strips from the client rectangle in turn,
// then anchored ones follow the change of size. In a client area of 200 by 100, an alTop control
// 20 high gets the full width, an alLeft one 50 wide gets 0, 20, 50, 80, and an alClient one the
// rest: 50, 20, 150, 80.
void TControl::AlignControls(TControl* trigger)
{
    if (IsDestroying()) return;
    std::vector<TControl*> kids = Controls();
    TRect r = GetClientRect();
    const auto place = [](TControl* c, int l, int t, int w, int h) {
        // Tells SetBounds that this is the parent's doing, so it neither renews the anchor base
        // nor calls back here.
        c->FAligning = true;
        c->SetBounds(l, t, w, h);
        c->FAligning = false;
    };
    // Top, bottom, left, right, then client; within one kind by position,
    // ties in child order.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        // Goes by FVisible, not by what is on screen, so the layout is already right before the
        // window shows. Hidden controls take no room.
        std::vector<TControl*> group;
        for (TControl* c : kids)
            if (c->FAlign == kind && c->FVisible) group.push_back(c);
        // The smaller key lies nearer the edge. For bottom and right it is the negated far edge:
        // of controls ending at 100 and 80, the one at 100 has key -100 and comes first.
        const auto key = [kind](TControl* c) {
            switch (kind) {
            case alTop: return c->GetTop();
            case alBottom: return -(c->GetTop() + c->GetHeight());
            case alLeft: return c->GetLeft();
            case alRight: return -(c->GetLeft() + c->GetWidth());
            default: return 0;
            }
        };
        std::stable_sort(group.begin(), group.end(), [&](TControl* a, TControl* b) {
            const int ka = key(a), kb = key(b);
            // On equal keys the control that asked for the layout goes first: of two alTop
            // controls at top 0, the one just put there takes the edge.
            return ka != kb ? ka < kb : (a == trigger && b != trigger);
        });
        for (TControl* c : group) {
            switch (kind) {
            case alTop:
                place(c, r.Left, r.Top, r.Width(), c->GetHeight());
                // The height is read again after placing, so the strip taken off is the one the
                // widget really has, even if a size limit of its own overruled the request.
                r.Top += c->GetHeight();
                break;
            case alBottom:
                place(c, r.Left, r.Bottom - c->GetHeight(), r.Width(), c->GetHeight());
                r.Bottom -= c->GetHeight();
                break;
            case alLeft:
                place(c, r.Left, r.Top, c->GetWidth(), r.Height());
                r.Left += c->GetWidth();
                break;
            case alRight:
                place(c, r.Right - c->GetWidth(), r.Top, c->GetWidth(), r.Height());
                r.Right -= c->GetWidth();
                break;
            // The rectangle is not reduced here, so several alClient controls lie on top of each
            // other in the same room.
            default: place(c, r.Left, r.Top, r.Width(), r.Height()); break;
            }
        }
    }
    // Anchors, from the bounds the control had when last placed by hand.
    const QSize size = AnchorSize();
    for (TControl* c : kids) {
        // Aligned controls were placed above, and left and top anchors mean staying put. Hidden
        // controls are not skipped: they are in the right place when shown.
        if (c->FAlign != alNone || c->FAnchors == (akLeft | akTop) || !c->FAnchorParentSize.isValid()) continue;
        const TRect& o = c->FAnchorOrigin;
        const QSize& ps = c->FAnchorParentSize;
        int l = o.Left, t = o.Top, w = o.Width(), h = o.Height();
        // Measured from the recorded size, not the last one, so many small resizes add up to no
        // rounding drift, and going back to the old size restores the old bounds.
        const int dw = size.width() - ps.width(), dh = size.height() - ps.height();
        // Say the parent was 200 wide and is now 300, and the control stood at 150 with width 40.
        // Both anchors: the width becomes 140. Right only: it moves to 250. Neither: its middle
        // goes from 170 to 255 in proportion, so its left is 235. The vertical case below works
        // alike.
        if ((c->FAnchors & akLeft) && (c->FAnchors & akRight))
            w += dw;
        else if (c->FAnchors & akRight)
            l += dw;
        else if (!(c->FAnchors & akLeft))
            l = MulDiv(o.Left + o.Width() / 2, size.width(), ps.width()) - o.Width() / 2;
        if ((c->FAnchors & akTop) && (c->FAnchors & akBottom))
            h += dh;
        else if (c->FAnchors & akBottom)
            t += dh;
        else if (!(c->FAnchors & akTop))
            t = MulDiv(o.Top + o.Height() / 2, size.height(), ps.height()) - o.Height() / 2;
        place(c, l, t, w, h);
    }
}

// ---- state

void TControl::SetVisible(bool v)
{
    // FVisible is what was asked for and isVisible() what is on screen. They differ in a hidden
    // parent, so only when both agree with v is there nothing to do.
    if (v == FVisible && FWidget->isVisible() == v) return;
    FVisible = v;
    // A child of a hidden parent shows with it.
    FWidget->setVisible(v);
    // An aligned control takes up room or gives it back.
    if (FAlign != alNone) RequestParentAlign();
}

bool TControl::GetEnabled() const
{
    // Asks only up to the parent, so a disabled parent does not make this false: it tells the
    // control's own setting. CanFocus uses isEnabled(), which does count the parents.
    return FWidget->isEnabledTo(FWidget->parentWidget() ? FWidget->parentWidget() : FWidget);
}

void TControl::SetEnabled(bool v) { FWidget->setEnabled(v); }

bool TControl::CanFocus() const
{
    if (FWidget->focusPolicy() == Qt::NoFocus || !FWidget->isEnabled()) return false;
    // Before the window shows, every widget is hidden: only a control made
    // invisible, or a widget hidden on purpose (a page that is not the
    // current one), keeps the focus away.
    for (const QWidget* w = FWidget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const TControl* c = dynamic_cast<const TControl*>(w);
        if ((c && !c->FVisible) || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) return false;
    }
    // The focus of a control that hands it to an inner widget (a page
    // control to its tab bar) goes nowhere while that widget is hidden or
    // takes none: the control would keep the Tab key on the one before it.
    for (const QWidget* inner = FWidget->focusProxy(); inner; inner = inner->focusProxy())
        if (inner->focusPolicy() == Qt::NoFocus || !inner->isEnabled() ||
            (inner->isHidden() && inner->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return false;
    return true;
}

bool TControl::Focused() const
{
    // A control whose focus goes to an inner widget (a page control's tab
    // bar) has it while that widget has it.
    const QWidget* inner = FWidget;
    while (inner->focusProxy()) inner = inner->focusProxy();
    // The window remembers a focus widget even while it is inactive; hasFocus() adds that the
    // keyboard is really there.
    return FWidget->window()->focusWidget() == inner && FWidget->hasFocus();
}

void TControl::SetFocus()
{
    // Goes through the form, so that its active control and the focus stay in step. A form itself,
    // or a control outside any form, takes the focus directly.
    if (TForm* f = GetParentForm(this); f && f != this) {
        f->SetActiveControl(this);
        return;
    }
    FWidget->setFocus(Qt::OtherFocusReason);
}

bool TControl::GetTabStop() const { return FWidget->focusPolicy() & Qt::TabFocus; }

void TControl::SetTabStop(bool v)
{
    // The tab stop is one bit of Qt's focus policy. Only that bit changes, so a control taken off
    // the Tab key can still get the focus by a click if it could before.
    Qt::FocusPolicy p = FWidget->focusPolicy();
    if (v)
        p = static_cast<Qt::FocusPolicy>(p | Qt::TabFocus);
    else
        p = static_cast<Qt::FocusPolicy>(p & ~Qt::TabFocus);
    FWidget->setFocusPolicy(p);
}

// The position is not stored but counted: with sibling keys 3, 7 and 9, the control with key 9 has
// order 2. Without a parent it is -1.
int TControl::GetTabOrder() const
{
    const TControl* p = GetParent();
    if (!p) return -1;
    std::vector<TControl*> sibs = p->Controls();
    int order = 0;
    for (TControl* s : sibs)
        if (s != this && s->FTabKey < FTabKey) ++order;
    return order;
}

// Puts the control at place v among its siblings, the nearest end if v is out of range. With A, B,
// C holding keys 4, 5, 6 and the counter at 6, moving C to 0 gives C 7, A 8 and B 9.
void TControl::SetTabOrder(int v)
{
    TControl* p = GetParent();
    if (!p) return;
    std::vector<TControl*> sibs = p->Controls();
    std::stable_sort(sibs.begin(), sibs.end(), [](TControl* a, TControl* b) { return a->FTabKey < b->FTabKey; });
    sibs.erase(std::remove(sibs.begin(), sibs.end(), this), sibs.end());
    const size_t at = static_cast<size_t>(std::clamp(v, 0, static_cast<int>(sibs.size())));
    sibs.insert(sibs.begin() + static_cast<std::ptrdiff_t>(at), this);
    // Fresh keys in the new order; controls made later still come after.
    for (TControl* s : sibs) s->FTabKey = ++g_tabKeys;
}

// The tab order of a container's subtree: each child by tab order, then
// its own children. The tab keys order the siblings (GetTabOrder counts
// them), so a sort needs no look at the siblings of each one.
static void TabList(const TControl* parent, std::vector<TControl*>& out, const std::function<int64_t(TControl*)>& key)
{
    std::vector<TControl*> kids = parent->Controls();
    const auto less = [&key](TControl* a, TControl* b) { return key(a) < key(b); };
    // Children usually stand in key order already, as they are made in that order; then the sort
    // is spared.
    if (!std::is_sorted(kids.begin(), kids.end(), less)) std::stable_sort(kids.begin(), kids.end(), less);
    for (TControl* k : kids) {
        out.push_back(k);
        TabList(k, out, key);
    }
}

// A group of radio buttons (exclusive, one parent) is one stop of the Tab
// key, as in the platform's dialogs: its checked button, or its first when
// none is checked; the arrows move within the group.
static bool IsTabStop(const TControl* c)
{
    const auto* radio = qobject_cast<const QRadioButton*>(c->Widget());
    // A button of an exclusive group does not use its own tab stop setting; the group decides.
    // Other controls go by theirs.
    if (!radio || !radio->autoExclusive() || !radio->parentWidget()) return c->GetTabStop();
    const QRadioButton* first = nullptr;
    for (const QRadioButton* b :
         radio->parentWidget()->findChildren<const QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!b->autoExclusive()) continue;
        if (b->isChecked()) return b == radio;
        if (!first) first = b;
    }
    return first == radio;
}

// Walks the whole subtree as a ring, starting after current, and returns the first control that
// can take the focus. Gives nullptr when there is none other than current.
TControl* TControl::FindNextControl(TControl* current, bool goForward, bool checkTabStop) const
{
    std::vector<TControl*> list;
    TabList(this, list, [](TControl* c) { return c->FTabKey; });
    if (list.empty()) return nullptr;
    const auto it = std::find(list.begin(), list.end(), current);
    const int n = static_cast<int>(list.size());
    // A current control not in the list starts just outside it: forwards from -1, so index 0 is
    // tried first; backwards from n, so n - 1 is.
    int i = it == list.end() ? (goForward ? -1 : n) : static_cast<int>(it - list.begin());
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i - 1 + n) % n;
        TControl* c = list[static_cast<size_t>(i)];
        if (c == current) break;
        if (c->CanFocus() && (!checkTabStop || IsTabStop(c))) return c;
    }
    return nullptr;
}

void TControl::SelectNext(TControl* current, bool goForward, bool checkTabStop)
{
    if (TControl* c = FindNextControl(current, goForward, checkTabStop)) c->SetFocus();
}

// By default the text is kept as the widget's window title, which any widget can hold unseen.
// Controls that show a text of their own override this pair, as the rich edit does.
QString TControl::GetText() const { return FWidget->windowTitle(); }

void TControl::SetText(const QString& v) { FWidget->setWindowTitle(v); }

void TControl::SetColor(TColor v)
{
    FColor = v;
    QPalette pal = FWidget->palette();
    // A fresh palette drops the background set earlier, so the widget takes its colours from its
    // surroundings again. It drops the text colour as well, which is why that is set anew below.
    if (v == clDefault) {
        pal = QPalette();
        FWidget->setAutoFillBackground(false);
    } else {
        const QColor c = ColorToQColor(v);
        // Widgets paint their background from different roles, such as Base for edits and Button
        // for buttons, so all three get the colour.
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Button, c);
        FWidget->setAutoFillBackground(true);
    }
    // The text colour of the font stays; the face is no business of the colour.
    if (FOwnFontColor) {
        const QColor c = ColorToQColor(FFont.GetColor());
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::ButtonText, c);
    }
    FWidget->setPalette(pal);
}

void TControl::SetParentFont(bool v)
{
    FOwnFontFace = !v;
    // A default QFont has nothing set, so the widget inherits its font again. FFont keeps its
    // values and comes back with false.
    FWidget->setFont(v ? QFont() : FFont.ToQFont());
}

// Runs when FFont changes and finds out which part did. Changing only the colour leaves the face
// inherited, and changing only the face leaves the palette alone. A part once set stays the
// control's own on later calls.
void TControl::ApplyFont()
{
    if (FFont.GetName() != FFontSeen.GetName() || FFont.GetHeight() != FFontSeen.GetHeight() ||
        FFont.GetStyle() != FFontSeen.GetStyle())
        FOwnFontFace = true;
    if (FFont.GetColor() != FFontSeen.GetColor()) FOwnFontColor = true;
    FFontSeen = FFont;
    if (FOwnFontFace) FWidget->setFont(FFont.ToQFont());
    if (FOwnFontColor) {
        QPalette pal = FWidget->palette();
        const QColor c = ColorToQColor(FFont.GetColor());
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::ButtonText, c);
        FWidget->setPalette(pal);
    }
}

void TControl::SetHint(const QString& v)
{
    FHint = v;
    // Renews the tool tip, which holds the hint only while hints are shown.
    SetShowHint(FShowHint);
}

void TControl::SetShowHint(bool v)
{
    FShowHint = v;
    FWidget->setToolTip(FShowHint ? FHint : QString());
}

// ---- events

void TControl::Click() { FActionLink.Click(OnClick); }

void TControl::SetAction(TAction* v)
{
    FActionLink.Set(v);
    // Taken out first, so a control given a second action is not listed twice, and one given
    // nullptr is not listed at all.
    Unlink(this);
    if (FActionLink.Get()) g_actionLinked.push_back(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // A component is going away. If it was this control's action, the link lets go of it and the
    // control leaves the list.
    if (Operation == opRemove) {
        FActionLink.Removed(AComponent);
        if (!FActionLink.Get()) Unlink(this);
    }
}

// The values an action can compare with or restore, paired with SetActionClientValue. Visibility
// is the one asked for, not whether the control is on screen; a property not handled here gives an
// invalid QVariant.
QVariant TControl::ActionClientValue(TActionProperty p) const
{
    switch (p) {
    case apCaption: return GetText();
    case apEnabled: return GetEnabled();
    case apVisible: return FVisible;
    case apHint: return GetHint();
    default: return {};
    }
}

void TControl::SetActionClientValue(TActionProperty p, const QVariant& v)
{
    switch (p) {
    case apCaption: SetText(v.toString()); break;
    case apEnabled: SetEnabled(v.toBool()); break;
    case apVisible: SetVisible(v.toBool()); break;
    case apHint: SetHint(v.toString()); break;
    default: break;
    }
}

void TControl::DblClick() { qv::Fire(OnDblClick, this); }

void TControl::KeyDown(uint16_t& Key, TShiftState Shift) { qv::Fire(OnKeyDown, this, Key, Shift); }

void TControl::KeyUp(uint16_t& Key, TShiftState Shift) { qv::Fire(OnKeyUp, this, Key, Shift); }

void TControl::KeyPress(QChar& Key) { qv::Fire(OnKeyPress, this, Key); }

// Offers the key to the children in turn, depth first, until one takes it. Hidden and disabled
// children are asked too, so an override has to check its own state, and must call this one if its
// children are still to be asked.
bool TControl::DialogKey(uint16_t Key, TShiftState Shift)
{
    for (TControl* c : Controls())
        if (c->DialogKey(Key, Shift)) return true;
    return false;
}

bool TControl::DialogChar(QChar Key, TShiftState Shift)
{
    for (TControl* c : Controls())
        if (c->DialogChar(Key, Shift)) return true;
    return false;
}

void TControl::WndProc(TMessage&) {}

// The handler in force: the one set, or else a wrapper around WndProc. Code that replaces it can
// keep this and call it for messages it does not handle. The wrapper holds a bare pointer, so it
// must not be called after the control is gone.
TWndMethod TControl::GetWindowProc() const
{
    if (FWindowProc) return FWindowProc;
    return [self = const_cast<TControl*>(this)](TMessage& m) { self->WndProc(m); };
}

void TControl::DoEnter() { qv::Fire(OnEnter, this); }

void TControl::DoExit() { qv::Fire(OnExit, this); }

void TControl::Resize() { qv::Fire(OnResize, this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    qv::Fire(OnMouseDown, this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    qv::Fire(OnMouseUp, this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) { qv::Fire(OnMouseMove, this, Shift, X, Y); }

// Runs before the widget's own handling of the event. True ends the event here; false lets the
// widget go on with it, so the mouse and focus handlers fire before the widget reacts.
bool TControl::HandleEvent(QEvent* e)
{
    if (IsRegisteredMessage(static_cast<UINT>(e->type()))) {
        if (auto* m = dynamic_cast<TMessageEvent*>(e)) {
            if (FWindowProc)
                FWindowProc(m->Message);
            else
                WndProc(m->Message);
            return true;
        }
    }
    switch (e->type()) {
    case QEvent::ToolTip:
        // Qt would pass the event on to the parent and show its tip.
        if (FWidget->toolTip().isEmpty() && HidesParentHint()) {
            QToolTip::hideText();
            return true;
        }
        break;
    case QEvent::Resize:
        // The children are placed first, so OnResize handlers see them at their new bounds.
        AlignControls();
        Resize();
        break;
    case QEvent::FocusIn:
        // The focus coming or going because the whole window was activated or left is no enter or
        // exit: within the form the same control stays current.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) DoEnter();
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) DoExit();
        break;
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Remembers a left press for the release to turn into a click; a press of another button
        // cancels it.
        FMousePressed = m->button() == Qt::LeftButton;
        MouseDown(ButtonOf(m->button()), MouseShift(m, false), m->position().toPoint().x(),
                  m->position().toPoint().y());
        break;
    }
    // Qt sends this in place of the second press. FMousePressed stays false, so the release that
    // follows makes no second Click: the order is down, up, click, down, double click, up.
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        MouseDown(ButtonOf(m->button()), MouseShift(m, true), m->position().toPoint().x(), m->position().toPoint().y());
        if (m->button() == Qt::LeftButton) DblClick();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A click needs the press and the release on this control, with the pointer still inside.
        // It is settled before MouseUp runs, and Click comes after it.
        const bool click = FMousePressed && m->button() == Qt::LeftButton &&
                           FWidget->rect().contains(m->position().toPoint());
        FMousePressed = false;
        MouseUp(ButtonOf(m->button()), MouseShift(m, false), m->position().toPoint().x(), m->position().toPoint().y());
        // Buttons click through their own signal.
        if (click && !FWidget->inherits("QAbstractButton")) Click();
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        MouseMove(MouseShift(m, false), m->position().toPoint().x(), m->position().toPoint().y());
        break;
    }
    default: break;
    }
    return false;
}

// ---- free functions

TControl* FindControl(QWidget* widget)
{
    // Begins with the widget itself and goes up to its window, which is still tested; what owns
    // the window is not. A null widget gives nullptr.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (TControl* c = dynamic_cast<TControl*>(w)) return c;
        if (w->isWindow()) break;
    }
    return nullptr;
}

TForm* GetParentForm(QWidget* widget) { return widget ? dynamic_cast<TForm*>(widget->window()) : nullptr; }

TForm* GetParentForm(const TControl* Control) { return Control ? GetParentForm(Control->Widget()) : nullptr; }

namespace qv {

// The live list, not a copy. Setting an action or destroying a linked control changes it, so a
// loop that may cause either needs its own copy.
const std::vector<TControl*>& ActionLinkedControls() { return g_actionLinked; }

// The character after the first single "&", in the case it is written, or a null QChar if there is
// none. "&File" gives F; in "A && &B" the pair is skipped as a literal "&" and B is found. An "&"
// at the very end counts for nothing.
QChar AcceleratorChar(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1];
        ++i;  // "&&"
    }
    return {};
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    return s;
}

// Turns a Qt key into the platform's virtual key code, 0 for a key not in the tables.
uint16_t KeyToVk(int k, Qt::KeyboardModifiers modifiers)
{
    // Qt uses the same key code on both blocks and marks the keypad by the modifier, so this has
    // to come first: Key_5 gives VK_NUMPAD0 + 5 here and '5' below. Keypad keys not listed, such
    // as Enter or Home, go on to the common table.
    if (modifiers & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (k - Qt::Key_0));
        switch (k) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    // Letters, digits and function keys run in unbroken order on both sides, so an offset is
    // enough: Key_C is 'A' + 2, that is 'C'.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<uint16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<uint16_t>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and the direction comes from
    // the shift state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Virtual keys name the key, not the character, while Qt reports the shifted character. Both
    // characters of a key therefore lead to one code, paired as on the US keyboard.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

}  // namespace qv
