/*
 * Exercises the buttons, group box, labels and icon button that sit around edit fields, and the
 * decisions about which of their properties a stored form keeps. The first two tests need no
 * display; the others build controls on the form of a UI fixture, send keys and mouse events or
 * grab pictures, and check focus, menus and pixels. ButtonTest supplies the helpers for making,
 * focusing and popping up; PartsTest adds a fixed text measurer and a FakeField, whose counters
 * show when a label asked to be placed and whose Typ steers what the icon button stores. The last
 * test puts the basic fields on one form and can save its picture.
 */
#include "QVButtons.h"

#include "Hints.h"
#include "QVCheckBox.h"
#include "QVCzesciPola.h"
#include "QVForm.h"
#include "QVKontrolkaEdycjiEdit.h"
#include "QVStdCtrls.h"
#include "UiTest.h"

#include <QClipboard>
#include <QDir>
#include <QMenu>

namespace {

// ---- decisions, without a display

TEST(ButtonHintTest, TheWindowsOwnOkAndCancelHintsAreNotStored)
{
    // Three things decide together: the button's name, its hint and whether the form is a TQVForm.
    // Case and spaces do not count, so " E s c " on BUTANULUJ still matches, but the hint must
    // belong to that very button: butOk with "Esc" is stored. An empty hint is stored too, since
    // it differs from the window's own.
    struct Case {
        const char* Name;
        const char* Hint;
        bool OnQVForm;
        bool Stored;
    };
    const Case cases[] = {
        {"butOk", "Shift+Enter", true, false},    {"butOk", "Shift + Enter", true, false},
        {"BUTOK", "shift+enter", true, false},    {"butAnuluj", "Esc", true, false},
        {"BUTANULUJ", " E s c ", true, false},    {"butOk", "Shift + Enter", false, true},
        {"butAnuluj", "Esc", false, true},        {"butOk", "Esc", true, true},
        {"butAnuluj", "Shift+Enter", true, true}, {"butOk", "Zapisz zmiany", true, true},
        {"butZamknij", "Esc", true, true},        {"butOk", "", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::CzyZapisacHintPrzycisku(QString::fromUtf8(c.Name), QString::fromUtf8(c.Hint), c.OnQVForm),
                  c.Stored)
            << c.Name << " / " << c.Hint << " / " << c.OnQVForm;
}

TEST(IconTest, EachIconHasItsPictureAndCount)
{
    struct Case {
        TIkonka Ikonka;
        int NumGlyphs;
    };
    const Case cases[] = {{ikBrak, 1},    {ikKalendarz, 2}, {ikZegar, 1}, {ikKatalog, 2},
                          {ikKsiazka, 2}, {ikLupka, 1},     {ikGumka, 2}};
    // Pictures met so far. Comparing each new one with the whole list covers all pairs, so two
    // icons sharing a picture fail whatever their order in the table.
    std::vector<QImage> seen;
    for (const Case& c : cases) {
        EXPECT_EQ(qv::LiczbaObrazkowIkonki(c.Ikonka), c.NumGlyphs) << c.Ikonka;
        const QImage img = qv::ObrazekIkonki(c.Ikonka);
        // No icon still counts as one glyph but has a null image, so it leaves the loop before the
        // size and pixel checks.
        if (c.Ikonka == ikBrak) {
            EXPECT_TRUE(img.isNull());
            continue;
        }
        // Must be an ASSERT: the pixel reads below use fixed coordinates up to 15 and would fall
        // outside a smaller image.
        ASSERT_EQ(img.size(), QSize(16, 16)) << c.Ikonka;
        // Two opaque corners would add up to 510, so at least one of the bottom-left and top-right
        // corners has to let the ground through.
        EXPECT_EQ(qAlpha(img.pixel(0, 15)) + qAlpha(img.pixel(15, 0)) < 2 * 255, true) << "a transparent ground";
        int drawn = 0;
        // Counts pixels with even a trace of alpha. More than 30 of the 256 are required, which
        // rules out an empty or nearly empty picture.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += qAlpha(img.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 30) << c.Ikonka;
        for (const QImage& other : seen) EXPECT_NE(img, other) << "each icon its own picture";
        seen.push_back(img);
    }
}

// ---- buttons on a form

class ButtonTest : public qv::test::FormUiTest {
protected:
    // The form is given for both arguments of Create, and the tests never free the plain pointer
    // they get back. The height is fixed at 25, which the menu position and picture checks take
    // from the control itself.
    template <class T>
    T* Make(int left, int top, int width = 75)
    {
        T* c = qv::Create<T>(form.get(), form.get());
        c->SetBounds(left, top, width, 25);
        return c;
    }
    // Focus arrives through window system events, hence the wait; the form has to be shown with
    // ShowActive first. A failed ASSERT here returns from this helper only, so the calling test
    // goes on and reports its own failures as well.
    static void Focus(TControl* c)
    {
        c->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->Focused(); }));
    }
    static TControl* FocusedControl() { return FindControl(QApplication::focusWidget()); }

    // Makes items p0, p1 and so on, each adding its own name to ran when it runs. The handlers
    // hold ran by reference and the name by value, so ran has to live as long as an item can still
    // be chosen.
    TPopupMenu* Menu(int items, std::vector<QString>& ran)
    {
        auto* m = qv::Create<TPopupMenu>(form.get());
        for (int i = 0; i < items; ++i) {
            const QString name = u"p%1"_qs.arg(i);
            TMenuItem* it = NewItem(m, name, [&ran, name](TObject*) { ran.push_back(name); });
            m->Items()->Add(it);
        }
        return m;
    }
};

