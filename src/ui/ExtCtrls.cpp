/*
 * Puts small controls and components on Qt objects: a timer, a tray icon, a bevel, a notebook and
 * a splitter. Setters store the wanted state in a field and then bring the Qt side in line with
 * it, as TTimer::Update and TTrayIcon::CheckTray do. What comes back from Qt goes through virtual
 * methods that fire the events, so a descendant can step in before the handler. The notebook keeps
 * its page list and active index in step through Notification. The splitter fixes its limits at
 * the mouse press and works from them until the release.
 */
#include "ExtCtrls.h"

#include "GuardedConnect.h"
#include "Menus.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    qv::Connect(&FTimer, &QTimer::timeout, this, [this] { Timer(); });
}

void TTimer::SetEnabled(bool v)
{
    FEnabled = v;
    Update();
}

void TTimer::SetInterval(int v)
{
    // A negative interval is stored as 0, which Update takes as stopped.
    FInterval = std::max(0, v);
    Update();
}

void TTimer::Loaded()
{
    // Update holds the timer back while IsLoading(), so it is called again here, after the
    // inherited part, to start a timer whose settings came in during loading.
    TComponent::Loaded();
    Update();
}

// Runs with an interval and Enabled; a change starts the count afresh.
void TTimer::Update()
{
    // Stopping first leaves the timer off when any of the conditions fails. A running one loses
    // the time it has counted: set Enabled to true again 700 ms into an interval of 1000 and the
    // next tick is a full 1000 ms away.
    FTimer.stop();
    if (FEnabled && FInterval > 0 && !IsLoading()) FTimer.start(FInterval);
}

void TTimer::Timer() { qv::Fire(OnTimer, this); }

// ---- TTrayIcon

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(new QSystemTrayIcon(this))
{
    // Other reasons, such as a middle click or the request for the context menu, fire nothing
    // here.
    qv::Connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            Click();
        else if (r == QSystemTrayIcon::DoubleClick)
            DblClick();
    });
    FPoll.setInterval(qv::TrayPollInterval);
    qv::Connect(&FPoll, &QTimer::timeout, this, [this] { CheckTray(); });
}

// FIcon is a QObject child of this object, deleted by the QObject base after this body, so it can
// still be used here.
TTrayIcon::~TTrayIcon() { FIcon->hide(); }

QString TTrayIcon::GetHint() const { return FIcon->toolTip(); }
void TTrayIcon::SetHint(const QString& v) { FIcon->setToolTip(v); }
QIcon TTrayIcon::GetIcon() const { return FIcon->icon(); }
void TTrayIcon::SetIcon(const QIcon& v) { FIcon->setIcon(v); }

void TTrayIcon::SetVisible(bool v)
{
    FVisible = v;
    // Checked before the poll starts, so that the icon appears or goes at once and not at the next
    // tick. A hidden icon needs no poll.
    CheckTray();
    if (v)
        FPoll.start();
    else
        FPoll.stop();
}

void TTrayIcon::CheckTray()
{
    // FShown remembers the last step taken, so each change of the tray acts once. For a visible
    // icon: no tray gives None, a tray that comes gives Show, the same tray at the next tick None,
    // its loss Hide, and a new tray Show again.
    switch (qv::DecideTrayIcon(FVisible, qv::TrayAvailable(), FShown)) {
    case qv::TrayStep::Show:
        FIcon->show();
        FShown = true;
        break;
    case qv::TrayStep::Hide:
        FIcon->hide();
        FShown = false;
        break;
    case qv::TrayStep::None: break;
    }
}

void TTrayIcon::SetPopupMenu(TPopupMenu* v)
{
    // The old menu is released before the new one is registered, so setting the same menu twice
    // still ends with the notification in place.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = v;
    if (v) v->FreeNotification(this);
    FIcon->setContextMenu(v ? v->Menu() : nullptr);
}

void TTrayIcon::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Qt does not own the context menu. Both pointers must go when the menu is freed, or the next
    // SetPopupMenu would call into a dead object.
    if (Operation == opRemove && AComponent == FPopupMenu) {
        FPopupMenu = nullptr;
        FIcon->setContextMenu(nullptr);
    }
}

void TTrayIcon::Click() { qv::Fire(OnClick, this); }
void TTrayIcon::DblClick() { qv::Fire(OnDblClick, this); }

namespace {
std::function<bool()> g_trayProbe;
}

namespace qv {

TrayStep DecideTrayIcon(bool wanted, bool trayAvailable, bool shown)
{
    if (wanted && trayAvailable && !shown) return TrayStep::Show;
    // A tray that went takes the icon with it; it comes back with the next tray.
    if (shown && (!wanted || !trayAvailable)) return TrayStep::Hide;
    return TrayStep::None;
}

bool TrayAvailable() { return g_trayProbe ? g_trayProbe() : QSystemTrayIcon::isSystemTrayAvailable(); }

// An empty function brings Qt's own answer back.
void SetTrayAvailableProbe(std::function<bool()> probe) { g_trayProbe = std::move(probe); }

}  // namespace qv

