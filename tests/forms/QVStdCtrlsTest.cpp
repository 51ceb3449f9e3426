/*
 * Checks the mask edit, the plain edit and the list box in two layers: first the pure decision
 * functions, with tables of inputs and no window, then real controls on the form that the fixture
 * supplies. The form tests mostly follow one path: show the form, make a control on it, give it
 * the focus, send keys, clipboard text, drops or input-method events, and read back text, colour
 * or focus. Many tables run over one control, so each row must first set the state it depends on.
 * The date picker and the adapter factory are hooks set for the whole program, and the tests that
 * set them clear them again at the end.
 */
#include "QVStdCtrls.h"

#include "Hints.h"
#include "UiTest.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

namespace {

using qv::KoloryPola;

// ---- decisions, without a display

TEST(RequirednessColourTest, ColoursByRequirednessReadOnlyAndEmptiness)
{
    // The defaults differ from the colours the decision brings in itself, so a row shows which
    // half was replaced: a required empty field takes a new background but keeps clNavy for the
    // font, while a forbidden one loses both.
    const KoloryPola def{clYellow, clNavy};
    struct Case {
        const char* What;
        TOpcjaWymagalnosci W;
        bool ReadOnly;
        bool Empty;
        // An empty optional means the colours are not touched at all, which is a different answer
        // from def, where the defaults are written back.
        std::optional<KoloryPola> Expected;
    };
    // Read-only decides first for the forbidden field and the one without requiredness, and both
    // give nullopt. The required colour is the exception: read-only and empty still gives
    // KolorWymaganego.
    const Case cases[] = {
        {"none: the defaults", wBrak, false, true, def},
        {"required and empty: light red", wWymagane, false, true, KoloryPola{KolorWymaganego, clNavy}},
        {"required and filled: the defaults", wWymagane, false, false, def},
        {"forbidden: grey on light", wZabronione, false, false, KoloryPola{cl3DLight, clGray}},
        {"read-only without requiredness: left alone", wBrak, true, true, std::nullopt},
        {"read-only forbidden: left alone", wZabronione, true, true, std::nullopt},
        {"read-only required still shows it", wWymagane, true, true, KoloryPola{KolorWymaganego, clNavy}},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::KoloryWymagalnosci(c.W, c.ReadOnly, c.Empty, def), c.Expected) << c.What;
}

TEST(NeighbourKeyTest, WhereAKeyLeavesAnEdit)
{
    // An empty optional is turned into -1 so that a row can hold a plain int. This tells staying
    // from moving only as long as no direction constant is itself -1.
    constexpr int none = -1;
    struct Case {
        const char* What;
        uint16_t Key;
        TShiftState Shift;
        // Caret and SelStart count from 0, so in a text of 4 characters 0 is the start and 4 the
        // end.
        int Caret;
        bool Selection;
        int SelStart;
        int Expected;
    };
    // Text of 4 characters.
    const Case cases[] = {
        {"Enter goes next", VK_RETURN, 0, 2, false, 2, qv::sasNastepny},
        {"Up from anywhere", VK_UP, 0, 2, false, 2, qv::sasGora},
        {"Down from anywhere", VK_DOWN, 0, 2, false, 2, qv::sasDol},
        {"Left at the start", VK_LEFT, 0, 0, false, 0, qv::sasLewo},
        {"Left after the first character moves the caret", VK_LEFT, 0, 1, false, 1, none},
        {"Left at the start with a selection stays", VK_LEFT, 0, 0, true, 0, none},
        {"Ctrl+Left from the middle", VK_LEFT, ssCtrl, 2, false, 2, qv::sasLewo},
        {"Shift+Left selects", VK_LEFT, ssShift, 0, false, 0, none},
        {"Ctrl+Shift+Left selects a word", VK_LEFT, ssCtrl | ssShift, 2, false, 2, none},
        {"Right at the end", VK_RIGHT, 0, 4, false, 4, qv::sasPrawo},
        {"Right before the end moves the caret", VK_RIGHT, 0, 3, false, 3, none},
        {"Ctrl+Right from the start", VK_RIGHT, ssCtrl, 0, false, 0, qv::sasPrawo},
        {"another key stays", VK_HOME, 0, 0, false, 0, none},
    };
    for (const Case& c : cases) {
        // The last argument is the text length. Right at caret 4 therefore leaves the edit, while
        // Right at caret 3 still has a character to pass and gives no direction.
        const std::optional<int> d = qv::KierunekEdycji(c.Key, c.Shift, c.Caret, c.Selection, c.SelStart, 4);
        EXPECT_EQ(d.value_or(none), c.Expected) << c.What;
    }
}

TEST(NeighbourKeyTest, WhereAKeyLeavesAListBox)
{
    constexpr int none = -1;
    // Index is the current line counted from 0, or -1 when no line is current.
    struct Case {
        const char* What;
        uint16_t Key;
        TShiftState Shift;
        int Index;
        int Count;
        int Expected;
    };
    // With 5 lines index 4 is the last, so Down leaves from there but not from 2. In the empty
    // list index -1 equals Count - 1 as well, so Down leaves it too. Ctrl lifts the edge condition
    // for Up and Down, and Shift keeps the key for selecting.
    const Case cases[] = {
        {"Left always", VK_LEFT, 0, 2, 5, qv::sasLewo},
        {"Right always", VK_RIGHT, 0, 2, 5, qv::sasPrawo},
        {"Up from the first line", VK_UP, 0, 0, 5, qv::sasGora},
        {"Up with no line current", VK_UP, 0, -1, 5, qv::sasGora},
        {"Up inside the list moves the list", VK_UP, 0, 2, 5, none},
        {"Ctrl+Up from inside", VK_UP, ssCtrl, 2, 5, qv::sasGora},
        {"Down from the last line", VK_DOWN, 0, 4, 5, qv::sasDol},
        {"Down inside the list moves the list", VK_DOWN, 0, 2, 5, none},
        {"Ctrl+Down from inside", VK_DOWN, ssCtrl, 2, 5, qv::sasDol},
        {"Shift+Down selects", VK_DOWN, ssShift, 2, 5, none},
        {"Down in an empty list leaves it", VK_DOWN, 0, -1, 0, qv::sasDol},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::KierunekListy(c.Key, c.Shift, c.Index, c.Count).value_or(none), c.Expected) << c.What;
}

// ---- fields on a form

class FieldTest : public qv::test::FormUiTest {
protected:
    template <class T>
    T* Make(int left, int top, int width = 120)
    {
        // The form is passed to Create in both places, as owner and as parent, so the tests work
        // with plain pointers and free a control only where freeing is what they check.
        T* c = qv::Create<T>(form.get(), form.get());
        c->SetBounds(left, top, width, 21);
        return c;
    }
    static void Focus(TControl* c)
    {
        // The focus may arrive only after events have been processed, so the result is waited for.
        // A failed ASSERT leaves just this helper, not the calling test, which goes on with the
        // failure recorded.
        c->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->Focused(); }));
    }
    // Goes from Qt's focus widget back to the control, so that a test can compare it with the
    // pointer it got from Make.
    static TControl* FocusedControl() { return FindControl(QApplication::focusWidget()); }
};