TEST_F(ButtonTest, ArrowKeysMoveBetweenButtons)
{
    ShowActive(form.get());
    auto* a = Make<TQVButton>(100, 100);
    auto* b = Make<TQVBitBtn>(200, 100);
    auto* up = Make<TQVButton>(100, 50);
    auto* down = Make<TQVBitBtn>(100, 150);
    // Only a's links are set. The setters make the opposite links on the neighbours, and the rows
    // below that start from b, up and down rely on those.
    a->SetPrawo(b);
    a->SetGora(up);
    a->SetDol(down);
    EXPECT_EQ(b->GetLewo(), a) << "the back link";
    EXPECT_EQ(a->GetSasiad(qv::sasNastepny), nullptr) << "buttons have no next link";
    // Setting the next link on a button is accepted quietly and has no effect; the getter still
    // gives null.
    a->SetSasiad(qv::sasNastepny, b);
    EXPECT_EQ(a->GetSasiad(qv::sasNastepny), nullptr);

    int userKeys = 0;
    a->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++userKeys; };
    struct Case {
        TControl* Start;
        Qt::Key Key;
        TControl* Expected;
    };
    // The last row presses Right on b, which has no neighbour there: focus stays where it is.
    const Case cases[] = {{a, Qt::Key_Right, b},   {b, Qt::Key_Left, a},  {a, Qt::Key_Up, up},  {up, Qt::Key_Down, a},
                          {a, Qt::Key_Down, down}, {down, Qt::Key_Up, a}, {b, Qt::Key_Right, b}};
    for (const Case& c : cases) {
        Focus(c.Start);
        Key(c.Key);
        EXPECT_EQ(FocusedControl(), c.Expected) << c.Start->GetName().toStdString() << " key " << c.Key;
    }
    // Three of the seven rows start on a (Right, Up and Down), and only a has the handler. A link
    // that swallowed the key would give fewer, a key handled twice would give more.
    EXPECT_EQ(userKeys, 3) << "the user's handler once per key";
}

TEST_F(ButtonTest, APopupButtonWithOneItemRunsItByMouseAndKeys)
{
    ShowActive(form.get());
    std::vector<QString> ran;
    auto* b = Make<TQVButton>(10, 10);
    TPopupMenu* m = Menu(3, ran);
    // Hiding the first and last of three items leaves p1 alone. The shortcut for a single item
    // therefore goes by visible items, not by the size of the menu.
    m->Items()->Items(0)->SetVisible(false);
    m->Items()->Items(2)->SetVisible(false);
    b->SetPopupMenu(m);
    Focus(b);
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    QTest::mouseClick(b, Qt::LeftButton);
    // One p1 for each way of pressing: Space, Return and the mouse. The menu itself never has to
    // open for that, as the next check shows.
    EXPECT_TRUE((ran == std::vector<QString>{u"p1"_qs, u"p1"_qs, u"p1"_qs}));
    EXPECT_FALSE(m->Menu()->isVisible());
}

