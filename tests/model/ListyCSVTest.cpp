// The CSV form of lists: the bytes the writer produces (quoting, separators,
// line breaks, encodings, header), what the reader makes of bytes (cells,
// rows, encodings, header mapping, wrong column counts) and the errors.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <QStringList>

using qv::Utworz;
using qv::Wlasny;
using qv::test::DT;
using qv::test::FromHex;
using qv::test::Hex;
using qv::test::MessageOf;

namespace {

// Adds one element and returns it so that a test can set further fields. An empty p_MojePole or a
// negative p_Nr leaves that field unset, which is how the tests get elements without a value; an
// empty text or a negative Nr therefore has to be set through the returned pointer.
TTestObiekt* Dopisz(TListaTest& p_Lista, const QString& p_MojePole, int32_t p_Nr = -1)
{
    auto* o = static_cast<TTestObiekt*>(p_Lista.DodajObiekt());
    if (!p_MojePole.isEmpty()) o->SetMoje_Pole(p_MojePole);
    if (p_Nr >= 0) o->SetNr(p_Nr);
    return o;
}

// Writes into a memory stream and returns the raw bytes, so the tests compare exact output without
// a file. The file name stays empty because the stream is passed. Note that p_Nazwy comes last
// here, but goes third to ZapiszWPlikuCSV.
QByteArray Zapisz(TListaTest& p_Lista, const TArrayOfConst& p_Kolumny, char p_Separator = ';',
                  TTypKodowaniaCSV p_Typ = tkcDomyslny, bool p_Zawsze = false, bool p_Naglowek = false,
                  const TArrayOfConst& p_Nazwy = {})
{
    TMemoryStream s;
    p_Lista.ZapiszWPlikuCSV(QString(), p_Kolumny, p_Nazwy, p_Separator, p_Naglowek, p_Typ, &s, nullptr, p_Zawsze);
    return s.ToBytes();
}

// Reading options with the defaults most tests share. Pola lists the target fields; Kolumny, when
// filled, gives the source column for the entry of Pola at the same place, as a number from 0 or
// as a header name.
struct Odczyt {
    // The first cell goes to field 8 and the second to field 0, the same two fields in the same
    // order that Wiersze prints by default. A test that changes Pola has to pass matching numbers
    // to Wiersze. An empty Pola means fields by cell position.
    TArrayOfConst Pola = {8, 0};
    TArrayOfConst Kolumny = {};
    bool Naglowek = false;
    TTypKodowaniaCSV Typ = tkcDomyslny;
    bool IgnorujCudzyslow = false;
    bool ZglosBrakKol = false;
};

void Wczytaj(TListaTest& p_Lista, const QByteArray& p_Bajty, const Odczyt& p_O = {}, char p_Separator = ';')
{
    TMemoryStream s;
    s.WriteBytes(p_Bajty);
    // Writing leaves the position behind the last byte, so the stream is set back to its start
    // before the reader gets it.
    s.SetPosition(0);
    p_Lista.WczytajZPlikuCSV(QString(), p_O.Pola, p_O.Kolumny, p_Separator, p_O.Naglowek, p_O.Typ, &s, p_O.ZglosBrakKol,
                             nullptr, p_O.IgnorujCudzyslow);
}

// Each element as "Moje_Pole|Nazwa", "∅" for a field without a value.
QStringList Wiersze(const TListaTest& p_Lista, std::initializer_list<int16_t> p_Pola = {8, 0})
{
    // MaWartoscNr is asked before the text is taken, so a field without a value shows as its own
    // mark and cannot be mistaken for an empty text.
    QStringList wynik;
    for (int32_t i = 0; i < p_Lista.GetIleObiektow(); ++i) {
        QStringList pola;
        for (int16_t nr : p_Pola)
            pola << (p_Lista.Element(i)->MaWartoscNr(nr) ? p_Lista.Element(i)->GetTekstowo(nr) : QStringLiteral("∅"));
        wynik << pola.join(u'|');
    }
    return wynik;
}

// ---- writing

struct PrzypadekZapisu {
    // One value written as the single cell of a single row. Bajty holds the whole expected output,
    // so it includes the closing 0D 0A of the row and, for UTF-8, the mark at the start.
    const char* Nazwa;
    QString Wartosc;
    char Separator;
    TTypKodowaniaCSV Typ;
    bool Zawsze;
    const char* Bajty;  // hex
};

TEST(ListyCSV, WriterQuotesOnlyWhatNeedsIt)
{
    // Quotes appear when the cell holds the separator in use, a quote or a line break. A lone CR
    // grows to 0D 0A inside the quotes, while a lone LF stays 0A. The encoding rows show ą as B9
    // in code page 1250, C4 85 in UTF-8 and B1 in ISO 8859-2; the euro sign has no place in ISO
    // 8859-2 and keeps its 1250 byte 80.
    const PrzypadekZapisu przypadki[] = {
        {"plain", u"ab"_qs, ';', tkcDomyslny, false, "61 62 0D 0A"},
        {"separator", u"a;b"_qs, ';', tkcDomyslny, false, "22 61 3B 62 22 0D 0A"},
        {"another separator left alone", u"a;b"_qs, ',', tkcDomyslny, false, "61 3B 62 0D 0A"},
        {"tab separator", u"a\tb"_qs, '\t', tkcDomyslny, false, "22 61 09 62 22 0D 0A"},
        {"quote doubled", u"x\"y"_qs, ';', tkcDomyslny, false, "22 78 22 22 79 22 0D 0A"},
        {"lone CR becomes CR LF", u"a\rb"_qs, ';', tkcDomyslny, false, "22 61 0D 0A 62 22 0D 0A"},
        {"CR LF kept", u"a\r\nb"_qs, ';', tkcDomyslny, false, "22 61 0D 0A 62 22 0D 0A"},
        {"lone LF kept", u"a\nb"_qs, ';', tkcDomyslny, false, "22 61 0A 62 22 0D 0A"},
        {"CR at the end", u"a\r"_qs, ';', tkcDomyslny, false, "22 61 0D 0A 22 0D 0A"},
        {"forced quotes", u"ab"_qs, ';', tkcDomyslny, true, "22 61 62 22 0D 0A"},
        {"code page 1250", u"ą"_qs, ';', tkcDomyslny, false, "B9 0D 0A"},
        {"UTF-8 with its mark", u"ą"_qs, ';', tkcUTF8, false, "EF BB BF C4 85 0D 0A"},
        {"ISO 8859-2", u"ąś"_qs, ';', tkcISO88592, false, "B1 B6 0D 0A"},
        {"ISO 8859-2 keeps other 1250 bytes", u"€"_qs, ';', tkcISO88592, false, "80 0D 0A"},
    };
    for (const auto& p : przypadki) {
        auto l = Utworz<TListaTest>();
        Dopisz(*l, p.Wartosc);
        // Both sides go through Hex, so a failure prints readable byte values instead of control
        // characters.
        EXPECT_EQ(Hex(Zapisz(*l, {8}, p.Separator, p.Typ, p.Zawsze)), Hex(FromHex(p.Bajty))) << p.Nazwa;
    }
}

// Forced quotes apply to cells with a value. With Moje_Pole and Nazwa unset and Nr 7, the row is
// ;"7"; and not "";"7";"", so unset cells look the same in both modes.
TEST(ListyCSV, EmptyCellsStayEmptyAlsoWithForcedQuotes)
{
    auto l = Utworz<TListaTest>();
    Dopisz(*l, QString(), 7);
    EXPECT_EQ(Zapisz(*l, {8, 1, 0}, ';', tkcDomyslny, true), QByteArray(";\"7\";\r\n"));
    EXPECT_EQ(Zapisz(*l, {8, 1, 0}), QByteArray(";7;\r\n"));
}

// An empty column list writes 13 cells joined by 12 separators. The undeclared number 7 still
// takes an empty cell, which keeps m, the value of field 8, in the ninth place.
TEST(ListyCSV, AllNumberedFieldsWhenNoColumnsAreGiven)
{
    auto l = Utworz<TListaTest>();
    auto* o = Dopisz(*l, u"m"_qs, 5);
    o->SetNazwa(u"n"_qs);
    // fields 0 to 12; 7 is not declared
    EXPECT_EQ(Zapisz(*l, {}), QByteArray("n;5;;;;;;;m;;;;\r\n"));
}

// A numbered column is headed by its field name and a path column by the path itself. When names
// are given, a text is used as it stands and a number again stands for a field name, so 8 becomes
// Moje_Pole. Header cells follow the quoting rules of data cells: "Numer; nowy" is quoted for its
// semicolon.
TEST(ListyCSV, HeaderFromAliasesPathsOrGivenNames)
{
    auto l = Utworz<TListaTest>();
    auto* o = Dopisz(*l, u"m"_qs, 5);
    o->GetPod()->SetKod(u"K1"_qs);
    EXPECT_EQ(Zapisz(*l, {1, u"Pod.Kod"_qs}, ';', tkcDomyslny, false, true), QByteArray("Nr;Pod.Kod\r\n5;K1\r\n"));
    EXPECT_EQ(Zapisz(*l, {1, 8}, ';', tkcDomyslny, false, true, {u"Numer; nowy"_qs, 8}),
              QByteArray("\"Numer; nowy\";Moje_Pole\r\n5;m\r\n"));
}

TEST(ListyCSV, WrongEntryKindsAreReportedInsideTheWriteError)
{
    auto l = Utworz<TListaTest>();
    Dopisz(*l, u"m"_qs);
    // The prefix tells which step met the bad entry. The same column 2.5 fails as CSVW while a row
    // is written, but as CSVK when a header is asked for, because the header is made first. CSVN
    // marks a bad entry among the given names.
    const struct {
        TArrayOfConst Kolumny, Nazwy;
        bool Naglowek;
        const char16_t* Komunikat;
    } przypadki[] = {
        {{TVarRec(2.5)}, {}, false, u"Błąd zapisu pliku x.csv:\rCSVW: Błędny typ indeksu"},
        {{TVarRec(2.5)}, {}, true, u"Błąd zapisu pliku x.csv:\rCSVK: Błędny typ indeksu"},
        {{8}, {TVarRec(true)}, true, u"Błąd zapisu pliku x.csv:\rCSVN: Błędny typ indeksu"},
    };
    for (const auto& p : przypadki) {
        TMemoryStream s;
        // The output goes to the stream; x.csv is passed so that the message has a file name to
        // show. The inner message follows the outer one after a lone CR.
        EXPECT_EQ(MessageOf<QVException>(
                      [&] { l->ZapiszWPlikuCSV(u"x.csv"_qs, p.Kolumny, p.Nazwy, ';', p.Naglowek, tkcDomyslny, &s); }),
                  QString::fromUtf16(p.Komunikat));
    }
}

// The first element never had Pod.Ile set, so its row holds two empty cells. The second gives 3.
// The path Brak.Pola yields an empty cell in both rows and raises no error.
TEST(ListyCSV, PathColumnsGiveFieldsAndWholeObjects)
{
    auto l = Utworz<TListaTest>();
    Dopisz(*l, u"m"_qs);
    auto* drugi = Dopisz(*l, u"n"_qs);
    drugi->GetPod()->SetIle(3);
    EXPECT_EQ(Zapisz(*l, {u"Pod.Ile"_qs, u"Brak.Pola"_qs}), QByteArray(";\r\n3;\r\n"));
}

class ListyCSVPliki : public qv::test::TempDirTest {};

TEST_F(ListyCSVPliki, EmptyListGivesAnEmptyFileEvenWithHeaderAndUtf8)
{
    auto l = Utworz<TListaTest>();
    const QString plik = Path(u"pusty.csv"_qs);
    // The file starts with other content, so the test also shows that writing an empty list
    // empties an existing file. A write that returned early without opening the file would leave
    // the old text there.
    qv::test::WriteFile(plik, "old content");
    l->ZapiszWPlikuCSV(plik, {8}, {}, ';', true, tkcUTF8);
    EXPECT_EQ(qv::test::ReadFile(plik), QByteArray());
}

TEST_F(ListyCSVPliki, FileErrorsAreFramed)
{
    auto l = Utworz<TListaTest>();
    Dopisz(*l, u"m"_qs);
    // The directory brak is not created, so both creating and opening the file fail. The messages
    // are compared only up to the file name and its closing characters, and the rest is left open.
    const QString brak = Path(u"brak/x.csv"_qs);
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    l->ZapiszWPlikuCSV(brak, {8}, {});
                }).startsWith(u"Błąd utworzenia pliku\""_qs + brak + u'"'));
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    l->WczytajZPlikuCSV(brak, {}, {});
                }).startsWith(u"Błąd otwarcia pliku "_qs + brak + u":\r"_qs));
}

