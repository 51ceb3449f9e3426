// The extended edit on a real form (offscreen): its parts, the data type,
// and a form of fields driven by keys.
#include "QVExtEdit.h"

#include "DateTime.h"
#include "SysUtils.h"
#include "UiTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs the call on the modal file dialog once it is up.
void NaDialoguPliku(std::function<void(QFileDialog&)> call)
{
    // The dialog runs its own event loop, so this timer has to be queued before the key or click
    // that opens it. The callback is copied into the lambda because this function returns long
    // before the timer fires. What the callback itself captures by reference must outlive the
    // dialog, as the tests' locals do.
    QTimer::singleShot(0, [call] {
        QFileDialog* d = nullptr;
        // Waiting handles events, so the dialog can still come up during it. On a timeout d stays
        // null: the expectation fails and the callback is not run.
        EXPECT_TRUE(QTest::qWaitFor([&d] {
            d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return d != nullptr;
        }));
        if (d) call(*d);
    });
}

// Shared ground for the edit tests: a form from the base fixture and a text measurer with fixed
// sizes, so that the positions of labels and buttons can be worked out by hand instead of
// depending on installed fonts.
class ExtEditTest : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        qv::SetTextMeasurer(&Miara);
    }
    void TearDown() override
    {
        // The measurer is a member of the fixture and is installed by address. It stays in place
        // while the base tears down and is taken out before the fixture itself is destroyed.
        FormUiTest::TearDown();
        qv::SetTextMeasurer(nullptr);
    }
    // Each field is 21 high. The expected tops and bottoms of the parts below follow from that
    // height.
    TQVExtEdit* Make(int left, int top, int width = 120)
    {
        auto* e = qv::Create<TQVExtEdit>(form.get(), form.get());
        e->SetBounds(left, top, width, 21);
        return e;
    }
    static void Focus(TControl* c)
    {
        c->SetFocus();
        // Focus arrives through events, so it is waited for. A failed ASSERT here leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->Focused(); }));
    }
    // Asking for its editing face binds the field.
    static void Bind(TQVExtEdit* e)
    {
        // Called for its side effect, the result is dropped. Tests that expect a data type to
        // change options, mask or icon bind the field first.
        e->DajKontrolkeEdycji();
        ASSERT_TRUE(e->Zwiazane());
    }
    static TRect Bounds(TControl* c) { return c->GetBoundsRect(); }

    qv::FixedTextMeasurer Miara{7, 13, 10};
};

