// The timer (OnTimer every Interval milliseconds while Enabled), the tray
// icon, the bevel and the notebook.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <functional>

class TTimer : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TTimer(TComponent* AOwner);
    QObject* AsQObject() override { return this; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int GetInterval() const { return FInterval; }
    // 0 stops it.
    void SetInterval(int v);
    TNotifyEvent OnTimer;

protected:
    virtual void Timer();
    void Loaded() override;

private:
    void Update();
    QTimer FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};

class TPopupMenu;

namespace qv {

// What the tray icon does when it looks at the tray: show itself in a tray
// that came, leave one that went, or stay as it is.
enum class TrayStep { None, Show, Hide };
TrayStep DecideTrayIcon(bool wanted, bool trayAvailable, bool shown);
// Whether the desktop has a tray now (Qt's answer unless a test set one).
bool TrayAvailable();
void SetTrayAvailableProbe(std::function<bool()> probe);
// How often a visible icon looks at the tray (milliseconds).
constexpr int TrayPollInterval = 2000;

}  // namespace qv

// The icon in the desktop's notification area. A visible icon looks at the
// tray every few seconds: it appears when a tray comes after the start (a
// panel started late, a desktop restarted) and waits while there is none (as
// offscreen), holding its settings.
class TTrayIcon : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TTrayIcon(TComponent* AOwner);
    ~TTrayIcon() override;
    QObject* AsQObject() override { return this; }
    QString GetHint() const;
    void SetHint(const QString& v);
    QIcon GetIcon() const;
    void SetIcon(const QIcon& v);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool v);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    QSystemTrayIcon* Icon() const { return FIcon; }
    // In a tray now.
    bool GetShown() const { return FShown; }
    // Looks at the tray at once (the poll does it every few seconds).
    void CheckTray();
    bool IsPolling() const { return FPoll.isActive(); }

protected:
    virtual void Click();
    virtual void DblClick();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    QSystemTrayIcon* FIcon;
    bool FVisible = false;
    bool FShown = false;
    QTimer FPoll;
    TPopupMenu* FPopupMenu = nullptr;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A sunken or raised box, frame or line in the button face's shadow and
// highlight colours. It takes no focus and lies beneath the controls made
// after it, as a drawing on its parent would.
class TBevel : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TBevel(TComponent* AOwner, TControl* AParent = nullptr);
    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape v);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle v);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TNotebook;

// A page of a notebook; its caption is the page's name. It fills the
// notebook and is visible only while it is the active page.
class TPage : public QWidget, public TControl {
    Q_OBJECT
public:
    TPage(TComponent* AOwner, TNotebook* ANotebook);
    QString GetText() const override { return FCaption; }
    void SetText(const QString& v) override { FCaption = v; }

private:
    QString FCaption;
};

// Pages without tabs, one shown at a time; code switches them.
class TNotebook : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TNotebook(TComponent* AOwner, TControl* AParent = nullptr);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TPage* Pages(int Index) const;
    // The pages' names. Setting it renames the pages in order, adds pages
    // for new names and frees the pages (and their controls) past the end.
    QStringList GetPages() const;
    void SetPages(const QStringList& v);
    // -1 without pages.
    int GetPageIndex() const { return FPageIndex; }
    // Shows that page; an index out of range changes nothing.
    void SetPageIndex(int v);
    // The active page's name; setting one (any case) shows that page, an
    // unknown name changes nothing.
    QString GetActivePage() const;
    void SetActivePage(const QString& v);

    // The active page changed, by the user or by code.
    TNotifyEvent OnPageChanged;

protected:
    virtual void PageChanged();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ShowActive();
    std::vector<TPage*> FPages;
    int FPageIndex = -1;
};

// A bar beside a control aligned to the same side (alLeft by default):
// dragging it resizes that control, never below MinSize and never so far
// that the rest of the parent keeps less than MinSize. OnMoved fires after
// a drag that changed the size.
class TSplitter : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TSplitter(TComponent* AOwner, TControl* AParent = nullptr);
    int GetMinSize() const { return FMinSize; }
    void SetMinSize(int v) { FMinSize = std::max(0, v); }
    // The control it resizes: the visible one aligned to its side that
    // touches it there; nullptr when there is none.
    TControl* ResizedControl() const;
    bool HandleEvent(QEvent* e) override;
    TNotifyEvent OnMoved;

protected:
    virtual void Moved();

private:
    bool Horizontal() const { return GetAlign() == alLeft || GetAlign() == alRight; }
    int FMinSize = 30;
    TControl* FControl = nullptr;
    int FStartPos = 0;
    int FStartSize = 0;
    int FMaxSize = 0;
};

namespace qv {
// The largest size the resized control may take: the parent's client extent
// less MinSize and the extents of every visible control aligned on that axis
// (the splitter and the control included), plus the control's own.
int SplitterMaxSize(int clientExtent, int minSize, int alignedExtents, int controlExtent);
// The resized control's size after a drag of Delta pixels away from it.
int SplitterSize(int startSize, int delta, int minSize, int maxSize);
}  // namespace qv