TEST_F(ListyCSVPliki, RoundTripKeepsAwkwardValuesAndDates)
{
    // Each value tests one thing: quoting, doubling, line breaks inside a cell, outer spaces. A
    // lone CR is left out on purpose of the comparison, since the writer turns it into CR LF and
    // it would not come back equal. The letter ł exists in all three encodings.
    const QString wartosci[] = {u"zwykły"_qs,        u"a;b"_qs,  u"\"cytat\""_qs,
                                u"dwie\r\nlinie"_qs, u"x\ny"_qs, u" spacje "_qs};
    for (TTypKodowaniaCSV typ : {tkcDomyslny, tkcUTF8, tkcISO88592}) {
        auto l = Utworz<TListaTest>();
        int32_t nr = 0;
        for (const QString& w : wartosci) {
            // Nr takes the index of the value, so the loop below can check that the rows come back
            // in order.
            auto* o = Dopisz(*l, w, nr++);
            o->SetData(DT(2024, 3, 5));
        }
        const QString plik = Path(u"dane.csv"_qs);
        l->ZapiszWPlikuCSV(plik, {8, 1, 6}, {}, ';', true, typ);
        // The date is the last column, so its text stands between a separator and the row end.
        EXPECT_TRUE(qv::test::ReadFile(plik).contains(";2024-03-05\r\n")) << typ;

        auto wczytana = Utworz<TListaTest>();
        // The header flag must match the one used for writing. Without it the first row, with the
        // field names, would be taken as data.
        wczytana->WczytajZPlikuCSV(plik, {8, 1, 6}, {}, ';', true, typ);
        ASSERT_EQ(wczytana->GetIleObiektow(), l->GetIleObiektow()) << typ;
        for (int32_t i = 0; i < l->GetIleObiektow(); ++i) {
            EXPECT_EQ(wczytana->Element(i)->GetTekstowo(8), wartosci[i]) << typ;
            EXPECT_EQ(wczytana->Element(i)->GetWartInteger(1), i) << typ;
            EXPECT_EQ(wczytana->Element(i)->GetWartDateTime(6), DT(2024, 3, 5)) << typ;
        }
    }
}