TEST_F(ButtonTest, APopupButtonWithSeveralItemsShowsTheMenuBelowItself)
{
    ShowActive(form.get());
    std::vector<QString> ran;
    auto* b = Make<TQVBitBtn>(40, 40);
    TPopupMenu* m = Menu(3, ran);
    b->SetPopupMenu(m);

    // The mouse press shows it and marks it; the press ends without a click.
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Only a press is sent, with no release, so whatever shows the menu has to react to the press
    // itself. The wait lets the popup window appear.
    ASSERT_TRUE(QTest::qWaitFor([m] { return m->Menu()->isVisible(); }));
    // The menu's Tag serves as the mark: 1 while it was opened by a mouse press. It tells a click
    // that follows the press not to open the menu a second time.
    EXPECT_EQ(m->GetTag(), 1);
    EXPECT_EQ(m->Menu()->pos(), b->mapToGlobal(QPoint(0, b->height()))) << "below, at the left edge";
    EXPECT_EQ(m->GetPopupComponent(), static_cast<TComponent*>(b));
    // The button must not stay drawn as pressed while its menu is open.
    EXPECT_FALSE(b->isDown());
    m->Menu()->hide();
    EXPECT_EQ(m->GetTag(), 0) << "no click follows the press: the mark goes with the menu";
    EXPECT_TRUE(ran.empty());

    // A click (the keyboard's) shows it, right-aligned when the menu says so.
    m->SetAlignment(paRight);
    Focus(b);
    Key(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([m] { return m->Menu()->isVisible(); }));
    // QRect::right() is left + width - 1, so one is added to get the true edge. It has to meet the
    // button's right edge, 75 pixels from its left one.
    EXPECT_EQ(m->Menu()->geometry().right() + 1, b->mapToGlobal(QPoint(b->width(), 0)).x());
    m->Menu()->hide();

    // A marked menu: the click does nothing and clears the mark.
    m->SetTag(1);
    // Sets up by hand the state a press leaves behind, so the click's part can be checked alone.
    // Afterwards the tag is 0 again and a later click would show the menu.
    b->Click();
    EXPECT_FALSE(m->Menu()->isVisible());
    EXPECT_EQ(m->GetTag(), 0);
    EXPECT_TRUE(ran.empty());
}

TEST_F(ButtonTest, AButtonWithItsOwnHandlersClicksNormally)
{
    ShowActive(form.get());
    std::vector<QString> ran;
    auto* b = Make<TQVButton>(10, 10);
    // A menu with a single item would run p0 at once on a click, so an empty ran proves that the
    // button's own OnClick took its place.
    b->SetPopupMenu(Menu(1, ran));
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ran.empty());

    auto* c = Make<TQVButton>(100, 10);
    c->SetPopupMenu(Menu(1, ran));
    // The handler does nothing on purpose: its mere presence decides, not what it does.
    c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {};
    c->Click();
    EXPECT_TRUE(ran.empty()) << "a mouse-down handler also takes the menu behaviour away";

    // A freed menu leaves a plain button.
    auto* d = Make<TQVButton>(200, 10);
    TPopupMenu* m = Menu(1, ran);
    d->SetPopupMenu(m);
    // Freeing the menu has to clear the button's pointer to it. The click after that has no
    // expectation of its own; it checks that the button gets through without touching the freed
    // menu.
    m->Free();
    EXPECT_EQ(d->GetPopupMenu(), nullptr);
    d->Click();
}