// The masks the program's fields use: date, time, date and time.
constexpr auto kData = u"!0000-90-90;1;";
// In these masks each 0 or 9 is a place for a digit, shown as _ while blank, and the dash, the
// colon and the space are literals that typing skips: 0930 in this mask shows as 09:30:__.
constexpr auto kGodzina = u"!90:00:00;1;";
constexpr auto kDataCzas = u"!0000-90-90 90:00:00;1;";

// How the text comes in.
enum class Droga { Klawisze, CtrlV, ShiftInsert, Menu, Upuszczenie, MetodaWprowadzania };

const char* Nazwa(Droga d)
{
    // There is no default branch, so a compiler can warn when a road is added to Droga without a
    // name. The return after the switch serves a value outside the enum.
    switch (d) {
    case Droga::Klawisze: return "keys";
    case Droga::CtrlV: return "Ctrl+V";
    case Droga::ShiftInsert: return "Shift+Insert";
    case Droga::Menu: return "context menu";
    case Droga::Upuszczenie: return "drop";
    case Droga::MetodaWprowadzania: return "input method";
    }
    return "?";
}

// Brings the text in at the caret by one road. The edit must have the focus and its caret in place
// beforehand. Three of the roads overwrite the clipboard and leave it so. The return type is void
// because ASSERT_NE returns from the function without a value.
void Wprowadz(TQVMaskEdit* e, Droga d, const QString& tekst)
{
    switch (d) {
    // One key event goes out for each character, so the mask judges them one at a time, while the
    // other roads deliver the whole text in one event.
    case Droga::Klawisze: QTest::keyClicks(e, tekst); break;
    case Droga::CtrlV:
        QGuiApplication::clipboard()->setText(tekst);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        break;
    case Droga::ShiftInsert:
        QGuiApplication::clipboard()->setText(tekst);
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Droga::Menu: {
        QGuiApplication::clipboard()->setText(tekst);
        // The caller owns the menu, and the smart pointer frees it even when the ASSERT below
        // returns early. The action is a child of the menu, so it must be triggered before the
        // menu goes.
        std::unique_ptr<QMenu> m(e->CreateContextMenu());
        // Found by object name rather than by caption, so a translated menu or another order of
        // entries does not matter.
        QAction* paste = m->findChild<QAction*>(u"edit-paste"_qs);
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        break;
    }
    case Droga::Upuszczenie: {
        // Neither drag event takes ownership of the data. It must outlive both of them, and since
        // sendEvent returns only after delivery it can be deleted straight after the drop.
        auto* data = new QMimeData;
        data->setText(tekst);
        // Dropped at the caret's place.
        const QPoint at = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        // Qt hands a drop only to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e, &enter);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e, &drop);
        delete data;
        break;
    }
    case Droga::MetodaWprowadzania: {
        // A commit string is text that an input method has finished composing. It reaches the
        // widget without a key press, so code that listens to key events alone would miss it.
        QInputMethodEvent ime;
        ime.setCommitString(tekst);
        QCoreApplication::sendEvent(e, &ime);
        break;
    }
    }
}