// ---- reading

struct PrzypadekOdczytu {
    const char* Nazwa;
    QByteArray Bajty;
    QStringList Wynik;
    bool IgnorujCudzyslow = false;
};

TEST(ListyCSV, ReaderSplitsCellsAndRows)
{
    // Quotes act anywhere in a cell: ab"c;d";e opens quoting after ab, takes the semicolon as text
    // and gives abc;d and e. A quote left open swallows separators and line ends up to the end of
    // the input. An empty line makes no element, but a line with a lone separator holds two empty
    // cells and does make one.
    const PrzypadekOdczytu przypadki[] = {
        {"CR LF rows", "a;b\r\nc;d\r\n", {u"a|b"_qs, u"c|d"_qs}},
        {"LF and CR rows, no last line end", "a;b\nc;d\re;f", {u"a|b"_qs, u"c|d"_qs, u"e|f"_qs}},
        {"quoted separator", "\"a;b\";c\r\n", {u"a;b|c"_qs}},
        {"doubled quote", "\"x\"\"y\";c\r\n", {u"x\"y|c"_qs}},
        {"quoted line break stays in the cell", "\"a\r\nb\";c\r\nd;e\r\n", {u"a\r\nb|c"_qs, u"d|e"_qs}},
        {"empty rows make no elements", "a;b\r\n\r\n\nc;d\r\n", {u"a|b"_qs, u"c|d"_qs}},
        {"only separators make an element without values", "a;b\r\n;\r\n", {u"a|b"_qs, u"∅|∅"_qs}},
        {"separator before the line end gives an empty cell", "a;\r\nb;\r\n", {u"a|∅"_qs, u"b|∅"_qs}},
        {"separator at the end of the text too", "a;\r\nb;", {u"a|∅"_qs, u"b|∅"_qs}},
        {"text after a closing quote is kept", "\"ab\"c;d\r\n", {u"abc|d"_qs}},
        {"quote inside a cell opens quoting", "ab\"c;d\";e\r\n", {u"abc;d|e"_qs}},
        {"unclosed quote runs to the end", "a;\"b;c\r\n", {u"a|b;c\r\n"_qs}},
        {"quotes ignored", "\"a\";\"b\r\n", {u"\"a\"|\"b"_qs}, true},
    };
    for (const auto& p : przypadki) {
        auto l = Utworz<TListaTest>();
        Odczyt o;
        o.IgnorujCudzyslow = p.IgnorujCudzyslow;
        Wczytaj(*l, p.Bajty, o);
        EXPECT_EQ(Wiersze(*l), p.Wynik) << p.Nazwa;
    }
}