TEST_F(ButtonTest, ClickIfEnabledClicksOnlyAnEnabledButton)
{
    auto* b = Make<TQVButton>(10, 10);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    b->ClickIfEnabled();
    b->SetEnabled(false);
    b->ClickIfEnabled();
    // The first call counts and the second, on the disabled button, does not. The form is never
    // shown here, so being enabled is enough for the click to go through.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheHintOfAnOkButtonOnAPlainFormIsStored)
{
    auto* ok = Make<TQVButton>(10, 10);
    ok->SetName(u"butOk"_qs);
    ok->SetHint(u"Shift + Enter"_qs);
    // The same name and hint as in the next test; only the form's class differs, and that alone
    // changes the answer.
    EXPECT_TRUE(ok->IsHintStored()) << "a plain form sets no hints of its own";
    auto* cancel = Make<TQVBitBtn>(100, 10);
    cancel->SetName(u"butAnuluj"_qs);
    cancel->SetHint(u"Esc"_qs);
    EXPECT_TRUE(cancel->IsHintStored());
}

TEST_F(ButtonTest, TheOkAndCancelHintsOfAFrameworkWindowAreNotStored)
{
    // Owned frees the window at the end of the test, and the two buttons created on it are not
    // freed separately.
    qv::Owned<TQVForm> okno(qv::Create<TQVForm>(nullptr));
    auto* ok = qv::Create<TQVButton>(okno.get(), okno.get());
    ok->SetName(u"butOk"_qs);
    ok->SetHint(u"Shift + Enter"_qs);
    EXPECT_FALSE(ok->IsHintStored());
    auto* cancel = qv::Create<TQVBitBtn>(okno.get(), okno.get());
    cancel->SetName(u"BUTANULUJ"_qs);
    cancel->SetHint(u" E s c "_qs);
    EXPECT_FALSE(cancel->IsHintStored());
    // Once the text differs from the window's own hint, it has to be kept, even on the cancel
    // button.
    cancel->SetHint(u"Zamknij bez zapisu"_qs);
    EXPECT_TRUE(cancel->IsHintStored());
}

TEST_F(ButtonTest, NoParentHintKeepsTheParentsHintOffTheButton)
{
    form->SetHint(u"okno"_qs);
    form->SetShowHint(true);
    auto* b = Make<TQVBitBtn>(10, 10);
    b->SetShowHint(true);
    // The button has no hint of its own, so the form's comes through. With NoParentHint set, the
    // search ends at the button and the result is empty.
    EXPECT_EQ(qv::HintOf(b), u"okno"_qs);
    b->SetNoParentHint(true);
    EXPECT_EQ(qv::HintOf(b), QString());
    auto* g = qv::Create<TQVGroupBox>(form.get(), form.get());
    g->SetShowHint(true);
    g->SetNoParentHint(true);
    EXPECT_EQ(qv::HintOf(g), QString());
}

// ---- the group box

TEST_F(ButtonTest, TheGroupBoxCaptionIsDrawnInItsFontColour)
{
    auto* g = qv::Create<TQVGroupBox>(form.get(), form.get());
    g->SetBounds(10, 10, 200, 80);
    g->SetCaption(u"Konto usługi"_qs);
    // Number 1 is a predefined font. While the font equals it, a stored form need not keep it;
    // changing just the colour further down is enough to make it stored.
    EXPECT_EQ(DajFontID(g->Font()), 1) << "navy bold Tahoma";
    EXPECT_FALSE(g->IsFontStored());
    // Draws the box afresh and counts exact matches in the top 20 rows, where the caption sits.
    // Blended edge pixels of smoothed letters do not match, so the limit is a modest 5.
    auto countColour = [g](TColor colour) {
        const QImage img = g->grab().toImage();
        const QColor want = ColorToQColor(colour);
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == want;
        return n;
    };
    EXPECT_GT(countColour(clNavy), 5);
    g->Font().SetColor(clRed);
    EXPECT_TRUE(g->IsFontStored());
    EXPECT_GT(countColour(clRed), 5);
    // No navy may remain after the change to red, which shows that the caption takes its colour
    // from the font at drawing time.
    EXPECT_EQ(countColour(clNavy), 0);
}

// ---- the parts of an extended edit, with a small field standing in for it

class FakeField : public TQVMaskEdit,
                  public IKontrolkaZOpisem,
                  public IKontrolkaZKomentarzem,
                  public IKontrolkaZWalidacja {
public:
    using TQVMaskEdit::TQVMaskEdit;

    TOpisPoz GetOpisPozycja() const override { return opLewo; }
    // The position passed in is ignored; the call serves as a request to place the label again.
    // The counter lets tests see how often the label asked.
    void SetOpisPozycja(TOpisPoz) override
    {
        ++OpisPlaced;
        // Finds the label by name among the field's own components, so it must be created with the
        // field as owner and be called Opis. It ends 4 pixels left of the field and starts 3 below
        // its top: 35 wide beside a field at 100 gives a left of 61.
        if (auto* l = dynamic_cast<TControl*>(FindComponent(u"Opis"_qs)))
            l->SetBounds(GetLeft() - l->GetWidth() - 4, GetTop() + 3, l->GetWidth(), l->GetHeight());
    }
    QString GetOpisTekst() const override { return {}; }
    void SetOpisTekst(const QString&) override {}
    TKomentarzPoz GetKomentarzPozycja() const override { return kpPrawo; }
    void SetKomentarzPozycja(TKomentarzPoz) override
    {
        ++KomentarzPlaced;
        // Same search under the name Komentarz, 4 pixels to the right of the field: 100 + 120 + 4
        // = 224 in these tests.
        if (auto* l = dynamic_cast<TControl*>(FindComponent(u"Komentarz"_qs)))
            l->SetBounds(GetLeft() + GetWidth() + 4, GetTop(), l->GetWidth(), l->GetHeight());
    }
    void PrzywrocWygladDomyslny() override {}
    void DostosujDoTypuDanych(TTypDanych) override {}
    void UstawIkonkePrzycisku() override {}
    void Change() override { TQVMaskEdit::Change(); }
    TTypDanych DajTypDanych() const override { return Typ; }

    int OpisPlaced = 0;
    int KomentarzPlaced = 0;
    // Public so that a test can switch the reported data type between checks without making a new
    // field.
    TTypDanych Typ = tdBrak;
};

class PartsTest : public ButtonTest {
protected:
    void SetUp() override
    {
        // The base comes first because the field is created on its form. The measurer has to be in
        // place before a test creates a label, as labels size themselves from it.
        ButtonTest::SetUp();
        qv::SetTextMeasurer(&measurer);
        field = qv::Create<FakeField>(form.get(), form.get());
        field->SetBounds(100, 50, 120, 21);
    }
    void TearDown() override
    {
        // The measurer is a member of this fixture, and only its address was handed out. Without
        // this reset, later tests would measure text through a destroyed object.
        qv::SetTextMeasurer(nullptr);
        ButtonTest::TearDown();
    }
    qv::FixedTextMeasurer measurer{7, 13, 10};
    FakeField* field = nullptr;
};

TEST_F(PartsTest, TheDescriptionLabelSizesItselfAndAsksTheFieldForItsPlace)
{
    // Only the owner is given; the label picks the form as its parent from the field.
    auto* opis = qv::Create<TOpisLabel>(field);
    EXPECT_EQ(opis->GetName(), u"Opis"_qs);
    EXPECT_EQ(opis->GetCaption(), u"Opis:"_qs);
    EXPECT_EQ(opis->GetParent(), static_cast<TControl*>(form.get())) << "beside the field, on its parent";
    EXPECT_EQ(opis->GetFocusControl(), static_cast<TControl*>(field));
    EXPECT_EQ(opis->GetFontID(), 1);
    EXPECT_GE(field->OpisPlaced, 1);
    // "Opis:" is 35 pixels wide, so the rectangle runs from 61 to 96 and from 53 to 66.
    EXPECT_EQ(opis->GetBoundsRect(), Rect(100 - 35 - 4, 53, 100 - 4, 53 + 13)) << "5 characters of 7 pixels";

    // The count is taken first because creation may place the label more than once. The caption
    // change has to add exactly one.
    const int placed = field->OpisPlaced;
    opis->SetCaption(u"&Adres:"_qs);
    EXPECT_EQ(field->OpisPlaced, placed + 1) << "placed again after the new size";
    // Seven characters, of which the ampersand is not measured: 6 * 7 = 42, and the left edge
    // moves to 54 to keep the gap of 4.
    EXPECT_EQ(opis->GetWidth(), 6 * 7) << "the accelerator mark takes no room";
    EXPECT_EQ(opis->GetLeft(), 100 - 42 - 4);

    // Another font is no longer the predefined one.
    opis->Font().SetHeight(-20);
    // 0 means that the font matches no predefined one. The number follows the font itself, so
    // changing the font directly is enough to reset it.
    EXPECT_EQ(opis->GetFontID(), 0);
    EXPECT_TRUE(opis->IsFontStored());
    opis->SetFontID(1);
    EXPECT_EQ(DajFontID(opis->Font()), 1);

    opis->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"&Adres:"_qs) << "the caption as it is";
}

