/*
 * Table-driven tests for the checks of tax, customs, transport and bank numbers, coordinates,
 * addresses, company names and decimal numbers. Validators that can be called with a text alone
 * mostly go through Check, some wrapped in a lambda that fixes their other arguments; those with
 * varying arguments or an output have a table and loop of their own. Valid rows carry check digits
 * that work out, and many invalid rows differ from a valid one in a single character, so that one
 * rule at a time decides. The tests keep no state between them.
 */
#include "QVFunUzytkoweWalidatory.h"

#include "DateTime.h"
#include "TestSupport.h"

#include <functional>

namespace {

struct Case {
    // UTF-8; Check converts it for the validator and prints the raw bytes when a row fails.
    const char* text;
    bool valid;
};

// Runs one validator over a table of texts.
void Check(const char* name, const std::function<bool(const QString&)>& validator, std::initializer_list<Case> cases)
{
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. Every row fails at
    // the same statement, so the message has to name the validator and the text.
    for (const Case& c : cases)
        EXPECT_EQ(validator(QString::fromUtf8(c.text)), c.valid) << name << "(\"" << c.text << "\")";
}

TEST(Walidatory, NIP)
{
    // The first nine digits are weighted 6, 5, 7, 2, 3, 4, 5, 6, 7 and summed modulo 11. For
    // 5260250274 the sum is 169, which leaves 4, the last digit. For 1234567890 it is 230, which
    // leaves 10: no digit can express that, so the number fails instead of 10 being folded to 0.
    // Hyphens pass in the groupings 3-3-2-2 and 3-2-2-3, while 2-4-4 fails.
    Check("NIP", CzyPoprawnyNIP,
          {
              {"5260250274", true},
              {"526-025-02-74", true},
              {"526-02-50-274", true},
              {"7740001454", true},
              {"526 025 02 74", false},  // blanks are no accepted grouping
              {"52-6025-0274", false},
              {"5260250275", false},  // the check digit
              {"1234567890", false},  // remainder 10, though the tenth digit is 0
              {"526025027", false},
              {"52602502745", false},
              {"526025027A", false},
              {"", false},
          });
    // This function wants ten bare digits: 1234563218 sums to 118, and 118 mod 11 = 8. It does not
    // strip hyphens, so a caller has to remove them first, even in a grouping that CzyPoprawnyNIP
    // accepts.
    EXPECT_TRUE(SprawdzCyfreKontrolnaNIP(u"1234563218"_qs));
    EXPECT_FALSE(SprawdzCyfreKontrolnaNIP(u"123-456-32-18"_qs));
}

TEST(Walidatory, REGON)
{
    // Nine digits carry one check digit, fourteen carry two. For 123456785 the weights 8, 9, 2, 3,
    // 4, 5, 6, 7 give 192, and 192 mod 11 = 5. The long form of 12345678512347 sums to 260 over
    // thirteen digits, which leaves 7. With the tail 00000 the same calculation leaves 2, not 0,
    // so that row passes only through the exemption. The colon follows 9 in the character table
    // and catches a digit test without an upper bound.
    Check("REGON", CzyPoprawnyREGON,
          {
              {"123456785", true},
              {"000331501", true},
              {"123456786", false},
              {"12345678512347", true},
              {"12345678500000", true},  // no second check with a zero tail
              {"12345678512348", false},
              {"12345678612347", false},  // the first nine decide too
              {"1234567850", false},      // another length
              {"12345678:", false},
              {"1234567A5", false},
              {"", false},
          });
}

TEST(Walidatory, PESEL)
{
    // Weights 1, 3, 7, 9 repeat over the first ten digits, and the last digit fills the sum up to
    // a multiple of ten. 44051401359 sums to 101, so 9 is needed. Raising the tenth digit to 6
    // gives 104 and needs 6; raising the first to 5 gives 102 and needs 8.
    Check("PESEL", CzyPoprawnyPESEL,
          {
              {"44051401359", true},
              {"02070803628", true},
              {"90090515836", true},
              {"44051401358", false},
              {"44051401369", false},
              {"54051401359", false},
              {"4405140135A", false},
              {"4405140135", false},
              {"440514013590", false},
          });
}

TEST(Walidatory, EAN)
{
    // The weights 3 and 1 alternate from the right, next to the check digit, so 13 digits start
    // with weight 1 and 8 digits with weight 3. 5901234123457 sums to 83 and needs 7; 96385074
    // sums to 86 and needs 4. Weighting both lengths from the left alike would break one of them.
    Check("EAN", CzyPoprawnyEAN,
          {
              {"5901234123457", true},
              {"4006381333931", true},
              {"96385074", true},
              {"73513537", true},
              {"5901234123458", false},
              {"5901234123467", false},
              {"96385075", false},
              {"590123412345", false},  // 12 digits
              {"590123412345A", false},
              {"", false},
          });
}

TEST(Walidatory, BankAccounts)
{
    // The IBAN rule: the first four characters move to the end, letters become numbers, and the
    // whole must leave 1 modulo 97. An account without a country code is taken as Polish, and
    // blanks or hyphens between groups are ignored. The nrb column tells whether the account is
    // Polish, which length alone cannot decide.
    struct {
        const char* text;
        bool valid, nrb;
    } cases[] = {
        {"PL61109010140000071219812874", true, true},
        {"61109010140000071219812874", true, true},
        {"PL61 1090 1014 0000 0712 1981 2874", true, true},
        {"61 1090-1014-0000-0712-1981-2874", true, true},
        {"PL62109010140000071219812874", false, true},
        {"GB82WEST12345698765432", true, false},        // letters inside count 10 to 35
        {"HU42117730161111101800000000", true, false},  // 28 digits, but not Polish
        {"CY17002001280000001200527600", true, false},
        {"DE89370400440532013000", true, false},
        {"GB82WEST12345698765431", false, false},
        {"P161109010140000071219812874", false, false},
        {"12", false, false},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value proves that the function sets the
        // output itself; a call that left it alone would fail the check below.
        bool nrb = !c.nrb;
        EXPECT_EQ(SprawdzNumerKonta(QString::fromUtf8(c.text), nrb), c.valid) << c.text;
        // The output is compared for valid accounts alone, so the nrb column of the invalid rows
        // has no effect.
        if (c.valid) {
            EXPECT_EQ(nrb, c.nrb) << c.text;
        }
    }
    EXPECT_TRUE(CzyPoprawnyNumerKonta(u"   "_qs));  // blank is valid
    EXPECT_TRUE(CzyPoprawnyNumerKonta(u"PL61109010140000071219812874"_qs));
    EXPECT_FALSE(CzyPoprawnyNumerKonta(u"PL61109010140000071219812875"_qs));
}

TEST(Walidatory, TIN)
{
    // The two-letter country code selects the rule, from the full NIP check for PL down to XI,
    // which passes with nothing after it. For Spain a letter may stand at either end or both, but
    // nine digits fail. For Ireland 1234567 weighted 8 down to 2 gives 112, and 112 mod 23 = 20,
    // the twentieth letter, T; hence TW passes and AW fails.
    Check("TIN", CzyPoprawnyTIN,
          {
              {"NATURAL PERSON", true},
              {"PL5260250274", true},
              {"PL5260250275", false},
              {"5260250274", false},  // a bare NIP has no country
              {"DE123456789", true},
              {"de123456789", false},
              {"DE12345678", false},
              {"BE0123456789", true},
              {"DK12345678", true},
              {"IT12345678901", true},
              {"SE123456789012", true},
              {"CZ12345678", true},
              {"LT123456789012", true},
              {"CY12345678L", true},
              {"NL123456789B01", true},
              {"NL123456789B00", false},
              {"FRAB123456789", true},
              {"FRIO123456789", false},
              {"ESX1234567Z", true},
              {"ES12345678Z", true},
              {"ESX12345678", true},
              {"ES123456789", false},
              {"GBGD123", true},
              {"GB123456789", true},
              {"ATanything", true},
              {"XI", true},
              {"IE1234567T", true},
              {"IE1A23456T", true},
              {"IE1+23456T", true},
              {"IE1234567TW", true},  // check letter T
              {"IE1234567AW", false},
              {"US123456789", false},
              {"", false},
          });
}

TEST(Walidatory, EORI)
{
    // The answer is reversed here: SprawdzEORI returns true for an invalid number. At least one
    // character must follow the country code, 17 characters still pass and 18 do not. NATURAL
    // PERSON passes only when the second argument allows it.
    struct {
        const char* text;
        bool person, invalid;
    } cases[] = {
        {"PL1234567890123", false, false},
        {"PL526025027400000", false, false},
        {"DE-12", false, false},
        {"P1", false, true},
        {"PL", false, true},
        {"pl1234567890123", false, true},
        {"PL526025027400000X", false, true},  // 18 characters
        {"PL12 34", false, true},
        {"NATURAL PERSON", true, false},
        {"NATURAL PERSON", false, true},
    };
    for (const auto& c : cases) EXPECT_EQ(SprawdzEORI(QString::fromUtf8(c.text), c.person), c.invalid) << c.text;
}

TEST(Walidatory, MRNAndEmergencyNumbers)
{
    // Positions count from 1 and include both ends. Letters count from A = 10, skipping multiples
    // of 11, and each place doubles the weight. The first 17 characters here sum to 670, which
    // leaves 10 modulo 11, and 10 is written as 0. CSQU305438 sums to 6185, which leaves 3, so
    // container numbers follow the same rule.
    EXPECT_EQ(DajZnakKontrolnyMRN(u"24PL30101000000000"_qs, 1, 17), u'0');
    EXPECT_EQ(DajZnakKontrolnyMRN(u"CSQU3054383"_qs, 1, 10), u'3');
    // A character that is neither letter nor digit has no value, so the result is the null
    // character, which equals no check character.
    EXPECT_TRUE(DajZnakKontrolnyMRN(u"24PL-0101"_qs, 1, 9).isNull());
    Check("MRN", [](const QString& t) { return CzyPoprawnyMRN(t, false, true); },
          {
              {"24PL30101000000000", true},
              {"21PL44501000000008", true},
              {"24PL30101000000001", false},  // the check character
              {"24pl30101000000000", false},
              {"A4PL30101000000000", false},
              {"24PL3010100000000", false},
              {"24PL30101000000000X", false},
          });
    Check("MRN without check", [](const QString& t) { return CzyPoprawnyMRN(t, false, false); },
          {{"24PL30101000000001", true}, {"24PL3010100000000a", false}});
    // The second argument admits the long form: 18 characters of MRN and 17 more. The hyphen shows
    // that the tail is examined too, and the call after this one shows that 35 characters fail
    // without the flag.
    Check("MRN of 35", [](const QString& t) { return CzyPoprawnyMRN(t, true, true); },
          {{"24PL3010100000000012345678901234567", true}, {"24PL301010000000001234567890123456-", false}});
    EXPECT_FALSE(CzyPoprawnyMRN(u"24PL3010100000000012345678901234567"_qs, false, true));
    // With false the check character is not compared, so the MRN ending in 1, refused above,
    // passes here.
    Check("MRN or emergency", [](const QString& t) { return CzyMRNLubAwaryjny(t, false); },
          {{"24PL30101000000001", true},
           {"A/123456/24/000123", true},
           {"B/123456/24/000123", false},
           {"A/12345/24/000123", false}});
}

TEST(Walidatory, GRN)
{
    // The check character is computed as for an MRN, but its place depends on the form. 24PL and
    // zeros sum to 302, and 302 mod 11 = 5, expected at 17. With X and D at 9 and 10 the sum is
    // 16686, which leaves 10 and so 0, found at 16. In the 24-character form T adds 31 * 1024,
    // giving 32046, which leaves 3 at 17.
    Check("GRN", CzyPoprawnyGRN,
          {
              {"24PL0000000000005", true},  // 17: digits 5 to 10, check at 17
              {"24PL0000000000004", false},
              {"24PL00000AB000000", true},   // letters at 10 and 11
              {"24PL0000X00000000", false},  // X at 9 needs D at 10
              {"24PL0000XD0000005", true},   // check at 16 over 1 to 15, any digit at 17
              {"24PL0000XT0000005", false},
              {"24PL0000GT0000002", true},
              {"24PL000000T000003A000000", true},
              {"24PL000000T000004A000000", false},
              {"24PL000000X000003A000000", false},
              {"2APL0000000000005", false},
              {"24PL000000000000", false},
          });
}

TEST(Walidatory, CustomsMasksAndCodes)
{
    Check("UC", CzyKodUrzeduCelnego,
          {{"PL301010", true}, {"pl301010", false}, {"PL30101", false}, {"PL30101A", false}});
    Check("excise", CzyNumerAkcyzowy,
          {{"PL00000000001", true}, {"PLA0B0C0D0E0F", true}, {"PL0000000000", false}, {"PL0000000000a", false}});
    Check("PIN", [](const QString& t) { return CzyCyfryDlugosci(t, 4); },
          {{"1234", true}, {"123", false}, {"12345", false}, {"12a4", false}});
    // The two numbers bound the length, but five digits fail although they lie between 4 and 8:
    // the length must also be even.
    Check("CN", [](const QString& t) { return CzyKodCN(t, 4, 8); },
          {{"8471", true},
           {"847130", true},
           {"84713000", true},
           {"84", false},
           {"8471300000", false},
           {"84713", false},
           {"8471A0", false}});
    // The two-digit middle part may be left out. Years run from 1970 to 2037, both ends tested
    // from inside and the outer neighbours for OGL.
    Check("OGL", CzyNumerOGL,
          {{"OGL/123456/01/000123/2020", true},
           {"OGL/123456/000123/1970", true},
           {"OGL/123456/01/000123/1969", false},
           {"OGL/123456/01/000123/2038", false},
           {"PWD/123456/01/000123/2020", false}});
    Check("PWD", CzyNumerPWD, {{"PWD/123456/000123/2037", true}, {"PWD/123456/000123/20x7", false}});
}

TEST(Walidatory, BindingInformationNumbers)
{
    const TDateTime in2020 = EncodeDate(2020, 3, 1);
    const TDateTime before = EncodeDate(2016, 4, 30), after = EncodeDate(2016, 5, 1);
    // TDateTime counts days from 30 December 1899. The fixed number pins that base, since the rows
    // below depend on comparisons with this day.
    EXPECT_EQ(after, 42491);
    // Date 0 means that no date is given. Taken literally it would fall in 1899 and the first row
    // would fail on its year; with a real date the year inside a Polish number must match.
    struct {
        const char* text;
        TDateTime date;
        bool wit;
    } wit[] = {
        {"PLWIT202012345", 0, true},
        {"PLWIT202012345", in2020, true},
        {"PLWIT201912345", in2020, false},
        {"PLBTIWIT2020123456", in2020, true},
        {"PLBTIWIT2019123456", in2020, false},
        {"PLWIT20201234", 0, false},
        {"DEBTI12345", in2020, true},
        {"DE1", 0, false},
        {"De123", 0, false},
    };
    for (const auto& c : wit) EXPECT_EQ(CzyNumerWIT(QString::fromUtf8(c.text), c.date), c.wit) << c.text;
    // From 1 May 2016 a Polish number must be PLBOI and twelve digits, with the seventh and eighth
    // giving the year: 16 passes on that day, 17 does not. The day before, a looser form with
    // other capitals passes. Date 0 skips the year comparison.
    struct {
        const char* text;
        TDateTime date;
        bool wip;
    } wip[] = {
        {"PLBOI440000000000", 0, true},
        {"PLBOI44000000000", 0, false},
        {"PLXYZ123", before, true},
        {"PLxyz123", before, false},
        {"PLBOI440000160000", after, true},
        {"PLBOI440000170000", after, false},
        {"PLBOI440000200000", in2020, true},
        {"DEBOI1", 0, true},
        {"DEBOX1", 0, false},
    };
    for (const auto& c : wip) EXPECT_EQ(CzyNumerWIP(QString::fromUtf8(c.text), c.date), c.wip) << c.text;
}

TEST(Walidatory, RoadTransportReferences)
{
    // The whole text must match. The row with a line feed matters because a regular expression
    // ending in $ also matches before a final line feed.
    Check("SENT", CzyNumerSENT,
          {{"SENT20240101123456", true},
           {"SENT2024010112345", false},
           {"xSENT20240101123456", false},
           {"SENT20240101123456x", false},
           {"SENT20240101123456\n", false},
           {"sent20240101123456", false}});
    Check("SENT ZB", CzyNumerSENTZb, {{"SENTZB20240101123456", true}, {"SENT20240101123456", false}});
    Check("SENT key", CzyKluczSENT,
          {{"KR-12XL", true},
           {"KS-99WW", true},
           {"KD-10XL", false},
           {"KX-12XL", false},
           {"KR-12XLA", false},
           {"KR-12BL", false}});
    Check("sender key", CzyKluczSENTNadawcy, {{"KS-12XL", true}, {"KR-12XL", false}});
    Check("carrier key", CzyKluczSENTPrzewoznika, {{"KD-12XL", true}, {"KS-12XL", false}});
    Check("recipient key", CzyKluczSENTOdbiorcy, {{"KR-12XL", true}, {"KD-12XL", false}});
    Check("ZSL", CzyNumerUslugiZSL,
          {{"ZSL-ABCE-1", true},
           {"ZSL-ABCD-1", false},
           {"ZSL-A,B,-1", true},  // commas belong to the class
           {"ZSL-ABCE-12", false},
           {"XZSL-ABCE-1", false}});
    Check("locator", CzyNumerLokalizatoraSENT,
          {{"Z12-AB34CE-5", true},
           {"M12-AB34CE-5", true},
           {"B12-AB34CE-5", false},
           {"Z12-AB34CE-55", false},
           {"Z12-AD34CE-5", false}});
    Check("mobile locator", CzyNumerLokalizatoraMobilnegoSENT, {{"A12-AB34CE-5", true}, {"Z12-AB34CE-5", false}});
}

TEST(Walidatory, CoordinatesAndAddresses)
{
    // Five to seven decimals are required. At 90 degrees itself only zeros may follow, so 90.00001
    // fails. The row with x shows that the point is literal and not a pattern's wildcard.
    Check("latitude", CzySzerokoscGeograficzna,
          {{"52.22977", true},
           {"-52.2297700", true},
           {"+0.12345", true},
           {"89.9999999", true},
           {"90.00000", true},
           {"90.0000000", true},
           {"90.00001", false},
           {"91.00000", false},
           {"123.456789", false},  // not 23.456789
           {"52.2297", false},
           {"52.22977001", false},
           {"90x00000", false},
           {"52,22977", false}});
    Check("longitude", CzyDlugoscGeograficzna,
          {{"21.01222", true},
           {"-179.9999999", true},
           {"180.00000", true},
           {"180.00001", false},
           {"181.00000", false},
           {"0.00000", true},
           {"1210.12222", false}});
    // An asterisk stands for all remaining parts, so it may come early but must come last; without
    // one, four parts are required.
    Check("IPv4", CzyAdresIPv4,
          {{"192.168.1.1", true},
           {"10.*", true},
           {"10.0.*", true},
           {"10.0.0.*", true},
           {"0.0.0.0", true},
           {"255.255.255.255", true},
           {"256.1.1.1", false},
           {"10.0", false},
           {"10.*.1", false},
           {"1.2.3.4.5", false},
           {"1.2.3.4\n", false},
           {"", false}});
    Check("container", CzyPoprawnyNumerKontenera,
          {{"CSQU3054383", true},
           {"CSQU 305438-3", true},
           {"MSKU9070323", true},
           {"CSQX3054383", false},
           {"CSQU3054384", false},
           {"csqu3054383", false},
           {"CSQU305438", false}});
    // A list may use semicolons or commas, but not both, with no blank after the separator and no
    // empty entry at the end.
    Check("e-mail", CzyPoprawneAdresyEmail,
          {{"jan@example.com", true},
           {"jan@example.com;ewa@example.pl", true},
           {"jan@example.com,ewa@example.pl", true},
           {"jan.o'neil+x@mail.example.com", true},
           {"jan@example.com;ewa@example.pl,ola@example.pl", false},
           {"jan@example.com; ewa@example.pl", false},
           {"jan@example.com;", false},
           {"jan..x@example.com", false},
           {"jan@@example.com", false},
           {"jan@x@example.com", false},
           {"jan@example", false},
           {"jan@example.", false},
           {"example.com@", false},
           {"jan kowalski@example.com", false},
           {"żaneta@example.com", false},
           {"", false}});
    // A colon is accepted after the drive letter and nowhere later.
    Check("path", CzyPoprawnaSciezka,
          {{"C:\\Dane\\Import", true},
           {"/srv/ftp/in", true},
           {"C:\\a:b", false},
           {"/srv/*", false},
           {"a|b", false},
           {"a\"b", false},
           {"<x>", false},
           {"what?", false}});
}

TEST(Walidatory, CompanyNames)
{
    // Messages are compared exactly, including the blank that starts the last one. The excess
    // picks the Polish plural: 41 - 40 = 1 gives znak, 3 gives znaki, 5 gives znaków. A tab is
    // reported by its code, a printable character as itself.
    struct {
        QString text;
        int max;
        bool valid;
        QString message;
    } cases[] = {
        {QString::fromUtf8("Przedsiębiorstwo Żółw Sp. z o.o."), 40, true, QString()},
        {QString(45, u'a'), 40, false, QString::fromUtf8("- jest za długi o 5 znaków")},
        {QString(41, u'a'), 40, false, QString::fromUtf8("- jest za długi o 1 znak")},
        {QString(43, u'a'), 40, false, QString::fromUtf8("- jest za długi o 3 znaki")},
        {u"Firma\tX"_qs, 40, false, u"- zawiera niedozwolony znak o kodzie 9"_qs},
        {u"Firma \"X\""_qs, 40, false, u"- zawiera niedozwolony znak \""_qs},
        {u"100% X"_qs, 40, false, u"- zawiera niedozwolony znak %"_qs},
        {u"O'Brien"_qs, 40, false, u"- zawiera niedozwolony znak '"_qs},
        {QString::fromUtf8("Firma 中"), 40, false, u" - zawiera niepolskie znaki"_qs},
    };
    for (const auto& c : cases) {
        // The old content must be replaced on success too: a valid name has to leave an empty
        // message.
        QString message = u"stale"_qs;
        EXPECT_EQ(SprawdzTekstNazwy(c.text, c.max, message), c.valid) << c.text.toStdString();
        EXPECT_EQ(message, c.message) << c.text.toStdString();
    }
}

TEST(Walidatory, DecimalNumbers)
{
    // A digit limit of 0 and a precision of -1 switch those checks off. The limit counts digits
    // without the decimal mark, so 123,45 fits 5 and 123,456 does not.
    struct {
        const char* text;
        int digits, precision;
        bool negative, parseOnly, valid;
    } cases[] = {
        {"12,5", 0, -1, false, false, true},
        {"-12,5", 0, -1, false, false, false},
        {"-12,5", 0, -1, true, false, true},
        {"12.5", 0, -1, true, false, false},  // the default settings' decimal mark is ","
        {"abc", 0, -1, true, true, false},
        {"123,45", 5, -1, true, false, true},
        {"123,456", 5, -1, true, false, false},
        {"123,456", 5, -1, true, true, true},  // only parsed
        {"1", -1, -1, true, false, false},     // a negative limit fails every text
        {"1,25", 0, 2, true, false, true},
        {"1,255", 0, 2, true, false, false},
        {"1,5", 0, 0, true, false, false},
        {"15", 0, 0, true, false, true},
        {"", 0, -1, true, false, false},
        {"1E400", 0, -1, true, false, false},            // past double's range
        {"10000000000E4000", 0, -1, true, false, true},  // long: extended precision
    };
    for (const auto& c : cases)
        EXPECT_EQ(DobryFloat(QString::fromUtf8(c.text), c.digits, c.precision, c.negative, c.parseOnly), c.valid)
            << c.text << " " << c.digits << " " << c.precision;
}

TEST(Walidatory, PatternsMatchAnywhere)
{
    EXPECT_TRUE(CzyPasujeDoWyrazenia(u"abc123"_qs, u"[0-9]+"_qs));
    EXPECT_FALSE(CzyPasujeDoWyrazenia(u"abc"_qs, u"[0-9]*"_qs));  // an empty match does not count
    EXPECT_FALSE(CzyPasujeDoWyrazenia(u"abc"_qs, u"([a-"_qs));    // a broken pattern answers false
    EXPECT_TRUE(CzyPasujeDoWyrazenia(QString::fromUtf8("zażółć"), QString::fromUtf8("żó")));
}

}  // namespace