TEST_F(FieldTest, MaskedTextComesInTheSameWayByEveryRoad)
{
    struct Case {
        const char16_t* Mask;
        QString Before;
        int Caret;
        QString Input;
        QString After;  // as shown; empty: refused, as before
    };
    // The separators may be typed or left out: 20241231 2359 gets its dashes and colon from the
    // mask. A lone 5 closed by a typed dash ends up at the right of its pair with a blank before
    // it, as _5. At caret 5 the input 12 overwrites the month 01 instead of pushing it along.
    const Case cases[] = {
        {kData, u""_qs, 0, u"20240115"_qs, u"2024-01-15"_qs},
        {kData, u""_qs, 0, u"2024-5-06"_qs, u"2024-_5-06"_qs},
        {kData, u"2024-01-15"_qs, 5, u"12"_qs, u"2024-12-15"_qs},
        {kGodzina, u""_qs, 0, u"0930"_qs, u"09:30:__"_qs},
        {kGodzina, u""_qs, 0, u"235959"_qs, u"23:59:59"_qs},
        {kDataCzas, u""_qs, 0, u"20241231 2359"_qs, u"2024-12-31 23:59:__"_qs},
        {kData, u"2024-01-15"_qs, 0, u"abc"_qs, QString()},
    };
    const Droga drogi[] = {Droga::Klawisze, Droga::CtrlV,       Droga::ShiftInsert,
                           Droga::Menu,     Droga::Upuszczenie, Droga::MetodaWprowadzania};
    ShowActive(form.get());
    auto* e = Make<TQVMaskEdit>(10, 10, 200);
    Focus(e);
    // The same edit goes through 7 rows by 6 roads, 42 rounds, so nothing may be carried over from
    // one round to the next.
    for (const Case& c : cases) {
        for (Droga d : drogi) {
            // The mask comes before the text, which is laid out by it, and the caret comes last
            // because setting the text can move it.
            e->SetEditMask(QString::fromUtf16(c.Mask));
            e->SetText(c.Before);
            e->setCursorPosition(c.Caret);
            // Read after the set-up, since an empty Before is shown as blanks and literals. This
            // is the text that refused input must leave standing.
            const QString przed = e->GetEditText();
            int changes = 0;
            // Attached only now, so the SetText above is not counted. It holds a reference to this
            // round's counter and is therefore taken off again before the counter goes out of
            // scope.
            e->OnChange = [&](TObject*) { ++changes; };
            Wprowadz(e, d, c.Input);
            e->OnChange = nullptr;
            const QString expected = c.After.isEmpty() ? przed : c.After;
            // Keys are refused one by one; a paste of one bad character is refused whole.
            EXPECT_EQ(e->GetEditText(), expected) << Nazwa(d) << " " << c.Input.toStdString();
            // Refused input must be silent too. For accepted input no count is checked, because
            // typing may announce a change for each character and a paste may not.
            if (c.After.isEmpty()) {
                EXPECT_EQ(changes, 0) << Nazwa(d) << " " << c.Input.toStdString();
            }
        }
    }
}

TEST_F(FieldTest, DeletingInAMaskBlanksAndKeepsTheLiterals)
{
    struct Case {
        const char16_t* Mask;
        QString Before;
        int SelStart;
        int SelLength;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        QString After;
    };
    // Positions count the literals. Backspace at 5 stands just behind the dash, so it passes over
    // it and blanks the 4 at position 3. Delete over positions 2 to 7 blanks four digits and keeps
    // both dashes. Ctrl+Delete at 5 blanks one digit only, not the rest of the text.
    const Case cases[] = {
        {kData, u"2024-01-15"_qs, 10, 0, Qt::Key_Backspace, Qt::NoModifier, u"2024-01-1_"_qs},
        {kData, u"2024-01-15"_qs, 5, 0, Qt::Key_Backspace, Qt::NoModifier, u"202_-01-15"_qs},
        {kData, u"2024-01-15"_qs, 0, 0, Qt::Key_Delete, Qt::NoModifier, u"_024-01-15"_qs},
        {kData, u"2024-01-15"_qs, 2, 6, Qt::Key_Delete, Qt::NoModifier, u"20__-__-15"_qs},
        {kData, u"2024-01-15"_qs, 5, 0, Qt::Key_Delete, Qt::ControlModifier, u"2024-_1-15"_qs},
        {kGodzina, u"09:30:00"_qs, 0, 8, Qt::Key_Backspace, Qt::NoModifier, u"__:__:__"_qs},
        // Keys with which Qt would edit past the mask change nothing
        // (Ctrl+K and Ctrl+U delete on desktops whose themes bind them).
        {kData, u"2024-01-15"_qs, 5, 0, Qt::Key_X, Qt::AltModifier, u"2024-01-15"_qs},
        {kData, u"2024-01-15"_qs, 5, 0, Qt::Key_5, Qt::AltModifier, u"2024-01-15"_qs},
        {kData, u"2024-01-15"_qs, 5, 0, Qt::Key_K, Qt::ControlModifier, u"2024-01-15"_qs},
        {kData, u"2024-01-15"_qs, 5, 0, Qt::Key_U, Qt::ControlModifier, u"2024-01-15"_qs},
    };
    ShowActive(form.get());
    auto* e = Make<TQVMaskEdit>(10, 10, 200);
    Focus(e);
    for (const Case& c : cases) {
        e->SetEditMask(QString::fromUtf16(c.Mask));
        e->SetText(c.Before);
        e->setSelection(c.SelStart, c.SelLength);
        // With nothing selected, SelStart is simply the place of the caret.
        if (c.SelLength == 0) e->setCursorPosition(c.SelStart);
        QTest::keyClick(e, c.Key, c.Mods);
        EXPECT_EQ(e->GetEditText(), c.After) << c.Before.toStdString() << " key " << c.Key;
        EXPECT_EQ(e->GetText(), c.After) << "the stored text follows what is shown";
    }
}

