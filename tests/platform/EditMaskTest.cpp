/*
 * Scripted sessions against a masked edit, with the shown text, the caret and completeness
 * compared after each. A script is a string that mixes typed characters with commands in braces;
 * Wykonaj turns it into calls on a MaskedEdit, and the table Przypadki pairs scripts with results.
 * The remaining tests read a mask's parsed properties through EditMask, check what refused input
 * leaves behind, and pass text in and out with and without literals. Each table row builds its own
 * edit, so rows do not depend on their order.
 */
#include "EditMask.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using qv::EditMask;
using qv::MaskedEdit;

namespace {

// In the tables below a 0 position must be filled before the edit is complete, while a 9 may stay
// blank: 2024-_5-06 counts as complete, 2024-_5-6_ does not.
const char* const Data = "!0000-90-90;1;";
// Only the first digit of the hour may stay blank, so _7:30:15 is complete.
const char* const Godzina = "!90:00:00;1;";
const char* const DataCzas = "!0000-90-90 90:00:00;1;";

// Runs a script on the edit: characters are typed; {BS} is Backspace, {DEL}
// Delete, {POS n} puts the caret, {SEL s,n} selects, {PASTE text} pastes.
void Wykonaj(MaskedEdit& p_Edycja, const QString& p_Skrypt)
{
    // Return values are dropped here, so a refused character or paste shows only in the state the
    // caller checks afterwards. Scripts must close each brace they open.
    for (qsizetype i = 0; i < p_Skrypt.size(); ++i) {
        if (p_Skrypt[i] != u'{') {
            p_Edycja.TypeChar(p_Skrypt[i]);
            continue;
        }
        // For 20240506{SEL 2,5} the brace is at i = 8 and koniec is 16, so mid(9, 7) gives "SEL
        // 2,5".
        const qsizetype koniec = p_Skrypt.indexOf(u'}', i);
        const QString polecenie = p_Skrypt.mid(i + 1, koniec - i - 1);
        // Parks i on the closing brace; the loop's own ++i then moves to the first character after
        // it.
        i = koniec;
        // The prefixes below include one space, and mid() cuts just that much. Further spaces
        // belong to the argument: {PASTE  yz } pastes " yz " with both its spaces.
        if (polecenie == QLatin1String("BS"))
            p_Edycja.Backspace();
        else if (polecenie == QLatin1String("DEL"))
            p_Edycja.Delete();
        else if (polecenie.startsWith(QLatin1String("POS ")))
            p_Edycja.SetCursorPosition(polecenie.mid(4).toInt());
        else if (polecenie.startsWith(QLatin1String("PASTE ")))
            p_Edycja.Paste(polecenie.mid(6));
        else if (polecenie.startsWith(QLatin1String("SEL "))) {
            // Start and length, not start and end: {SEL 2,5} on 2024-05-06 covers "24-05". Both
            // numbers must be given, as liczby[1] is read without a check.
            const QStringList liczby = polecenie.mid(4).split(u',');
            p_Edycja.SetSelection(liczby[0].toInt(), liczby[1].toInt());
        } else {
            ADD_FAILURE() << "unknown command " << polecenie.toStdString();
        }
    }
}

// The part after the first semicolon turns the saving of literals off when it is 0, and the part
// after the second is the blank character. Left out, they mean literals saved and '_', as the row
// "00:00" shows.
TEST(EditMask, ParsesTheFields)
{
    struct {
        const char* maska;
        int dlugosc;
        // Positions that take a character, so literals are not counted: the date and time mask
        // shows 19 characters, 5 of them literals, which leaves 14.
        int wejsciowych;
        bool zapisujLiteraly;
        char16_t puste;
        // True for the masks that begin with "!".
        bool pusteNaPoczatku;
        const char* pusty;
    } przypadki[] = {
        {Data, 10, 8, true, u'_', true, "____-__-__"},
        {Godzina, 8, 6, true, u'_', true, "__:__:__"},
        {DataCzas, 19, 14, true, u'_', true, "____-__-__ __:__:__"},
        {"0000-90-90;0;*", 10, 8, false, u'*', false, "****-**-**"},
        {"90:00;0", 5, 4, false, u'_', false, "__:__"},
        {"00:00", 5, 4, true, u'_', false, "__:__"},
        {"", 0, 0, true, u'_', false, ""},
    };
    for (const auto& p : przypadki) {
        const EditMask maska{QString::fromLatin1(p.maska)};
        EXPECT_EQ(maska.Length(), p.dlugosc) << p.maska;
        EXPECT_EQ(maska.InputCount(), p.wejsciowych) << p.maska;
        EXPECT_EQ(maska.SaveLiterals(), p.zapisujLiteraly) << p.maska;
        EXPECT_EQ(maska.Blank(), QChar(p.puste)) << p.maska;
        EXPECT_EQ(maska.LeadingBlanks(), p.pusteNaPoczatku) << p.maska;
        EXPECT_EQ(maska.EmptyText(), QString::fromLatin1(p.pusty)) << p.maska;
        // Emptiness has no column of its own: it is expected exactly where the length is 0, in the
        // last row.
        EXPECT_EQ(maska.IsEmpty(), p.dlugosc == 0);
    }
}

// One scripted session and the state it must end in. Take "2024-5-6" on the date mask: after 2024
// the caret has already passed the dash, so the typed dash changes nothing; 5 lands at index 5;
// the next dash closes the month, turning "5_" into "_5", and moves to index 8; 6 lands there and
// the caret stops at 9. Index 9 is a required position still blank, so the edit is incomplete.
struct Przypadek {
    const char* maska;
    const char* skrypt;
    const char* tekst;  // as shown
    // Counts literals too, and stands after a literal that typing has skipped: "2024" leaves it at
    // 5, not 4.
    int kursor;
    bool kompletny;
};

// Typing overwrites and skips literals; a literal typed ends the part (with
// "!" the part's digits move to its end); deleting blanks without moving
// anything; pasting types the text, or changes nothing when a character
// does not fit.
const Przypadek Przypadki[] = {
    {Data, "", "____-__-__", 0, false},
    {Data, "2024", "2024-__-__", 5, false},
    {Data, "2024-", "2024-__-__", 5, false},
    {Data, "20240506", "2024-05-06", 10, true},
    {Data, "2024-5-6", "2024-_5-6_", 9, false},  // nothing ends the last part early
    {Data, "2024-5-06", "2024-_5-06", 10, true},
    {Data, "2024x/", "2024-__-__", 5, false},
    {Data, "202405067", "2024-05-06", 10, true},
    {Data, "2024_", "2024-__-__", 6, false},
    {Data, "2024-05{BS}", "2024-0_-__", 6, false},
    {Data, "20240506{BS}{BS}{BS}", "2024-0_-__", 6, false},
    {Data, "{BS}{DEL}", "____-__-__", 0, false},
    {Data, "20240506{POS 0}{DEL}", "_024-05-06", 0, false},
    {Data, "20240506{POS 4}{DEL}", "2024-_5-06", 4, true},
    {Data, "20240506{POS 5}1", "2024-15-06", 6, true},
    {Data, "20240506{SEL 2,5}{BS}", "20__-__-06", 2, false},
    {Data, "20240506{SEL 2,5}{DEL}", "20__-__-06", 2, false},
    {Data, "20240506{SEL 0,10}7", "7___-__-__", 1, false},
    {Data, "20240506{SEL 2,5}x", "2024-05-06", 2, true},
    {Data, "{PASTE 2024-05-06}", "2024-05-06", 10, true},
    {Data, "{PASTE  20240506\r\n}", "2024-05-06", 10, true},
    {Data, "{PASTE 2024-05-06 10:30}", "2024-05-06", 10, true},
    {Data, "{PASTE 2024-5-06}", "2024-_5-06", 10, true},
    {Data, "2024{PASTE 1x}", "2024-__-__", 5, false},
    {Data, "2024{PASTE 0506}", "2024-05-06", 10, true},
    {Data, "20240506{SEL 5,5}{PASTE 1231}", "2024-12-31", 10, true},
    {Data, "20240506{SEL 5,5}{PASTE 12a}", "2024-05-06", 5, true},
    {Godzina, "", "__:__:__", 0, false},
    {Godzina, "123456", "12:34:56", 8, true},
    {Godzina, "12:34:56", "12:34:56", 8, true},
    {Godzina, "1:30:00", "_1:30:00", 8, true},
    {Godzina, "7:5:0", "_7:_5:0_", 7, false},
    {Godzina, "1a", "1_:__:__", 1, false},
    {Godzina, "123456{BS}{BS}{BS}", "12:3_:__", 4, false},
    {Godzina, "12{DEL}", "12:__:__", 3, false},
    {Godzina, "123456{POS 2}{DEL}", "12:_4:56", 2, false},
    {Godzina, "{PASTE 07:30}", "07:30:__", 6, false},
    {Godzina, "{PASTE 7:30:15}", "_7:30:15", 8, true},
    {Godzina, "{PASTE 25:99:99}", "25:99:99", 8, true},  // digits only; the range is the field's check
    {DataCzas, "", "____-__-__ __:__:__", 0, false},
    {DataCzas, "20240506", "2024-05-06 __:__:__", 11, false},
    {DataCzas, "20240506 ", "2024-05-06 __:__:__", 11, false},
    {DataCzas, "20240506103000", "2024-05-06 10:30:00", 19, true},
    {DataCzas, "2024-5-6 7:5:0", "2024-_5-_6 _7:_5:0_", 18, false},
    {DataCzas, "20240506 {BS}", "2024-05-0_ __:__:__", 9, false},
    {DataCzas, "{PASTE 2024-05-06 10:30:00}", "2024-05-06 10:30:00", 19, true},
    {DataCzas, "{PASTE 2024-05-06}", "2024-05-06 __:__:__", 11, false},
    {DataCzas, "20240506103000{SEL 11,8}{PASTE 7:05:09}", "2024-05-06 _7:05:09", 19, true},
    {DataCzas, "20240506103000{SEL 0,19}{DEL}", "____-__-__ __:__:__", 0, false},
};

// Deleting also steps over literals. Three Backspaces after 20240506 clear indexes 9, 8 and then
// 6, since 7 is a dash. Delete with the caret at 4, on the dash, clears index 5 and leaves the
// caret at 4.
TEST(MaskedEdit, TypingDeletingAndPasting)
{
    for (const auto& p : Przypadki) {
        MaskedEdit edycja{QString::fromLatin1(p.maska)};
        Wykonaj(edycja, QString::fromLatin1(p.skrypt));
        // The message names both mask and script, because one script, such as the empty one,
        // appears under several masks.
        EXPECT_EQ(edycja.EditText(), QString::fromLatin1(p.tekst)) << p.maska << " " << p.skrypt;
        EXPECT_EQ(edycja.CursorPosition(), p.kursor) << p.maska << " " << p.skrypt;
        EXPECT_EQ(edycja.IsComplete(), p.kompletny) << p.maska << " " << p.skrypt;
    }
}

TEST(MaskedEdit, RefusedInputChangesNothing)
{
    MaskedEdit edycja{QString::fromLatin1(Data)};
    // Leaves five characters selected from index 2, so that a refusal which dropped the selection
    // or deleted its text would show.
    Wykonaj(edycja, QStringLiteral("20240506{SEL 2,5}"));
    EXPECT_FALSE(edycja.TypeChar(u'x'));
    // The 1 would fit but the x does not, so the paste must be refused as a whole instead of
    // stopping halfway.
    EXPECT_FALSE(edycja.Paste(QStringLiteral("1x")));
    EXPECT_EQ(edycja.EditText(), QStringLiteral("2024-05-06"));
    EXPECT_EQ(edycja.SelStart(), 2);
    EXPECT_EQ(edycja.SelLength(), 5);
    // Index 10 is the end of the text, behind the last input position.
    edycja.SetCursorPosition(10);
    EXPECT_FALSE(edycja.TypeChar(u'1')) << "no position left";
    EXPECT_FALSE(edycja.TypeChar(u'-'));
    edycja.SetCursorPosition(5);
    // Index 4, right before the caret, holds the dash. Typing it is accepted but moves nothing,
    // which lets a user type the separators the edit has already skipped.
    EXPECT_TRUE(edycja.TypeChar(u'-')) << "the literal just passed";
    EXPECT_EQ(edycja.CursorPosition(), 5);
}

TEST(MaskedEdit, TextWithAndWithoutLiterals)
{
    struct {
        const char* maska;
        // Goes into SetText, which is more lenient than typing: 2024/05/06 fits although its
        // separators differ, and letters in 2024-ab-06 become blanks instead of making the call
        // fail.
        const char* ustawiony;
        const char* pokazany;
        // What Text() returns. With 0 in the mask's second field the literals are left out but the
        // blanks stay, so 2024 reads back as "2024____" and each digit keeps its place.
        const char* tekst;
        bool kompletny;
        // IsBlank means that no position is filled, which is not the opposite of complete:
        // 2024-__-__ is neither.
        bool pusty;
    } przypadki[] = {
        {Data, "2024-05-06", "2024-05-06", "2024-05-06", true, false},
        {Data, "2024/05/06", "2024-05-06", "2024-05-06", true, false},
        {Data, "2024-ab-06", "2024-__-06", "2024-__-06", false, false},
        {Data, "2024-5-06", "2024-_5-06", "2024-_5-06", true, false},
        {Data, "", "____-__-__", "____-__-__", false, true},
        {Data, "____-__-__", "____-__-__", "____-__-__", false, true},
        {"!0000-90-90;0;", "20240506", "2024-05-06", "20240506", true, false},
        {"!0000-90-90;0;", "2024-05-06", "2024-05-06", "20240506", true, false},
        {"!0000-90-90;0;", "2024", "2024-__-__", "2024____", false, false},
        {Godzina, "10:07:00", "10:07:00", "10:07:00", true, false},
        {Godzina, "10:07", "10:07:__", "10:07:__", false, false},
        {"!90:00:00;0;", "100700", "10:07:00", "100700", true, false},
        {"!90:00:00;1;*", "1", "1*:**:**", "1*:**:**", false, false},
        {DataCzas, "2024-05-06 10:07:00", "2024-05-06 10:07:00", "2024-05-06 10:07:00", true, false},
    };
    for (const auto& p : przypadki) {
        MaskedEdit edycja{QString::fromLatin1(p.maska)};
        edycja.SetText(QString::fromLatin1(p.ustawiony));
        EXPECT_EQ(edycja.EditText(), QString::fromLatin1(p.pokazany)) << p.maska << " " << p.ustawiony;
        EXPECT_EQ(edycja.Text(), QString::fromLatin1(p.tekst)) << p.maska << " " << p.ustawiony;
        EXPECT_EQ(edycja.IsComplete(), p.kompletny) << p.maska << " " << p.ustawiony;
        EXPECT_EQ(edycja.IsBlank(), p.pusty) << p.maska << " " << p.ustawiony;

        // A stored text must load again into the same display, also when it was saved without
        // literals or with blanks in it.
        MaskedEdit kopia{QString::fromLatin1(p.maska)};
        kopia.SetText(edycja.Text());
        EXPECT_EQ(kopia.EditText(), edycja.EditText()) << "round trip of " << p.ustawiony;
    }
}

TEST(MaskedEdit, SettingTextOrMaskKeepsCaretAndText)
{
    MaskedEdit edycja;
    edycja.SetText(QStringLiteral("2024-05-06"));
    edycja.SetSelection(5, 2);
    // The text was set while there was no mask; setting one must fit that text into it instead of
    // clearing it.
    edycja.SetMask(QString::fromLatin1(Data));
    EXPECT_EQ(edycja.EditText(), QStringLiteral("2024-05-06"));
    edycja.SetText(QStringLiteral("2023-12-31"));
    EXPECT_EQ(edycja.SelStart(), 5);
    EXPECT_EQ(edycja.SelLength(), 2);
    // Taking the mask away keeps the text as it was shown, dashes included.
    edycja.SetMask(QString());
    EXPECT_EQ(edycja.Text(), QStringLiteral("2023-12-31"));
    edycja.SetText(QStringLiteral("ab"));
    EXPECT_EQ(edycja.SelStart(), 2) << "clamped to the shorter text";
    EXPECT_EQ(edycja.SelLength(), 0);
}

// Without a mask typing inserts instead of overwriting. The script goes abc, axbc, abc, ac, then
// "a yz c" after the paste, and Q replaces the selected a, which leaves the caret at 1.
TEST(MaskedEdit, WithoutAMaskItIsPlainText)
{
    MaskedEdit edycja;
    Wykonaj(edycja, QStringLiteral("abc{POS 1}x{BS}{DEL}{PASTE  yz }{SEL 0,1}Q"));
    EXPECT_EQ(edycja.EditText(), QStringLiteral("Q yz c"));
    EXPECT_EQ(edycja.CursorPosition(), 1);
    EXPECT_TRUE(edycja.IsComplete());
    EXPECT_FALSE(edycja.IsBlank());
}

}  // namespace