TEST_F(PartsTest, TheCommentLabelStartsSmallWrappedAndFramedOnRequest)
{
    auto* k = qv::Create<TKomentarzLabel>(field);
    EXPECT_EQ(k->GetName(), u"Komentarz"_qs);
    EXPECT_FALSE(k->GetAutoSize());
    EXPECT_TRUE(k->GetWordWrap());
    EXPECT_EQ(k->GetFontID(), 3);
    EXPECT_EQ(k->GetCaption(), QString()) << "the name is not its caption";
    EXPECT_EQ(k->GetWidth(), 15);
    EXPECT_EQ(k->GetHeight(), 12);
    EXPECT_EQ(k->GetParent(), static_cast<TControl*>(form.get()));

    k->SetAutoSize(true);
    k->SetCaption(u"uwaga"_qs);
    EXPECT_GE(field->KomentarzPlaced, 1);
    EXPECT_EQ(k->GetLeft(), 100 + 120 + 4);

    // Automatic sizing goes off before the bounds are set, so that the 40 by 20 stay. The empty
    // caption leaves nothing but the frame to colour the top row.
    k->SetAutoSize(false);
    k->SetCaption(QString());
    k->SetBounds(k->GetLeft(), k->GetTop(), 40, 20);
    // Counts grey pixels in the topmost row only. The label is 40 wide, so a solid line would give
    // 40 and a dotted one clearly fewer.
    auto greyBorder = [k] {
        const QImage img = k->grab().toImage();
        int n = 0;
        for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, 0) == ColorToQColor(clGray);
        return n;
    };
    EXPECT_EQ(greyBorder(), 0);
    k->RysujRamke = true;
    const int dots = greyBorder();
    EXPECT_GT(dots, 5);
    EXPECT_LT(dots, 40) << "dotted, not solid";
}

