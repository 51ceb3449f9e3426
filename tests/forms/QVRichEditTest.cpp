/*
 * Drives a rich text edit on a form with key presses and direct calls, and checks where the focus
 * goes, what the undo history holds, and how text is formatted, pasted, coloured and printed. The
 * fixture gives each test a fresh field linked to five neighbour edits. Tests that send keys show
 * the form first, since typed text goes to the widget with the focus. Results are read back
 * through the field's text, its cursor's character format and its snapshot count. Several tests
 * build on the state left by their own earlier steps, so the order of steps matters.
 */
#include "QVRichEdit.h"

#include "LinkedControls.h"
#include "QVFunGUIPodglad.h"
#include "QVUnicodeCtrls.h"
#include "UiTest.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFragment>
#include <functional>
#include <stdexcept>

namespace {

using qv::test::TLinkedEdit;

// A rich edit in the middle of a form, a linked edit on each side.
class QVRichEditTest : public qv::test::FormUiTest {
protected:
    // The base class runs first because the controls are created on its form.
    void SetUp() override
    {
        FormUiTest::SetUp();
        re = qv::Create<TQVRichEdit>(form.get(), form.get());
        re->SetName(u"re"_qs);
        re->SetBounds(120, 60, 150, 100);
        // The field covers x 120 to 270 and y 60 to 160, and these edits lie clear of it. The
        // names are what Fokus() returns, so they double as the expected values in the tests.
        const struct {
            const char* Nazwa;
            int Kierunek;
            int X, Y;
        } sasiedzi[] = {{"gora", qv::sasGora, 120, 10},
                        {"lewo", qv::sasLewo, 5, 60},
                        {"prawo", qv::sasPrawo, 280, 60},
                        {"dol", qv::sasDol, 120, 200},
                        {"nastepny", qv::sasNastepny, 280, 200}};
        for (const auto& s : sasiedzi) {
            auto* e = qv::Create<TLinkedEdit>(form.get(), form.get());
            e->SetName(QString::fromLatin1(s.Nazwa));
            e->SetBounds(s.X, s.Y, 100, 20);
            // The link is set explicitly for each direction; the fifth one, sasNastepny, is where
            // Enter goes when the field does not want returns.
            re->SetSasiad(s.Kierunek, e);
        }
    }
    // The name of the control with the focus.
    static QString Fokus()
    {
        // With no focused control the result is an empty string, which matches none of the
        // expected names.
        TControl* c = FindControl(QApplication::focusWidget());
        return c ? c->GetName() : QString();
    }
    // Gives the field the focus. A failed assertion here ends only this helper, and the calling
    // test goes on.
    void Pokaz()
    {
        form->SetActiveControl(re);
        ShowActive(form.get());
        ASSERT_TRUE(re->Focused());
    }
    void Kursor(int pozycja)
    {
        // textCursor() returns a copy, so moving it has no effect on the field until it is set
        // back. Setting a position also drops any selection.
        QTextCursor c = re->textCursor();
        c.setPosition(pozycja);
        re->setTextCursor(c);
    }
    TQVRichEdit* re = nullptr;
};

TEST_F(QVRichEditTest, ArrowsLeaveTheFieldAtItsEdges)
{
    struct Przypadek {
        const char* Co;
        const char* Tekst;
        // A line break counts as one position: in "ab\ncd" 2 is the end of the first line, 3 the
        // start of the second and 5 the end of the text.
        int Pozycja;
        Qt::Key Klawisz;
        Qt::KeyboardModifiers Mod;
        const char* Fokus;  // "re": stays
    };
    // Each edge case has a partner one step away from the edge, so a key that left the field too
    // eagerly would fail as well as one that never left.
    const Przypadek przypadki[] = {
        {"left at the start", "ab\ncd", 0, Qt::Key_Left, Qt::NoModifier, "lewo"},
        {"left inside", "ab\ncd", 1, Qt::Key_Left, Qt::NoModifier, "re"},
        {"up on the first line", "ab\ncd", 1, Qt::Key_Up, Qt::NoModifier, "gora"},
        {"up on the second line", "ab\ncd", 4, Qt::Key_Up, Qt::NoModifier, "re"},
        {"ctrl+up from anywhere", "ab\ncd", 4, Qt::Key_Up, Qt::ControlModifier, "gora"},
        {"right at the end of the last line", "ab\ncd", 5, Qt::Key_Right, Qt::NoModifier, "prawo"},
        {"right at the end of a line above", "ab\ncd", 2, Qt::Key_Right, Qt::NoModifier, "re"},
        {"right inside the last line", "ab\ncd", 4, Qt::Key_Right, Qt::NoModifier, "re"},
        {"right in an empty field", "", 0, Qt::Key_Right, Qt::NoModifier, "prawo"},
        {"right after a final line break", "ab\n", 3, Qt::Key_Right, Qt::NoModifier, "prawo"},
        {"down on the last line", "ab\ncd", 3, Qt::Key_Down, Qt::NoModifier, "dol"},
        {"down on the first line", "ab\ncd", 1, Qt::Key_Down, Qt::NoModifier, "re"},
    };
    Pokaz();
    for (const Przypadek& p : przypadki) {
        // New text puts the caret back at the start, so the caret is placed after it. The focus is
        // taken back because the previous case may have left it on a neighbour.
        re->setPlainText(QString::fromUtf8(p.Tekst));
        re->SetFocus();
        Kursor(p.Pozycja);
        Key(p.Klawisz, p.Mod);
        EXPECT_EQ(Fokus(), QString::fromUtf8(p.Fokus)) << p.Co;
    }
}

TEST_F(QVRichEditTest, EnterMakesALineOrMovesOnAsAsked)
{
    Pokaz();
    re->setPlainText(u"ab"_qs);
    Kursor(2);
    Key(Qt::Key_Return);
    EXPECT_EQ(Fokus(), u"re"_qs);
    // A break at the end counts as starting an empty last line, hence two lines.
    EXPECT_EQ(re->Lines(), (QStringList{u"ab"_qs, u""_qs}));
    re->SetWantReturns(false);
    Key(Qt::Key_Return);
    EXPECT_EQ(Fokus(), u"nastepny"_qs);
    // Still two lines: the second Enter moved the focus and added no break.
    EXPECT_EQ(re->Lines().size(), 2);
}

TEST_F(QVRichEditTest, InsertPressesTheAttachedButton)
{
    auto* przycisk = qv::Create<TButton>(form.get(), form.get());
    przycisk->SetBounds(300, 100, 20, 20);
    TObject* nadawca = nullptr;
    // Keeps the sender, to tell who is reported as the source of the click.
    przycisk->OnClick = [&](TObject* s) { nadawca = s; };
    re->SetPrzycisk(przycisk);
    EXPECT_EQ(re->GetPrawo()->GetName(), u"prawo"_qs);  // the link there stays
    Pokaz();
    Key(Qt::Key_Insert);
    // The button's handler gets the field as its sender, not the button, so a handler can tell
    // which field asked.
    EXPECT_EQ(nadawca, re);
    // Cleared so that a call through the disabled button would show up below.
    nadawca = nullptr;
    przycisk->SetEnabled(false);
    Key(Qt::Key_Insert);
    EXPECT_EQ(nadawca, nullptr);
}

TEST_F(QVRichEditTest, TypingUndoAndRedoByKeys)
{
    Pokaz();
    re->DopiszTrescDoUndo();  // the initial, empty text
    // A word with the blank after it is one step; the next word another.
    QTest::keyClicks(QApplication::focusWidget(), u"ala ma"_qs);
    // The snapshots are the empty text, "ala " and "ala ma". Without the explicit first one there
    // would be no empty text to go back to.
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 3);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(re->toPlainText(), u"ala "_qs);
    // Alt+Backspace undoes just as Ctrl+Z does.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(re->toPlainText(), QString());
    EXPECT_FALSE(re->CanUndo());
    Key(Qt::Key_Z, Qt::ControlModifier);  // nothing to undo: no harm
    EXPECT_EQ(re->toPlainText(), QString());
    // Ctrl+Shift+Z redoes one step, so "ala ma" is still ahead in the history at this point.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(re->toPlainText(), u"ala "_qs);
    // The caret comes back with the text, to the end of "ala ", so the next typing continues
    // there.
    EXPECT_EQ(re->textCursor().position(), 4);
    // Typing now drops the redo branch; restoring added no snapshot.
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 3);
    QTest::keyClicks(QApplication::focusWidget(), u"kot"_qs);
    EXPECT_EQ(re->toPlainText(), u"ala kot"_qs);
    EXPECT_FALSE(re->CanRedo());
    // "ala kot" took the place of the dropped "ala ma", so the count is three again.
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 3);

    // A caret moved, a line break, a deletion: each a step of its own.
    const struct {
        const char* what;
        std::function<void()> act;
        QString after;
        QString undone;
    } cases[] = {
        {"typed elsewhere",
         [&] {
             Kursor(0);
             QTest::keyClicks(QApplication::focusWidget(), u"x"_qs);
         },
         u"xala kot"_qs, u"ala kot"_qs},
        {"line break",
         [&] {
             // The caret is moved to the end because the case before typed at the start.
             Kursor(re->toPlainText().size());
             Key(Qt::Key_Return);
         },
         u"xala kot\n"_qs, u"xala kot"_qs},
        {"backspace", [&] { Key(Qt::Key_Backspace); }, u"xala kot"_qs, u"xala kot\n"_qs},
    };
    // Each round ends with a redo, which leaves "after" as the start of the next case. The
    // backspace case also relies on that redo putting the caret behind the line break, since it
    // does not move the caret itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(re->toPlainText(), c.after);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(re->toPlainText(), c.undone);
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(re->toPlainText(), c.after);
    }
    // A paste is one step.
    re->SetObsluzSchowek(true);
    QApplication::clipboard()->setText(u" i pies"_qs);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(re->toPlainText(), u"xala kot i pies"_qs);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(re->toPlainText(), u"xala kot"_qs);
}

