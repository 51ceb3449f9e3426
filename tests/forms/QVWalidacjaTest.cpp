// The validation options of an edit: the check by data type with the value
// and date ranges and the minimum length, the maximum length kept in step
// with the range, the setters' protocol with a field that follows its type,
// and the folder and file pickers.
#include "QVWalidacja.h"

#include "Mask.h"
#include "QVCzesciPola.h"
#include "SysUtils.h"
#include "UiTest.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

using Zmiana = std::function<void(TWalidacja&)>;

// Makes options without an owner, so the check runs on given text and no control is needed. The
// type is set before zmien runs, so the row's own settings come last. An empty function means the
// type alone.
std::unique_ptr<TWalidacja> Opcje(TTypDanych typ, const Zmiana& zmien = nullptr)
{
    auto w = std::make_unique<TWalidacja>(nullptr);
    w->SetTypDanych(typ);
    if (zmien) zmien(*w);
    return w;
}

TDateTime Dzien(int r, int m, int d) { return EncodeDate(r, m, d); }

TEST(TWalidacjaCheck, ByDataTypeWithRangesAndMinimumLength)
{
    // Only the upper bound is set here, and the lower one keeps its default.
    const Zmiana zakres0do10 = [](TWalidacja& w) { w.SetMaxWartosc(10); };
    const Zmiana zakres5do10 = [](TWalidacja& w) {
        w.SetMinWartosc(5);
        w.SetMaxWartosc(10);
    };
    // Both date bounds are exclusive. With this one 2024-03-01 fails and 2024-03-02 passes, and so
    // does 2024-03-01 00:00:01, since the bound is the midnight that starts the day.
    const Zmiana poMarcu = [](TWalidacja& w) { w.WiekszeOd = Dzien(2024, 3, 1); };
    const Zmiana przedMarcem = [](TWalidacja& w) { w.MniejszeOd = Dzien(2024, 3, 1); };
    const Zmiana poPoludniu = [](TWalidacja& w) { w.WiekszeOd = EncodeTime(12, 0, 0, 0); };
    const Zmiana min3 = [](TWalidacja& w) { w.SetMinLength(3); };
    const Zmiana bezKoloru = [](TWalidacja& w) { w.tdBrakBezZmianyKoloru = true; };
    const Zmiana zielony = [](TWalidacja& w) { w.SetKolor(clGreen); };
    // Cleaning comes before the range: "1 0,5" becomes 10,5, which is over 10, and the cleaned
    // text is returned although it failed. Empty text escapes a number range but not a minimum
    // length, and a blank date mask not a date bound. A blank hour mask satisfies wWymagane,
    // whereas a blank date mask does not.
    const struct {
        const char* opis;
        TTypDanych typ;
        Zmiana zmien;
        const char* tekst;
        TOpcjaWymagalnosci w;
        bool poprawny;
        TColor kolor;         // clNone: the colour is left alone
        const char* tekstPo;  // nullptr: unchanged
    } cases[] = {
        {"optional empty", tdBrak, nullptr, "", wBrak, true, clBlue, nullptr},
        {"required empty", tdBrak, nullptr, "  ", wWymagane, false, clRed, nullptr},
        {"own valid colour", tdBrak, zielony, "abc", wBrak, true, clGreen, nullptr},
        {"tdBrak keeps its colour", tdBrak, bezKoloru, "abc", wBrak, true, clNone, nullptr},
        {"forbidden valid text is grey", tdBrak, nullptr, "abc", wZabronione, true, clGray, nullptr},
        {"forbidden typed text is grey", tdInt, nullptr, "7", wZabronione, true, clGray, nullptr},
        {"int in range", tdInt, zakres0do10, "10", wBrak, true, clBlue, nullptr},
        {"int above range", tdInt, zakres0do10, "11", wBrak, false, clRed, nullptr},
        {"int below a lower bound", tdInt, zakres5do10, "4", wBrak, false, clRed, nullptr},
        {"empty int ignores the range", tdInt, zakres5do10, "", wBrak, true, clBlue, nullptr},
        {"negative int refused", tdInt, nullptr, "-1", wBrak, false, clRed, nullptr},
        {"real cleaned then ranged", tdFloat, zakres0do10, "1 0,5", wBrak, false, clRed, "10,5"},
        {"real in range", tdFloat, zakres0do10, "9,5", wBrak, true, clBlue, nullptr},
        {"BDO number in range", tdNumerBDO, zakres5do10, "0007", wBrak, true, clBlue, nullptr},
        {"date after an exclusive bound", tdData, poMarcu, "2024-03-02", wBrak, true, clBlue, nullptr},
        {"the bound itself is out", tdData, poMarcu, "2024-03-01", wBrak, false, clRed, nullptr},
        {"before an upper bound", tdData, przedMarcem, "2024-02-29", wBrak, true, clBlue, nullptr},
        {"not a date", tdData, nullptr, "2024-02-30", wBrak, false, clRed, nullptr},
        {"date-time against a date bound", tdDataCzas, poMarcu, "2024-03-01 00:00:01", wBrak, true, clBlue, nullptr},
        {"required hour mask is valid", tdGodzina, nullptr, "  :  :  ", wWymagane, true, clBlue, nullptr},
        {"hour mask fails a bound", tdGodzina, poPoludniu, "  :  :  ", wBrak, false, clRed, nullptr},
        {"hour after noon", tdGodzina, poPoludniu, "12:00:01", wBrak, true, clBlue, nullptr},
        {"optional date mask is empty", tdData, nullptr, "____-__-__", wBrak, true, clBlue, nullptr},
        {"required date mask is empty", tdData, nullptr, "    -  -  ", wWymagane, false, clRed, nullptr},
        {"date mask fails a bound", tdData, poMarcu, "    -  -  ", wBrak, false, clRed, nullptr},
        {"one short of the minimum", tdBrak, min3, "ab", wBrak, false, clRed, nullptr},
        {"minimum reached", tdBrak, min3, "abc", wBrak, true, clBlue, nullptr},
        {"empty optional below a minimum", tdBrak, min3, "", wBrak, false, clRed, nullptr},
        {"NIP cleaned", tdNIP, nullptr, "PL 123-456-32-18", wBrak, true, clBlue, "123-456-32-18"},
        {"currency reduced to capitals", tdWaluta, nullptr, "p1ln", wBrak, true, clBlue, "PLN"},
        {"file name leaves the colour", tdPlik, nullptr, "a.txt", wWymagane, true, clNone, nullptr},
        {"PIN as long as the field", tdPIN, nullptr, "1234", wBrak, true, clBlue, nullptr},
        {"PIN shorter than the field", tdPIN, nullptr, "123", wBrak, false, clRed, nullptr},
    };
    for (const auto& c : cases) {
        const auto w = Opcje(c.typ, c.zmien);
        // The 4 is the maximum length of the field. It matters to the PIN rows, where 1234 passes
        // and 123 fails. Other types ignore it, as the ten characters of a date show.
        const qv::TWynikWalidacji r = qv::SprawdzWalidacje(*w, QString::fromUtf8(c.tekst), c.w, 4);
        EXPECT_EQ(r.Poprawny, c.poprawny) << c.opis;
        // When the colour is to be left alone, only the flag is checked, because Kolor then has no
        // meaning to the caller.
        if (c.kolor == clNone) {
            EXPECT_FALSE(r.ZmienKolor) << c.opis;
        } else {
            EXPECT_TRUE(r.ZmienKolor) << c.opis;
            EXPECT_EQ(r.Kolor, c.kolor) << c.opis;
        }
        // The result carries the text in every case, so where nothing was cleaned it must equal
        // the input, for failed checks too.
        EXPECT_EQ(r.Tekst, QString::fromUtf8(c.tekstPo ? c.tekstPo : c.tekst)) << c.opis;
    }
}