TEST_F(FieldTest, TheKeyFilterSeesTypedAndComposedTextAlike)
{
    ShowActive(form.get());
    auto* e = Make<TQVMaskEdit>(10, 10, 200);
    e->SetEditMask(QString::fromUtf16(kData));
    // The handler gets the character by reference and drops it by setting it to a null character.
    // Of 1999 only the 1 is left, and the caret stays behind it.
    e->OnKeyPress = [](TObject*, QChar& k) {
        if (k == u'9') k = QChar();
    };
    Focus(e);
    QTest::keyClicks(e, u"1999"_qs);
    EXPECT_EQ(e->GetEditText(), u"1___-__-__"_qs);
    // Composed text passes the same handler one character at a time: of 98 the 9 is dropped and
    // the 8 lands in the second place, giving 18.
    QInputMethodEvent ime;
    ime.setCommitString(u"98"_qs);
    QCoreApplication::sendEvent(e, &ime);
    EXPECT_EQ(e->GetEditText(), u"18__-__-__"_qs);
}

// Every paste road ends in one place, which the extended edit overrides.
class PasteCounter : public TQVMaskEdit {
public:
    using TQVMaskEdit::TQVMaskEdit;
    bool PasteText(const QString& text) override
    {
        // Counts and then hands the text on, so the edit behaves as usual and only the number of
        // calls is observed.
        ++Pastes;
        return TQVMaskEdit::PasteText(text);
    }
    int Pastes = 0;
};

TEST_F(FieldTest, EveryPasteRoadPassesOneOverridableStep)
{
    ShowActive(form.get());
    auto* e = Make<PasteCounter>(10, 10, 200);
    Focus(e);
    int expected = 0;
    // Typing and the input method are left out because they are not pastes. The count must grow by
    // exactly one for each road, so a road that bypasses PasteText fails, and so does one that
    // passes it twice.
    for (Droga d : {Droga::CtrlV, Droga::ShiftInsert, Droga::Menu, Droga::Upuszczenie}) {
        Wprowadz(e, d, u"x"_qs);
        EXPECT_EQ(e->Pastes, ++expected) << Nazwa(d);
    }
}

TEST_F(FieldTest, TextIsCutToMaxLengthOnEveryChange)
{
    ShowActive(form.get());
    auto* m = Make<TQVMaskEdit>(10, 10);
    auto* e = Make<TQVEdit>(10, 40);
    // Text and focus are handled through TControl, but SetMaxLength and OnChange are reached
    // through the concrete class, hence the casts in the loop.
    for (TControl* c : {static_cast<TControl*>(m), static_cast<TControl*>(e)}) {
        QStringList seen;
        // Each text is recorded at the moment it is announced. Cutting it only after the event
        // would leave a correct final text but show up here as one longer than 4.
        auto watch = [&](TObject*) { seen << c->GetText(); };
        if (auto* me = dynamic_cast<TQVMaskEdit*>(c)) {
            me->SetMaxLength(4);
            me->OnChange = watch;
        } else {
            static_cast<TQVEdit*>(c)->SetMaxLength(4);
            static_cast<TQVEdit*>(c)->OnChange = watch;
        }
        c->SetText(u"abcdef"_qs);
        EXPECT_EQ(c->GetText(), u"abcd"_qs) << c->ClassName().toStdString();
        // Emptied first, so that the paste has all 4 places to fill and 123456 is cut to 1234. The
        // keys typed after it find no room at all.
        c->SetText(QString());
        Focus(c);
        QGuiApplication::clipboard()->setText(u"123456"_qs);
        QTest::keyClick(c->Widget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c->GetText(), u"1234"_qs) << c->ClassName().toStdString();
        QTest::keyClicks(c->Widget(), u"zz"_qs);
        EXPECT_EQ(c->GetText(), u"1234"_qs) << c->ClassName().toStdString();
        // Only texts within the limit were ever announced.
        for (const QString& s : seen) EXPECT_LE(s.size(), 4) << s.toStdString();
    }
}