TEST_F(PartsTest, TheIconButtonLeadsWhereItsFieldLeads)
{
    ShowActive(form.get());
    auto* above = qv::Create<TEdit>(form.get(), form.get());
    above->SetBounds(100, 10, 120, 21);
    auto* below = qv::Create<TEdit>(form.get(), form.get());
    below->SetBounds(100, 90, 120, 21);
    field->SetGora(above);
    field->SetDol(below);
    auto* b = qv::Create<TExtButton>(field, form.get());
    b->SetBounds(224, 50, 23, 23);
    EXPECT_EQ(b->GetWidth(), 23);
    EXPECT_TRUE(b->GetTabStop());

    // The button has no links of its own yet: up and down come from the field, and left is the
    // field itself. Such borrowed links are not stored.
    EXPECT_EQ(b->GetGora(), above);
    EXPECT_EQ(b->GetDol(), below);
    EXPECT_EQ(b->GetLewo(), static_cast<TControl*>(field));
    EXPECT_EQ(b->GetPrawo(), nullptr);
    EXPECT_FALSE(b->IsGoraStored());

    // Offering the field as the upper neighbour leaves the borrowed link in force.
    b->SetGora(field);
    EXPECT_EQ(b->GetGora(), above) << "the field itself is not taken";
    auto* other = qv::Create<TEdit>(form.get(), form.get());
    other->SetBounds(224, 10, 60, 21);
    b->SetGora(other);
    EXPECT_EQ(b->GetGora(), other);
    EXPECT_TRUE(b->IsGoraStored());
    EXPECT_EQ(dynamic_cast<TControl*>(other), b->GetGora());
    // Clearing the button's own link brings the field's back, which the Up key in the table below
    // depends on.
    b->SetGora(nullptr);

    struct Case {
        Qt::Key Key;
        TControl* Expected;
    };
    for (const Case& c : {Case{Qt::Key_Up, above}, Case{Qt::Key_Down, below}, Case{Qt::Key_Left, field}}) {
        Focus(b);
        Key(c.Key);
        EXPECT_EQ(FocusedControl(), c.Expected) << c.Key;
    }
}