TEST_F(QVRichEditTest, CtrlBIUAndTheAlignmentKeysFormatTheText)
{
    Pokaz();
    QTest::keyClicks(QApplication::focusWidget(), u"ala"_qs);
    // The selection stays for the whole test, so each formatting key below acts on all of "ala".
    re->selectAll();
    Key(Qt::Key_B, Qt::ControlModifier);
    Key(Qt::Key_I, Qt::ControlModifier);
    Key(Qt::Key_U, Qt::ControlModifier);
    // The keys' characters (Ctrl+I is a tab) typed nothing.
    EXPECT_EQ(re->toPlainText(), u"ala"_qs);
    QTextCursor c = re->textCursor();
    // A cursor reports the format of the character before it, so position 1 reads the first
    // letter. Only the copy moves; the field keeps its selection.
    c.setPosition(1);
    QTextCharFormat f = c.charFormat();
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    Key(Qt::Key_B, Qt::ControlModifier);  // off again
    EXPECT_EQ(re->textCursor().charFormat().fontWeight(), QFont::Normal);
    Key(Qt::Key_E, Qt::ControlModifier);
    // alignment() can also carry vertical flags, so only the horizontal part is compared.
    EXPECT_EQ(re->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(re->alignment() & Qt::AlignRight);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(re->alignment() & Qt::AlignLeft);
    // Sub- and superscript, each off again by its own key.
    const auto pionowo = [&] {
        // Works on a copy, so that the selection is still there for the next key.
        QTextCursor k = re->textCursor();
        k.setPosition(1);
        return k.charFormat().verticalAlignment();
    };
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(pionowo(), QTextCharFormat::AlignSubScript);
    // Superscript replaces the subscript directly, without switching it off first; the same key
    // once more returns to normal.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pionowo(), QTextCharFormat::AlignSuperScript);
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pionowo(), QTextCharFormat::AlignNormal);
    // Line spacing of the paragraph.
    const struct {
        Qt::Key Klawisz;
        qreal Procent;
    } odstepy[] = {{Qt::Key_2, 200}, {Qt::Key_5, 150}, {Qt::Key_1, 100}};
    for (const auto& o : odstepy) {
        Key(o.Klawisz, Qt::ControlModifier);
        const QTextBlockFormat b = re->document()->firstBlock().blockFormat();
        EXPECT_EQ(b.lineHeightType(), QTextBlockFormat::ProportionalHeight) << o.Procent;
        EXPECT_EQ(b.lineHeight(), o.Procent);
    }
    // The digits and signs pressed with Ctrl were taken as commands and typed nothing.
    EXPECT_EQ(re->toPlainText(), u"ala"_qs);
    // A read-only field keeps its looks.
    re->SetReadOnly(true);
    Key(Qt::Key_B, Qt::ControlModifier);
    // Bold was switched off earlier, so a Ctrl+B that still worked here would make the text bold;
    // Normal shows that it was ignored.
    EXPECT_EQ(re->textCursor().charFormat().fontWeight(), QFont::Normal);
}