// ---- requiredness colour

template <class T>
void RequirednessColours(T* f)
{
    // The steps build on one another, so their order matters. The field must have the focus for
    // the key press and must still have the window colours as its defaults when it comes in.
    f->SetText(QString());
    f->SetWymagalnosc(wWymagane);
    EXPECT_EQ(f->GetColor(), KolorWymaganego);
    QTest::keyClick(f, Qt::Key_1);
    EXPECT_EQ(f->GetColor(), clWindow) << "one character gives the default back";
    EXPECT_EQ(f->Font().GetColor(), clWindowText);
    f->SetText(QString());
    EXPECT_EQ(f->GetColor(), KolorWymaganego) << "emptied by code";

    // The field is still empty here, so the forbidden colours do not depend on whether there is
    // text.
    f->SetWymagalnosc(wZabronione);
    EXPECT_EQ(f->GetColor(), cl3DLight);
    EXPECT_EQ(f->Font().GetColor(), clGray);

    // Going back to no requiredness must restore both background and font, which works only if the
    // defaults are kept apart from the colours now shown.
    f->SetWymagalnosc(wBrak);
    EXPECT_EQ(f->GetColor(), clWindow);
    EXPECT_EQ(f->Font().GetColor(), clWindowText) << "the grey of the forbidden field did not stick";

    // A colour set while there is no requiredness becomes the default.
    f->SetColor(clYellow);
    // The field is empty at this point and would show the required colour, so one character is put
    // in to uncover the new default.
    f->SetWymagalnosc(wWymagane);
    f->SetText(u"x"_qs);
    EXPECT_EQ(f->GetColor(), clYellow);

    // A read-only field shows only the required colour.
    f->SetWymagalnosc(wBrak);
    f->SetReadOnly(true);
    // The font colour is set before the text is emptied. A recolouring on that change would
    // overwrite clGreen, so its survival shows that a read-only field without requiredness is left
    // alone.
    f->Font().SetColor(clGreen);
    f->SetText(QString());
    EXPECT_EQ(f->Font().GetColor(), clGreen);
    f->SetWymagalnosc(wWymagane);
    EXPECT_EQ(f->GetColor(), KolorWymaganego);
}

TEST_F(FieldTest, RequiredAndForbiddenFieldsShowInColour)
{
    ShowActive(form.get());
    auto* m = Make<TQVMaskEdit>(10, 10);
    Focus(m);
    RequirednessColours(m);
    auto* e = Make<TQVEdit>(10, 40);
    Focus(e);
    RequirednessColours(e);
    // The edit answers the requiredness interface of the accessors.
    UstawWymagalnosc(e, wZabronione);
    EXPECT_EQ(DajWymagalnosc(e), wZabronione);
}

TEST_F(FieldTest, TheColoursMadeWhileBuildingAreTheDefaults)
{
    // A form that makes its field in Build, so that the colour and the requiredness are both set
    // while the field is still being loaded.
    class Built : public TForm {
    public:
        using TForm::TForm;
        void Build() override
        {
            // Create runs this before it returns, as the test reads Field right after it. Were the
            // required colour applied at once, it could be mistaken for the default in place of
            // clAqua.
            Field = qv::Create<TQVMaskEdit>(this, this);
            Field->SetColor(clAqua);
            Field->SetWymagalnosc(wWymagane);
        }
        TQVMaskEdit* Field = nullptr;
    };
    qv::Owned<Built> f(qv::Create<Built>(nullptr));
    EXPECT_EQ(f->Field->GetDefColor(), clAqua);
    EXPECT_EQ(f->Field->GetColor(), KolorWymaganego) << "coloured once loaded";
    f->Field->SetText(u"x"_qs);
    EXPECT_EQ(f->Field->GetColor(), clAqua);
}

// ---- neighbours