TEST_F(PartsTest, TheIconButtonsPictureAndWhatTheStoredFormKeeps)
{
    auto* b = qv::Create<TExtButton>(field, form.get());
    b->SetIkonka(ikKalendarz);
    EXPECT_EQ(b->GetNumGlyphs(), 2);
    EXPECT_FALSE(b->GetGlyph().isNull());
    b->SetIkonka(ikZegar);
    EXPECT_EQ(b->GetNumGlyphs(), 1);
    struct Case {
        TTypDanych Typ;
        bool IkonkaStored;
    };
    // The icon stays ikZegar for all four rows, so only the field's data type changes the answer:
    // for tdData and tdPlik the icon is not stored.
    for (const Case& c : {Case{tdBrak, true}, Case{tdData, false}, Case{tdPlik, false}, Case{tdEORI, true}}) {
        field->Typ = c.Typ;
        EXPECT_EQ(b->IsIkonkaStored(), c.IkonkaStored) << c.Typ;
        EXPECT_FALSE(b->IsGlyphStored()) << "the icon gives the picture";
    }
    // The field is still tdEORI here, a type for which the icon was stored a moment ago. Now the
    // answer is no because there is no icon at all.
    b->SetIkonka(ikBrak);
    EXPECT_TRUE(b->GetGlyph().isNull());
    EXPECT_FALSE(b->IsIkonkaStored());
    // With no icon set, a picture given directly may have to be stored. The field's type decides
    // again, and tdEORI and tdTIN leave it out.
    b->SetGlyph(QIcon(QPixmap::fromImage(TExtButton::DajIkonkeSzukaj())));
    struct GlyphCase {
        TTypDanych Typ;
        bool Stored;
    };
    for (const GlyphCase& c :
         {GlyphCase{tdBrak, true}, GlyphCase{tdEORI, false}, GlyphCase{tdTIN, false}, GlyphCase{tdEmail, true}}) {
        field->Typ = c.Typ;
        EXPECT_EQ(b->IsGlyphStored(), c.Stored) << c.Typ;
    }
}

}  // namespace

