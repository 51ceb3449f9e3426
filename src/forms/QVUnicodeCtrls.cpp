/*
 * Adds, finds and shows entries under a parent menu item. Adding climbs from the parent to the
 * root of the tree, since the root decides who owns the new item and how its name starts. The
 * find-or-add routine falls back on that same path when no caption matches, while the showing and
 * name-search routines create nothing and answer null for a miss.
 */
#include "QVUnicodeCtrls.h"

#include "QVClipboard.h"

TMenuItem* DodajPozycjeMenu(TMenuItem* p_Rodzic, const QString& p_Przyrostek, const QString& p_Etykieta,
                            TNotifyEvent p_OnClick, const QString& p_Skrot, const QIcon& p_Obrazek)
{
    TMenuItem* top = p_Rodzic;
    while (top->GetParent()) top = top->GetParent();
    // A root that hangs in no menu is itself the owner. With an owner named "Menu1", the suffix
    // "Kopiuj" gives "Menu1_Kopiuj".
    TComponent* owner = top->GetParentMenu() ? static_cast<TComponent*>(top->GetParentMenu()) : top;
    TMenuItem* item = NewItem(owner, p_Etykieta, std::move(p_OnClick));
    // The item joins the parent only at the end, so a throw in these steps frees it before the
    // exception goes on.
    try {
        item->SetName(owner->GetName() + u'_' + p_Przyrostek);
        if (!p_Skrot.isEmpty()) item->SetShortCut(QKeySequence::fromString(p_Skrot, QKeySequence::PortableText));
        if (!p_Obrazek.isNull()) item->SetBitmap(p_Obrazek);
    } catch (...) {
        item->Free();
        throw;
    }
    p_Rodzic->Add(item);
    return item;
}

TMenuItem* ZnajdzLubDodajPozycjeMenu(TMenuItem* p_Rodzic, const QString& p_Przyrostek, const QString& p_Etykieta,
                                     TNotifyEvent p_OnClick, const QString& p_Skrot)
{
    // A found item comes back unchanged; the suffix, handler and shortcut serve only a new one.
    if (TMenuItem* found = p_Rodzic->Find(p_Etykieta)) return found;
    return DodajPozycjeMenu(p_Rodzic, p_Przyrostek, p_Etykieta, std::move(p_OnClick), p_Skrot);
}

TMenuItem* PokazPozycjeMenu(TMenuItem* p_Rodzic, const QString& p_Etykieta, bool p_Widoczna, bool p_Dostepna,
                            TMenuItem* p_Pozycja)
{
    TMenuItem* item = p_Pozycja ? p_Pozycja : p_Rodzic->Find(p_Etykieta);
    if (!item) return nullptr;
    item->SetVisible(p_Widoczna);
    item->SetEnabled(p_Widoczna && p_Dostepna);
    return item;
}

TMenuItem* ZnajdzPozycjeMenuWgNazwy(TMenuItem* p_Rodzic, const QString& p_Nazwa)
{
    for (int i = 0; i < p_Rodzic->Count(); ++i)
        if (p_Rodzic->Items(i)->GetName().compare(p_Nazwa, Qt::CaseInsensitive) == 0) return p_Rodzic->Items(i);
    return nullptr;
}

void KopiujTekstEtykiety(TLabel* p_Etykieta) { Clipboard()->SetAsWideText(p_Etykieta->GetText()); }
