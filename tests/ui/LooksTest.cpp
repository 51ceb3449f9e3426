// What a person sees of the layer's windows and controls: the focus mark of
// every control that takes the focus, windows of fixed size, menu
// separators drawn as lines.
#include "Buttons.h"
#include "ComCtrls.h"
#include "Menus.h"
#include "Spin.h"
#include "UiTest.h"

#include <QImage>
#include <QMenu>
#include <functional>

namespace {

class LooksTest : public qv::test::FormUiTest {};

// The control as painted now.
QImage Picture(TControl* c) { return c->Widget()->grab().toImage(); }

TEST_F(LooksTest, EveryControlThatTakesTheFocusShowsIt)
{
    const struct {
        const char* name;
        std::function<TControl*(TForm*)> make;
    } cases[] = {
        {"button",
         [](TForm* f) {
             auto* b = qv::Create<TButton>(f, f);
             b->SetCaption(u"&Ok"_qs);
             return b;
         }},
        {"bitmap button",
         [](TForm* f) {
             auto* b = qv::Create<TBitBtn>(f, f);
             b->SetCaption(u"Anuluj"_qs);
             return b;
         }},
        {"check box",
         [](TForm* f) {
             auto* c = qv::Create<TCheckBox>(f, f);
             c->SetCaption(u"Pasywny"_qs);
             return c;
         }},
        {"radio button",
         [](TForm* f) {
             auto* r = qv::Create<TRadioButton>(f, f);
             r->SetCaption(u"FTP"_qs);
             return r;
         }},
        {"list box",
         [](TForm* f) {
             auto* l = qv::Create<TListBox>(f, f);
             l->SetItems({u"jeden"_qs, u"dwa"_qs});
             l->SetItemIndex(0);
             return l;
         }},
        {"combo box",
         [](TForm* f) {
             auto* c = qv::Create<TComboBox>(f, f);
             c->SetStyle(csDropDownList);
             c->SetItems({u"FTP"_qs, u"SFTP"_qs});
             c->SetItemIndex(0);
             return c;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
        f->SetBounds(0, 0, 300, 200);
        TControl* other = qv::Create<TEdit>(f.get(), f.get());
        other->SetBounds(10, 150, 100, 24);
        TControl* control = c.make(f.get());
        control->SetBounds(10, 10, 120, 60);
        f->SetActiveControl(other);
        ShowActive(f.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->Focused(); }));
        const QImage without = Picture(control);
        // Focused by the program (as a dialog focuses its first control),
        // not by Tab: the mark shows all the same.
        control->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->Focused(); }));
        EXPECT_NE(Picture(control), without);
    }
}

TEST_F(LooksTest, DialogAndSingleBordersGiveAWindowOfFixedSize)
{
    const struct {
        TFormBorderStyle border;
        bool fixed;
    } cases[] = {
        {bsDialog, true}, {bsSingle, true}, {bsToolWindow, true}, {bsSizeable, false}, {bsSizeToolWin, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.border));
        qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
        f->setMinimumSize(150, 100);  // the window's own limit
        f->SetBorderStyle(c.border);
        f->SetBounds(20, 20, 300, 200);
        ShowActive(f.get());
        EXPECT_EQ(f->HasFixedSize(), c.fixed);
        // The user (through the window manager) asks for another size.
        f->resize(500, 400);
        EXPECT_EQ(f->size(), c.fixed ? QSize(300, 200) : QSize(500, 400));
        f->resize(50, 50);
        EXPECT_EQ(f->size(), c.fixed ? QSize(300, 200) : QSize(150, 100));
        // The program may always set it.
        f->SetBounds(20, 20, 320, 220);
        EXPECT_EQ(f->size(), QSize(320, 220));
        if (c.fixed) {
            EXPECT_EQ(f->minimumSize(), QSize(320, 220));
            EXPECT_EQ(f->maximumSize(), QSize(320, 220));
        }
    }
    // Made sizeable again, the window's own limits hold again.
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->setMinimumSize(150, 100);
    f->SetBorderStyle(bsDialog);
    f->SetBounds(20, 20, 300, 200);
    f->SetBorderStyle(bsSizeable);
    EXPECT_EQ(f->minimumSize(), QSize(150, 100));
    EXPECT_EQ(f->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(LooksTest, AMenuSeparatorIsALineWithoutText)
{
    auto* menu = qv::Create<TPopupMenu>(form.get());
    auto item = [&](const QString& caption) {
        auto* i = qv::Create<TMenuItem>(form.get());
        i->SetCaption(caption);
        menu->Items()->Add(i);
        return i;
    };
    TMenuItem* first = item(u"&Kopiuj"_qs);
    TMenuItem* line = item(u"-"_qs);
    item(u"Zaznacz &wszystko"_qs);
    EXPECT_EQ(line->GetCaption(), u"-"_qs);
    QMenu* m = menu->Menu();
    ASSERT_NE(m, nullptr);
    QAction* separator = m->actions().at(1);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->text().isEmpty());
    // Drawn as a thin line, lower than an item (a text would make it a
    // heading of an item's height).
    m->ensurePolished();
    m->adjustSize();
    EXPECT_LT(m->actionGeometry(separator).height(), m->actionGeometry(m->actions().at(0)).height());
    // A caption that changes back makes an item again.
    line->SetCaption(u"&Wklej"_qs);
    EXPECT_FALSE(separator->isSeparator());
    EXPECT_EQ(separator->text(), u"&Wklej"_qs);
    (void)first;
}

}  // namespace