namespace {

// The picture of docs/forms.md: the basic fields on a small form (saved
// when QV_DOCS_PICTURES names a folder).
TEST_F(ButtonTest, AnExampleFormOfBasicFields)
{
    qv::InicjujAdapterMaskEdit();
    form->SetBounds(0, 0, 370, 250);
    form->SetColor(clBtnFace);
    auto* data = qv::Create<FakeField>(form.get(), form.get());
    data->SetBounds(110, 12, 90, 21);
    data->SetEditMask(u"!0000-90-90;1;"_qs);
    // The values come in through the fields' editing faces.
    qv::DajKontrolkeEdycji(data)->UstawWartosc(u"2024-05-06"_qs);
    // No fixed measurer is installed in this fixture, so the label's width comes from the real
    // font; FakeField still puts it to the left of the date.
    auto* opis = qv::Create<TOpisLabel>(data);
    opis->SetCaption(u"Data &wysyłki:"_qs);
    auto* kalendarz = qv::Create<TExtButton>(data, form.get());
    kalendarz->SetBounds(204, 11, 23, 23);
    kalendarz->SetIkonka(ikKalendarz);
    data->SetPrzycisk(kalendarz);

    auto* user = qv::Create<TQVEdit>(form.get(), form.get());
    user->SetBounds(110, 42, 150, 21);
    user->SetWymagalnosc(wWymagane);
    auto* userLabel = qv::Create<TQVLabel>(form.get(), form.get());
    userLabel->SetBounds(10, 45, 95, 16);
    userLabel->SetCaption(u"&Użytkownik:"_qs);
    userLabel->SetFocusControl(user);
    auto* klucz = qv::Create<TQVEdit>(form.get(), form.get());
    klucz->SetBounds(110, 72, 150, 21);
    klucz->SetText(u"(nie dotyczy)"_qs);
    klucz->SetWymagalnosc(wZabronione);
    auto* kluczLabel = qv::Create<TQVLabel>(form.get(), form.get());
    kluczLabel->SetBounds(10, 75, 95, 16);
    kluczLabel->SetCaption(u"Klucz SSH:"_qs);

    auto* archiwum = qv::Create<TQVCheckBox>(form.get(), form.get());
    archiwum->SetBounds(272, 12, 90, 21);
    archiwum->SetCaption(u"Archiwum"_qs);
    archiwum->SetAllowGrayed(true);
    archiwum->SetWymagalnosc(wWymagane);
    // Null is neither checked nor unchecked; the box is allowed its grey state beforehand.
    qv::DajKontrolkeEdycji(archiwum)->UstawWartosc(Variant::Null());
    auto* ftps = qv::Create<TQVRadioButton>(form.get(), form.get());
    ftps->SetBounds(272, 42, 90, 21);
    ftps->SetCaption(u"FTPS"_qs);
    auto* sftp = qv::Create<TQVRadioButton>(form.get(), form.get());
    sftp->SetBounds(272, 72, 90, 21);
    sftp->SetCaption(u"SFTP"_qs);
    qv::DajKontrolkeEdycji(sftp)->UstawWartosc(true);

    auto* grupa = qv::Create<TQVGroupBox>(form.get(), form.get());
    grupa->SetBounds(10, 104, 350, 100);
    grupa->SetCaption(u"Pliki do wysłania"_qs);
    // On the form over the box: a control in the box would take its font.
    auto* lista = qv::Create<TQVListBox>(form.get(), form.get());
    lista->SetBounds(20, 126, 250, 68);
    lista->SetItems({u"raport_2024-05-06.csv"_qs, u"faktury.xml"_qs, u"stany.txt"_qs});
    lista->SetItemIndex(1);
    lista->SetDol(user);

    std::vector<QString> ran;
    auto* wiecej = qv::Create<TQVBitBtn>(form.get(), form.get());
    wiecej->SetBounds(278, 126, 72, 25);
    wiecej->SetCaption(u"Więcej"_qs);
    // The handlers keep a reference to ran, so it is declared before the menu; this test never
    // runs the items.
    wiecej->SetPopupMenu(Menu(2, ran));
    auto* ok = qv::Create<TQVButton>(form.get(), form.get());
    ok->SetBounds(204, 214, 75, 25);
    ok->SetCaption(u"&OK"_qs);
    auto* anuluj = qv::Create<TQVButton>(form.get(), form.get());
    anuluj->SetBounds(285, 214, 75, 25);
    anuluj->SetCaption(u"Anuluj"_qs);
    ok->SetPrawo(anuluj);

    ShowActive(form.get());
    // With the focus on the date field, the two controls whose colour is sampled below are drawn
    // without it.
    Focus(data);
    const QImage img = form->grab().toImage();
    EXPECT_FALSE(img.isNull());
    // Samples near the right edge, away from the text: (256, 52) for the edit and (359, 22) for
    // the check box. Both are required fields and must show that colour.
    EXPECT_EQ(img.pixelColor(user->GetLeft() + user->GetWidth() - 4, user->GetTop() + 10),
              ColorToQColor(KolorWymaganego));
    EXPECT_EQ(img.pixelColor(archiwum->GetLeft() + archiwum->GetWidth() - 3, archiwum->GetTop() + 10),
              ColorToQColor(KolorWymaganego));
    Variant v;
    qv::DajKontrolkeEdycji(data)->DajWartosc(v);
    // The value comes back with its dashes, just as it was put in through the mask.
    EXPECT_EQ(VarToStr(v), u"2024-05-06"_qs);
    qv::DajKontrolkeEdycji(ftps)->DajWartosc(v);
    // Never set, and its neighbour sftp was switched on, so this one must read as off.
    EXPECT_FALSE(v.AsBoolean());
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    // Without the variable the test only checks. The folder must already exist, since saving an
    // image does not create it, and a failed save fails the test.
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"fields.png"_qs)));
    }
}

}  // namespace
