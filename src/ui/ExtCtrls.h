// The timer (OnTimer every Interval milliseconds while Enabled), the tray
// icon, the bevel and the notebook.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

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

// The icon in the desktop's notification area. Without one (as offscreen)
// it holds its settings and shows nothing.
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

protected:
    virtual void Click();
    virtual void DblClick();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    QSystemTrayIcon* FIcon;
    bool FVisible = false;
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
