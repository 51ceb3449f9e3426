// The list grid's pop-up menus on the window layer.
#include "QVListaGridMenuPopup.h"

#include "Menus.h"

#include <QAction>
#include <QFont>
#include <QKeySequence>

namespace qv {

namespace {

QKeySequence Skrot(QString p_Tekst)
{
    p_Tekst.replace(u"BkSp"_qs, u"Backspace"_qs);
    return QKeySequence::fromString(p_Tekst, QKeySequence::PortableText);
}

TMenuItem* Miejsce(TPopupMenu* p_Menu, const MenuItemState& p_Stan, const std::vector<MenuItemState>& p_Stany)
{
    TMenuItem* korzen = p_Menu->Items();
    if (p_Stan.Parent.isEmpty()) return korzen;
    const MenuItemState* r = FindMenuItem(p_Stany, p_Stan.Parent);
    return r ? korzen->Find(r->Caption) : nullptr;
}

}  // namespace

TMenuItem* ZnajdzPozycjeMenu(TPopupMenu* p_Menu, const MenuItemState& p_Stan, const std::vector<MenuItemState>& p_Stany)
{
    TMenuItem* m = Miejsce(p_Menu, p_Stan, p_Stany);
    return m ? m->Find(p_Stan.Caption) : nullptr;
}

void UstawPozycjeMenu(TPopupMenu* p_Menu, const std::vector<MenuItemState>& p_Stany,
                      const std::function<void(TMenuItem*, const QString&)>& p_Wykonaj)
{
    for (const MenuItemState& s : p_Stany) {
        TMenuItem* miejsce = Miejsce(p_Menu, s, p_Stany);
        if (!miejsce) continue;
        TMenuItem* p = miejsce->Find(s.Caption);
        if (!p) {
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
}

ListGridBehaviour* GridDlaPozycjiMenu(TMenuItem* p_Pozycja, ListGridBehaviour* p_Budujacy)
{
    if (p_Pozycja)
        if (auto* m = dynamic_cast<TPopupMenu*>(p_Pozycja->GetParentMenu()))
            if (auto* g = dynamic_cast<ListGridBehaviour*>(m->GetPopupComponent())) return g;
    return p_Budujacy;
}

}  // namespace qv