// Follows the parts of one field through their life: made by options, placed around the field,
// moved and hidden with it, then freed by the field or from outside.
TEST_F(ExtEditTest, OptionsMakePlaceAndFreeTheParts)
{
    TQVExtEdit* e = Make(100, 50);
    e->SetOpcje(Opcja(opOpis));
    ASSERT_NE(e->GetOpis(), nullptr);
    // "Opis:" is 35 × 13: 4 left of the field, one pixel above the middle.
    EXPECT_EQ(Bounds(e->GetOpis()), TRect(61, 53, 96, 66));
    EXPECT_EQ(e->GetOpis()->GetParent(), form.get());
    e->SetOpisTekst(u"&Katalog:"_qs);
    // The ampersand takes no width: "Katalog:" is 8 characters, 56 wide, so the label starts at
    // 100 - 4 - 56 = 40.
    EXPECT_EQ(Bounds(e->GetOpis()).Left, 100 - 4 - 8 * 7);
    // The label's content comes back without the ampersand and the colon.
    EXPECT_EQ(e->DajTrescEtykiety(), u"Katalog"_qs);

    e->SetOpcje(Opcja(opOpis) | Opcja(opPrzyciskWyboru) | Opcja(opPrzyciskAkcji));
    // The field ends at 220. After a gap of 4 the spin button takes 15, from 224 to 239, and it
    // reaches one pixel above and below the field's 50 to 71.
    EXPECT_EQ(Bounds(e->GetPrzyciskWyboru()), TRect(224, 49, 239, 72));
    // The action button follows the spin button after another gap of 4: 239 + 4 = 243, and 23
    // wide.
    EXPECT_EQ(Bounds(e->GetPrzyciskAkcji()), TRect(243, 49, 266, 72));
    EXPECT_EQ(e->GetPrzyciskAkcji()->GetHint(), u"Ctrl + Enter"_qs);
    EXPECT_EQ(e->GetExtLeft(), 100 - 4 - 56);
    // The outer width runs from the label's left edge to the action button's right edge, 266 - 40
    // = 226. In parts: field 120, action button 4 + 23, spin button 4 + 15, label 4 + 56.
    EXPECT_EQ(e->GetExtSzerokosc(), 120 + 27 + 19 + 60);

    // Moving the field takes the parts along.
    e->SetLeft(110);
    EXPECT_EQ(Bounds(e->GetPrzyciskAkcji()).Left, 253);
    EXPECT_EQ(Bounds(e->GetOpis()).Left, 50);
    // Sets the left edge of the whole group, not of the field: with the label at 0 the field lands
    // at 56 + 4 = 60.
    e->SetExtLeft(0);
    EXPECT_EQ(e->GetLeft(), 60);

    // Giving the comment a text switches its option on, with no call to SetOpcje.
    e->SetKomentarzTekst(u"sekund"_qs);
    EXPECT_TRUE(e->MaOpcje(opKomentarz));
    // The comment stands behind both buttons: the field ends at 180, then come 19 for the spin
    // button, 27 for the action button and a gap of 4, which makes 230.
    EXPECT_EQ(Bounds(e->GetKomentarz()).Left, 60 + 120 + 4 + 19 + 27);

    // Hiding the field hides its parts; removing options frees them.
    e->Hide();
    EXPECT_FALSE(e->GetOpis()->GetVisible());
    EXPECT_FALSE(e->GetPrzyciskAkcji()->GetVisible());
    e->Show();
    EXPECT_TRUE(e->GetPrzyciskAkcji()->GetVisible());
    // An option set replaces the old one as a whole, so the comment goes too although its text,
    // not SetOpcje, had brought it in.
    e->SetOpcje(0);
    EXPECT_EQ(e->GetOpis(), nullptr);
    EXPECT_EQ(e->GetPrzyciskWyboru(), nullptr);
    EXPECT_EQ(e->GetPrzyciskAkcji(), nullptr);
    EXPECT_EQ(e->GetKomentarz(), nullptr);
    EXPECT_EQ(form->FindComponent(u"PrzyciskAkcji"_qs), nullptr);

    // A part freed from outside leaves no dangling reference.
    e->SetOpcje(Opcja(opOpis));
    e->GetOpis()->Free();
    EXPECT_EQ(e->GetOpis(), nullptr);
    // Moving the field places its parts again, which would reach the freed label if the field
    // still held its pointer.
    e->SetLeft(100);
}

TEST_F(ExtEditTest, TheActionButtonStandsBetweenTheFieldAndItsRightNeighbour)
{
    TQVExtEdit* e = Make(10, 10);
    TQVExtEdit* r = Make(200, 10, 60);
    // Linking one side is enough: the neighbour gets the link back by itself.
    e->SetPrawo(r);
    ASSERT_EQ(r->GetSasiad(qv::sasLewo), e);

    // The new button is inserted into the chain, giving e, b, r in both directions. GetSasiad then
    // shows the real chain with the button in it, while GetPrawo looks past the button.
    e->SetOpcje(Opcja(opPrzyciskAkcji));
    TExtButton* b = e->GetPrzyciskAkcji();
    EXPECT_EQ(e->GetSasiad(qv::sasPrawo), b);
    EXPECT_EQ(b->GetSasiad(qv::sasPrawo), r);
    EXPECT_EQ(r->GetSasiad(qv::sasLewo), b);
    EXPECT_EQ(b->GetSasiad(qv::sasLewo), e);
    EXPECT_EQ(e->GetPrawo(), r) << "the stored neighbour is the button's";
    EXPECT_EQ(e->GetPrzycisk(), b);
    EXPECT_EQ(b->GetTabOrder(), e->GetTabOrder() + 1);

    ShowActive(form.get());
    Focus(e);
    // The arrow key follows the real chain, so it stops at the button and does not jump to r.
    Key(Qt::Key_Right);
    EXPECT_TRUE(b->Focused());

    // Removing the button must close the gap on both sides, or e and r would keep links to a freed
    // control.
    e->SetOpcje(0);
    EXPECT_EQ(e->GetSasiad(qv::sasPrawo), r);
    EXPECT_EQ(r->GetSasiad(qv::sasLewo), e);
    EXPECT_EQ(e->GetPrzycisk(), nullptr);
}