TEST(TWalidacjaCheck, LengthsBeyondTheirByteAreRangeErrors)
{
    // A PIN takes its length from the field's maximum, tdKodCN from MinLength. 256 is the first
    // value that does not fit a byte, and it must raise an error instead of wrapping round to 0.
    const auto pin = Opcje(tdPIN);
    EXPECT_THROW(qv::SprawdzWalidacje(*pin, u"1"_qs, wBrak, 256), ERangeError);
    const auto cn = Opcje(tdKodCN, [](TWalidacja& w) { w.SetMinLength(256); });
    EXPECT_THROW(qv::SprawdzWalidacje(*cn, u"1"_qs, wBrak, 8), ERangeError);
}

TEST(TWalidacjaOptions, DefaultsAndTypeLengths)
{
    TWalidacja w(nullptr);
    // The options are moved away from their defaults first, so that the reset has something to
    // undo.
    w.SetMinLength(4);
    w.SetTypDanych(tdFloat);
    w.SetKolor(clRed);
    w.SetMaxWartosc(5);
    w.WiekszeOd = 1;
    w.tdBrakBezZmianyKoloru = true;
    w.UstawDomyslneOpcjeWalidacji();
    EXPECT_EQ(w.GetTypDanych(), tdBrak);
    EXPECT_EQ(w.GetKolor(), clBlue);
    EXPECT_EQ(w.GetMaxWartosc(), 0);
    EXPECT_EQ(w.GetPrecyzja(), -1);
    EXPECT_TRUE(w.GetTylkoDuze());
    EXPECT_FALSE(w.WiekszeOd);
    EXPECT_EQ(w.GetMinLength(), 4);  // these two stay
    EXPECT_TRUE(w.tdBrakBezZmianyKoloru);

    // The type is a plain int so that values outside the enum can be tried. Adding 128 to tdNIP
    // still gives 13, the length of 123-456-32-18, and the unknown 127 gives 0. A date with time
    // takes 10 + 1 + 8 = 19.
    const struct {
        int typ, dlugosc;
    } dlugosci[] = {{tdBrak, 0},     {tdNIP, 13},       {tdData, 10},      {tdGodzina, 8}, {tdDataCzas, 19},
                    {tdNrKonta, 34}, {tdDlugGeogr, 17}, {tdNIP + 128, 13}, {127, 0}};
    for (const auto& d : dlugosci) EXPECT_EQ(qv::MaxDlugoscTypuDanych(d.typ), d.dlugosc) << d.typ;

    // The two types with a time start from a blank mask whose length equals the maximum above, 8
    // and 19 characters. A plain date starts from an empty text.
    EXPECT_EQ(Opcje(tdGodzina)->DajDomyslnaWartosc(), u"  :  :  "_qs);
    EXPECT_EQ(Opcje(tdDataCzas)->DajDomyslnaWartosc(), u"    -  -     :  :  "_qs);
    EXPECT_EQ(Opcje(tdData)->DajDomyslnaWartosc(), QString());
}

