/*
 * Builds a tree of menu items in which each item drives one QAction. State such as visibility,
 * shortcut and check lives in that action, while the caption, the children and the parent are kept
 * by the item. Insert and Remove change the child list, the QMenu and the child's parent pointer
 * together, and the rest of the code relies on the three agreeing. Choosing an item reaches Click
 * through the action's triggered signal. A menu owns a hidden root item: a popup shows the root's
 * QMenu, and a menu bar shows the actions of the root's children.
 */
#include "Menus.h"

#include "GuardedConnect.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace {

// A single "&" is dropped and a doubled one becomes a literal "&", so "&Save && E&xit" gives "Save
// & Exit". A lone "&" at the end is dropped too.
QString WithoutAccelerators(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') out += s[++i];
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

// ---- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(std::make_unique<QAction>())
{
    qv::Connect(FAction.get(), &QAction::triggered, this, [this] { Click(); });
}

TMenuItem::~TMenuItem()
{
    // Leaving the parent first takes the action out of the parent's QMenu while both still exist.
    // The children are not freed here; they only lose their pointer to this item.
    if (FParent) FParent->Remove(this);
    for (TMenuItem* i : FItems) i->FParent = nullptr;
    // The action lets go of the submenu before the submenu is destroyed, so it is not left
    // pointing at it.
    if (FMenu) FAction->setMenu(static_cast<QMenu*>(nullptr));
    FMenu.reset();
}

void TMenuItem::SetCaption(const QString& v)
{
    FCaption = v;
    // A separator is a line: a text on it would be drawn as a heading.
    const bool separator = v == u"-"_qs;
    FAction->setSeparator(separator);
    FAction->setText(separator ? QString() : v);
}

bool TMenuItem::GetVisible() const { return FAction->isVisible(); }
void TMenuItem::SetVisible(bool v) { FAction->setVisible(v); }
bool TMenuItem::GetEnabled() const { return FAction->isEnabled(); }
void TMenuItem::SetEnabled(bool v) { FAction->setEnabled(v); }
bool TMenuItem::GetChecked() const { return FAction->isChecked(); }

void TMenuItem::SetChecked(bool v)
{
    // The first check makes the action checkable and it stays so; unchecking a plain item leaves
    // it plain.
    FAction->setCheckable(FAction->isCheckable() || v);
    FAction->setChecked(v);
    if (v && FRadioItem && FParent)
        for (TMenuItem* i : FParent->FItems)
            if (i != this && i->FRadioItem) i->FAction->setChecked(false);
}

void TMenuItem::SetRadioItem(bool v)
{
    FRadioItem = v;
    FAction->setCheckable(FAction->isCheckable() || v);
    // Checking again makes the radio siblings give way when an item that is already checked
    // becomes a radio item.
    if (v && GetChecked()) SetChecked(true);
}

QKeySequence TMenuItem::GetShortCut() const { return FAction->shortcut(); }
void TMenuItem::SetShortCut(const QKeySequence& v) { FAction->setShortcut(v); }
QIcon TMenuItem::GetBitmap() const { return FAction->icon(); }
void TMenuItem::SetBitmap(const QIcon& v) { FAction->setIcon(v); }
QString TMenuItem::GetHint() const { return FAction->statusTip(); }
void TMenuItem::SetHint(const QString& v) { FAction->setStatusTip(v); }

QVariant TMenuItem::ActionClientValue(TActionProperty p) const
{
    switch (p) {
    case apCaption: return GetCaption();
    case apEnabled: return GetEnabled();
    case apVisible: return GetVisible();
    case apChecked: return GetChecked();
    case apHint: return GetHint();
    case apShortCut: return QVariant::fromValue(GetShortCut());
    }
    return {};
}

void TMenuItem::SetActionClientValue(TActionProperty p, const QVariant& v)
{
    switch (p) {
    case apCaption: SetCaption(v.toString()); break;
    case apEnabled: SetEnabled(v.toBool()); break;
    case apVisible: SetVisible(v.toBool()); break;
    case apChecked: SetChecked(v.toBool()); break;
    case apHint: SetHint(v.toString()); break;
    case apShortCut: SetShortCut(v.value<QKeySequence>()); break;
    }
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FActionLink.Removed(AComponent);
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FItems[size_t(Index)];
}

// Compares pointers, not captions; -1 when the item is not a direct child.
int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

QMenu* TMenuItem::SubMenu()
{
    if (!FMenu) {
        FMenu = std::make_unique<QMenu>();
        FMenu->setTitle(FCaption);
        // The items show their actions' state as the menu opens.
        qv::Connect(FMenu.get(), &QMenu::aboutToShow, this, [this] {
            // The loop runs over a copy, so its iterators stay valid if an update adds or removes
            // items.
            const std::vector<TMenuItem*> items = FItems;
            for (TMenuItem* i : items) i->InitiateAction();
        });
        // The root stands for the menu itself and its action is not shown, so only items below the
        // root get their submenu attached.
        if (!FMenuOfRoot) FAction->setMenu(FMenu.get());
    }
    return FMenu.get();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    // Removal comes before the clamp because it may shorten this very list: moving the first of
    // three children to index 3 leaves two, so the index becomes 2 and the item lands last.
    if (Item->FParent) Item->FParent->Remove(Item);
    Index = std::clamp(Index, 0, Count());
    QMenu* m = SubMenu();
    // The action goes in front of the one now at Index, or at the end for a null one. This has to
    // precede the insertion into FItems, while that index still names the old neighbour.
    m->insertAction(Index < Count() ? FItems[size_t(Index)]->Action() : nullptr, Item->Action());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

// Takes the item out of the tree without freeing it; an item that is not a child here is ignored.
void TMenuItem::Remove(TMenuItem* Item)
{
    const int i = IndexOf(Item);
    if (i < 0) return;
    FItems.erase(FItems.begin() + i);
    if (FMenu) FMenu->removeAction(Item->Action());
    Item->FParent = nullptr;
}

TMenuItem* TMenuItem::Find(const QString& ACaption) const
{
    const QString wanted = WithoutAccelerators(ACaption);
    for (TMenuItem* i : FItems)
        if (WithoutAccelerators(i->FCaption).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return nullptr;
}

// Climbs to the topmost item. Only a menu's root has FMenuOfRoot set, so a tree that hangs under
// no menu gives nullptr.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* i = this;
    while (i->FParent) i = i->FParent;
    return i->FMenuOfRoot;
}

void TMenuItem::Click() { FActionLink.Click(OnClick); }

// The new item has no parent item yet; the caller places it with Add or Insert.
TMenuItem* NewItem(TComponent* AOwner, const QString& ACaption, TNotifyEvent AOnClick)
{
    TMenuItem* i = qv::Create<TMenuItem>(AOwner);
    i->SetCaption(ACaption);
    i->OnClick = std::move(AOnClick);
    return i;
}

// ---- menus

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenuOfRoot = this; }

TMenu::~TMenu()
{
    // The items stay with their owners; they only leave the tree.
    while (FItems->Count() > 0) FItems->Remove(FItems->Items(FItems->Count() - 1));
    // The root was created without an owner, so the menu frees it itself.
    delete FItems;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(int X, int Y)
{
    // The event fires before the menu is shown, so a handler can still change the items.
    qv::Fire(OnPopup, this);
    QMenu* m = Menu();
    m->popup(QPoint(X, Y));
    // Its width is known once it is up.
    const int width = m->width();
    // With X at 500 and a width of 120, right alignment moves the left edge to 380 and centring
    // moves it to 440.
    if (FAlignment != paLeft) m->move(FAlignment == paRight ? X - width : X - width / 2, Y);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// The bar takes the top items present at this call; ones added later do not appear in it. The
// actions are shared, so a changed caption or state does show.
QMenuBar* TMainMenu::CreateMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    for (int i = 0; i < Items()->Count(); ++i) bar->addAction(Items()->Items(i)->Action());
    return bar;
}