TEST_F(ExtEditTest, TheDataTypeReshapesTheField)
{
    TQVExtEdit* folder = Make(100, 10);
    Bind(folder);
    // A limit set by hand beforehand, to show that the folder type resets it to 0, which means no
    // limit.
    folder->SetMaxLength(20);
    folder->OpcjeWalidacji().SetTypDanych(tdKatalog);
    EXPECT_TRUE(folder->MaOpcje(opPrzyciskAkcji));
    EXPECT_TRUE(folder->MaOpcje(opOpis));
    EXPECT_FALSE(folder->MaOpcje(opPrzyciskWyboru));
    EXPECT_EQ(folder->GetMaxLength(), 0);
    EXPECT_EQ(folder->GetPrzyciskAkcji()->GetIkonka(), ikKatalog);

    // Unbound at run time a type changes the length only.
    TQVExtEdit* liczba = Make(100, 40);
    // The bounds are set before the type. The resulting length of 3 has room for "100", the longer
    // of the two bounds; "-5" needs only two characters.
    liczba->OpcjeWalidacji().SetMinWartosc(-5);
    liczba->OpcjeWalidacji().SetMaxWartosc(100);
    liczba->OpcjeWalidacji().SetTypDanych(tdInt);
    EXPECT_EQ(liczba->GetMaxLength(), 3);
    EXPECT_EQ(liczba->GetOpcje(), 0);
    EXPECT_EQ(liczba->GetWidth(), 120) << "a width set by hand stays";

    TQVExtEdit* nip = Make(100, 70);
    // Both buttons are put on first, so that the empty option set below shows the type taking them
    // away.
    nip->SetOpcje(Opcja(opPrzyciskWyboru) | Opcja(opPrzyciskAkcji));
    Bind(nip);
    nip->OpcjeWalidacji().SetTypDanych(tdNIP);
    EXPECT_EQ(nip->GetOpcje(), 0);
    EXPECT_EQ(nip->GetMaxLength(), 13);

    TQVExtEdit* data = Make(100, 100);
    Bind(data);
    data->OpcjeWalidacji().SetTypDanych(tdData);
    // In the mask 0 is a required digit, 9 an optional one, and the 1 keeps the dashes in the
    // text. An unfilled date can therefore have a non-empty text, which is why emptiness is asked
    // through CzyPusto.
    EXPECT_EQ(data->GetEditMask(), u"!0000-90-90;1;"_qs);
    EXPECT_EQ(data->GetPrzyciskAkcji()->GetIkonka(), ikKalendarz);
    EXPECT_TRUE(data->GetPrzyciskAkcji()->GetHint().endsWith(u"bieżącą datę"_qs));
    EXPECT_TRUE(data->CzyPusto()) << data->GetText().toStdString();
    EXPECT_EQ(data->GetMaxLength(), 10);
    data->SetFontID(2);
    data->SetWidth(200);
    // The 200 set just before does not hold: ten characters of 7 make 70, and 8 more give 78.
    EXPECT_EQ(data->GetWidth(), 78) << "a date in the field's font takes the width of its length";
}