// ---- TBevel

TBevel::TBevel(TComponent* AOwner, TControl* AParent)
    : QWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    // Also puts the bevel beneath the siblings that exist already.
    lower();
}

void TBevel::SetShape(TBevelShape v)
{
    FShape = v;
    update();
}

void TBevel::SetStyle(TBevelStyle v)
{
    FStyle = v;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    qv::Guarded(this, [this] {
        QPainter p(this);
        const QColor shadow = ColorToQColor(clBtnShadow), light = ColorToQColor(clBtnHighlight);
        // Lowered: the shadow comes first (top, left), the light after it.
        const QColor& first = FStyle == bsLowered ? shadow : light;
        const QColor& second = FStyle == bsLowered ? light : shadow;
        // The last pixel column and row: a width of 100 gives r = 99, and drawLine paints both of
        // its end points.
        const int r = width() - 1, b = height() - 1;
        const auto line = [&p](const QColor& c, int x1, int y1, int x2, int y2) {
            p.setPen(c);
            p.drawLine(x1, y1, x2, y2);
        };
        switch (FShape) {
        case bsBox:
            line(first, 0, 0, r, 0);
            line(first, 0, 0, 0, b);
            // Drawn after the first colour, so the bottom left and top right corners take the
            // second one.
            line(second, 0, b, r, b);
            line(second, r, 0, r, b);
            break;
        case bsFrame:
            p.setBrush(Qt::NoBrush);
            p.setPen(first);
            // drawRect with a one pixel pen covers one pixel more than its width. At a width of 10
            // this outline spans columns 0 to 8 and the next one 1 to 9, which gives the etched
            // look and stays inside the control.
            p.drawRect(0, 0, r - 1, b - 1);
            p.setPen(second);
            p.drawRect(1, 1, r - 1, b - 1);
            break;
        case bsTopLine:
            line(first, 0, 0, r, 0);
            line(second, 0, 1, r, 1);
            break;
        case bsBottomLine:
            line(first, 0, b - 1, r, b - 1);
            line(second, 0, b, r, b);
            break;
        case bsLeftLine:
            line(first, 0, 0, 0, b);
            line(second, 1, 0, 1, b);
            break;
        case bsRightLine:
            line(first, r - 1, 0, r - 1, b);
            line(second, r, 0, r, b);
            break;
        case bsSpacer: break;
        }
    });
}

// ---- TNotebook

TPage::TPage(TComponent* AOwner, TNotebook* ANotebook) : QWidget(ANotebook), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

TNotebook::TNotebook(TComponent* AOwner, TControl* AParent)
    : QWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

TPage* TNotebook::Pages(int Index) const
{
    // A bad index throws here, while SetPageIndex ignores it.
    if (Index < 0 || Index >= PageCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FPages[size_t(Index)];
}

QStringList TNotebook::GetPages() const
{
    QStringList out;
    for (TPage* p : FPages) out << p->GetText();
    return out;
}

void TNotebook::SetPages(const QStringList& v)
{
    while (PageCount() > v.size()) FPages.back()->Free();  // leaves the list through Notification
    // The list grows by one page at a time, so i is at most one past the end when a page is added.
    // New pages start hidden; ShowActive shows the active one.
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (i == PageCount()) {
            TPage* p = qv::Create<TPage>(this, this);
            p->SetVisible(false);
            p->SetAlign(alClient);
            FPages.push_back(p);
        }
        FPages[size_t(i)]->SetText(v[i]);
    }
    // With three pages, the last one active, setting two names frees that page and Notification
    // makes the index -1. The clamp then gives 0, so the first page is shown and OnPageChanged
    // fires. An active page that stays keeps its index and fires nothing.
    const int index = FPages.empty() ? -1 : std::clamp(FPageIndex, 0, PageCount() - 1);
    if (index != FPageIndex) {
        FPageIndex = index;
        ShowActive();
        PageChanged();
    }
}

void TNotebook::SetPageIndex(int v)
{
    if (v < 0 || v >= PageCount() || v == FPageIndex) return;
    FPageIndex = v;
    ShowActive();
    PageChanged();
}

QString TNotebook::GetActivePage() const { return FPageIndex < 0 ? QString() : FPages[size_t(FPageIndex)]->GetText(); }

void TNotebook::SetActivePage(const QString& v)
{
    const QStringList names = GetPages();
    // Of pages with equal names the first is taken.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(v, Qt::CaseInsensitive) == 0) {
            SetPageIndex(static_cast<int>(i));
            return;
        }
}

void TNotebook::ShowActive()
{
    // The new page is shown before the others are hidden, so the notebook is not blank in between.
    if (FPageIndex >= 0) FPages[size_t(FPageIndex)]->SetVisible(true);
    for (int i = 0; i < PageCount(); ++i)
        if (i != FPageIndex) FPages[size_t(i)]->SetVisible(false);
}

