/*
 * Checks the memo field: how arrows hand the focus to linked neighbours, its Ctrl keys, text
 * inserted at the caret, its colours, Enter and Esc in a dialog, and its entry in the registry of
 * edit controls. The fixture puts a memo in the middle of a form with a linked edit on each side,
 * and tests tell where the focus went by the control's name. Keys go to whatever has the focus, so
 * a test shows the form and focuses a field before pressing any.
 */
#include "QVMemo.h"

#include "LinkedControls.h"
#include "QVForm.h"
#include "QVRichEdit.h"
#include "TypyEdycjiObiektu.h"
#include "UiTest.h"

#include <QTextCursor>
#include <functional>

namespace {

using qv::test::TLinkedEdit;

// A memo with a linked edit on each side.
class QVMemoTest : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        memo = qv::Create<TQVMemo>(form.get(), form.get());
        memo->SetName(u"memo"_qs);
        memo->SetBounds(120, 60, 150, 100);
        // The edits stand where their direction says, around a memo that covers 120 to 270 across
        // and 60 to 160 down. Their names are what the tests compare the focus with.
        const struct {
            const char* Nazwa;
            int Kierunek;
            int X, Y;
        } sasiedzi[] = {{"gora", qv::sasGora, 120, 10},
                        {"lewo", qv::sasLewo, 5, 60},
                        {"prawo", qv::sasPrawo, 280, 60},
                        {"dol", qv::sasDol, 120, 200}};
        for (const auto& s : sasiedzi) {
            auto* e = qv::Create<TLinkedEdit>(form.get(), form.get());
            e->SetName(QString::fromLatin1(s.Nazwa));
            e->SetBounds(s.X, s.Y, 100, 20);
            memo->SetSasiad(s.Kierunek, e);
        }
    }
    void TearDown() override
    {
        // The date chooser is shared by the program and its handler captures a local of the test,
        // so it is removed here even when an assertion has failed.
        qv::UstawWyborDaty(nullptr);
        FormUiTest::TearDown();
    }
    // Gives an empty name when no control has the focus, which matches none of the expected ones.
    static QString Fokus()
    {
        TControl* c = FindControl(QApplication::focusWidget());
        return c ? c->GetName() : QString();
    }
    void Kursor(int pozycja)
    {
        // textCursor() returns a copy, so the move takes effect only when it is set back. Setting
        // the position also drops any selection.
        QTextCursor c = memo->textCursor();
        c.setPosition(pozycja);
        memo->setTextCursor(c);
    }
    TQVMemo* memo = nullptr;
};

TEST_F(QVMemoTest, AnArrowLeavesOnlyWhenTheCaretCannotMove)
{
    struct Przypadek {
        const char* Co;
        const char* Tekst;
        int Pozycja;
        Qt::Key Klawisz;
        Qt::KeyboardModifiers Mod;
        const char* Fokus;
        int PozycjaPo;  // when it stays
    };
    // In the second case the caret goes from column 1 of the first line to column 1 of the second,
    // which starts at 3, hence 4. Ctrl leaves from any position, while Shift keeps the focus
    // because the arrow then belongs to the selection.
    const Przypadek przypadki[] = {
        {"down in an empty memo", "", 0, Qt::Key_Down, Qt::NoModifier, "dol", 0},
        {"down in the middle of the text", "ab\ncd\nef", 1, Qt::Key_Down, Qt::NoModifier, "memo", 4},
        {"down at the end of the last line", "ab\ncd", 5, Qt::Key_Down, Qt::NoModifier, "dol", 0},
        {"up on the first line's start", "ab\ncd", 0, Qt::Key_Up, Qt::NoModifier, "gora", 0},
        {"left at the start", "ab", 0, Qt::Key_Left, Qt::NoModifier, "lewo", 0},
        {"left inside", "ab", 1, Qt::Key_Left, Qt::NoModifier, "memo", 0},
        {"right at the end", "ab", 2, Qt::Key_Right, Qt::NoModifier, "prawo", 0},
        {"shift+right at the end stays", "ab", 2, Qt::Key_Right, Qt::ShiftModifier, "memo", 2},
        {"ctrl+right from inside", "ab", 1, Qt::Key_Right, Qt::ControlModifier, "prawo", 0},
        {"ctrl+up from the last line", "ab\ncd", 4, Qt::Key_Up, Qt::ControlModifier, "gora", 0},
    };
    form->SetActiveControl(memo);
    ShowActive(form.get());
    for (const Przypadek& p : przypadki) {
        memo->setPlainText(QString::fromUtf8(p.Tekst));
        // The case before may have left the focus on a neighbour, so it is brought back each time.
        memo->SetFocus();
        Kursor(p.Pozycja);
        Key(p.Klawisz, p.Mod);
        EXPECT_EQ(Fokus(), QString::fromUtf8(p.Fokus)) << p.Co;
        if (Fokus() == u"memo"_qs) {
            EXPECT_EQ(memo->textCursor().position(), p.PozycjaPo) << p.Co;
        }
    }
}