TEST_F(ExtEditTest, ValidityColoursTheText)
{
    TQVExtEdit* e = Make(100, 10);
    e->SetText(u"abc"_qs);
    EXPECT_EQ(e->Font().GetColor(), clBlue) << "no check of its own leaves the predefined font";
    // The handler gets the verdict by reference and turns it down. The text is not set again, yet
    // the colour has changed by the time it is read.
    e->SetGdySprawdzPoprawnosc([](bool& ok) { ok = false; });
    EXPECT_FALSE(e->GetPoprawneDane());
    EXPECT_EQ(e->Font().GetColor(), clRed);

    TQVExtEdit* ro = Make(100, 40);
    ro->SetText(u"abc"_qs);
    ro->SetReadOnly(true);
    // This handler leaves the flag alone and the field is still valid, so the flag comes in as
    // true and a handler only has to act to refuse.
    ro->SetGdySprawdzPoprawnosc([](bool&) {});
    EXPECT_TRUE(ro->GetPoprawneDane());
    EXPECT_EQ(ro->Font().GetColor(), clGreen);

    // Text put in with control characters keeps none of them.
    e->SetText(u"a\tb\r\nc"_qs);
    // Tab, carriage return and line feed are dropped without a space in their place, so the
    // letters close up.
    EXPECT_EQ(e->GetText(), u"abc"_qs);
    EXPECT_TRUE(e->CzyBrakTekstu() == false);
}

// The value range, the date range and the minimum length hold in the
// field: the text turns red and the field reports invalid data.
TEST_F(ExtEditTest, RangesAndMinimumLengthAreChecked)
{
    using Ustaw = std::function<void(TWalidacja&)>;
    // Sets both ends of the range in one call. The rows below show the lower bound itself is
    // accepted.
    const Ustaw port = [](TWalidacja& w) { w.WpiszOpcjeWalidacji(100, 500, false, 0, -1); };
    const Ustaw poStyczniu = [](TWalidacja& w) { w.WiekszeOd = EncodeDate(2024, 1, 31); };
    const Ustaw przedMarcem = [](TWalidacja& w) { w.MniejszeOd = EncodeDate(2024, 3, 1); };
    const Ustaw trzyZnaki = [](TWalidacja& w) { w.SetMinLength(3); };
    // Number bounds are inclusive and date bounds exclusive: 100 passes for a range from 100, but
    // 2024-01-31 fails for "later than 2024-01-31". 2024 is a leap year, so February 29 is the
    // last day before the March bound.
    const struct {
        const char* opis;
        TTypDanych typ;
        Ustaw ustaw;
        const char16_t* tekst;
        bool poprawne;
    } cases[] = {
        {"integer in range", tdInt, port, u"250", true},
        {"integer at the lower bound", tdInt, port, u"100", true},
        {"integer below", tdInt, port, u"99", false},
        {"integer above", tdInt, port, u"501", false},
        {"64-bit integer above", tdInt64, port, u"600", false},
        {"date after the bound", tdData, poStyczniu, u"2024-02-01", true},
        {"date on an exclusive bound", tdData, poStyczniu, u"2024-01-31", false},
        {"date before the bound", tdData, przedMarcem, u"2024-02-29", true},
        {"date past the upper bound", tdData, przedMarcem, u"2024-03-02", false},
        {"long enough", tdBrak, trzyZnaki, u"abc", true},
        {"too short", tdBrak, trzyZnaki, u"ab", false},
    };
    int top = 0;
    for (const auto& c : cases) {
        // A new field for each row, 30 lower than the last, so no type, bound or colour carries
        // over.
        TQVExtEdit* e = Make(100, top += 30);
        e->OpcjeWalidacji().SetTypDanych(c.typ);
        c.ustaw(e->OpcjeWalidacji());
        // The text comes last, when the type and the limits it is judged by are already in place.
        // None of these fields is bound, so the check does not depend on binding.
        e->SetText(QString::fromUtf16(c.tekst));
        EXPECT_EQ(e->GetPoprawneDane(), c.poprawne) << c.opis;
        EXPECT_EQ(e->Font().GetColor(), c.poprawne ? clBlue : clRed) << c.opis;
    }
}

