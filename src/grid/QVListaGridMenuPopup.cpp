// The list grid's pop-up menus on the window layer.
#include "QVListaGridMenuPopup.h"

#include "Menus.h"

#include <QAction>
#include <QFont>
#include <QKeySequence>

namespace qv {

namespace {

// The text arrives by value, so the replacement changes a local copy. "Ctrl+BkSp" becomes
// "Ctrl+Backspace", the spelling Qt's portable format knows.
QKeySequence Skrot(QString p_Tekst)
{
    p_Tekst.replace(u"BkSp"_qs, u"Backspace"_qs);
    return QKeySequence::fromString(p_Tekst, QKeySequence::PortableText);
}

// A state without a Parent belongs in the root. Otherwise the parent's state gives the caption to
// look for from the root. Null comes back when the list has no such state or the menu has no such
// item yet, and callers must cope with both.
TMenuItem* Miejsce(TPopupMenu* p_Menu, const MenuItemState& p_Stan, const std::vector<MenuItemState>& p_Stany)
{
    TMenuItem* korzen = p_Menu->Items();
    if (p_Stan.Parent.isEmpty()) return korzen;
    const MenuItemState* r = FindMenuItem(p_Stany, p_Stan.Parent);
    return r ? korzen->Find(r->Caption) : nullptr;
}

bool JestSeparatorem(const TMenuItem* p_Pozycja) { return p_Pozycja->GetCaption() == u"-"; }

// The separators of the level and of its sub-menus follow the shown items.
void UporzadkujSeparatory(TMenuItem* p_Poziom)
{
    std::vector<LiniaMenu> linie;
    for (int i = 0; i < p_Poziom->Count(); ++i) {
        TMenuItem* p = p_Poziom->Items(i);
        // A separator counts as wanted whatever its present visibility, because that flag is the
        // result of an earlier run. Reading it back would keep a line hidden for good once it had
        // been hidden.
        linie.push_back({JestSeparatorem(p), JestSeparatorem(p) || p->GetVisible()});
        if (p->Count() > 0) UporzadkujSeparatory(p);
    }
    const std::vector<bool> widoczne = WidoczneLinieMenu(linie);
    for (int i = 0; i < p_Poziom->Count(); ++i)
        if (linie[static_cast<std::size_t>(i)].Separator)
            p_Poziom->Items(i)->SetVisible(widoczne[static_cast<std::size_t>(i)]);
}

}  // namespace

// One pass that holds back a separator until a shown item follows it. For separator, A, separator,
// separator, B, separator the result is no, yes, yes, no, yes, no: the first has nothing before
// it, the fourth meets one already waiting, and the last is never confirmed.
std::vector<bool> WidoczneLinieMenu(const std::vector<LiniaMenu>& p_Linie)
{
    std::vector<bool> w(p_Linie.size(), false);
    bool pozycjaPrzed = false;  // a shown item since the start or the last shown separator
    // The size is no valid index, so it stands for "no separator is waiting".
    std::size_t czekajacy = p_Linie.size();
    for (std::size_t i = 0; i < p_Linie.size(); ++i) {
        const LiniaMenu& l = p_Linie[i];
        if (l.Separator) {
            if (l.Widoczna && pozycjaPrzed && czekajacy == p_Linie.size()) czekajacy = i;
            continue;
        }
        if (!l.Widoczna) continue;
        w[i] = true;
        if (czekajacy != p_Linie.size()) {
            w[czekajacy] = true;
            czekajacy = p_Linie.size();
        }
        pozycjaPrzed = true;
    }
    return w;
}

TMenuItem* ZnajdzPozycjeMenu(TPopupMenu* p_Menu, const MenuItemState& p_Stan, const std::vector<MenuItemState>& p_Stany)
{
    TMenuItem* m = Miejsce(p_Menu, p_Stan, p_Stany);
    return m ? m->Find(p_Stan.Caption) : nullptr;
}

void UstawPozycjeMenu(TPopupMenu* p_Menu, const std::vector<MenuItemState>& p_Stany,
                      const std::function<void(TMenuItem*, const QString&)>& p_Wykonaj)
{
    // A parent's state has to come before its children's when the parent item is still to be made;
    // otherwise Miejsce finds no place and the child is skipped in this call.
    for (const MenuItemState& s : p_Stany) {
        TMenuItem* miejsce = Miejsce(p_Menu, s, p_Stany);
        if (!miejsce) continue;
        TMenuItem* p = miejsce->Find(s.Caption);
        if (!p) {
            // The line is added only along with a new item, so repeated calls do not pile up
            // separators.
            if (s.Separator) {
                auto* linia = new TMenuItem(p_Menu);
                linia->SetCaption(u"-"_qs);
                miejsce->Add(linia);
            }
            p = new TMenuItem(p_Menu);
            p->SetName(p_Menu->GetName() + u'_' + s.Suffix);
            p->SetCaption(s.Caption);
            if (!s.ShortCut.isEmpty()) p->SetShortCut(Skrot(s.ShortCut));
            const QString suffix = s.Suffix;
            // The lambda holds its own copy of p_Wykonaj, so the caller's function object may go
            // away, but whatever that function refers to must outlive the item. An item that was
            // found keeps its own OnClick.
            p->OnClick = [p, suffix, p_Wykonaj](TObject*) {
                if (p_Wykonaj) p_Wykonaj(p, suffix);
            };
            miejsce->Add(p);
        }
        p->SetVisible(s.Visible);
        p->SetEnabled(s.Enabled);
        if (s.Checked || p->GetChecked()) p->SetChecked(s.Checked);
        QFont f = p->Action()->font();
        f.setBold(s.Default);
        p->Action()->setFont(f);
    }
    // This has to wait for the loop, since the lines depend on the final visibility of the items.
    UporzadkujSeparatory(p_Menu->Items());
}

ListGridBehaviour* GridDlaPozycjiMenu(TMenuItem* p_Pozycja, ListGridBehaviour* p_Budujacy)
{
    if (p_Pozycja)
        if (auto* m = dynamic_cast<TPopupMenu*>(p_Pozycja->GetParentMenu()))
            if (auto* g = dynamic_cast<ListGridBehaviour*>(m->GetPopupComponent())) return g;
    return p_Budujacy;
}

}  // namespace qv