TEST(ListyCSV, RowWithWrongColumnCountIsAnError)
{
    // Line numbers count the header and empty lines: in the last case the faulty row is the fifth
    // line, after A;B, a;b, the empty line and c;d. Its closing separator adds an empty third
    // cell. Zostaje counts the rows before the faulty one, which itself leaves no element.
    const struct {
        QByteArray Bajty;
        bool Naglowek;
        const char16_t* Komunikat;
        int32_t Zostaje;
    } przypadki[] = {
        {"a;b\r\nc\r\nd;e\r\n", false, u"Linia 2: błędna liczba kolumn: 1, oczekiwano 2", 1},
        {"a;b\r\nc;d;e\r\n", false, u"Linia 2: błędna liczba kolumn: 3, oczekiwano 2", 1},
        {"A;B\r\na;b\r\n\r\nc;d\r\ne;f;\r\n", true, u"Linia 5: błędna liczba kolumn: 3, oczekiwano 2", 2},
    };
    for (const auto& p : przypadki) {
        auto l = Utworz<TListaTest>();
        Odczyt o;
        o.Naglowek = p.Naglowek;
        EXPECT_EQ(MessageOf<QVException>([&] { Wczytaj(*l, p.Bajty, o); }), QString::fromUtf16(p.Komunikat));
        EXPECT_EQ(l->GetIleObiektow(), p.Zostaje);
    }
}

