// The library's menu and label classes (the forms use these, so that they
// can be extended in one place) and the routines that build the grids'
// context menus.
#pragma once

#include "Menus.h"
#include "StdCtrls.h"

class TQVMainMenu : public TMainMenu {
    Q_OBJECT
public:
    using TMainMenu::TMainMenu;
};

class TQVPopupMenu : public TPopupMenu {
    Q_OBJECT
public:
    using TPopupMenu::TPopupMenu;
};

class TQVLabel : public TLabel {
    Q_OBJECT
public:
    using TLabel::TLabel;
};

// A new item under the parent, owned by the menu (or the topmost item) above
// it and named after that owner: "<owner>_<suffix>". The shortcut is read
// from its text ("Ctrl+C") when one is given; the picture when not null.
TMenuItem* DodajPozycjeMenu(TMenuItem* p_Rodzic, const QString& p_Przyrostek, const QString& p_Etykieta,
                            TNotifyEvent p_OnClick, const QString& p_Skrot = QString(),
                            const QIcon& p_Obrazek = QIcon());
// The child with that caption, else a new one as above.
TMenuItem* ZnajdzLubDodajPozycjeMenu(TMenuItem* p_Rodzic, const QString& p_Przyrostek, const QString& p_Etykieta,
                                     TNotifyEvent p_OnClick, const QString& p_Skrot = QString());
// The item given, or the child with that caption: shown as asked, enabled
// only when shown and enabled. nullptr when there is none.
TMenuItem* PokazPozycjeMenu(TMenuItem* p_Rodzic, const QString& p_Etykieta, bool p_Widoczna, bool p_Dostepna,
                            TMenuItem* p_Pozycja = nullptr);
// The first child of that component name, in any case; nullptr when none.
TMenuItem* ZnajdzPozycjeMenuWgNazwy(TMenuItem* p_Rodzic, const QString& p_Nazwa);
// The label's text to the clipboard.
void KopiujTekstEtykiety(TLabel* p_Etykieta);