TEST_F(FieldTest, KeysMoveToTheNeighboursOfEachControl)
{
    ShowActive(form.get());
    // The five targets are separate controls and every link leads to a different one, so the
    // control that has the focus afterwards tells which link was followed.
    auto* up = Make<TEdit>(150, 10);
    auto* left = Make<TEdit>(10, 40);
    auto* right = Make<TEdit>(290, 40);
    auto* down = Make<TEdit>(150, 70);
    auto* next = Make<TEdit>(150, 100);
    auto* mask = Make<TQVMaskEdit>(150, 40);
    auto* edit = Make<TQVEdit>(150, 130);
    auto* list = Make<TQVListBox>(150, 160);
    list->SetItems({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs});
    // The links are set through the common interface, so one loop serves three unrelated controls.
    // The list gets a next link as well, and is then expected to report none.
    for (IQVKontrolka* k :
         {static_cast<IQVKontrolka*>(mask), static_cast<IQVKontrolka*>(edit), static_cast<IQVKontrolka*>(list)}) {
        k->SetSasiad(qv::sasGora, up);
        k->SetSasiad(qv::sasLewo, left);
        k->SetSasiad(qv::sasPrawo, right);
        k->SetSasiad(qv::sasDol, down);
        k->SetSasiad(qv::sasNastepny, next);
    }
    EXPECT_EQ(list->GetSasiad(qv::sasNastepny), nullptr) << "a list has no next link";

    struct Case {
        const char* What;
        TControl* Start;
        QString Text;
        int Caret;  // for a list: the current line
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        TControl* Expected;
        // The default -1 means that the position is not checked, which suits the rows where the
        // focus moves away.
        int CaretAfter = -1;  // edits staying: the caret; lists: the current line
    };
    const Case cases[] = {
        {"mask: Up", mask, u"abcd"_qs, 2, Qt::Key_Up, Qt::NoModifier, up},
        {"mask: Down", mask, u"abcd"_qs, 2, Qt::Key_Down, Qt::NoModifier, down},
        {"mask: Enter", mask, u"abcd"_qs, 2, Qt::Key_Return, Qt::NoModifier, next},
        {"mask: Left at the start", mask, u"abcd"_qs, 0, Qt::Key_Left, Qt::NoModifier, left},
        {"mask: Left after a character", mask, u"abcd"_qs, 1, Qt::Key_Left, Qt::NoModifier, mask, 0},
        {"mask: Ctrl+Left from the middle", mask, u"abcd"_qs, 2, Qt::Key_Left, Qt::ControlModifier, left},
        {"mask: Right at the end", mask, u"abcd"_qs, 4, Qt::Key_Right, Qt::NoModifier, right},
        {"mask: Right inside", mask, u"abcd"_qs, 2, Qt::Key_Right, Qt::NoModifier, mask, 3},
        {"edit: Up", edit, u"abcd"_qs, 2, Qt::Key_Up, Qt::NoModifier, up},
        {"edit: Enter", edit, u"abcd"_qs, 2, Qt::Key_Return, Qt::NoModifier, next},
        {"edit: Left at the start", edit, u"abcd"_qs, 0, Qt::Key_Left, Qt::NoModifier, left},
        {"edit: Left after a character", edit, u"abcd"_qs, 1, Qt::Key_Left, Qt::NoModifier, edit, 0},
        {"edit: Ctrl+Right from the start", edit, u"abcd"_qs, 0, Qt::Key_Right, Qt::ControlModifier, right},
        {"list: Down from the last line", list, {}, 4, Qt::Key_Down, Qt::NoModifier, down},
        {"list: Down from the third line", list, {}, 2, Qt::Key_Down, Qt::NoModifier, list, 3},
        {"list: Up from the first line", list, {}, 0, Qt::Key_Up, Qt::NoModifier, up},
        {"list: Up inside", list, {}, 2, Qt::Key_Up, Qt::NoModifier, list, 1},
        {"list: Ctrl+Down inside", list, {}, 1, Qt::Key_Down, Qt::ControlModifier, down},
        {"list: Left", list, {}, 2, Qt::Key_Left, Qt::NoModifier, left},
        {"list: Right", list, {}, 2, Qt::Key_Right, Qt::NoModifier, right},
    };
    for (const Case& c : cases) {
        // The row before may have moved the focus off, so it is brought back first. Text and caret
        // are set after that, which overrides whatever taking the focus did to the selection.
        Focus(c.Start);
        if (auto* l = dynamic_cast<TQVListBox*>(c.Start)) {
            l->SetItemIndex(c.Caret);
        } else {
            // Both edits are Qt line edits underneath, and the caret is set and read there, past
            // the control's own interface.
            auto* le = dynamic_cast<QLineEdit*>(c.Start->Widget());
            c.Start->SetText(c.Text);
            le->setCursorPosition(c.Caret);
        }
        Key(c.Key, c.Mods);
        EXPECT_EQ(FocusedControl(), c.Expected) << c.What;
        if (c.CaretAfter < 0) continue;
        if (auto* l = dynamic_cast<TQVListBox*>(c.Start))
            EXPECT_EQ(l->GetItemIndex(), c.CaretAfter) << c.What;
        else
            EXPECT_EQ(dynamic_cast<QLineEdit*>(c.Start->Widget())->cursorPosition(), c.CaretAfter) << c.What;
    }
}

TEST_F(FieldTest, EnterStaysInAFieldWithoutANextLinkAndTypesNothing)
{
    ShowActive(form.get());
    auto* e = Make<TQVEdit>(10, 10);
    Focus(e);
    int keys = 0;
    // Enter with nowhere to go is still a key like others for the handler: it is reported once and
    // remembered as the last key, while the focus and the text stay as they were.
    e->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keys; };
    Key(Qt::Key_Return);
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->GetText(), QString());
    EXPECT_EQ(keys, 1) << "the user's handler runs once";
    EXPECT_EQ(e->GetOstKlawisz(), VK_RETURN);
}

