// Menus: items with a caption, shortcut, picture and click event, in a tree
// under a main menu (a menu bar) or a popup menu. Each item stands on a
// QAction; an item with children carries a QMenu of its own.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class TMenu;

class TMenuItem : public QObject, public TComponent, public IActionClient {
    Q_OBJECT
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    QObject* AsQObject() override { return this; }

    // "&" marks the accelerator; "-" makes a separator.
    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& v);
    bool GetVisible() const;
    void SetVisible(bool v);
    bool GetEnabled() const;
    void SetEnabled(bool v);
    bool GetChecked() const;
    // Checking a radio item unchecks its radio siblings.
    void SetChecked(bool v);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool v);
    QKeySequence GetShortCut() const;
    void SetShortCut(const QKeySequence& v);
    QIcon GetBitmap() const;
    void SetBitmap(const QIcon& v);
    // Shown in the window's status line, not as a tool tip.
    QString GetHint() const;
    void SetHint(const QString& v);

    // The action whose state the item shows and which choosing it runs
    // (when OnClick is not set); nullptr unlinks. The actions of a menu's
    // items are updated as it opens.
    TAction* GetAction() const { return FActionLink.Get(); }
    void SetAction(TAction* v) { FActionLink.Set(v); }
    void InitiateAction() { FActionLink.Update(); }
    QVariant ActionClientValue(TActionProperty p) const override;
    void SetActionClientValue(TActionProperty p, const QVariant& v) override;

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;
    int IndexOf(const TMenuItem* Item) const;
    TMenuItem* GetParent() const { return FParent; }
    // The item joins this one's children (it leaves its old parent first).
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Remove(TMenuItem* Item);
    // The child whose caption, without accelerator marks, equals the text
    // in any case; nullptr when none.
    TMenuItem* Find(const QString& ACaption) const;
    // The menu whose tree holds the item, or nullptr.
    TMenu* GetParentMenu() const;

    // Fires OnClick, or runs the action without one (also what choosing
    // the item does).
    virtual void Click();
    TNotifyEvent OnClick;

    QAction* Action() const { return FAction.get(); }
    // The submenu of the children (made on first use).
    QMenu* SubMenu();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TMenu;
    QString FCaption;
    std::unique_ptr<QAction> FAction;
    std::unique_ptr<QMenu> FMenu;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenuOfRoot = nullptr;
    bool FRadioItem = false;
    TActionLink FActionLink{this};
};

// A menu: the root of its items, which the owner of each item frees.
class TMenu : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    QObject* AsQObject() override { return this; }
    TMenuItem* Items() const { return FItems; }

private:
    TMenuItem* FItems;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(TComponent* AOwner);
    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment v) { FAlignment = v; }
    // The control that last popped the menu up.
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* v) { FPopupComponent = v; }
    // Shows the menu at the screen point: its left edge, right edge or
    // centre there by the alignment. Returns at once.
    virtual void Popup(int X, int Y);
    QMenu* Menu() const { return Items()->SubMenu(); }
    TNotifyEvent OnPopup;

private:
    TPopupAlignment FAlignment = paLeft;
    TComponent* FPopupComponent = nullptr;
};

class TMainMenu : public TMenu {
    Q_OBJECT
public:
    explicit TMainMenu(TComponent* AOwner);
    // A menu bar of the top items, made for the window that shows it.
    QMenuBar* CreateMenuBar(QWidget* parent) const;
};

// A menu item made by code, named and added to the parent.
TMenuItem* NewItem(TComponent* AOwner, const QString& ACaption, TNotifyEvent AOnClick = {});