TEST_F(QVMemoTest, TheKeyThatBringsTheFocusDoesNotMoveItOn)
{
    // The cast holds because the fixture links nothing but TLinkedEdit controls.
    auto* gora = static_cast<TLinkedEdit*>(memo->GetGora());
    ShowActive(form.get());
    gora->SetFocus();
    // The edit above moves down into the empty memo on the key going down;
    // the key coming up must not take the memo on to its own Dol.
    Key(Qt::Key_Down);
    EXPECT_EQ(Fokus(), u"memo"_qs);
    EXPECT_EQ(memo->GetOldSelStart(), -1);
    // Now the memo gets the press itself, and being empty it passes the focus on.
    Key(Qt::Key_Down);
    EXPECT_EQ(Fokus(), u"dol"_qs);
}

TEST_F(QVMemoTest, CtrlKeys)
{
    ShowActive(form.get());
    memo->setPlainText(u"ab\ncd"_qs);
    memo->SetFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    // Qt gives the line break in selected text as U+2029, not as \n.
    EXPECT_EQ(memo->textCursor().selectedText(), u"ab\u2029cd"_qs);

    TControl* pytany = nullptr;
    qv::UstawWyborDaty([&](TControl* pole) -> std::optional<QString> {
        pytany = pole;
        return u"2026-12-17"_qs;
    });
    // This also drops the selection left by Ctrl+A; otherwise the date would replace the whole
    // text instead of going in after "ab".
    Kursor(2);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(pytany, memo);
    EXPECT_EQ(memo->toPlainText(), u"ab2026-12-17\ncd"_qs);

    pytany = nullptr;
    memo->SetReadOnly(true);
    Key(Qt::Key_D, Qt::ControlModifier);
    // A read-only memo does not even ask for a date, so the user is not shown a choice that could
    // not be used.
    EXPECT_EQ(pytany, nullptr);
    EXPECT_EQ(memo->toPlainText(), u"ab2026-12-17\ncd"_qs);

    // The user's handler sees a Ctrl key once, and may take it.
    int razy = 0;
    memo->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) {
        if (k != 'A') return;
        ++razy;
        // Setting the key to 0 takes it, so the memo must not select the text afterwards.
        k = 0;
    };
    // Starts without a selection, so that finding none later proves that the key was taken.
    Kursor(0);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(razy, 1);
    EXPECT_FALSE(memo->textCursor().hasSelection());
    // The handler captures razy, which goes away with the test while the memo lives on until the
    // form is freed.
    memo->OnKeyDown = nullptr;
}

TEST_F(QVMemoTest, TextInsertedAtTheCaretRaisesNoChangeEvent)
{
    memo->setPlainText(u"pierwsza\ndruga"_qs);
    int zmiany = 0;
    // Set after the text, so the count starts from nothing.
    memo->OnChange = [&](TObject*) { ++zmiany; };
    // Eight letters and the line break make 9, and two more letters give 11. The two inserted
    // characters then carry the caret to 13.
    Kursor(11);  // "dr|uga"
    memo->WpiszTekstWAktPozycji(u"XY"_qs);
    EXPECT_EQ(memo->toPlainText(), u"pierwsza\ndrXYuga"_qs);
    EXPECT_EQ(memo->textCursor().position(), 13);
    EXPECT_EQ(zmiany, 0);
    memo->setPlainText(u"potem"_qs);
    EXPECT_EQ(zmiany, 1);  // the handler is back
    memo->OnChange = nullptr;
}