// Without Kolumny the header row is just passed over, so its single cell does not clash with the
// two cells of the data row.
TEST(ListyCSV, HeaderCellCountIsNotComparedWithTheData)
{
    auto l = Utworz<TListaTest>();
    Odczyt o;
    o.Naglowek = true;
    Wczytaj(*l, "Tylko jedna\r\na;b\r\n", o);
    EXPECT_EQ(Wiersze(*l), QStringList{u"a|b"_qs});
}

TEST(ListyCSV, ReaderEncodings)
{
    // A UTF-8 mark wins over the default encoding; without it C4 85 reads as two characters of
    // code page 1250. When 1250 is asked for, the mark is skipped but the bytes after it are still
    // read as 1250. FF FE starts UTF-16 text only if more bytes follow; alone they are the two
    // 1250 characters.
    const struct {
        const char* Nazwa;
        const char* Bajty;
        TTypKodowaniaCSV Typ;
        QString Wynik;
    } przypadki[] = {
        {"UTF-8 mark with the default", "EF BB BF C4 85 0D 0A", tkcDomyslny, u"ą"_qs},
        {"the same without the mark is 1250", "C4 85 0D 0A", tkcDomyslny, u"Ä…"_qs},
        {"mark skipped, 1250 asked", "EF BB BF B9 0D 0A", tkcWin1250, u"ą"_qs},
        {"ISO 8859-2", "B1 B6 0D 0A", tkcISO88592, u"ąś"_qs},
        {"UTF-16 little-endian", "FF FE 05 01 3B 00 37 00 0D 00 0A 00", tkcDomyslny, u"ą|7"_qs},
        {"exactly FF FE is 8-bit text", "FF FE", tkcDomyslny, u"˙ţ"_qs},
    };
    for (const auto& p : przypadki) {
        auto l = Utworz<TListaTest>();
        Odczyt o;
        // With no fields listed, the first cell lands in field 0 and the second in field 1, which
        // the lines below read back.
        o.Pola = {};
        o.Typ = p.Typ;
        Wczytaj(*l, FromHex(p.Bajty), o);
        ASSERT_EQ(l->GetIleObiektow(), 1) << p.Nazwa;
        QString wynik = l->Element(0)->GetTekstowo(0);
        if (l->Element(0)->MaWartoscNr(1)) wynik += u'|' + l->Element(0)->GetTekstowo(1);
        EXPECT_EQ(wynik, p.Wynik) << p.Nazwa;
    }
}