TEST_F(QVRichEditTest, WhatTheHistoryRecords)
{
    re->setPlainText(u"pierwszy"_qs);
    // Setting the text from code records a snapshot by itself.
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 1);
    re->SetWylaczRejestrUndo(true);
    // The text changes but the history does not learn of it.
    re->setPlainText(u"bez zapisu"_qs);
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 1);
    re->SetWylaczRejestrUndo(false);
    re->SetReadOnly(true);
    re->setPlainText(u"tylko do odczytu"_qs);
    // In a read-only field even the explicit request to record is ignored, so the count stays at
    // one.
    re->DopiszTrescDoUndo();
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 1);
    re->SetReadOnly(false);
    re->setPlainText(u"drugi"_qs);
    // The two snapshots are "pierwszy" and "drugi"; the texts set in between left no trace.
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 2);
    // A lower budget trims at once: one 5-character snapshot fits in 10 bytes.
    re->SetMaxRozmUndo(10);
    // At two bytes a character "drugi" takes all 10 bytes and "pierwszy" would need 16 more, so
    // the older one goes. The one left is the current text, which leaves nothing to undo.
    EXPECT_EQ(re->DaneUndo().ListaUndo().Ile(), 1);
    EXPECT_FALSE(re->CanUndo());
}

TEST_F(QVRichEditTest, TheUpdateBracketAlwaysRedrawsAgain)
{
    re->setPlainText(u"jeden\ndwa\ntrzy"_qs);
    Kursor(2);
    try {
        // The guard opens the bracket when constructed and closes it when destroyed, so the
        // exception below still ends the update.
        TQVRichEdit::TAktualizacja a(re);
        EXPECT_FALSE(re->updatesEnabled());
        re->DopiszInformacje(u"Opis"_qs, u"dopisane"_qs, false, 0);
        throw std::runtime_error("w środku");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(re->updatesEnabled());
    EXPECT_EQ(re->UpdateCount(), 0);
    // The caret is where it was before the bracket, although text was appended inside it.
    EXPECT_EQ(re->textCursor().position(), 2);

    // Nested brackets: redrawing comes back with the outer one only.
    re->BeginUpdate();
    re->BeginUpdate();
    re->EndUpdate();
    EXPECT_FALSE(re->updatesEnabled());
    re->EndUpdate();
    EXPECT_TRUE(re->updatesEnabled());
    // One end too many changes nothing and raises nothing.
    re->EndUpdate();
    EXPECT_EQ(re->UpdateCount(), 0);
    EXPECT_TRUE(re->updatesEnabled());

    // A selection that the text inside the bracket made impossible is cut
    // to the text.
    Kursor(14);
    re->BeginUpdate();
    re->setPlainText(u"krótki"_qs);
    re->EndUpdate();
    EXPECT_TRUE(re->updatesEnabled());
    EXPECT_EQ(re->textCursor().position(), 6);
}

TEST_F(QVRichEditTest, TheBracketKeepsTheFirstVisibleLine)
{
    QStringList linie;
    // Far more lines than a field 100 high can show, so the scroll bar has a real range.
    for (int i = 0; i < 200; ++i) linie << QString::number(i);
    re->setPlainText(linie.join(u'\n'));
    ShowActive(form.get());
    // Halfway down, so that a jump to either end would be noticed.
    re->verticalScrollBar()->setValue(re->verticalScrollBar()->maximum() / 2);
    const int pierwsza = re->FirstVisibleLine();
    // If the first line were visible here, a view wrongly reset to the top would pass the last
    // check.
    ASSERT_GT(pierwsza, 0);
    re->BeginUpdate();
    re->DopiszInformacje(u"Koniec"_qs, u"tekst"_qs, false, 0);
    // Scrolls away on purpose, so that only the end of the bracket can bring the old line back.
    re->verticalScrollBar()->setValue(re->verticalScrollBar()->maximum());
    re->EndUpdate();
    EXPECT_EQ(re->FirstVisibleLine(), pierwsza);
}

TEST_F(QVRichEditTest, AppendedInformationIsLabelledAndIndented)
{
    // One run of text with uniform formatting, reduced to what the test compares.
    struct Kawalek {
        QString Tekst;
        QColor Kolor;
        bool Gruby;
    };
    // Walks the paragraphs and, in each, the fragments; a fragment ends where the character format
    // changes, so differently coloured parts come out as separate pieces.
    auto kawalki = [&] {
        std::vector<Kawalek> k;
        for (QTextBlock b = re->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                k.push_back(
                    {f.text(), f.charFormat().foreground().color(), f.charFormat().fontWeight() == QFont::Bold});
            }
        return k;
    };
    re->DopiszInformacje(u"Błąd"_qs, QString(), true, 10);
    // An empty content adds nothing at all, not even the label.
    EXPECT_TRUE(re->CzyPusto());
    re->DopiszInformacje(u"Błąd"_qs, u"l1\r\nl2"_qs, true, 10);
    // The label and its blank are padded on the left to the indent: 5 + 4 + 1 = 10 characters. The
    // continuation line gets 10 blanks instead, so both texts start in the same column. "\r\n"
    // makes one break, and the entry ends with a break, hence the empty last line.
    EXPECT_EQ(re->Lines(), (QStringList{u"     Błąd l1"_qs, u"          l2"_qs, u""_qs}));
    const std::vector<Kawalek> k = kawalki();
    // Stops the test here on a wrong count, since the pieces are indexed below.
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].Tekst, u"     Błąd "_qs);
    EXPECT_EQ(k[0].Kolor, ColorToQColor(clNavy));
    EXPECT_EQ(k[1].Tekst, u"l1"_qs);
    EXPECT_EQ(k[1].Kolor, ColorToQColor(clRed));
    EXPECT_EQ(k[2].Tekst, u"          l2"_qs);
    EXPECT_EQ(k[2].Kolor, ColorToQColor(clRed));
    for (const Kawalek& f : k) EXPECT_TRUE(f.Gruby) << f.Tekst.toStdString();

    // A description longer than the indent is not cut; black when not marked.
    re->clear();
    re->DopiszInformacje(u"Długi opis"_qs, u"x"_qs, false, 3);
    EXPECT_EQ(re->Lines().first(), u"Długi opis x"_qs);
    // Piece 0 is the label, so piece 1 is the text itself.
    EXPECT_EQ(kawalki()[1].Kolor, ColorToQColor(clBlack));
}