// The folder picker of a folder field, by Ctrl+Enter: it starts at the
// field's folder and writes the choice back.
TEST_F(ExtEditTest, TheFolderPickerFillsTheField)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir(u"wyjscie"_qs));
    TQVExtEdit* e = Make(100, 10, 200);
    Bind(e);
    e->OpcjeWalidacji().SetTypDanych(tdKatalog);
    // The field's folder ends in a slash. The checks compare QDir objects rather than strings, so
    // a trailing slash makes no difference.
    e->SetText(tmp.path() + u"/"_qs);
    ShowActive(form.get());
    Focus(e);
    QString start;
    NaDialoguPliku([&](QFileDialog& d) {
        start = d.directory().absolutePath();
        d.selectFile(tmp.filePath(u"wyjscie"_qs));
        // QFileDialog declares accept as protected, so it is called through the base class, where
        // it is public. Being virtual, it still runs the file dialog's own version.
        static_cast<QDialog&>(d).accept();
    });
    // Returns only after the queued callback has closed the dialog, so the start folder and the
    // new text can be checked right after it.
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QDir(start), QDir(tmp.path()));
    EXPECT_EQ(QDir(e->GetText()), QDir(tmp.filePath(u"wyjscie"_qs)));
}

TEST_F(ExtEditTest, PartsFollowTheFieldsStateAndPreview)
{
    TQVExtEdit* e = Make(100, 10);
    e->SetOpcje(Opcja(opPrzyciskWyboru) | Opcja(opPrzyciskAkcji) | Opcja(opOpis));
    TExtSpinButton* spin = e->GetPrzyciskWyboru();
    e->SetReadOnly(true);
    EXPECT_FALSE(spin->GetEnabled()) << "a read-only field is not stepped";
    e->SetReadOnly(false);
    EXPECT_TRUE(spin->GetEnabled());

    e->SetEnabled(false);
    EXPECT_FALSE(e->GetPrzyciskAkcji()->GetEnabled());
    EXPECT_FALSE(spin->GetEnabled());
    e->SetEnabled(true);
    EXPECT_TRUE(e->GetPrzyciskAkcji()->GetEnabled());

    std::shared_ptr<void> p;
    ASSERT_TRUE(e->GetInterface(IKontrolkaTrybPodgladu::IID, p));
    // The interface pointer comes back untyped, so this cast is right only for the interface whose
    // IID was asked for. Preview is switched on through the interface and off through the field's
    // own method.
    static_cast<IKontrolkaTrybPodgladu*>(p.get())->WlaczTrybPodgladu({}, nullptr);
    EXPECT_FALSE(spin->GetEnabled());
    e->WylaczTrybPodgladu();
    EXPECT_TRUE(spin->GetEnabled());

    // Set on the field once, it reaches parts that already exist.
    e->SetNoParentHint(true);
    EXPECT_TRUE(spin->HidesParentHint());
    EXPECT_TRUE(e->GetOpis()->HidesParentHint());
}