TEST(TWalidacjaOptions, ClampsToTheRange)
{
    // Bounds of 0 and 0 mean that no range is set: -3 then stays when negatives are allowed and
    // becomes 0 when they are not. A single zero is a real bound, so with -5..0 the value -9 is
    // raised to -5.
    const struct {
        int min, max;
        bool ujemne;
        int wartosc, wynik;
    } cases[] = {
        {0, 10, false, 15, 10}, {0, 10, false, -3, 0}, {5, 10, false, 2, 5},
        {0, 0, true, -3, -3},   {0, 0, false, -3, 0},  {-5, 0, true, -9, -5},
    };
    for (const auto& c : cases) {
        TWalidacja w(nullptr);
        w.WpiszOpcjeWalidacji(c.min, c.max, c.ujemne, 0, -1);
        EXPECT_EQ(w.PoprawWgMinMax(c.wartosc), c.wynik) << c.min << ".." << c.max << " " << c.wartosc;
    }
    TWalidacja w(nullptr);
    // Caught by hand because the text of the message is checked as well as its type. Reaching the
    // line after the call means that nothing was thrown, and that is reported as a failure.
    try {
        w.WpiszOpcjeWalidacji(10, 5, false, 0, -1);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"MaxWartosc nie może być mniejsza od MinWartosc"_qs);
    }
}

class TWalidacjaField : public qv::test::FormUiTest {};

