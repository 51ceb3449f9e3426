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
// drawn bold as its state says.
void UstawPozycjeMenu(TPopupMenu* p_Menu, const std::vector<MenuItemState>& p_Stany,
                      const std::function<void(TMenuItem*, const QString&)>& p_Wykonaj);
// The item of a state in the menu (by caption in its place), or none.
TMenuItem* ZnajdzPozycjeMenu(TPopupMenu* p_Menu, const MenuItemState& p_Stan, const std::vector<MenuItemState>& p_Stany);
// The grid an item acts on: the grid the item's menu was opened for (its
// popup component), else the grid that made the item.
ListGridBehaviour* GridDlaPozycjiMenu(TMenuItem* p_Pozycja, ListGridBehaviour* p_Budujacy);

}  // namespace qv