TEST_F(FieldTest, TheAttachedButtonIsTheRightNeighbourAndInsertPressesIt)
{
    ShowActive(form.get());
    auto* e = Make<TQVMaskEdit>(10, 10);
    auto* b = Make<TButton>(140, 10, 23);
    TObject* sender = nullptr;
    b->OnClick = [&](TObject* s) { sender = s; };
    // Attaching the button also sets the right-hand link, with no separate call for it.
    e->SetPrzycisk(b);
    EXPECT_EQ(e->GetPrawo(), b);

    Focus(e);
    Key(Qt::Key_Insert);
    EXPECT_EQ(sender, static_cast<TObject*>(e)) << "the handler runs with the edit as sender";
    EXPECT_TRUE(e->Focused());

    sender = nullptr;
    b->SetEnabled(false);
    Key(Qt::Key_Insert);
    EXPECT_EQ(sender, nullptr) << "a disabled button is not pressed";

    // The button is freed while the edit still refers to it. Both references must drop to null by
    // themselves, or the next Insert would press a button that no longer exists.
    b->Free();
    EXPECT_EQ(e->GetPrzycisk(), nullptr);
    EXPECT_EQ(e->GetPrawo(), nullptr);
    Key(Qt::Key_Insert);  // nothing left to press
}

TEST_F(FieldTest, CtrlDPutsTheChosenDateOverTheSelection)
{
    ShowActive(form.get());
    auto* e = Make<TQVEdit>(10, 10);
    int asked = 0;
    // The hook is given the edit that asks and returns the text to put in, or nothing when the
    // user cancels. It keeps references to locals of this test.
    qv::UstawWyborDaty([&](TControl* pole) -> std::optional<QString> {
        ++asked;
        EXPECT_EQ(pole, e);
        return u"2024-02-29"_qs;
    });
    e->SetText(u"od XX do"_qs);
    Focus(e);
    // Positions 3 and 4 are the XX, so the date replaces just those two and the text around them
    // stays.
    e->setSelection(3, 2);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(e->GetText(), u"od 2024-02-29 do"_qs);
    EXPECT_EQ(asked, 1);

    e->SetReadOnly(true);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(asked, 1) << "no picker on a read-only edit";
    EXPECT_EQ(e->GetText(), u"od 2024-02-29 do"_qs);

    e->SetReadOnly(false);
    qv::UstawWyborDaty([](TControl*) -> std::optional<QString> { return std::nullopt; });
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(e->GetText(), u"od 2024-02-29 do"_qs) << "cancelled: nothing typed, nothing deleted";
    // The hook would outlive this test and be called from later ones, so it is removed.
    qv::UstawWyborDaty(nullptr);

    // A Ctrl+D that brings no character must not take the next one.
    e->SetText(QString());
    // The press is built by hand to carry an empty text. If the edit took it as a sign that a
    // character to swallow is still to come, the x committed below would vanish.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, QString());
    QCoreApplication::sendEvent(e, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier, QString());
    QCoreApplication::sendEvent(e, &release);
    QInputMethodEvent ime;
    ime.setCommitString(u"x"_qs);
    QCoreApplication::sendEvent(e, &ime);
    EXPECT_EQ(e->GetText(), u"x"_qs);
}

TEST_F(FieldTest, UstawRozmiarPolaSetsTheLengthAndForAPositiveCountTheWidth)
{
    auto* e = Make<TQVEdit>(10, 10, 50);
    // The sign chooses the mode: -5 sets the length to 5 and leaves the width at 50, whereas 10
    // sets the length to 10 and widens the edit to 78.
    e->UstawRozmiarPola(-5);
    EXPECT_EQ(e->GetMaxLength(), 5);
    EXPECT_EQ(e->GetWidth(), 50);
    e->UstawRozmiarPola(10);
    EXPECT_EQ(e->GetMaxLength(), 10);
    EXPECT_EQ(e->GetWidth(), 78);
}

