// Call stacks with our routines' names, the report file and its sections.
#include "CrashReport.h"
#include "EnvFixture.h"
#include "QVFunIO.h"
#include "QVFunStale.h"
#include "QVFunUzytkowe.h"

#include <QFileInfo>
#include <thread>

// Outside any anonymous namespace, so that the routine is exported and named.
__attribute__((noinline)) QString QvStackProbeInner() { return qv::CurrentCallStackText(); }
// Both probes are kept out of line so that each has a frame of its own for the tests to find by
// name.
__attribute__((noinline)) QString QvStackProbeOuter()
{
    const QString text = QvStackProbeInner();
    asm volatile("");  // keeps the call from becoming a jump
    return text;
}

namespace qv::test {
namespace {

// The innermost caller comes first. A line is the module name, two spaces, then the routine with
// its offset in hex; lines are parted by CR LF with none after the last. The module name is that
// of the test program, so renaming the program breaks these checks.
TEST(CallStackTest, NamesTheCallersInOrder)
{
    const QString text = QvStackProbeOuter();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("  QvStackProbeInner()+0x"))) << text.toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("  QvStackProbeOuter()+0x"))) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("test_base  "))) << text.toStdString();
    EXPECT_LE(lines.size(), 64);
}

TEST(CallStackTest, SkipAndUnknownFrames)
{
    // Skipping more frames than the stack holds gives an empty list, not an error.
    EXPECT_EQ(CaptureCallStack(1000).size(), 0u);
    // Made-up frames give exact lines: a null address has no module and prints as "?", and one
    // byte past the start of the probe prints as offset 0x1.
    const QStringList lines = CallStackLines({nullptr, reinterpret_cast<char*>(&QvStackProbeInner) + 1});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "?  0x0");
    EXPECT_EQ(lines[1], "test_base  QvStackProbeInner()+0x1");
}

class CrashReportTest : public EnvTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that HOME and the registry roots already point into the test's
        // own folders when the environment starts.
        EnvTest::SetUp();
        InicjujSrodowisko({QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"))});
    }
    QString Report() const { return QString::fromUtf8(ReadFile(Path(QStringLiteral("dane/RaportyBledow.txt")))); }
};

// Writes three reports to one file while sections are withdrawn in between: the first has both,
// the second only Pochodzenie, the third neither. That is why the header is counted three times
// and Pochodzenie twice.
TEST_F(CrashReportTest, ReportOfAnExceptionWithSections)
{
    EXPECT_EQ(CrashReportFile(), Path(QStringLiteral("dane/RaportyBledow.txt")));
    AddCrashReportSection(QStringLiteral("Pochodzenie"), [] { return QStringLiteral("gałąź main"); });
    // A section that throws must not cost the whole report; its message takes the place of the
    // section's text.
    AddCrashReportSection(QStringLiteral("Zepsuta"),
                          []() -> QString { throw Exception(QStringLiteral("nie tym razem")); });
    RaportujWyjatek(EConvertError(QStringLiteral("zły tekst")));
    RemoveCrashReportSection(QStringLiteral("Zepsuta"));
    // Joined at once, so the thread's report is complete before Pochodzenie is removed.
    std::thread([] { RaportujBlad(QStringLiteral("z wątku")); }).join();
    RemoveCrashReportSection(QStringLiteral("Pochodzenie"));
    RaportujWyjatek(std::runtime_error("standard"));

    const QString report = Report();
    TOSVer os;
    DajWersjeSystemu(os);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Raport błędu\r\nCzas: "))) << report.toStdString();
    EXPECT_TRUE(
        report.contains(QStringLiteral("\r\nProgram: ") + DajSciezkeModulu() + QStringLiteral(", wersja 1.00\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nSystem: ") + os.FullOsName + QStringLiteral("\r\n")));
    EXPECT_TRUE(report.contains(
        QStringLiteral(" (główny)\r\nWyjątek: EConvertError\r\nKomunikat: zły tekst\r\nStos wywołań:\r\n  ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\n[Pochodzenie]\r\ngałąź main\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\n[Zepsuta]\r\n(błąd sekcji: nie tym razem)\r\n\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nWyjątek: Exception\r\nKomunikat: z wątku\r\n")));
    EXPECT_TRUE(
        report.contains(QStringLiteral("\r\nWyjątek: std::runtime_error\r\nKomunikat: standard\r\nStos wywołań:\r\n")));
    EXPECT_EQ(report.count(QStringLiteral("Raport błędu")), 3);
    EXPECT_EQ(report.count(QStringLiteral("[Pochodzenie]")), 2);
}

TEST_F(CrashReportTest, LargeFileMovesAside)
{
    const QString file = CrashReportFile();
    // One byte over 1 MiB, which is enough for the next report to move the old file to ".1" whole
    // and start a new one.
    WriteFile(file, QByteArray(1024 * 1024 + 1, 'x'));
    RaportujBlad(QStringLiteral("nowy"));
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".1")).size(), 1024 * 1024 + 1);
    EXPECT_TRUE(Report().startsWith(QStringLiteral("Raport błędu")));
}

TEST_F(CrashReportTest, UnwritableFileIsNoError)
{
    // The folder "brak" is never created, so the file cannot be opened; ReportException tells this
    // by returning false.
    SetCrashReportFile(Path(QStringLiteral("brak/raport.txt")));
    EXPECT_FALSE(ReportException(Exception(QStringLiteral("x")), CaptureCallStack()));
    RaportujBlad(QStringLiteral("x"));  // nothing raised
    SetCrashReportFile(QString());
}

}  // namespace
}  // namespace qv::test