// The owner's MaxLength follows the range; owners without one are left alone.
TEST_F(TWalidacjaField, MaxLengthFollowsTheRange)
{
    struct Przypadek {
        const char* opis;
        TTypDanych typ;
        Zmiana zmien;
        int dlugosc;  // the edit starts at 50
    };
    // The length is that of the longest value in the range: -32768 takes 6 characters, 100 with
    // two decimals takes 6 as in 100,00, and 999 with one decimal takes 5. An integer with only an
    // upper bound set keeps 50, while a real with only an upper bound does get a length. The class
    // name is matched without regard to case.
    const Przypadek cases[] = {
        {"smallint range", tdInt, [](TWalidacja& w) { w.WpiszOpcjeWalidacji(-32768, 32767, true, 0, -1); }, 6},
        {"exclusive bounds", tdInt,
         [](TWalidacja& w) {
             w.WiekszeOd = 0;
             // The bound is exclusive, so the largest value is 999 and the length 3. The 5 set
             // next would give a length of 1 if it were the one that counted.
             w.MniejszeOd = 1000;
             w.SetMaxWartosc(5);  // any setter applies the rule
         },
         3},
        {"one bound sets nothing", tdInt, [](TWalidacja& w) { w.SetMaxWartosc(100000); }, 50},
        {"real with decimals", tdFloat, [](TWalidacja& w) { w.WpiszOpcjeWalidacji(1, 100, false, 0, 2); }, 6},
        {"real with negatives", tdFloat, [](TWalidacja& w) { w.WpiszOpcjeWalidacji(-250, 100, true, 0, 0); }, 4},
        {"real, upper bound only", tdFloat, [](TWalidacja& w) { w.WpiszOpcjeWalidacji(0, 999, false, 0, 1); }, 5},
        {"the type's setter too", tdBrak,
         [](TWalidacja& w) {
             // The range is stored while the type is still tdBrak. The later switch to tdInt is
             // what turns 255 into a length of 3.
             w.WpiszOpcjeWalidacji(0, 255, false, 0, -1);
             w.SetMinWartosc(1);
             w.SetTypDanych(tdInt);
         },
         3},
        {"byte field", tdBrak, [](TWalidacja& w) { w.UstawOpcjeWgKlasyPola(u"tpolebyte"_qs); }, 3},
        {"smallint field", tdBrak, [](TWalidacja& w) { w.UstawOpcjeWgKlasyPola(u"TPoleSmallint"_qs); }, 6},
        {"word field", tdBrak, [](TWalidacja& w) { w.UstawOpcjeWgKlasyPola(u"TPoleWord"_qs); }, 5},
        {"other field class", tdBrak, [](TWalidacja& w) { w.UstawOpcjeWgKlasyPola(u"TPoleString"_qs); }, 50},
    };
    for (const auto& c : cases) {
        // Each row gets a new edit starting at 50, so a row that sets no length is seen by the 50
        // still standing.
        auto* e = qv::Create<TMaskEdit>(form.get(), form.get());
        e->SetMaxLength(50);
        TWalidacja w(e);
        w.SetTypDanych(c.typ);
        c.zmien(w);
        EXPECT_EQ(e->GetMaxLength(), c.dlugosc) << c.opis;
    }
    // Without an owner the class name still fills in the type, the sign and the range; there is
    // just no length to set.
    TWalidacja smallint(nullptr);
    smallint.UstawOpcjeWgKlasyPola(u"TPoleSmallint"_qs);
    EXPECT_EQ(smallint.GetTypDanych(), tdInt);
    EXPECT_TRUE(smallint.GetUjemneTez());
    EXPECT_EQ(smallint.GetMinWartosc(), -32768);
    EXPECT_EQ(smallint.GetMaxWartosc(), 32767);

    // A label has no maximum length, so the rule finds nothing to set and must pass over it
    // without an error.
    auto* etykieta = qv::Create<TLabel>(form.get(), form.get());
    TWalidacja bezDlugosci(etykieta);
    bezDlugosci.SetTypDanych(tdInt);
    EXPECT_NO_THROW(bezDlugosci.WpiszOpcjeWalidacji(-5, 5, true, 0, -1));
}