TEST(ListyCSV, CellsGoToTheFieldsByPosition)
{
    auto l = Utworz<TListaTest>();
    Odczyt o;
    // Counted from 0, the date is cell 6, x is cell 7 and m is cell 8. The text nadmiar is cell
    // 13, one past the last field, 12.
    o.Pola = {};
    // column 7 has no field; columns past the last field are left out
    Wczytaj(*l, "n;5;;;;;2024-03-05;x;m;;;;;nadmiar\r\n", o);
    ASSERT_EQ(l->GetIleObiektow(), 1);
    EXPECT_EQ(Wiersze(*l, {0, 1, 8, 7}), QStringList{u"n|5|m|∅"_qs});
    EXPECT_EQ(l->Element(0)->GetWartDateTime(6), DT(2024, 3, 5));
}

TEST(ListyCSV, ReadingReplacesTheElementsAndEmptyInputClears)
{
    auto l = Utworz<TListaTest>();
    Dopisz(*l, u"stary"_qs);
    Wczytaj(*l, "nowy;x\r\n");
    EXPECT_EQ(Wiersze(*l), QStringList{u"nowy|x"_qs});
    Wczytaj(*l, QByteArray());
    EXPECT_EQ(l->GetIleObiektow(), 0);
    // The capacity must drop to 0 as well, so reading empty input does more than reset the element
    // count.
    EXPECT_EQ(l->GetPojemnoscListy(), 0);
}

TEST(ListyCSV, HeaderNamesMapToTheLastColumnIgnoringCase)
{
    auto l = Utworz<TListaTest>();
    Odczyt o;
    o.Pola = {8, 1};
    // NAZWA matches the header cells 0 and 2 without regard to case, and the later one wins, so
    // field 8 receives c and not a. The number 1 picks the second column for field 1.
    o.Kolumny = {u"NAZWA"_qs, 1};
    o.Naglowek = true;
    Wczytaj(*l, "Nazwa;Nr;nazwa\r\na;5;c\r\n", o);
    EXPECT_EQ(Wiersze(*l, {8, 1}), QStringList{u"c|5"_qs});
}

