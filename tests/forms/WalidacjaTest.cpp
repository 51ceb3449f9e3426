// Edits by data type: each type's check (cleaning, requiredness, the
// validator, the colour), each type's key filter, and both on a real edit.
#include "QVFunGUIWalidacja.h"
#include "UiTest.h"

namespace {

// Starts from the default options and lets the callback change only what matters, so a table row
// shows just its difference from the defaults. Without a callback the defaults come back
// unchanged.
TOpcjeTypuDanych Opcje(const std::function<void(TOpcjeTypuDanych&)>& zmien = nullptr)
{
    TOpcjeTypuDanych o;
    if (zmien) zmien(o);
    return o;
}

// Used by both the check table and the key table. The same "-5" that fails for tdInt by default
// passes with it.
const auto Ujemne = Opcje([](TOpcjeTypuDanych& o) { o.UjemneTez = true; });

TEST(WalidacjaTypu, ChecksByDataType)
{
    // Paired with a row that sets Precyzja alone: "1,234" has three decimals and fails only when
    // ExtEdit is set as well.
    const auto prec2Ext = Opcje([](TOpcjeTypuDanych& o) {
        o.Precyzja = 2;
        o.ExtEdit = true;
    });
    // The longest MRN in the table is refused with default options and accepted with this limit.
    const auto maxLen35 = Opcje([](TOpcjeTypuDanych& o) { o.MaxLength = 35; });
    // For a PIN the length is also a lower bound: "1234" passes and "123" does not.
    const auto pin4 = Opcje([](TOpcjeTypuDanych& o) { o.MaxLength = 4; });
    // Eight digits pass and two fall short of MinLength, so a CN code is checked against a range.
    const auto cn4do8 = Opcje([](TOpcjeTypuDanych& o) {
        o.MinLength = 4;
        o.MaxLength = 8;
    });
    // Without digits "ab-1ż#" is cleaned to "AB-", where the defaults give "AB-1".
    const auto bezCyfr = Opcje([](TOpcjeTypuDanych& o) { o.Cyfry = false; });
    // Keeps both the Polish letter and the lower case, so "ab-1ż#" loses only its last character.
    const auto polskie = Opcje([](TOpcjeTypuDanych& o) {
        o.PolskieTez = true;
        o.TylkoDuze = false;
    });
    // Each row gives an input with its options, then the expected verdict and text. The two are
    // independent: "de 123456789" is upper-cased and still invalid, because its blank stays in,
    // while "de123456789" passes.
    const struct {
        // The same text can change its verdict with the type. 2147483648 is one more than a signed
        // 32-bit integer holds, so tdInt refuses it and tdInt64 takes it. "-2147483648" fails for
        // tdInt64 because of its sign, not its size.
        TTypDanych typ;
        const char* tekst;
        // An empty number is valid only when it is not required. The check looks at the cleaned
        // text: "#" in a dictionary field and "12" in a currency field end up empty and fail as
        // required. Some types ignore the flag, such as tdZSLServiceNumber and tdNrKontenera. An
        // untouched date mask does not count as empty: it fails even when not required.
        bool wymagane;
        TOpcjeTypuDanych opcje;
        // Several rows turn on a check digit. For the NIP 123456321 the weighted sum is 118, and
        // 118 mod 11 is 8, so the number ending in 18 passes and the one ending in 19 fails. The
        // two EAN rows differ in the same way: 7 is the right last digit, 8 is not.
        bool poprawny;
        // An empty string is not the same as nullptr here: it means that cleaning must have
        // removed every character.
        const char* poCzyszczeniu;  // nullptr: unchanged
    } cases[] = {
        {tdBrak, "", true, {}, false, nullptr},
        {tdBrak, " \t", true, {}, false, nullptr},
        {tdBrak, "cokolwiek", true, {}, true, nullptr},
        {tdInt, "-5", false, {}, false, nullptr},
        {tdInt, "-5", false, Ujemne, true, nullptr},
        {tdInt, "", false, {}, true, nullptr},
        {tdInt, "", true, {}, false, nullptr},
        {tdInt, "12a", false, {}, false, nullptr},
        {tdInt, "2147483648", false, {}, false, nullptr},
        {tdInt64, "2147483648", false, {}, true, nullptr},
        {tdInt64, "-2147483648", false, {}, false, nullptr},
        {tdNumerBDO, "000123", false, {}, true, nullptr},
        {tdFloat, "1 234.5", false, {}, true, "1234,5"},
        {tdFloat, "-1,5", false, {}, false, nullptr},
        {tdFloat, "-1,5", false, Ujemne, true, nullptr},
        {tdFloat, "1,234", false, prec2Ext, false, nullptr},  // an extended edit counts the decimals
        {tdFloat, "1,234", false, Opcje([](auto& o) { o.Precyzja = 2; }), true, nullptr},  // a plain one only parses
        {tdFloat, "x", false, {}, false, nullptr},
        {tdNIP, "123-456-32-18", false, {}, true, nullptr},
        {tdNIP, "123 456 32 18", false, {}, true, "1234563218"},
        {tdNIP, "1234563219", false, {}, false, nullptr},
        {tdNIPBezKresek, "123-456-32-18", false, {}, true, "1234563218"},
        {tdREGON, "123456785", false, {}, true, nullptr},
        {tdPESEL, "4405140135x9", false, {}, true, "44051401359"},
        {tdEAN, "5901234123457", false, {}, true, nullptr},
        {tdEAN, "5901234123458", false, {}, false, nullptr},
        {tdMRN, "24pl30101000000000", false, {}, true, "24PL30101000000000"},
        {tdMRN, "24PL3010100000000000000000000000000", false, {}, false, nullptr},
        {tdMRN, "24PL3010100000000000000000000000000", false, maxLen35, true, nullptr},
        {tdMRNlubAwaryjny, "a/123456/12/123456", false, {}, true, "A/123456/12/123456"},
        {tdTIN, "de 123456789", false, {}, false, "DE 123456789"},
        {tdTIN, "de123456789", false, {}, true, "DE123456789"},
        {tdNrAkcyz, "pl12345678901", false, {}, true, "PL12345678901"},
        {tdUC, "pl123456", false, {}, true, "PL123456"},
        {tdKodKraju, "??", true, {}, true, nullptr},
        {tdEmail, "a@b.pl;c@d.com", false, {}, true, nullptr},
        {tdEmail, "a@b.pl;c@d.com,e@f.pl", false, {}, false, nullptr},
        {tdEmail, "jan kowalski@b.pl", false, {}, true, "jankowalski@b.pl"},
        {tdData, "2024-02-29", false, {}, true, nullptr},
        {tdData, "2024-02-30", false, {}, false, nullptr},
        {tdData, "", true, {}, false, nullptr},
        {tdData, "____-__-__", false, {}, false, nullptr},
        {tdGodzina, "12:30:00", false, {}, true, nullptr},
        {tdGodzina, "25:00:00", false, {}, false, nullptr},
        {tdDataCzas, "2024-02-29 12:30:00", false, {}, true, nullptr},
        {tdDataCzas, "2024-02-29 25:30:00", false, {}, false, nullptr},
        {tdSlownik, "ab-1ż#", false, {}, true, "AB-1"},
        {tdSlownik, "ab-1ż#", false, bezCyfr, true, "AB-"},
        {tdSlownik, "ab-1ż#", false, polskie, true, "ab-1ż"},
        {tdSlownik, "#", true, {}, false, ""},
        {tdUNLOCODE, "plwaw", false, {}, true, "PLWAW"},
        {tdEORI, "pl12345", false, {}, true, "PL12345"},
        {tdEORI, "jp12ab", false, {}, false, "JP12ab"},  // only the prefix is upper-cased
        {tdEORI, "P1", false, {}, false, nullptr},
        {tdLink, "::", true, {}, true, nullptr},
        {tdKatalog, "", true, {}, false, nullptr},
        {tdKatalog, "/tmp/a*b", false, {}, false, nullptr},
        {tdKatalog, "/tmp/dane/", false, {}, true, nullptr},
        {tdWaluta, "pln1", false, {}, true, "PLN"},
        {tdWaluta, "12", true, {}, false, ""},
        {tdNrKonta, "PL61 1090 1014 0000 0712 1981 2874", false, {}, true, nullptr},
        {tdNrKonta, "PL61 1090 1014 0000 0712 1981 2875", false, {}, false, nullptr},
        {tdOGL, "ogl/123456/12/123456/2020", false, {}, true, "OGL/123456/12/123456/2020"},
        {tdPWD, "OGL/123456/12/123456/2020", false, {}, false, nullptr},
        {tdOglPwd, "PWD/123456/123456/2020", false, {}, true, nullptr},
        {tdOglPwdMrn, "pwd/123456/123456/2020", false, {}, true, "PWD/123456/123456/2020"},
        {tdOglPwdMrn, "24pl/30101000000000", false, {}, true, "24PL30101000000000"},  // else an MRN
        {tdWIT, "PLWIT123456789", false, {}, true, nullptr},
        {tdSENT, "sent20240101123456", false, {}, true, "SENT20240101123456"},
        {tdSENTKeySender, "ks-12ax", false, {}, true, "KS-12AX"},
        {tdSENTKeyCarrier, "KS-12AX", false, {}, false, nullptr},
        {tdZSLServiceNumber, "", true, {}, true, nullptr},  // never required
        {tdNrKontenera, "CSQU 3054383", false, {}, true, "CSQU3054383"},
        {tdNrKontenera, "", true, {}, true, nullptr},
        {tdFirma, "ala ma 'kota'", false, {}, true, "ALA MA KOTA"},
        {tdFirma, "spółka żółw", false, {}, true, "SPÓŁKA ŻÓŁW"},
        {tdFirma, "bardzo długa nazwa firmy", false, {}, false, "BARDZO DŁUGA NAZWA FIRMY"},  // past 20
        {tdPIN, "1234", false, pin4, true, nullptr},
        {tdPIN, "123", false, pin4, false, nullptr},
        {tdKodCN, "12345678", false, cn4do8, true, nullptr},
        {tdKodCN, "12", false, cn4do8, false, nullptr},
        {tdIPv4, "10.0.*", false, {}, true, nullptr},
        {tdIPv4, "256.1.1.1", false, {}, false, nullptr},
        {tdSzerGeogr, "52,123456", false, {}, false, "52123456"},
        {tdSzerGeogr, "52.123456", false, {}, true, nullptr},
        {tdDlugGeogr, "-179.1234567", false, {}, true, nullptr},
    };
    for (const auto& c : cases) {
        const QString tekst = QString::fromUtf8(c.tekst);
        // Names the type and the text in each failure message, since the loop alone would not tell
        // which row failed.
        const QString opis = QString::number(c.typ) + u' ' + tekst;
        // Blue stands for the caller's colour for valid text; red can then only come from the
        // check itself.
        const TWynikSprawdzenia w = SprawdzTekstWgTypu(c.typ, tekst, c.opcje, clBlue, c.wymagane);
        EXPECT_EQ(w.Poprawny, c.poprawny) << opis.toStdString();
        EXPECT_EQ(w.Kolor, c.poprawny ? clBlue : clRed) << opis.toStdString();
        // A row without a cleaned text still checks something: the input must come back exactly as
        // it went in.
        EXPECT_EQ(w.Tekst, c.poCzyszczeniu ? QString::fromUtf8(c.poCzyszczeniu) : tekst) << opis.toStdString();
    }
}

TEST(WalidacjaTypu, ColoursAndCaret)
{
    // The caret stays after the same character when a number is normalised.
    TWynikSprawdzenia w = SprawdzTekstWgTypu(tdFloat, u"1 234.5"_qs, {}, clBlue, false, 7);
    EXPECT_EQ(w.Tekst, u"1234,5"_qs);
    EXPECT_EQ(w.Kursor, 6);
    w = SprawdzTekstWgTypu(tdFloat, u"12 345"_qs, {}, clBlue, false, 4);  // after "12 3"
    // Only the blank before the caret counts: position 4 less one removed character is 3, still
    // right after the digit 3.
    EXPECT_EQ(w.Kursor, 3);
    // the caller's colour is kept; a date check without one is blue
    EXPECT_EQ(SprawdzTekstWgTypu(tdInt, u"5"_qs, {}, clGray, false).Kolor, clGray);
    // With clDefault passed in, a valid date turns blue, but an empty one has nothing to confirm
    // and keeps the default.
    EXPECT_EQ(SprawdzTekstWgTypu(tdData, u"2024-01-01"_qs, {}, clDefault, false).Kolor, clBlue);
    EXPECT_EQ(SprawdzTekstWgTypu(tdData, QString(), {}, clDefault, false).Kolor, clDefault);
    // a file name decides validity but leaves the colour alone
    w = SprawdzTekstWgTypu(tdPlik, u"a*b.txt"_qs, {}, clBlue, false);
    EXPECT_FALSE(w.Poprawny);
    // ZmienKolor tells the caller whether to apply Kolor at all, so an invalid file name does not
    // recolour the edit.
    EXPECT_FALSE(w.ZmienKolor);
    EXPECT_TRUE(SprawdzTekstWgTypu(tdPlik, u"ab.txt"_qs, {}, clBlue, false).Poprawny);
    // With both flags set, an untouched mask is accepted, unlike in the tdData check of the table
    // above.
    EXPECT_TRUE(CzyPoprawnaDataWTekscie(TRodzajDaty::Data, u"____-__-__"_qs, true, true));
    EXPECT_TRUE(CzyPoprawnaDataWTekscie(TRodzajDaty::DataCzas, u"____-__-__ __:__:__"_qs, true, true));
    // 1899-12-30 is day 0 of TDateTime. The text is a well-formed date, so it is refused for its
    // value, not its format.
    EXPECT_FALSE(CzyPoprawnaDataWTekscie(TRodzajDaty::Data, u"1899-12-30"_qs, false));  // before day 1
}

TEST(WalidacjaTypu, KeyFilters)
{
    const auto prec2 = Opcje([](TOpcjeTypuDanych& o) { o.Precyzja = 2; });
    const auto prec2Ujemne = Opcje([](TOpcjeTypuDanych& o) {
        o.Precyzja = 2;
        o.UjemneTez = true;
    });
    const auto slownikPl = Opcje([](TOpcjeTypuDanych& o) { o.PolskieTez = true; });
    const auto slownikZnaki = Opcje([](TOpcjeTypuDanych& o) {
        o.ZnakiDodatkowe = u"#"_qs;
        o.Cyfry = false;
        o.TylkoDuze = false;
    });
    // A default QChar is the null character, which the filter returns for a key that must not
    // reach the edit.
    const QChar drop;
    const struct {
        TTypDanych typ;
        // Values below 32 are the characters that Ctrl shortcuts produce: 3 copies, 22 pastes, 24
        // cuts and 26 undoes. Which of them pass depends on the type: tdData lets 24 through and
        // drops 26, while tdFirma drops both and keeps 3.
        char16_t znak;
        // The text before the key is pressed. It can decide the result: in an EORI edit "a"
        // becomes "A" while the text is empty, but stays lower case after "JP1" or "us".
        const char* tekst;
        // A selection is about to be overwritten, so it does not count as present text. In "-5"
        // with the caret at 0 a second minus is dropped, but with the first character selected the
        // new minus replaces the old one and passes. The comma in "1,5" works the same way.
        int selStart, selLength;
        TOpcjeTypuDanych opcje;
        // The filter may also replace a key: a dot comes back as a comma in a number with
        // decimals, and a letter may come back upper-cased.
        QChar wynik;
        // The default lets every row but the last leave this out.
        bool tylkoDoOdczytu = false;
    } cases[] = {
        {tdNrAkcyz, u'a', "", 0, 0, {}, u'A'},
        {tdNIP, u'a', "", 0, 0, {}, drop},
        {tdNIP, u'-', "", 0, 0, {}, u'-'},
        {tdNIP, 22, "", 0, 0, {}, QChar(22)},  // paste
        {tdNIPBezKresek, u'-', "", 0, 0, {}, drop},
        {tdREGON, 26, "", 0, 0, {}, QChar(26)},  // undo
        {tdREGON, 9, "", 0, 0, {}, drop},        // Tab is no control key here
        {tdInt, u'-', "", 0, 0, {}, drop},
        {tdInt, u'-', "", 0, 0, Ujemne, u'-'},
        {tdInt, u'-', "5", 1, 0, Ujemne, drop},   // not at the start
        {tdInt, u'-', "-5", 0, 0, Ujemne, drop},  // one is there
        {tdInt, u'-', "-5", 0, 1, Ujemne, u'-'},  // replacing it
        {tdInt64, u'x', "", 0, 0, {}, drop},
        {tdFloat, u'.', "1", 1, 0, prec2, u','},
        {tdFloat, u',', "1", 1, 0, prec2, u','},
        {tdFloat, u',', "1", 1, 0, {}, drop},       // no decimals allowed
        {tdFloat, u',', "1,5", 3, 0, prec2, drop},  // one separator only
        {tdFloat, u',', "1,5", 1, 1, prec2, u','},  // the selection replaces it
        {tdFloat, u'-', "", 0, 0, prec2Ujemne, u'-'},
        {tdMRN, u'ą', "", 0, 0, {}, drop},
        {tdMRNlubAwaryjny, u'/', "", 0, 0, {}, u'/'},
        {tdTIN, u'+', "", 0, 0, {}, u'+'},
        {tdTIN, u'x', "", 0, 0, {}, u'X'},
        {tdKodKraju, u'1', "", 0, 0, {}, drop},
        {tdWaluta, u'e', "", 0, 0, {}, u'E'},
        {tdEmail, u'~', "", 0, 0, {}, u'~'},
        {tdEmail, u'a', "", 0, 0, {}, u'a'},
        {tdEmail, u' ', "", 0, 0, {}, drop},
        {tdData, u'-', "", 0, 0, {}, u'-'},
        {tdData, u':', "", 0, 0, {}, drop},
        {tdData, 24, "", 0, 0, {}, QChar(24)},
        {tdData, 26, "", 0, 0, {}, drop},
        {tdGodzina, u':', "", 0, 0, {}, u':'},
        {tdGodzina, 24, "", 0, 0, {}, drop},
        {tdDataCzas, u' ', "", 0, 0, {}, u' '},
        {tdEORI, u'a', "", 0, 0, {}, u'A'},
        {tdEORI, u'a', "JP1", 3, 0, {}, u'a'},
        {tdEORI, u'a', "us", 2, 0, {}, u'a'},
        {tdEORI, u'/', "PL", 2, 0, {}, u'/'},
        {tdEORI, u'#', "PL", 2, 0, {}, drop},
        {tdNrKonta, u' ', "", 0, 0, {}, u' '},
        {tdOglPwdMrn, u'o', "", 0, 0, {}, u'O'},
        {tdSENTKeyGeneric, u'-', "", 0, 0, {}, u'-'},
        {tdSENT, u'-', "", 0, 0, {}, drop},
        {tdFirma, 24, "", 0, 0, {}, drop},  // cut and undo are dropped here
        {tdFirma, 26, "", 0, 0, {}, drop},
        {tdFirma, 3, "", 0, 0, {}, QChar(3)},
        {tdFirma, u'%', "", 0, 0, {}, drop},
        {tdFirma, u'"', "", 0, 0, {}, drop},
        {tdFirma, u'\'', "", 0, 0, {}, drop},
        {tdFirma, u'ą', "", 0, 0, {}, u'Ą'},
        {tdFirma, u'a', "", 0, 0, {}, u'A'},
        {tdFirma, u'&', "", 0, 0, {}, u'&'},
        {tdIPv4, u'*', "", 0, 0, {}, u'*'},
        {tdIPv4, u'a', "", 0, 0, {}, drop},
        {tdSzerGeogr, u'+', "", 0, 0, {}, u'+'},
        {tdKatalog, u'*', "", 0, 0, {}, u'*'},  // no filter
        {tdSlownik, u'a', "", 0, 0, {}, u'A'},
        {tdSlownik, u'ą', "", 0, 0, {}, drop},
        {tdSlownik, u'ą', "", 0, 0, slownikPl, u'Ą'},
        {tdSlownik, u'#', "", 0, 0, {}, drop},
        {tdSlownik, u'#', "", 0, 0, slownikZnaki, u'#'},
        {tdSlownik, u'1', "", 0, 0, slownikZnaki, drop},
        {tdSlownik, u'a', "", 0, 0, slownikZnaki, u'a'},
        {tdSlownik, u'#', "", 0, 0, {}, u'#', true},  // read-only: no filter
    };
    for (const auto& c : cases) {
        // A new state for each row, so no selection or read-only flag carries over.
        TStanEdycji stan;
        stan.Tekst = QString::fromUtf8(c.tekst);
        stan.SelStart = c.selStart;
        stan.SelLength = c.selLength;
        stan.TylkoDoOdczytu = c.tylkoDoOdczytu;
        EXPECT_EQ(FiltrujZnakWgTypu(c.typ, QChar(c.znak), stan, c.opcje), c.wynik)
            << c.typ << " '" << QString(QChar(c.znak)).toStdString() << "' in '" << c.tekst << "'";
    }
}

// A suite of its own for tests that need real widgets. gtest does not allow TEST and TEST_F to
// share a suite name, so the table tests cannot be moved under it.
class WalidacjaEdit : public qv::test::UiTest {};

// A form with a single edit wired to the key filter. The filter reads typ and opcje at each key
// press, so a test may switch the type while the form is open.
class TOkno : public TForm {
public:
    using TForm::TForm;
    // The tests use edit straight after creating the form, so everything they touch has to be set
    // up here.
    void Build() override
    {
        SetBounds(50, 50, 300, 100);
        edit = qv::Create<TEdit>(this, this);
        edit->SetBounds(10, 10, 200, 24);
        edit->OnChange = [this](TObject*) { ++zmiany; };
        // The key is passed by reference: the filter changes or clears it in place, and the edit
        // then inserts what is left.
        edit->OnKeyPress = [this](TObject*, QChar& k) { FiltrujZnakEditWgTypu(edit, typ, opcje, k); };
    }
    // Created with the form as its owner, so it must not be deleted separately.
    TEdit* edit = nullptr;
    TTypDanych typ = tdBrak;
    TOpcjeTypuDanych opcje;
    // Counts change events, which is how a test can tell a quiet write-back from an ordinary edit.
    int zmiany = 0;
};

TEST_F(WalidacjaEdit, KeysTypedIntoAnEditPassTheFilter)
{
    qv::Owned<TOkno> f(qv::Create<TOkno>(nullptr));
    ShowActive(f.get());
    f->edit->SetFocus();
    f->typ = tdNrAkcyz;
    // The letters are upper-cased, the hyphen is dropped and the digit passes, which leaves "PL1".
    QTest::keyClicks(f->edit, u"pl-1"_qs);
    EXPECT_EQ(f->edit->GetText(), u"PL1"_qs);
    // Emptied before the type changes, so the next result holds only keys filtered as a NIP.
    f->edit->SetText(QString());
    f->typ = tdNIP;
    // The opposite choice to the one above: here the letter is dropped and the hyphen stays.
    QTest::keyClicks(f->edit, u"1a-"_qs);
    EXPECT_EQ(f->edit->GetText(), u"1-"_qs);
}

TEST_F(WalidacjaEdit, CheckWritesTheCleanedTextBackQuietly)
{
    qv::Owned<TOkno> f(qv::Create<TOkno>(nullptr));
    f->edit->SetText(u"1 234.5"_qs);
    f->edit->setCursorPosition(7);
    // Reset after the text has been set, so only changes made by the check are counted.
    f->zmiany = 0;
    EXPECT_TRUE(SprawdzEditWgTypu(f->edit, tdFloat, {}, clBlue, false));
    EXPECT_EQ(f->edit->GetText(), u"1234,5"_qs);
    // The caret follows the cleaned text just as in the table-free test above, this time in a real
    // edit: 7 becomes 6.
    EXPECT_EQ(f->edit->cursorPosition(), 6);
    EXPECT_EQ(f->zmiany, 0);  // no change event for the write-back
    EXPECT_EQ(f->edit->Font().GetColor(), clBlue);

    // Negative numbers are off in the default options, so this text is invalid for its sign.
    f->edit->SetText(u"-5"_qs);
    EXPECT_FALSE(SprawdzEditWgTypu(f->edit, tdInt, {}, clBlue, false));
    EXPECT_EQ(f->edit->Font().GetColor(), clRed);
    // The colour reaches the widget; its face stays the form's.
    EXPECT_EQ(f->edit->palette().color(QPalette::Text), QColor(Qt::red));
    // Recolouring must not give the edit a font of its own that differs from the form's.
    EXPECT_EQ(f->edit->font(), f->font());

    // The edit still holds "-5" at this point.
    f->edit->SetReadOnly(true);  // read-only: valid text green, invalid still red
    EXPECT_FALSE(SprawdzEditWgTypu(f->edit, tdInt, {}, clBlue, false));
    EXPECT_EQ(f->edit->Font().GetColor(), clRed);
    f->edit->SetText(u"5"_qs);
    EXPECT_TRUE(SprawdzEditWgTypu(f->edit, tdInt, {}, clBlue, false));
    // Blue was passed in, but a read-only edit shows valid text in green instead.
    EXPECT_EQ(f->edit->Font().GetColor(), clGreen);
}

}  // namespace