TEST_F(QVRichEditTest, PastingPlainTextOnRequest)
{
    // The clipboard takes ownership of this object, so it is not deleted here. It offers the same
    // word in both forms, and the paste has to choose.
    auto* dane = new QMimeData;
    dane->setHtml(u"<b>gruby</b>"_qs);
    dane->setText(u"gruby"_qs);
    QApplication::clipboard()->setMimeData(dane);
    Pokaz();

    Key(Qt::Key_V, Qt::ControlModifier);  // the platform's paste keeps the bold
    QTextCursor c(re->document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);

    // The text comes in with the formatting at the caret, not the clipboard's.
    re->clear();
    // Resets the format at the caret, so that bold left from the first paste cannot be taken over
    // by the plain text.
    re->setCurrentCharFormat(QTextCharFormat());
    re->SetObsluzSchowek(true);
    Key(Qt::Key_V, Qt::ControlModifier);
    // Shift+Insert pastes too, so the word arrives twice.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(re->toPlainText(), u"grubygruby"_qs);
    c = QTextCursor(re->document());
    c.setPosition(1);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
    // The menu's paste (and any other road) is plain too.
    re->clear();
    re->setCurrentCharFormat(QTextCharFormat());
    // The item is found by its caption without the "&" mark, and clicking it goes through the menu
    // instead of the key handling.
    re->MenuKontekstowe()->Items()->Find(u"Wklej"_qs)->Click();
    c = QTextCursor(re->document());
    c.setPosition(1);
    EXPECT_EQ(re->toPlainText(), u"gruby"_qs);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(QVRichEditTest, TheContextMenuFollowsTheFieldAndTheClipboard)
{
    struct Przypadek {
        const char* Co;
        bool TylkoDoOdczytu;
        bool Zaznaczenie;
        bool Historia;
        bool Schowek;
        const char* Dostepne;  // Cofnij, Wytnij, Kopiuj, Wklej, Usun, Zaznacz as 0/1
    };
    const Przypadek przypadki[] = {
        {"nothing to act on", false, false, false, false, "000001"},
        {"a selection", false, true, false, false, "011011"},
        {"a selection, read-only", true, true, true, false, "001001"},
        {"history and clipboard", false, false, true, true, "100101"},
    };
    const char* nazwy[] = {"&Cofnij", "Wy&tnij", "&Kopiuj", "Wkl&ej", "&Usuń", "Zaznacz &wszystko"};
    TMenuItem* menu = re->MenuKontekstowe()->Items();
    // Two of the eight entries are not among the six captions checked here.
    ASSERT_EQ(menu->Count(), 8);
    for (const Przypadek& p : przypadki) {
        // Read-only is lifted first because a read-only field records no history, and this case
        // needs its texts recorded.
        re->SetReadOnly(false);
        re->setPlainText(u"tekst"_qs);
        if (p.Historia) {
            // A second text gives the history an earlier state to go back to.
            re->setPlainText(u"tekst 2"_qs);
        } else {
            re->SetMaxRozmUndo(0);  // forgets the history
            re->SetMaxRozmUndo(2097152);
        }
        // Selected after the texts are set, since new text drops the selection.
        if (p.Zaznaczenie) re->selectAll();
        re->SetReadOnly(p.TylkoDoOdczytu);
        if (p.Schowek)
            QApplication::clipboard()->setText(u"x"_qs);
        else
            QApplication::clipboard()->clear();
        // The items are brought up to date by this call, after both the field and the clipboard
        // are in the state of the case.
        re->AktualizujMenu();
        QString dostepne;
        for (const char* n : nazwy) {
            TMenuItem* m = nullptr;
            for (int i = 0; i < menu->Count(); ++i)
                if (menu->Items(i)->GetCaption() == QString::fromUtf8(n)) m = menu->Items(i);
            ASSERT_NE(m, nullptr) << n;
            // One digit per caption in the order of the list: a selection gives "011011", with
            // cut, copy, delete and select all enabled.
            dostepne += m->GetEnabled() ? u'1' : u'0';
        }
        EXPECT_EQ(dostepne, QString::fromLatin1(p.Dostepne)) << p.Co;
    }
}

TEST_F(QVRichEditTest, RequiredForbiddenAndDisabledColours)
{
    re->SetWymagalnosc(wWymagane);
    EXPECT_EQ(re->GetColor(), KolorWymaganego);
    re->setPlainText(u"x"_qs);
    // The colour marks a required field only while it is empty.
    EXPECT_EQ(re->GetColor(), clWindow);
    re->SetWymagalnosc(wZabronione);
    EXPECT_EQ(re->GetColor(), cl3DLight);
    EXPECT_EQ(re->Font().GetColor(), clGray);
    re->SetWymagalnosc(wBrak);
    EXPECT_EQ(re->GetColor(), clWindow);
    EXPECT_EQ(re->Font().GetColor(), clWindowText);

    // Colours set while without a requirement are the ones it returns to.
    re->SetColor(clYellow);
    re->Font().SetColor(clBlue);
    re->SetWymagalnosc(wZabronione);
    re->SetWymagalnosc(wBrak);
    EXPECT_EQ(re->GetColor(), clYellow);
    EXPECT_EQ(re->Font().GetColor(), clBlue);

    re->SetEnabled(false);
    EXPECT_EQ(re->Font().GetColor(), clGrayText);
    re->SetEnabled(true);
    EXPECT_EQ(re->Font().GetColor(), clBlue);
}

TEST_F(QVRichEditTest, TheRichTextFormKeepsFormattingAndTakesPlainText)
{
    re->DopiszInformacje(u"Opis"_qs, u"treść"_qs, true, 0);
    const QString html = re->GetTrescRTF();
    // The returned form carries no white space at its end.
    EXPECT_FALSE(html.back().isSpace());
    auto* drugi = qv::Create<TQVRichEdit>(form.get(), form.get());
    drugi->SetTrescRTF(html);
    EXPECT_EQ(drugi->toPlainText(), re->toPlainText());
    QTextCursor c(drugi->document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    // Text that is not in the rich form is taken literally, so "<tekst>" stays visible instead of
    // being read as a tag.
    drugi->SetTrescRTF(u"zwykły <tekst>"_qs);
    EXPECT_EQ(drugi->toPlainText(), u"zwykły <tekst>"_qs);
}

TEST_F(QVRichEditTest, PrintingWritesAPdfNamedAfterTheCaption)
{
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    // The print folder is a global setting, so the test puts it back to empty at the end.
    qv::SetPrintFolder(katalog.path());
    re->setPlainText(u"do druku"_qs);
    re->Print(u"Raport/dzienny"_qs);
    // The slash in the caption becomes an underscore, so it cannot be read as a subfolder.
    QFile plik(katalog.filePath(u"Raport_dzienny.pdf"_qs));
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    EXPECT_TRUE(plik.read(5) == "%PDF-");
    // A folder that cannot be written is an error, not a print.
    qv::SetPrintFolder(katalog.filePath(u"brak/takiego"_qs));
    EXPECT_THROW(re->Print(u"x"_qs), EPrinter);
    qv::SetPrintFolder(QString());
}

}  // namespace
