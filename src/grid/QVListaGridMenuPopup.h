// The list grid's pop-up menus on the window layer: the items of a list of
// menu states (QVListaGridZachowanie.h) put into a pop-up menu and brought
// up to date, and the grid a shared menu acts on.
#pragma once

#include "QVListaGridZachowanie.h"

#include <functional>

class TMenuItem;
class TPopupMenu;

namespace qv {

// Every state's item is looked for by caption in its place (the menu, or
// the sub-menu its Parent names) and made only when missing, so an owner's
// own items stay and an owner may make any of them beforehand. A made item
// is named "<menu's name>_<suffix>" and gets a separator line before it when
// its state asks for one, its shortcut and p_Wykonaj (given the item and
// the suffix) on a click. Then each item is shown, enabled, checked and
// drawn bold as its state says, and the separator lines of every level
// are shown only where they part two shown items.
void UstawPozycjeMenu(TPopupMenu* p_Menu, const std::vector<MenuItemState>& p_Stany,
                      const std::function<void(TMenuItem*, const QString&)>& p_Wykonaj);
// One line of a menu level: a separator, and whether it is shown (for a
// separator: whether it is wanted at all).
struct LiniaMenu {
    bool Separator = false;
    bool Widoczna = true;
};
// Which lines of a level are shown: items as they are; a wanted separator
// only between two shown items, so none leads, trails or follows another
// (of a run, the first stands).
std::vector<bool> WidoczneLinieMenu(const std::vector<LiniaMenu>& p_Linie);
// The item of a state in the menu (by caption in its place), or none.
TMenuItem* ZnajdzPozycjeMenu(TPopupMenu* p_Menu, const MenuItemState& p_Stan,
                             const std::vector<MenuItemState>& p_Stany);
// The grid an item acts on: the grid the item's menu was opened for (its
// popup component), else the grid that made the item.
ListGridBehaviour* GridDlaPozycjiMenu(TMenuItem* p_Pozycja, ListGridBehaviour* p_Budujacy);

}  // namespace qv