TEST_F(FieldTest, NoParentHintShowsNoHintRatherThanTheParents)
{
    TPanel* panel = qv::Create<TPanel>(form.get(), form.get());
    panel->SetBounds(0, 0, 300, 100);
    panel->SetHint(u"panel"_qs);
    panel->SetShowHint(true);
    // The parent is the panel while the form stays the owner. The field has no hint of its own, so
    // it shows the one it inherits from the panel.
    auto* m = qv::Create<TQVMaskEdit>(form.get(), panel);
    m->SetBounds(10, 10, 100, 21);
    m->SetShowHint(true);
    ShowActive(form.get());
    // Qt's own tool tips, in use until the program installs its hint
    // window, climb to the parent too.
    auto qtTip = [m] {
        QToolTip::hideText();  // it goes a moment later
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        // The event is sent by hand, so there is no waiting for the mouse to rest on the field.
        // The result is the text shown, or an empty string when no tip came up.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), m->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(m, &tip);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(qv::HintOf(m), u"panel"_qs);
    EXPECT_EQ(qtTip(), u"panel"_qs);
    m->SetNoParentHint(true);
    EXPECT_EQ(qv::HintOf(m), QString());
    EXPECT_EQ(qtTip(), QString());
    // The flag cuts off only the inherited hint. One set on the field itself is still shown.
    m->SetHint(u"own"_qs);
    EXPECT_EQ(qv::HintOf(m), u"own"_qs);
    EXPECT_EQ(qtTip(), u"own"_qs);
    QToolTip::hideText();
    // Plain edits show hints as any control does.
    auto* e = qv::Create<TQVEdit>(form.get(), panel);
    e->SetShowHint(true);
    EXPECT_EQ(qv::HintOf(e), u"panel"_qs);
}

// ---- the edit adapter seam

class FakeAdapter : public qv::IAdapterEdycjiPola {
public:
    // Creation and destruction are logged beside the changes, so one list gives the order of
    // everything. The log must outlive the adapter, whose destructor writes to it.
    explicit FakeAdapter(std::vector<QString>& log) : FLog(log) { FLog.push_back(u"made"_qs); }
    ~FakeAdapter() override { FLog.push_back(u"freed"_qs); }
    bool GetInterface(const QUuid& iid, std::shared_ptr<void>& obj) override
    {
        if (iid != qv::IID_KontrolkaEdycji && iid != qv::IID_EdycjaBazowa) return false;
        // The pointer handed out must not own the adapter. The unique_ptr made by the factory
        // already does, and a second owner would delete it again.
        obj = qv::Niezliczany(this);
        return true;
    }
    IQVKontrolkaEdycji* KontrolkaEdycji() override { return nullptr; }
    void ZmienionoDane() override { FLog.push_back(u"changed"_qs); }

private:
    std::vector<QString>& FLog;
};

TEST_F(FieldTest, TheAdapterIsMadeOnFirstRequestToldOfChangesAndFreedWithTheField)
{
    std::vector<QString> log;
    // The factory holds a reference to the local log, which is one more reason to clear it before
    // the test ends.
    qv::SetMaskEditAdapterFactory([&](TQVMaskEdit*) { return std::make_unique<FakeAdapter>(log); });
    auto* m = Make<TQVMaskEdit>(10, 10);
    m->OnChange = [&](TObject*) { log.push_back(u"OnChange"_qs); };
    m->SetText(u"a"_qs);
    EXPECT_TRUE(log == std::vector<QString>{u"OnChange"_qs}) << "no adapter before it is asked for";

    std::shared_ptr<void> first, second;
    EXPECT_TRUE(qv::GetInterface(m, qv::IID_KontrolkaEdycji, first));
    EXPECT_TRUE(qv::GetInterface(m, qv::IID_EdycjaBazowa, second));
    EXPECT_EQ(first.get(), second.get()) << "one adapter";
    std::shared_ptr<void> links;
    EXPECT_TRUE(qv::GetInterface(m, IQVKontrolka::IID, links));

    // Drops the entry written when the adapter was made, leaving only what the next change brings.
    log.clear();
    m->SetText(u"b"_qs);
    EXPECT_TRUE((log == std::vector<QString>{u"changed"_qs, u"OnChange"_qs})) << "the adapter hears first";
    log.clear();
    // The pointers obtained above still exist, yet the adapter goes with the field, exactly once.
    // They must not be used from here on.
    m->Free();
    EXPECT_TRUE(log == std::vector<QString>{u"freed"_qs});

    // Without a factory the request is refused with false, and the direct getter returns null.
    qv::SetMaskEditAdapterFactory(nullptr);
    auto* bare = Make<TQVMaskEdit>(10, 10);
    std::shared_ptr<void> none;
    EXPECT_FALSE(qv::GetInterface(bare, qv::IID_KontrolkaEdycji, none));
    EXPECT_EQ(bare->DajKontrolkeEdycji(), nullptr);
}

// ---- list box

TEST_F(FieldTest, TheSelectionOfAListWithoutTheFocusIsGrey)
{
    ShowActive(form.get());
    auto* list = Make<TQVListBox>(10, 10, 120);
    list->SetHeight(100);
    auto* other = Make<TEdit>(10, 150);
    list->SetItems({u"pierwszy"_qs, u"drugi"_qs});
    list->SetItemIndex(0);
    // The rectangle is in viewport coordinates, which is why the picture below is taken of the
    // viewport and not of the whole list.
    const QRect row = list->visualItemRect(list->item(0));
    auto colourAtRowEnd = [&] {
        const QImage img = list->viewport()->grab().toImage();
        // Read 2 pixels from the right end of the row, beyond the short text, so the pixel shows
        // the selection's background and not a letter.
        return img.pixelColor(row.right() - 2, row.center().y());
    };
    Focus(list);
    const QColor focused = colourAtRowEnd();
    Focus(other);
    EXPECT_EQ(colourAtRowEnd(), ColorToQColor(clBtnShadow));
    // Guards the check above, which would also pass if the selection were grey all the time.
    EXPECT_NE(focused, ColorToQColor(clBtnShadow)) << "focused, the selection keeps its own colour";
}

}  // namespace