void TNotebook::PageChanged() { qv::Fire(OnPageChanged, this); }

void TNotebook::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    const auto it = std::find(FPages.begin(), FPages.end(), AComponent);
    if (it == FPages.end()) return;
    const int i = static_cast<int>(it - FPages.begin());
    FPages.erase(it);
    // The index follows its page: with A, B, C and C active (2), removing A gives 1, still C.
    // Removing the active page leaves none active until an index is set.
    if (i < FPageIndex)
        --FPageIndex;
    else if (i == FPageIndex)
        FPageIndex = -1;
}

// ---- TSplitter

TSplitter::TSplitter(TComponent* AOwner, TControl* AParent)
    : QWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    SetWidth(3);
    SetAlign(alLeft);
    setCursor(Qt::SplitHCursor);
}

TControl* TSplitter::ResizedControl() const
{
    const TControl* parent = GetParent();
    if (!parent) return nullptr;
    // The point just outside the splitter on its aligned side.
    TPoint p{GetLeft(), GetTop()};
    // A left-aligned splitter at X = 100 looks at 99, the last column of its neighbour; a
    // right-aligned one looks at the first column after itself.
    switch (GetAlign()) {
    case alLeft: --p.X; break;
    case alRight: p.X += GetWidth(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += GetHeight(); break;
    default: return nullptr;
    }
    for (TControl* c : parent->Controls()) {
        if (c == this || !c->GetVisible() || c->GetAlign() != GetAlign()) continue;
        const TRect r = c->GetBoundsRect();
        // A control without extent counts as one pixel: with Left and Right both 100, X = 100
        // still hits it.
        if (p.X >= r.Left && p.X < std::max(r.Right, r.Left + 1) && p.Y >= r.Top && p.Y < std::max(r.Bottom, r.Top + 1))
            return c;
    }
    return nullptr;
}

bool TSplitter::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    // Set at each entry, since the alignment may have changed since the constructor.
    case QEvent::Enter: setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor); break;
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) break;
        // FControl also marks a drag in progress: while it is null, moves and releases do nothing.
        FControl = ResizedControl();
        const TControl* parent = GetParent();
        if (!FControl || !parent) break;
        const bool h = Horizontal();
        // Screen coordinates, because the splitter itself moves as its neighbour is resized and
        // positions within it would shift under the mouse.
        FStartPos = h ? m->globalPosition().toPoint().x() : m->globalPosition().toPoint().y();
        FStartSize = h ? FControl->GetWidth() : FControl->GetHeight();
        int aligned = 0;
        for (TControl* c : parent->Controls()) {
            if (!c->GetVisible()) continue;
            const TAlign a = c->GetAlign();
            if (h && (a == alLeft || a == alRight)) aligned += c->GetWidth();
            if (!h && (a == alTop || a == alBottom)) aligned += c->GetHeight();
        }
        FMaxSize = qv::SplitterMaxSize(h ? parent->GetClientWidth() : parent->GetClientHeight(), FMinSize, aligned,
                                       FStartSize);
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!FControl || !(m->buttons() & Qt::LeftButton)) break;
        const bool h = Horizontal();
        int delta = (h ? m->globalPosition().toPoint().x() : m->globalPosition().toPoint().y()) - FStartPos;
        // On these sides the control lies beyond the splitter, so moving towards it makes it
        // smaller.
        if (GetAlign() == alRight || GetAlign() == alBottom) delta = -delta;
        const int size = qv::SplitterSize(FStartSize, delta, FMinSize, FMaxSize);
        if (h)
            FControl->SetWidth(size);
        else
            FControl->SetHeight(size);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (FControl && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            const int size = Horizontal() ? FControl->GetWidth() : FControl->GetHeight();
            // Cleared before Moved, so that the handler runs with the drag over. A click, or a
            // drag back to the starting size, fires nothing.
            FControl = nullptr;
            if (size != FStartSize) Moved();
        }
        break;
    default: break;
    }
    return TControl::HandleEvent(e);
}

void TSplitter::Moved() { qv::Fire(OnMoved, this); }

namespace qv {

int SplitterMaxSize(int clientExtent, int minSize, int alignedExtents, int controlExtent)
{
    // Client 500, MinSize 30, a control of 100 and a splitter of 3: 500 - 30 - 103 + 100 = 467,
    // and 467 + 3 + 30 fills the 500 again.
    return clientExtent - minSize - alignedExtents + controlExtent;
}

int SplitterSize(int startSize, int delta, int minSize, int maxSize)
{
    const int size = startSize + delta;
    if (size < minSize) return minSize;
    // When the parent is too small for both limits the minimum wins: a minimum of 30 and a maximum
    // of 10 turn 50 into 30.
    return size > maxSize ? std::max(minSize, maxSize) : size;
}

}  // namespace qv