// A form of extended edits as the configuration windows build them,
// driven by keys only.
class ExtEditFormTest : public ExtEditTest {
protected:
    // The fields are set up while unbound, so a data type adds no buttons here and each one is
    // asked for by option. The form is shown last, when all fields are ready.
    void SetUp() override
    {
        ExtEditTest::SetUp();
        form->SetBounds(0, 0, 420, 230);
        form->SetColor(clBtnFace);
        nazwa = Make(110, 12, 170);
        nazwa->SetOpisTekst(u"&Nazwa:"_qs);
        nazwa->SetTextHint(u"np. Oddział Wrocław"_qs);
        nazwa->SetWymagalnosc(wWymagane);

        port = Make(110, 42, 60);
        port->SetOpisTekst(u"&Port:"_qs);
        port->SetKomentarzTekst(u"(100–500)"_qs);
        // Bounds first, then the type, so that the type finds the range when it sets the length.
        port->OpcjeWalidacji().SetMinWartosc(100);
        port->OpcjeWalidacji().SetMaxWartosc(500);
        port->OpcjeWalidacji().SetTypDanych(tdInt);
        // The new option is added to the current ones. Assigning it alone would free the comment
        // that the text above brought in.
        port->SetOpcje(port->GetOpcje() | Opcja(opPrzyciskWyboru));

        data = Make(110, 72);
        data->OpcjeWalidacji().SetTypDanych(tdData);
        data->SetOpisTekst(u"&Od dnia:"_qs);
        data->SetOpcje(data->GetOpcje() | Opcja(opPrzyciskAkcji));

        godzina = Make(110, 102);
        godzina->SetOpisTekst(u"&Godzina:"_qs);
        godzina->OpcjeWalidacji().SetTypDanych(tdGodzina);
        // The mask is replaced after the type is set and before the text is written, so "23:59:59"
        // goes in under the mask the tests use. Only the first hour digit is optional.
        godzina->SetEditMask(u"!90:00:00;1;"_qs);
        godzina->SetOpcje(godzina->GetOpcje() | Opcja(opPrzyciskWyboru) | Opcja(opPrzyciskAkcji));
        godzina->SetText(u"23:59:59"_qs);

        plik = Make(110, 132, 200);
        plik->SetOpisTekst(u"Pl&ik:"_qs);
        plik->OpcjeWalidacji().SetTypDanych(tdPlik);
        plik->SetOpcje(plik->GetOpcje() | Opcja(opPrzyciskAkcji));
        plik->SetText(u"/srv/wymiana/raport.csv"_qs);

        licznik = Make(110, 162, 90);
        licznik->SetOpisTekst(u"&Licznik:"_qs);
        licznik->OpcjeWalidacji().SetUjemneTez(true);
        licznik->OpcjeWalidacji().SetTypDanych(tdInt64);
        licznik->SetKreslZera(true);
        licznik->SetText(u"1000200"_qs);

        // These links are where Enter leads: from nazwa to port, from port to data.
        nazwa->SetNastepny(port);
        port->SetNastepny(data);
        ShowActive(form.get());
    }
    TQVExtEdit* nazwa = nullptr;
    TQVExtEdit* port = nullptr;
    TQVExtEdit* data = nullptr;
    TQVExtEdit* godzina = nullptr;
    TQVExtEdit* plik = nullptr;
    TQVExtEdit* licznik = nullptr;
};