// A field that follows its data type, recording the protocol.
class TPoleZTypem : public TMaskEdit, public IKontrolkaZWalidacja {
public:
    using TMaskEdit::TMaskEdit;
    // The overrides only write to the log and do not call the base class, so the log holds the
    // bare order of calls and no OnChange handler runs.
    void PrzywrocWygladDomyslny() override { Log.push_back(u"wygląd"_qs); }
    void DostosujDoTypuDanych(TTypDanych t) override { Log.push_back(u"typ "_qs + QString::number(t)); }
    void UstawIkonkePrzycisku() override { Log.push_back(u"ikonka"_qs); }
    void Change() override { Log.push_back(u"zmiana"_qs); }
    TTypDanych DajTypDanych() const override { return tdBrak; }
    // Lets the test put the field into the loading state and take it out again, as happens while a
    // form is being read.
    void Wczytywanie(bool v) { SetComponentStateFlag(csLoading, v); }
    QStringList Log;
};

TEST_F(TWalidacjaField, ANewTypeReshapesTheField)
{
    auto* pole = qv::Create<TPoleZTypem>(form.get(), form.get());
    TWalidacja w(pole);
    EXPECT_TRUE(pole->Log.isEmpty());  // the defaults change nothing
    w.SetTypDanych(tdData);
    // The look is restored first, so that fitting the field to the type starts from a known state.
    // The change is announced last, when the field is finished.
    EXPECT_EQ(pole->Log, (QStringList{u"wygląd"_qs, u"typ 13"_qs, u"ikonka"_qs, u"zmiana"_qs}));
    pole->Log.clear();
    // Setting the type it already has must do nothing, or the field would lose its look each time.
    w.SetTypDanych(tdData);
    EXPECT_TRUE(pole->Log.isEmpty());
    // While loading, the field is still fitted to its type, but its look is not reset and no
    // change is announced.
    pole->Wczytywanie(true);
    w.SetTypDanych(tdInt);
    EXPECT_EQ(pole->Log, (QStringList{u"typ 2"_qs, u"ikonka"_qs}));
}

// On a real edit: the cleaned text goes back silently with the caret in
// step, and the font takes the colour (green while read-only).
TEST_F(TWalidacjaField, ChecksTheOwnersTextAndColoursIt)
{
    auto* e = qv::Create<TMaskEdit>(form.get(), form.get());
    int zmiany = 0;
    e->OnChange = [&](TObject*) { ++zmiany; };
    TWalidacja w(e);
    w.SetTypDanych(tdNIP);
    e->SetText(u"PL123-456-32-18"_qs);
    e->setCursorPosition(5);
    // Clears what the test's own SetText counted, so that only the check is measured.
    zmiany = 0;
    EXPECT_TRUE(w.DefSprawdzPoprawnosc(wWymagane, 0));
    EXPECT_EQ(e->GetText(), u"123-456-32-18"_qs);
    // The caret stood behind PL123. The two letters before it were removed, so it moves from 5 to
    // 3 and stays behind the same digit.
    EXPECT_EQ(e->cursorPosition(), 3);
    EXPECT_EQ(zmiany, 0);
    EXPECT_EQ(e->Font().GetColor(), clBlue);

    e->SetText(u"123"_qs);
    EXPECT_FALSE(w.DefSprawdzPoprawnosc(wBrak, 0));
    EXPECT_EQ(e->Font().GetColor(), clRed);
    e->SetText(u"123-456-32-18"_qs);
    // The same valid text now gives green where it gave blue before; only the read-only state has
    // changed.
    e->SetReadOnly(true);
    EXPECT_TRUE(w.DefSprawdzPoprawnosc(wBrak, 0));
    EXPECT_EQ(e->Font().GetColor(), clGreen);

    TWalidacja bezKontrolki(nullptr);
    // With no owner there is no text to read, and the calls must end in EInvalidCast before a
    // dialog could open.
    EXPECT_THROW(bezKontrolki.DefSprawdzPoprawnosc(wBrak, 0), EInvalidCast);
    EXPECT_THROW(bezKontrolki.PobierzKatalog(), EInvalidCast);
}