TEST(ListyCSV, MappingErrors)
{
    // ZglosBrakKol decides whether an unknown header name or a column number past the row, such as
    // 7, is an error. An entry of a wrong kind is reported even with the flag off. A name cannot
    // be resolved without a header, and Kolumny must have as many entries as Pola, here two.
    const struct {
        TArrayOfConst Kolumny;
        bool Naglowek;
        bool Zglos;
        const char16_t* Komunikat;
    } przypadki[] = {
        {{u"Brak"_qs, 0}, true, true, u"WczytajZPlikuCSV,Map: Błędna ścieżka : Brak"},
        {{7, 0}, true, true, u"WczytajZPlikuCSV,Map: Błędna wartość indeksu = 7"},
        {{TVarRec(1.5), 0}, true, false, u"WczytajZPlikuCSV,Map: Błędny typ indeksu"},
        {{u"Nazwa"_qs, 0}, false, false, u"Błędne wywołanie TListaTest.WczytajZPlikuCSV,Map"},
        {{0, 1, 2}, false, false, u"Błędne wywołanie TListaTest.WczytajZPlikuCSV"},
        // one column for two fields would read the second field's column from nowhere
        {{0}, false, false, u"Błędne wywołanie TListaTest.WczytajZPlikuCSV"},
    };
    for (const auto& p : przypadki) {
        auto l = Utworz<TListaTest>();
        Odczyt o;
        o.Kolumny = p.Kolumny;
        o.Naglowek = p.Naglowek;
        o.ZglosBrakKol = p.Zglos;
        EXPECT_EQ(MessageOf<Exception>([&] { Wczytaj(*l, "Nazwa;Nr\r\na;1\r\n", o); }),
                  QString::fromUtf16(p.Komunikat));
    }
    // Not reported: the entry reads nothing.
    auto l = Utworz<TListaTest>();
    Odczyt o;
    o.Kolumny = {u"Brak"_qs, 7};
    o.Naglowek = true;
    Wczytaj(*l, "Nazwa;Nr\r\na;1\r\n", o);
    EXPECT_EQ(Wiersze(*l), QStringList{u"∅|∅"_qs});
}

TEST(ListyCSV, BadValueNamesTheRowAndTheFieldAndKeepsEarlierElements)
{
    for (bool naglowek : {false, true}) {
        auto l = Utworz<TListaTest>();
        Odczyt o;
        o.Pola = {8, 1};
        o.Naglowek = naglowek;
        const QByteArray dane = QByteArray(naglowek ? "A;B\r\n" : "") + "a;1\r\nb;2\r\nc;x\r\n";
        const QString m = MessageOf<Exception>([&] { Wczytaj(*l, dane, o); });
        EXPECT_TRUE(m.startsWith(naglowek ? u"Linia 4: pole Nr: "_qs : u"Linia 3: pole Nr: "_qs)) << m.toStdString();
        // Unlike a wrong column count, a bad value leaves the element of its own row in the list,
        // but with neither field set: even the good cell c is absent from it.
        EXPECT_EQ(l->GetIleObiektow(), 3);
        EXPECT_EQ(Wiersze(*l, {8, 1}), (QStringList{u"a|1"_qs, u"b|2"_qs, u"∅|∅"_qs}));
    }
}

TEST(ListyCSV, PathFieldsAreFilledAndEmptyCellsCreateNothing)
{
    auto l = Utworz<TListaTest>();
    Odczyt o;
    o.Pola = {u"Pod.Kod"_qs, 8};
    Wczytaj(*l, "K1;a\r\n;b\r\n", o);
    ASSERT_EQ(l->GetIleObiektow(), 2);
    EXPECT_EQ(static_cast<TTestObiekt*>(l->Element(0))->GetPod()->GetKod(), u"K1"_qs);
    // MaWartoscNr is asked here because GetPod() gives a usable object even on a fresh element, as
    // the header test shows, and so could not tell whether reading had created anything.
    EXPECT_FALSE(l->Element(1)->MaWartoscNr(3));
    EXPECT_EQ(l->Element(1)->GetTekstowo(8), u"b"_qs);
}

}  // namespace