TEST_F(ExtEditFormTest, TypingIsFilteredByTheDataType)
{
    Focus(port);
    // 6, 60 are the first digits of a value from 100; 600 is too much.
    QTest::keyClicks(QApplication::focusWidget(), u"6x00"_qs);
    // The x is dropped and the first 0 accepted; the second would make 600, above 500, so it is
    // dropped as well.
    EXPECT_EQ(port->GetText(), u"60"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // Backspace has left "6". The minus is refused and the 5 accepted: 65 is under the minimum of
    // 100, but typing must let it through as the possible start of a longer number.
    QTest::keyClicks(QApplication::focusWidget(), u"-5"_qs);
    EXPECT_EQ(port->GetText(), u"65"_qs) << "no minus without negatives";

    Focus(nazwa);
    QTest::keyClicks(QApplication::focusWidget(), u"Krakow 2"_qs);
    EXPECT_EQ(nazwa->GetText(), u"Krakow 2"_qs);
    Key(Qt::Key_Return);
    EXPECT_TRUE(port->Focused()) << "Enter goes to the next field";
}

TEST_F(ExtEditFormTest, SpinButtonsAltArrowsAndCtrlKeysStepAndFill)
{
    // An empty number steps to its bounds.
    QTest::mouseClick(port->GetPrzyciskWyboru()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(port->GetText(), u"100"_qs);
    QTest::mouseClick(port->GetPrzyciskWyboru()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(port->GetText(), u"101"_qs);
    // Emptied again so that Down starts from nothing: it begins at the upper bound, where Up began
    // at the lower one.
    port->SetText(QString());
    QTest::mouseClick(port->GetPrzyciskWyboru()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(port->GetText(), u"500"_qs);

    // Alt+Up on the hours.
    Focus(godzina);
    // The caret chooses the part to step. At 0 it is the hours, and 23 wraps to 00 without
    // touching minutes or seconds.
    godzina->setCursorPosition(0);
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(godzina->GetText(), u"00:59:59"_qs);
    EXPECT_TRUE(godzina->Focused());
    // Position 7 lies inside the seconds, so 59 becomes 58.
    godzina->setCursorPosition(7);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(godzina->GetText(), u"00:59:58"_qs);
    EXPECT_EQ(godzina->cursorPosition(), 7) << "the caret stays on the part";

    // The clock button of an empty time field writes the time now.
    godzina->SetText(QString());
    ASSERT_TRUE(godzina->CzyPusto());
    Key(Qt::Key_Return, Qt::ControlModifier);
    // The time now is not known beforehand, so only its shape is checked: three pairs of digits.
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_qs).match(godzina->GetText()).hasMatch())
        << godzina->GetText().toStdString();

    // Ctrl+D writes today into a date field.
    Focus(data);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(data->GetText(), qv::TekstDaty(Date()));

    // Ctrl+Enter presses the action button: the form adjusts the file
    // choice, then the dialog starts in the field's folder.
    QTemporaryDir tmp;
    QFile(tmp.filePath(u"raport.csv"_qs)).open(QIODevice::WriteOnly);
    // The field names a file that is not on disk; what counts is its folder, where the dialog has
    // to open.
    plik->SetText(tmp.filePath(u"stary.csv"_qs));
    std::vector<QString> pytania;
    // The event passes its strings by reference and only the filter is changed here. The list
    // records who sent it: one entry "pole" means it fired once, with the field as the sender and
    // not the button.
    plik->OnWyborPliku = [&](TObject* s, QString&, QString&, QString& filtr, QString&) {
        pytania.push_back(s == plik ? u"pole"_qs : u"inne"_qs);
        filtr = u"CSV|*.csv"_qs;
    };
    QString tytul, katalog;
    QStringList filtry;
    NaDialoguPliku([&](QFileDialog& d) {
        tytul = d.windowTitle();
        katalog = d.directory().absolutePath();
        filtry = d.nameFilters();
        d.selectFile(tmp.filePath(u"raport.csv"_qs));
        static_cast<QDialog&>(d).accept();
    });
    Focus(plik);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pytania, std::vector<QString>{u"pole"_qs});
    EXPECT_EQ(tytul, u"Wybierz plik"_qs);
    EXPECT_EQ(QDir(katalog), QDir(tmp.path()));
    EXPECT_TRUE(filtry.join(u';').contains(u"*.csv"_qs)) << filtry.join(u';').toStdString();
    EXPECT_EQ(QFileInfo(plik->GetText()), QFileInfo(tmp.filePath(u"raport.csv"_qs)));
    // Without the event no filter; a cancelled dialog keeps the text.
    plik->OnWyborPliku = nullptr;
    // The filter list is overwritten by the second dialog, so the check below sees its filters and
    // not those left from the first.
    NaDialoguPliku([&](QFileDialog& d) {
        filtry = d.nameFilters();
        d.reject();
    });
    QTest::mouseClick(plik->GetPrzyciskAkcji(), Qt::LeftButton);
    EXPECT_FALSE(filtry.join(u';').contains(u"*.csv"_qs));
    EXPECT_EQ(QFileInfo(plik->GetText()), QFileInfo(tmp.filePath(u"raport.csv"_qs)));

    // A 64-bit counter at its top stays.
    licznik->SetText(u"9223372036854775807"_qs);
    licznik->Int64Up(1);
    EXPECT_EQ(licznik->GetText(), u"9223372036854775807"_qs);
    licznik->Int64Down(1);
    EXPECT_EQ(licznik->GetText(), u"9223372036854775806"_qs);
}

TEST_F(ExtEditFormTest, PastingIsCheckedByTheDataType)
{
    Focus(port);
    port->SetText(u"1"_qs);
    port->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(u"2a"_qs);
    Key(Qt::Key_V, Qt::ControlModifier);
    // Typing drops single characters, but a paste is taken or refused as a whole: "12a" is no
    // number, so not even the 2 gets in.
    EXPECT_EQ(port->GetText(), u"1"_qs);
    port->SetText(QString());
    QGuiApplication::clipboard()->setText(u" 420 "_qs);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    // The spaces around the number are trimmed before the check, and 420 lies within 100 to 500.
    EXPECT_EQ(port->GetText(), u"420"_qs);
    EXPECT_EQ(port->cursorPosition(), 3);

    // The caret after a paste cut to the length stays within the text.
    Focus(nazwa);
    nazwa->SetMaxLength(8);
    nazwa->SetText(u"abc"_qs);
    nazwa->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(u"1234567\t89"_qs);
    Key(Qt::Key_V, Qt::ControlModifier);
    // Without the tab the paste is "123456789". Put in after the "a" it gives "a123456789bc",
    // which is cut to 8 characters, so the old "bc" falls off the end.
    EXPECT_EQ(nazwa->GetText(), u"a1234567"_qs);
    // One plus nine pasted characters would put the caret at 10, behind the text; it is held at 8.
    EXPECT_EQ(nazwa->cursorPosition(), 8);
}

// The picture of docs/ui-edits.md: a form of extended edits of the main
// data types (saved when QV_DOCS_PICTURES names a folder).
TEST_F(ExtEditFormTest, AnExampleFormOfExtendedEdits)
{
    qv::SetTextMeasurer(nullptr);  // real fonts for the picture
    for (TQVExtEdit* e : {nazwa, port, data, godzina, plik, licznik}) {
        // The labels got their sizes from the fixed measurer in SetUp. Writing the same caption
        // and bounds back measures and places them again with real fonts.
        if (e->GetOpis()) e->GetOpis()->SetCaption(e->GetOpis()->GetCaption());
        e->SetBounds(e->GetLeft(), e->GetTop(), e->GetWidth(), e->GetHeight());
    }
    if (port->GetKomentarz()) port->GetKomentarz()->SetAutoSize(true);
    // Below the minimum of 100, so the picture includes a field with invalid data.
    port->SetText(u"22"_qs);
    data->SetText(u"2024-05-06"_qs);
    // The focus goes to another field, so nazwa stays empty and unfocused for the colour check
    // below.
    Focus(licznik);
    licznik->setCursorPosition(0);
    // Lets pending events run before the form is grabbed.
    QTest::qWait(0);
    // The image starts at the form's corner, so field positions serve as pixel positions: the
    // point checked is 110 + 170 - 4 = 276 across and 12 + 10 = 22 down, near the field's right
    // end.
    const QImage img = form->grab().toImage();
    EXPECT_FALSE(img.isNull());
    // The required empty field shows its colour behind the hint.
    EXPECT_EQ(img.pixelColor(nazwa->GetLeft() + nazwa->GetWidth() - 4, nazwa->GetTop() + 10),
              ColorToQColor(KolorWymaganego));
    // With the variable unset the test still draws and checks the form but writes no file.
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"ext-edits.png"_qs)));
    }
}

}  // namespace
