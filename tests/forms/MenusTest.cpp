/*
 * Runs the popup-menu helpers against a real form and menu. One test builds a small tree of items,
 * then looks them up, hides, disables and frees them, comparing the component side with the Qt
 * menu behind it. The other drives a button with a drop-down menu through its press and click
 * helpers, which must be called in that order and share the menu's tag to know whether the press
 * has already shown the menu.
 */
#include "Menus.h"

#include "QVFunGUI.h"
#include "QVUnicodeCtrls.h"
#include "UiTest.h"

#include <QAction>
#include <QMenu>

namespace {

class MenusTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(qv::Create<TForm>(nullptr));
        form->SetName(u"Okno"_qs);
        menu = qv::Create<TQVPopupMenu>(form.get());
        // The items take this name as their prefix, so adding "Kopiuj" gives "pmGrid_Kopiuj".
        menu->SetName(u"pmGrid"_qs);
    }
    void TearDown() override
    {
        // The form owns the menu and frees it here, so `menu` dangles from this point until the
        // next SetUp; the controls go before the base class tears down.
        form.reset();
        UiTest::TearDown();
    }
    qv::Owned<TForm> form;
    TQVPopupMenu* menu = nullptr;
};

TEST_F(MenusTest, HelpersNameItemsAfterTheirMenuAndFindThem)
{
    int copied = 0;
    TMenuItem* kopiuj = DodajPozycjeMenu(
        menu->Items(), u"Kopiuj"_qs, u"&Kopiuj"_qs, [&](TObject*) { ++copied; }, u"Ctrl+C"_qs);
    EXPECT_EQ(kopiuj->GetName(), u"pmGrid_Kopiuj"_qs);
    EXPECT_EQ(kopiuj->GetOwner(), menu);
    EXPECT_EQ(kopiuj->GetParent(), menu->Items());
    EXPECT_EQ(kopiuj->GetShortCut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(ZnajdzPozycjeMenuWgNazwy(menu->Items(), u"PMGRID_KOPIUJ"_qs), kopiuj);
    EXPECT_EQ(ZnajdzPozycjeMenuWgNazwy(menu->Items(), u"pmGrid_Wklej"_qs), nullptr);
    kopiuj->Action()->trigger();
    EXPECT_EQ(copied, 1);

    // A submenu's items belong to the menu too.
    TMenuItem* eksport = DodajPozycjeMenu(menu->Items(), u"Eksport"_qs, u"Eksport"_qs, {});
    TMenuItem* csv = DodajPozycjeMenu(eksport, u"CSV"_qs, u"Do pliku CSV"_qs, {});
    // The prefix is the menu's name even for an item whose parent is another item.
    EXPECT_EQ(csv->GetName(), u"pmGrid_CSV"_qs);
    EXPECT_EQ(csv->GetParentMenu(), menu);
    EXPECT_NE(eksport->Action()->menu<QMenu*>(), nullptr);

    // Found by caption, accelerators and case aside; else added.
    EXPECT_EQ(ZnajdzLubDodajPozycjeMenu(menu->Items(), u"X"_qs, u"kopiuj"_qs, {}), kopiuj);
    TMenuItem* wklej = ZnajdzLubDodajPozycjeMenu(menu->Items(), u"Wklej"_qs, u"&Wklej"_qs, {});
    EXPECT_EQ(wklej->GetName(), u"pmGrid_Wklej"_qs);
    EXPECT_EQ(menu->Items()->Count(), 3);
    // "pmGrid_Wklej" is already taken. The refused item must leave nothing behind: the counts stay
    // at 3 (Kopiuj, Eksport, Wklej), with CSV counted under Eksport, on the component side and
    // among the Qt actions alike.
    EXPECT_THROW(DodajPozycjeMenu(menu->Items(), u"Wklej"_qs, u"Jeszcze raz"_qs, {}), EComponentError);
    EXPECT_EQ(menu->Items()->Count(), 3);
    EXPECT_EQ(menu->Menu()->actions().size(), 3);

    // An item is enabled only when it is also visible: asking for hidden and enabled gives hidden
    // and disabled.
    const struct {
        bool visible, enabled;
        bool wantVisible, wantEnabled;
    } cases[] = {
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PokazPozycjeMenu(menu->Items(), u"Wklej"_qs, c.visible, c.enabled), wklej);
        EXPECT_EQ(wklej->GetVisible(), c.wantVisible);
        EXPECT_EQ(wklej->GetEnabled(), c.wantEnabled);
    }
    EXPECT_EQ(PokazPozycjeMenu(menu->Items(), u"Brak"_qs, true, true), nullptr);
    // An item passed in directly is used as it is, so neither a root nor a name is needed.
    EXPECT_EQ(PokazPozycjeMenu(nullptr, QString(), false, true, kopiuj), kopiuj);
    EXPECT_FALSE(kopiuj->GetEnabled());

    // An item freed by its owner leaves the tree.
    csv->Free();
    EXPECT_EQ(eksport->Count(), 0);
}

