// The build-provenance record, its text form and the error-report section
// that carries it.
#include "CrashReport.h"
#include "EnvFixture.h"
#include "Exceptions.h"
#include "MadExPodpisEXEDLL.h"
#include "QVFunIO.h"
#include "QVFunUTF8.h"
#include "TypyBranchAndRev.h"
#include "ZasobyProgramu.h"

namespace qv::test {
namespace {

// The text of a record without any value: 20 characters, a CR LF and "end" make the 25 bytes, and
// no line break follows the last word. The report section tests below expect this same text
// wherever no usable record is given.
const QByteArray PustyRekord("object TBranchAndRev\r\nend");

TEST(BranchAndRev, EmptyRecordReadsAndWritesBackUnchanged)
{
    ASSERT_EQ(PustyRekord.size(), 25);
    TBranchAndRev r;
    r.SetRepository(QStringLiteral("stare"));
    EXPECT_TRUE(r.WczytajTekstowo(PustyRekord));
    EXPECT_FALSE(r.MaWartoscNr(-1));  // reading cleared what was there
    EXPECT_EQ(r.ZapiszTekstowo(), PustyRekord);
    EXPECT_EQ(r.JakoString(), QString());  // the text value of an empty object
}

// Fills all seven fields, pins the exact bytes written, then reads them back into a second record.
// The module list is set last but comes out between Revision and Uzytkownik, so the text follows
// the order of the fields and not that of the setters.
TEST(BranchAndRev, FieldsAndModulesSurviveTheTextForm)
{
    TBranchAndRev r;
    r.SetRepository(QStringLiteral("ssh://git.example/dalkom"));
    r.SetBranch(QStringLiteral("main"));
    r.SetRevision(QStringLiteral("4f2c9e1"));
    r.SetUzytkownik(QStringLiteral("Łukasz \"budowniczy\""));
    r.SetKomputer(QStringLiteral("bud-01"));
    r.SetData(QStringLiteral("2026-12-16 13:05:00"));
    const char* moduly[][2] = {{"QVSFTP", "b1"}, {"NetWrapper", "b2"}};
    for (const auto& [nazwa, galaz] : moduly) {
        // With a null element the list creates the module itself, and an index past the end
        // appends, so QVSFTP stays ahead of NetWrapper in the text.
        TBranchAndRevModule* m = r.BranchAndRevModules().Dodaj(nullptr, INT_MAX);
        m->SetModuleName(QString::fromLatin1(nazwa));
        m->BranchAndRev().SetBranch(QString::fromLatin1(galaz));
    }
    r.BranchAndRevModules().Dodaj();  // a module without any value

    const QByteArray tekst = r.ZapiszTekstowo();
    // Only fields with a value are written, so the third module is a bare "object" and "end". A
    // quotation mark cannot stand inside a literal: the literal is closed, the mark is written as
    // #34, and a new literal opens for the text after it. At the very end of a text nothing
    // reopens, hence the closing #34. Letters outside ASCII are UTF-8.
    EXPECT_EQ(tekst,
              QByteArray("object TBranchAndRev\r\n"
                         "Repository=\"ssh://git.example/dalkom\"\r\n"
                         "Branch=\"main\"\r\n"
                         "Revision=\"4f2c9e1\"\r\n"
                         "object BranchAndRevModules\r\n"
                         "object\r\nModuleName=\"QVSFTP\"\r\nobject BranchAndRev\r\nBranch=\"b1\"\r\nend\r\nend\r\n"
                         "object\r\nModuleName=\"NetWrapper\"\r\nobject BranchAndRev\r\nBranch=\"b2\"\r\nend\r\nend\r\n"
                         "object\r\nend\r\n"
                         "end\r\n"
                         "Uzytkownik=\"\xC5\x81ukasz \"#34\"budowniczy\"#34\r\n"
                         "Komputer=\"bud-01\"\r\n"
                         "Data=\"2026-12-16 13:05:00\"\r\n"
                         "end"));
    TBranchAndRev odczytany;
    EXPECT_TRUE(odczytany.WczytajTekstowo(tekst));
    EXPECT_TRUE(odczytany == r);
    ASSERT_EQ(odczytany.BranchAndRevModules().Ile(), 3);
    EXPECT_EQ(odczytany.BranchAndRevModules().GetElementy(1)->ModuleName(), QStringLiteral("NetWrapper"));
    EXPECT_EQ(odczytany.BranchAndRevModules().GetElementy(1)->BranchAndRev().Branch(), QStringLiteral("b2"));
    EXPECT_EQ(odczytany.JakoString(), KonwertujPolskiAnsiNaUnicode(tekst));
}

// Pins how a value is split into literals. Control characters become #13#10 outside the quotes,
// while an apostrophe needs no escape. A long text is cut into pieces of 4096 characters joined by
// " +", each on a line of its own: 5000 gives 4096 and 904.
TEST(BranchAndRev, TextLiterals)
{
    const QString dlugi(5000, u'x');
    struct Przypadek {
        QString wartosc;
        QByteArray zapis;
    } przypadki[] = {
        {QStringLiteral("a\r\nb"), "\"a\"#13#10\"b\""},
        {QStringLiteral("\r\n"), "#13#10"},
        {QStringLiteral("it's"), "\"it's\""},
        {QStringLiteral("zażółć"), "\"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\""},
        {dlugi, "\r\n\"" + QByteArray(4096, 'x') + "\" +\r\n\"" + QByteArray(904, 'x') + '"'},
    };
    for (const auto& c : przypadki) {
        TBranchAndRev r;
        r.SetBranch(c.wartosc);
        const QByteArray tekst = r.ZapiszTekstowo();
        EXPECT_EQ(tekst, "object TBranchAndRev\r\nBranch=" + c.zapis + "\r\nend") << c.wartosc.left(20).toStdString();
        TBranchAndRev odczytany;
        EXPECT_TRUE(odczytany.WczytajTekstowo(tekst));
        EXPECT_EQ(odczytany.Branch(), c.wartosc);
    }
    // Texts in apostrophes are code page 1250; an empty text leaves no value.
    TBranchAndRev r;
    // Reading accepts more than writing produces: apostrophes, blanks in place of line breaks,
    // pieces joined by "+", and a doubled apostrophe for a single one. The letter d is given as
    // \x64 because a plain d right after \xF3 would be taken as a further hex digit.
    EXPECT_TRUE(r.WczytajTekstowo("object TBranchAndRev Branch='\xA3\xF3\x64\x9F' + 'x''y' Revision='' end"));
    EXPECT_EQ(r.Branch(), QStringLiteral("Łódźx'y"));
    EXPECT_FALSE(r.MaWartoscNr(TBranchAndRev::NrRevision));
}

TEST(BranchAndRev, ReadingFailuresAndSkippedData)
{
    struct Przypadek {
        QByteArray tekst;
        QString blad;  // empty: reads, with data skipped
    } przypadki[] = {
        {"object TInny\r\nend", QStringLiteral("Obcy typ TInny, spodziewany TBranchAndRev")},
        {"object TBranchAndRev\r\nBranch=\"x\"", QStringLiteral("Nieoczekiwany koniec pliku w linii 2 na pozycji 10")},
        {"object TBranchAndRev\r\nBranch=\"x\r\n\"\r\nend",
         QStringLiteral("Nieprawidłowa stała tekstowa w linii 2 na pozycji 7")},
        {"object TBranchAndRev\r\nobject Branch\r\nend\r\nend",
         QStringLiteral("próba odczytu pola prostego obiektem w linii 3 na pozycji 0")},
        {"TBranchAndRev\r\nend", QStringLiteral("Spodziewany symbol object w linii 1 na pozycji 0")},
        {"object TBranchAndRev\r\nBranch \"x\"\r\nend",
         QStringLiteral("Spodziewany znak #61 ('=') w linii 2 na pozycji 7")},
        {"object TBranchAndRev\r\nNieznane='a' + 'b'\r\nBranch=\"x\"\r\nend", QString()},
        {"object TBranchAndRev\r\nobject Nieznany\r\nobject\r\nA=1\r\nend\r\nend\r\nBranch=\"x\"\r\nend", QString()},
    };
    for (const auto& c : przypadki) {
        TBranchAndRev r;
        if (c.blad.isEmpty()) {
            // False here means that something unknown was skipped, not that reading failed. Branch
            // stands after the unknown field or nested object, so finding its value shows that the
            // reader resumed at the right place.
            EXPECT_FALSE(r.WczytajTekstowo(c.tekst)) << c.tekst.toStdString();
            EXPECT_EQ(r.Branch(), QStringLiteral("x"));
        } else {
            EXPECT_EQ(MessageOf<EParserError>([&] { r.WczytajTekstowo(c.tekst); }), c.blad) << c.tekst.toStdString();
        }
    }
}

TEST(BranchAndRev, NamesCaptionsAndModuleList)
{
    const char* podpisy[] = {"BranchAndRev",           "Repozytorium", "Branch",   "Revision",
                             "Branch and rev modules", "Uzytkownik",   "Komputer", "Data"};
    // Number -1 stands for the record itself, so captions are shifted by one: podpisy[0] belongs
    // to -1 and podpisy[7] to field 6. A new field needs its caption here too, or the loop reads
    // past the array.
    for (int nr = -1; nr < TBranchAndRev::LiczbaPol; ++nr)
        EXPECT_EQ(TBranchAndRev::NazwaEdycjiPolaNr(nr), QString::fromLatin1(podpisy[nr + 1])) << nr;
    EXPECT_EQ(TBranchAndRev::NazwaPolaNr(0), QStringLiteral("Repository"));
    // The lookup by name ignores case.
    EXPECT_EQ(TBranchAndRev::NrPolaONazwie(QStringLiteral("revision")), TBranchAndRev::NrRevision);

    TListaBranchAndRevModule lista;
    TBranchAndRevModule* b = lista.Dodaj(nullptr, INT_MAX);
    auto a = std::make_unique<TBranchAndRevModule>();
    a->SetModuleName(QStringLiteral("A"));
    // Inserting at 0 moves the first module to index 1. The pointer b must stay valid across the
    // move, since callers keep what Dodaj returned.
    EXPECT_EQ(lista.Dodaj(std::move(a), 0)->ModuleName(), QStringLiteral("A"));
    ASSERT_EQ(lista.Ile(), 2);
    EXPECT_EQ(lista.GetElementy(1), b);
    EXPECT_FALSE(b->MaWartoscNr(-1));
    std::vector<QString> nazwy;
    for (TBranchAndRevModule* m : lista) nazwy.push_back(m->ModuleName());
    EXPECT_EQ(nazwy, (std::vector<QString>{QStringLiteral("A"), QString()}));
    // Two elements leave 0 and 1 as valid indexes, so 2 is the first one refused.
    EXPECT_THROW(lista.GetElementy(2), EListError);
}

// ---------------------------------------------------------------- the report section

TEST(PodpisEXEDLL, SectionOfTheRecordBuiltIntoTheProgram)
{
    // Resource names are matched without regard to case. The ASSERT has to come first, because the
    // next line dereferences the optional.
    ASSERT_TRUE(DajZasobProgramu(QStringLiteral("branchANDrev")).has_value());
    EXPECT_EQ(*DajZasobProgramu(QStringLiteral("BranchAndRev")), PustyRekord);
    EXPECT_FALSE(DajZasobProgramu(QStringLiteral("Inny")).has_value());
    EXPECT_EQ(TrescPodpisuEXEDLL(), QString::fromLatin1(PustyRekord));
}

// The section is not a copy of the resource: the record is read and written again, so code page
// 1250 letters in apostrophes come out as Unicode in quotation marks, one field to a line. An
// absent, empty, truncated or foreign record gives the empty record instead of an error, so the
// report still gets its section.
TEST(PodpisEXEDLL, SectionOfGivenRecords)
{
    const QString pusty = QString::fromLatin1(PustyRekord);
    struct Przypadek {
        std::optional<QByteArray> zasob;
        QString sekcja;
    } przypadki[] = {
        {QByteArray("object TBranchAndRev Repository='repo' Branch='Ga\xB3\xB9\x9F' Revision='42' end"),
         QStringLiteral("object TBranchAndRev\r\nRepository=\"repo\"\r\nBranch=\"Gałąź\"\r\nRevision=\"42\"\r\nend")},
        {std::nullopt, pusty},
        {QByteArray(), pusty},
        {QByteArray("object TBranchAndRev Branch='x'"), pusty},  // cut short: nothing half read
        {QByteArray("object TInny end"), pusty},
    };
    for (const auto& c : przypadki) EXPECT_EQ(TrescPodpisuEXEDLL(c.zasob), c.sekcja);
}

TEST(PodpisEXEDLL, TheModuleListGoesIntoEverySection)
{
    auto lista = std::make_unique<TListaBranchAndRevModule>();
    lista->Dodaj()->SetModuleName(QStringLiteral("QVSFTP"));
    // The list is handed over for good and is kept between calls; asking for the section twice
    // below shows that composing one does not use it up.
    UstawModulyPodpisuEXEDLL(std::move(lista));
    const QString oczekiwana = QStringLiteral(
        "object TBranchAndRev\r\nBranch=\"b\"\r\nobject BranchAndRevModules\r\nobject\r\nModuleName=\"QVSFTP\"\r\n"
        "end\r\nend\r\nend");
    EXPECT_EQ(TrescPodpisuEXEDLL(QByteArray("object TBranchAndRev Branch='b' end")), oczekiwana);
    EXPECT_EQ(TrescPodpisuEXEDLL(QByteArray("object TBranchAndRev Branch='b' end")), oczekiwana);
    // The list outlives this test unless it is taken away, and the other section tests expect no
    // modules.
    UstawModulyPodpisuEXEDLL(nullptr);
}

class PodpisEXEDLLRaport : public EnvTest {};

TEST_F(PodpisEXEDLLRaport, EveryReportCarriesTheSectionWhileTheEnvironmentRuns)
{
    InicjujSrodowisko({QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"))});
    const QString raport = ComposeCrashReport(QStringLiteral("Exception"), QStringLiteral("x"), CaptureCallStack());
    EXPECT_TRUE(raport.contains(QStringLiteral("\r\n[MadExPodpisEXEDLL]\r\nobject TBranchAndRev\r\nend")))
        << raport.toStdString();
    // Stopping the environment must also withdraw the section. EnvTest::TearDown calls
    // ZwolnijSrodowisko once more, so a second call has to be accepted.
    ZwolnijSrodowisko();
    EXPECT_FALSE(ComposeCrashReport(QStringLiteral("Exception"), QStringLiteral("x"), CaptureCallStack())
                     .contains(QStringLiteral("MadExPodpisEXEDLL")));
}

}  // namespace
}  // namespace qv::test