// Runs the call on the modal dialog once it is up.
void NaDialogu(std::function<void(QFileDialog&)> call)
{
    // Call this before opening the picker, which blocks in its own event loop: the timer fires
    // inside that loop. The function is copied because NaDialogu has returned by then. It must
    // close the dialog, or the picker never returns.
    QTimer::singleShot(0, [call] {
        QFileDialog* d = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&d] {
            d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return d != nullptr;
        }));
        // If no dialog came up, the failure is already recorded and there is nothing to run the
        // call on.
        if (d) call(*d);
    });
}

TEST_F(TWalidacjaField, PickersPutTheChoiceIntoTheField)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir(u"wyjscie"_qs));
    // Creates an empty file for the second picker to choose. The temporary object closes it at the
    // end of the statement.
    QFile(tmp.filePath(u"raport.csv"_qs)).open(QIODevice::WriteOnly);
    auto* e = qv::Create<TMaskEdit>(form.get(), form.get());
    TWalidacja w(e);

    // The folder in the field is where the dialog is expected to open.
    e->SetText(tmp.path() + u"/"_qs);
    QString start, tytul, pytanie;
    NaDialogu([&](QFileDialog& d) {
        start = d.directory().absolutePath();
        tytul = d.windowTitle();
        pytanie = d.labelText(QFileDialog::LookIn);
        d.selectFile(tmp.filePath(u"wyjscie"_qs));
        // accept is protected in QFileDialog but public in QDialog. It is virtual, so the file
        // dialog's own version still runs.
        static_cast<QDialog&>(d).accept();
    });
    w.PobierzKatalog();
    // Compared as folders and not as strings, so a trailing slash makes no difference.
    EXPECT_EQ(QDir(start), QDir(tmp.path()));
    // The title names the window; the question stands above the folders.
    EXPECT_EQ(tytul, u"Wybierz katalog"_qs);
    EXPECT_EQ(pytanie, u"Wybierz katalog:"_qs);
    EXPECT_EQ(QDir(e->GetText()), QDir(tmp.filePath(u"wyjscie"_qs)));

    // Cancelling must leave the earlier choice in the field.
    NaDialogu([](QFileDialog& d) { d.reject(); });
    w.PobierzKatalog();
    EXPECT_EQ(QDir(e->GetText()), QDir(tmp.filePath(u"wyjscie"_qs)));

    // The field's name gives the folder; the title defaults.
    e->SetText(tmp.filePath(u"stary.csv"_qs));
    QStringList wybrane;
    NaDialogu([&](QFileDialog& d) {
        start = d.directory().absolutePath();
        tytul = d.windowTitle();
        d.selectFile(tmp.filePath(u"raport.csv"_qs));
        static_cast<QDialog&>(d).accept();
    });
    // The name and folder passed here give way to those in the field: the dialog opens in the
    // temporary folder, not in the root. The empty title is replaced by the default one.
    w.PobierzPlik(u"inny.txt"_qs, u"/"_qs, u"CSV|*.csv"_qs, QString());
    EXPECT_EQ(QDir(start), QDir(tmp.path()));
    EXPECT_EQ(tytul, u"Wybierz plik"_qs);
    EXPECT_EQ(QFileInfo(e->GetText()), QFileInfo(tmp.filePath(u"raport.csv"_qs)));
}

// A field freed while its dialog is up takes nothing.
TEST_F(TWalidacjaField, AFieldFreedDuringThePickerTakesNothing)
{
    QTemporaryDir tmp;
    auto* e = qv::Create<TMaskEdit>(form.get(), form.get());
    // Made on the heap so that the dialog's callback can delete it while its own method is still
    // running.
    auto* w = new TWalidacja(e);
    NaDialogu([&](QFileDialog& d) {
        // The options go before the field they refer to. Both are gone when the dialog is
        // accepted, so the picker comes back with a valid choice and nowhere to put it.
        delete w;
        e->Free();
        d.selectFile(tmp.path());
        static_cast<QDialog&>(d).accept();
    });
    w->PobierzKatalog();  // must not touch the field or the options after
}

}  // namespace