TEST_F(QVMemoTest, RequirednessAndValidityColours)
{
    // The memo is still empty, and only then does a required one show the colour; any text brings
    // clWindow back.
    memo->SetWymagalnosc(wWymagane);
    EXPECT_EQ(memo->GetColor(), KolorWymaganego);
    memo->setPlainText(u"x"_qs);
    EXPECT_EQ(memo->GetColor(), clWindow);
    memo->SetWymagalnosc(wZabronione);
    EXPECT_EQ(memo->GetColor(), cl3DLight);
    EXPECT_EQ(memo->Font().GetColor(), clGray);
    memo->SetWymagalnosc(wBrak);
    EXPECT_EQ(memo->Font().GetColor(), clWindowText);

    bool poprawne = false;
    // The answer goes back through the reference. It reads poprawne at the time of the call, so
    // the test can change the verdict, but the new one shows only with the next change of text.
    memo->SetGdySprawdzPoprawnosc([&](bool& p) {
        EXPECT_TRUE(p);  // comes in true
        p = poprawne;
    });
    memo->setPlainText(u"zły"_qs);
    EXPECT_EQ(memo->Font().GetColor(), clRed);
    poprawne = true;
    memo->setPlainText(u"dobry"_qs);
    EXPECT_EQ(memo->Font().GetColor(), clWindowText);
    // An empty memo keeps its colour.
    poprawne = false;
    memo->clear();
    EXPECT_EQ(memo->Font().GetColor(), clWindowText);
    memo->SetGdySprawdzPoprawnosc(nullptr);
}

TEST_F(QVMemoTest, EnterMakesALineAndEscCancelsTheWindow)
{
    // As the configuration window's masks memo: Esc is the window's.
    const struct {
        const char* what;
        std::function<TControl*(TForm*)> make;
    } cases[] = {
        {"memo", [](TForm* f) { return qv::Create<TQVMemo>(f, f); }},
        {"rich edit", [](TForm* f) { return qv::Create<TQVRichEdit>(f, f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qv::Owned<TQVForm> okno(qv::Create<TQVForm>(nullptr));
        okno->SetBounds(0, 0, 300, 200);
        TControl* pole = c.make(okno.get());
        pole->SetBounds(10, 10, 200, 100);
        auto* ok = qv::Create<TButton>(okno.get(), okno.get());
        ok->SetBounds(10, 150, 80, 24);
        // OK would take Enter and Cancel would take Esc. The memo has to keep the first for itself
        // and let the second through.
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* anuluj = qv::Create<TButton>(okno.get(), okno.get());
        anuluj->SetBounds(100, 150, 80, 24);
        anuluj->SetCancel(true);
        anuluj->SetModalResult(mrCancel);
        okno->SetActiveControl(pole);
        QString tekst;
        WithModal([&](TForm* f) {
            QTest::keyClicks(QApplication::focusWidget(), u"a"_qs);
            Key(Qt::Key_Return);  // a new line, not OK
            QTest::keyClicks(QApplication::focusWidget(), u"b"_qs);
            // Read while the window is still open, before Esc closes it.
            tekst = pole->GetText();
            Key(Qt::Key_Escape);
            // Without this the window would stay open and the test would hang. mrAbort differs
            // from the expected mrCancel, so the test fails instead.
            if (f->GetModalResult() == mrNone) f->SetModalResult(mrAbort);  // Esc stayed in the field
        });
        EXPECT_EQ(okno->ShowModal(), mrCancel);
        EXPECT_EQ(tekst, u"a\nb"_qs);
    }
}

TEST_F(QVMemoTest, TheRegistryMakesAMemoForItsKind)
{
    // Cleared first so that the class found below can only come from InicjujQVMemo, and again at
    // the end so that no entry is left for other tests.
    TRejestratorKontrolekEdycji::Wyczysc();
    InicjujQVMemo();
    const TKlasaKontrolkiEdycji klasa = TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(tkeQVMemo);
    EXPECT_EQ(klasa.NazwaKlasy, u"TQVMemo"_qs);
    // The registry hands back a plain TComponent, so the cast below is what shows its real type.
    TComponent* c = klasa.Utworz(form.get());
    EXPECT_NE(dynamic_cast<TQVMemo*>(c), nullptr);
    TRejestratorKontrolekEdycji::Wyczysc();
}

}  // namespace