TEST_F(MenusTest, ADropDownButtonRunsItsOnlyVisibleItemWithoutTheMenu)
{
    TButton* button = qv::Create<TButton>(form.get(), form.get());
    button->SetBounds(10, 10, 80, 24);
    ShowActive(form.get());
    int first = 0, second = 0;
    TMenuItem* a = DodajPozycjeMenu(menu->Items(), u"A"_qs, u"Pierwsza"_qs, [&](TObject*) { ++first; });
    TMenuItem* b = DodajPozycjeMenu(menu->Items(), u"B"_qs, u"Druga"_qs, [&](TObject*) { ++second; });

    TMenuItem* out = nullptr;
    a->SetVisible(false);
    // The return value counts the visible items and `out` receives the first of them: b while a is
    // hidden, a once both show.
    EXPECT_EQ(DajWidocznePozycjeMenu(menu, out), 1);
    EXPECT_EQ(out, b);
    WcisnieciePrzyciskuZMenu(button, menu);  // one item: no menu
    // The tag stays 0 because the press showed no menu, which leaves the work to the click.
    EXPECT_EQ(menu->GetTag(), 0);
    KliknieciePrzyciskuZMenu(button, menu);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(menu->Menu()->isVisible());

    // Two items: the press shows the menu under the button, the click after it does nothing.
    a->SetVisible(true);
    EXPECT_EQ(DajWidocznePozycjeMenu(menu, out), 2);
    EXPECT_EQ(out, a);
    menu->SetAlignment(paRight);
    WcisnieciePrzyciskuZMenu(button, menu);
    EXPECT_EQ(menu->GetTag(), 1);
    EXPECT_TRUE(menu->Menu()->isVisible());
    EXPECT_EQ(menu->GetPopupComponent(), button);
    // The point lies just past the button's last pixel, (80, 24) in its own coordinates.
    // QRect::right() is the last column inside the rectangle, hence the + 1 below.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    EXPECT_EQ(menu->Menu()->geometry().right() + 1, corner.x());
    EXPECT_EQ(menu->Menu()->geometry().top(), corner.y());
    KliknieciePrzyciskuZMenu(button, menu);
    // The click uses up the mark left by the press, so the next click starts afresh.
    EXPECT_EQ(menu->GetTag(), 0);
    // Still the single run of b from the first half; no handler ran for this click.
    EXPECT_EQ(first + second, 1);
    menu->Menu()->hide();

    // Without the press (the keyboard's click) the menu pops up.
    KliknieciePrzyciskuZMenu(button, menu);
    EXPECT_TRUE(menu->Menu()->isVisible());
    menu->Menu()->hide();
    a->SetVisible(false);
    b->SetVisible(false);
    // With no visible item the click neither opens a menu nor runs a handler.
    KliknieciePrzyciskuZMenu(button, menu);
    EXPECT_FALSE(menu->Menu()->isVisible());
    EXPECT_EQ(first + second, 1);
}

}  // namespace
