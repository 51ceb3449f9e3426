#include "BaseTestEnv.h"
#include "Capabilities.h"
#include "DateTime.h"
#include "QVFunIOLog.h"
#include "QVFunStale.h"

#include <QDir>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using qv::test::ReadFile;
using qv::test::WriteFile;

const QByteArray Bom("\xEF\xBB\xBF");
const TDateTime Chwila = EncodeDateTime(2024, 5, 1, 13, 45, 7, 123);
const QByteArray Stempel = "-> 2024-05-01 13:45:07.123\tUTC: 2024-05-01 11:45:07.123\t";

// Time moves only when told to; retry pauses return at once.
class LogTest : public qv::test::StartedEnvTest {
protected:
    void SetUp() override
    {
        StartedEnvTest::SetUp();
        FClock.SetTick(10'000'000);
        qv::SetLastLogTrimCheck(0);
    }
    void TearDown() override
    {
        StartedEnvTest::TearDown();
        SetDomyslnyMaksRozmiarLogu(DomyslnyMaksRozmiarLogu);
        SetDomyslnyCelRozmiaruLogu(DomyslnyCelRozmiaruLogu);
    }
    // From another thread the write runs at once on that thread.
    static void WriteFromWorker(const QString& text, const QString& file, int32_t max = 0)
    {
        std::thread t([&] { ZapiszWyjatekWLogu(text, file, Chwila, max, false); });
        t.join();
    }
    // Lines of 148 characters + CR LF: 150 bytes each.
    QByteArray Lines(int count, char first = 'a')
    {
        QByteArray out;
        for (int i = 0; i < count; ++i) out += QByteArray(148, char(first + i)) + "\r\n";
        return out;
    }

    qv::FakeClock FClock;
    qv::ScopedClock FScoped{FClock};
};

TEST_F(LogTest, FirstLineOfANewFileFollowsTheByteOrderMark)
{
    const QString file = Path(u"Moj.log"_qs);
    ZapiszWyjatekWLogu(u"abc"_qs, file, Chwila, -1, false);
    qv::FlushExceptionLog();
    EXPECT_EQ(ReadFile(file), Bom + Stempel + "abc\r\n");

    // Appending adds no mark; the text goes as it is, line breaks included.
    ZapiszWyjatekWLogu(u"zażółć\rdalej"_qs, file, Chwila, -1, false);
    qv::FlushExceptionLog();
    EXPECT_EQ(ReadFile(file), Bom + Stempel + "abc\r\n" + Stempel + u"zażółć\rdalej"_qs.toUtf8() + "\r\n");
}

TEST_F(LogTest, VersionFieldStandsBeforeTheTextWhenAsked)
{
    TOSVer os;
    DajWersjeSystemu(os);
    ZapiszWyjatekWLogu(u"abc"_qs, Path(u"a.log"_qs), Chwila, -1, true);
    qv::FlushExceptionLog();
    EXPECT_EQ(ReadFile(Path(u"a.log"_qs)), Bom + Stempel + "V " + os.VersionAll.toUtf8() + "\tabc\r\n");
}

TEST_F(LogTest, FormattedLinesKeepABadFormatReadable)
{
    const QString file = Path(u"fmt.log"_qs);
    ZapiszWyjatekWLoguFmt(u"%s: Koniec - Pobrano: %d / Wysłano: %d"_qs, {u"Konf"_qs, 2, 0}, file, Chwila, -1, false);
    ZapiszWyjatekWLoguFmt(u"%d plików"_qs, {u"dwa"_qs}, file, Chwila, -1, false);
    qv::FlushExceptionLog();
    const QStringList lines = QString::fromUtf8(ReadFile(file).mid(3)).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].section(u'\t', 2), u"Konf: Koniec - Pobrano: 2 / Wysłano: 0"_qs);
    EXPECT_TRUE(lines[1].section(u'\t', 2).startsWith(u"%d plików\r"_qs)) << lines[1].toStdString();
}

TEST_F(LogTest, NowIsTakenWhenNoTimeIsGiven)
{
    FClock.SetNowUtc(QDateTime(QDate(2026, 7, 15), QTime(10, 0, 0, 5), Qt::UTC));
    ZapiszWyjatekWLogu(u"x"_qs, Path(u"a.log"_qs), 0, -1, false);
    qv::FlushExceptionLog();
    EXPECT_EQ(ReadFile(Path(u"a.log"_qs)), Bom + "-> 2026-07-15 12:00:00.005\tUTC: 2026-07-15 10:00:00.005\tx\r\n");
}

TEST_F(LogTest, FileNamesAreResolvedAgainstTheDataFolder)
{
    QDir().mkpath(Path(u"cwd/Logi"_qs));
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(Path(u"cwd"_qs));
    SetDomyslnyPlikLogu(Path(u"domyslny.txt"_qs));
    const struct {
        QString given;
        QString written;
    } cases[] = {
        {u"Moj.log"_qs, DataFile(u"Moj.log"_qs)},
        {Path(u"abs.log"_qs), Path(u"abs.log"_qs)},
        {u"Logi/Moj.log"_qs, Path(u"cwd/Logi/Moj.log"_qs)},
        {QString(), Path(u"domyslny.txt"_qs)},
    };
    for (const auto& c : cases) {
        ZapiszWyjatekWLogu(u"t"_qs, c.given, Chwila, -1, false);
        qv::FlushExceptionLog();
        EXPECT_EQ(ReadFile(c.written), Bom + Stempel + "t\r\n") << c.given.toStdString();
    }
    QDir::setCurrent(oldCwd);
}

TEST_F(LogTest, TrimmingDropsWholeLinesDownToTheTarget)
{
    // 3 + 10 * 150 = 1503 bytes; above 1000 the file is cut to 500: seven
    // lines of 150 (characters + 2) leave 453.
    struct {
        int32_t limit;
        int32_t defaultMax;
        int keptLines;
    } cases[] = {
        {1000, DomyslnyMaksRozmiarLogu, 3},
        {0, 1000, 3},      // the default limits, here 1000 and 500
        {-1, 1000, 10},    // never trimmed
        {1503, 1000, 10},  // not above the maximum
        {1502, 1000, 4},   // down to 751
    };
    for (const auto& c : cases) {
        SetDomyslnyMaksRozmiarLogu(c.defaultMax);
        SetDomyslnyCelRozmiaruLogu(500);
        qv::SetLastLogTrimCheck(0);
        const QString file = Path(u"trim.log"_qs);
        WriteFile(file, Bom + Lines(10));
        WriteFromWorker(u"nowy"_qs, file, c.limit);
        const QByteArray all = Lines(10);
        EXPECT_EQ(ReadFile(file), Bom + all.right(150 * c.keptLines) + Stempel + "nowy\r\n") << c.limit;
    }
}

TEST_F(LogTest, TrimmingRunsOnceInTenMinutesForAllFiles)
{
    const QString first = Path(u"a.log"_qs), second = Path(u"b.log"_qs);
    WriteFile(first, Bom + Lines(10));
    WriteFile(second, Bom + Lines(10));
    WriteFromWorker(u"1"_qs, first, 1000);
    const qint64 trimmed = ReadFile(first).size();
    EXPECT_LT(trimmed, 600);

    WriteFile(first, Bom + Lines(10));
    FClock.Advance(600'000);  // not above ten minutes
    WriteFromWorker(u"2"_qs, first, 1000);
    WriteFromWorker(u"2"_qs, second, 1000);
    EXPECT_GT(ReadFile(first).size(), 1503);
    EXPECT_GT(ReadFile(second).size(), 1503);

    FClock.Advance(1);
    WriteFromWorker(u"3"_qs, second, 1000);
    EXPECT_LT(ReadFile(second).size(), 600);
}

TEST_F(LogTest, ThrottleSurvivesTheWrapOfThe32BitTick)
{
    qv::SetLastLogTrimCheck(0xFFFFFF00u);
    FClock.SetTick((uint64_t(1) << 32) + 599'000);  // 599,256 ms later
    const QString file = Path(u"a.log"_qs);
    WriteFile(file, Bom + Lines(10));
    WriteFromWorker(u"x"_qs, file, 1000);
    EXPECT_GT(ReadFile(file).size(), 1503);
    FClock.Advance(1000);
    WriteFromWorker(u"y"_qs, file, 1000);
    EXPECT_LT(ReadFile(file).size(), 600);
}

TEST_F(LogTest, TrimmingReadsLinesAsTheyWereWritten)
{
    // A lone LF stays in its line; a line that is no UTF-8 is code page
    // 1250 (B9 is "ą"); the last line has no break after it.
    const QString file = Path(u"a.log"_qs);
    const QByteArray dropped = QByteArray(300, 'x') + "\r\n";
    WriteFile(file, Bom + dropped + "jeden\ndwa\r\n" + "w\xB9s\r" + u"żółw"_qs.toUtf8() + "\r\nostatni");
    WriteFromWorker(u"n"_qs, file, 100);  // target 50
    EXPECT_EQ(ReadFile(file), Bom + "jeden\ndwa\r\n" + u"wąs"_qs.toUtf8() + "\r\n" + u"żółw"_qs.toUtf8() +
                                  "\r\nostatni\r\n" + Stempel + "n\r\n");
}

// The tail goes into a new file: streamed, so that a log of any size is
// trimmed in the same little memory, with the old file's permissions. The
// work runs in a child, whose peak resident size tells how much it took.
TEST_F(LogTest, TrimmingALargeLogStreamsItsTailIntoANewFile)
{
    const QString file = Path(u"duzy.log"_qs);
    constexpr int Line = 150, Count = 64 * 1024 * 1024 / Line;
    // Line i: its number right-aligned in x's, CR LF.
    const auto line = [](int i, char* out) {
        std::memset(out, 'x', Line - 2);
        const std::string n = std::to_string(i);
        std::memcpy(out + Line - 2 - n.size(), n.data(), n.size());
        out[Line - 2] = '\r';
        out[Line - 1] = '\n';
    };
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(Bom), Bom.size());
        constexpr int PerBlock = 8192;
        QByteArray block(qsizetype(PerBlock) * Line, Qt::Uninitialized);
        for (int i = 0; i < Count; i += PerBlock) {
            const int n = std::min(PerBlock, Count - i);
            for (int k = 0; k < n; ++k) line(i + k, block.data() + qsizetype(k) * Line);
            ASSERT_EQ(f.write(block.constData(), qsizetype(n) * Line), qsizetype(n) * Line);
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    constexpr int32_t Target = 1 << 20;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const bool ok = DopiszDoLogu(file, u"nowy"_qs, Target, Chwila, LocalToUTC(Chwila), 4 << 20, false);
        ::getrusage(RUSAGE_SELF, &after);
        const long grewMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
        ::_exit(!ok ? 255 : int(std::min<long>(grewMiB, 254)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 255) << "the line was not written";
    EXPECT_LT(WEXITSTATUS(status), 16) << "MiB more at the peak than before the trim";

    const int kept = (Target - 3) / Line;
    QByteArray tail(qsizetype(kept) * Line, Qt::Uninitialized);
    for (int i = 0; i < kept; ++i) line(Count - kept + i, tail.data() + qsizetype(i) * Line);
    EXPECT_TRUE(ReadFile(file) == Bom + tail + Stempel + "nowy\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).filter(u"duzy"_qs), QStringList{u"duzy.log"_qs});
}

TEST_F(LogTest, TrimmingKeepsOnlyWholeLinesWhereverTheCutFalls)
{
    // The cut lands inside a line, on its CR, between CR and LF, and right
    // after a lone CR: the first whole line after it is the first one kept.
    const QByteArray before = Bom + "aaaa\r\nbbbb\rcccc\r\ndddd";
    const struct {
        int32_t target;
        QByteArray kept;
    } cases[] = {
        {3 + 4, "dddd\r\n"},
        {3 + 9, "dddd\r\n"},
        {3 + 5, "dddd\r\n"},
        {3 + 6, "dddd\r\n"},
        {3 + 10, "cccc\r\ndddd\r\n"},
        {3 + 11, "cccc\r\ndddd\r\n"},
        {3 + 15, "bbbb\r\ncccc\r\ndddd\r\n"},
        {3 + 3, "\r\n"},  // nothing fits: only the new entry stays
        {0, "\r\n"},
    };
    const QString file = Path(u"ciecie.log"_qs);
    for (const auto& c : cases) {
        qv::SetLastLogTrimCheck(0);
        WriteFile(file, before);
        ASSERT_TRUE(DopiszDoLogu(file, u"n"_qs, c.target, Chwila, LocalToUTC(Chwila), 10, false));
        QByteArray expected = Bom + c.kept + Stempel + "n\r\n";
        if (c.kept == "\r\n") expected = Bom + Stempel + "n\r\n";
        EXPECT_EQ(ReadFile(file), expected) << c.target;
    }
}

TEST_F(LogTest, AnOverlongTextIsCutWithAMark)
{
    // Cut on a whole character: the text of the line, the mark included,
    // holds at most the limit in UTF-8 bytes.
    const struct {
        const char* name;
        QString text;
        bool cut;
    } cases[] = {
        {"ascii at the limit", QString(MaksDlugoscWpisuLogu, u'a'), false},
        {"ascii one over", QString(MaksDlugoscWpisuLogu + 1, u'a'), true},
        {"megabytes", QString(8 << 20, u'n'), true},
        {"two-byte letters", QString(40000, u'ż'), true},
        {"pairs", QString(20000, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(20000), true},
    };
    const QString file = Path(u"dlugi.log"_qs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        WriteFromWorker(c.text, file, -1);
        const QByteArray all = ReadFile(file);
        ASSERT_TRUE(all.startsWith(Bom + Stempel));
        ASSERT_TRUE(all.endsWith("\r\n"));
        const QByteArray written = all.mid(Bom.size() + Stempel.size()).chopped(2);
        EXPECT_LE(written.size(), MaksDlugoscWpisuLogu);
        const QString text = QString::fromUtf8(written);
        EXPECT_EQ(text.toUtf8(), written) << "not whole characters";
        if (!c.cut) {
            EXPECT_EQ(text, c.text);
            continue;
        }
        const QString mark = u" … [wpis obcięty, całość: %1 znaków]"_qs.arg(c.text.size());
        ASSERT_TRUE(text.endsWith(mark));
        const QString kept = text.chopped(mark.size());
        EXPECT_TRUE(c.text.startsWith(kept));
        EXPECT_GT(written.size(), MaksDlugoscWpisuLogu - 4);  // no more cut than needed
    }
}

TEST_F(LogTest, ALockedFileIsRetriedThenTheLineGoesToAFallbackFile)
{
    const QString file = Path(u"Moj.log"_qs);
    WriteFile(file, Bom);
    const int holder = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    FClock.SetRandom(99);
    WriteFromWorker(u"zapasowy"_qs, file, -1);
    ::close(holder);

    EXPECT_EQ(FClock.TotalSlept(), 19u * 149u);
    EXPECT_EQ(ReadFile(file), Bom);
    const QStringList fallback = QDir(FDir.path()).entryList({u"*_Moj.log"_qs});
    ASSERT_EQ(fallback.size(), 1);
    EXPECT_TRUE(QRegularExpression(u"^20240501134507123_[0-9A-Za-z@#]{22}_Moj\\.log$"_qs).match(fallback[0]).hasMatch())
        << fallback[0].toStdString();
    EXPECT_EQ(ReadFile(Path(fallback[0])), Bom + Stempel + "zapasowy\r\n");
}

// The log folder may belong to another account (the service's, written
// to by root's INSTALL): a link or anything but a regular file at the log's
// name is never written through, and not tried again and again either; the
// line goes to a fallback file beside it at once.
TEST_F(LogTest, ALinkOrAnOddFileAtTheNameIsNotWrittenThrough)
{
    const QString cel = Path(u"cel"_qs);
    WriteFile(cel, "nie twoje\n");
    struct Case {
        const char* what;
        std::function<void(const QByteArray&)> plant;
    };
    const Case cases[] = {
        {"link to a file",
         [&](const QByteArray& n) { ASSERT_EQ(::symlink(QFile::encodeName(cel).constData(), n.constData()), 0); }},
        {"dangling link",
         [&](const QByteArray& n) {
             ASSERT_EQ(::symlink(QFile::encodeName(Path(u"brak"_qs)).constData(), n.constData()), 0);
         }},
        {"FIFO", [](const QByteArray& n) { ASSERT_EQ(::mkfifo(n.constData(), 0600), 0); }},
        {"folder", [](const QByteArray& n) { ASSERT_EQ(::mkdir(n.constData(), 0700), 0); }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("dziennik%1.log").arg(++i);
        c.plant(QFile::encodeName(Path(name)));
        const uint64_t slept = FClock.TotalSlept();
        WriteFromWorker(u"wpis"_qs, Path(name), -1);
        EXPECT_EQ(FClock.TotalSlept(), slept) << "not retried";
        EXPECT_EQ(ReadFile(cel), QByteArray("nie twoje\n"));
        EXPECT_FALSE(QFile::exists(Path(u"brak"_qs)));
        const QStringList fallback = QDir(FDir.path()).entryList({u"*_"_qs + name}, QDir::Files);
        ASSERT_EQ(fallback.size(), 1);
        EXPECT_EQ(ReadFile(Path(fallback[0])), Bom + Stempel + "wpis\r\n");
    }
}

// Root writing a log in a folder of another account (its INSTALL logging
// into the service account's log folder) leaves a file that account can go
// on writing to: a new file is the folder owner's, a trimmed one keeps its
// owner.
TEST_F(LogTest, RootsLogInAnotherAccountsFolderStaysThatAccounts)
{
    const passwd* daemon = ::getpwnam("daemon");
    if (::geteuid() != 0 || !daemon) GTEST_SKIP() << "needs root and the account daemon";
    const QString folder = Path(u"konto"_qs);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), daemon->pw_uid, daemon->pw_gid), 0);
    const QString nowy = folder + u"/nowy.log"_qs;
    WriteFromWorker(u"pierwszy"_qs, nowy, -1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(nowy).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, daemon->pw_uid);
    EXPECT_EQ(st.st_gid, daemon->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    SetDomyslnyCelRozmiaruLogu(500);
    qv::SetLastLogTrimCheck(0);
    const QString stary = folder + u"/stary.log"_qs;
    WriteFile(stary, Bom + Lines(10));
    ASSERT_EQ(::chown(QFile::encodeName(stary).constData(), daemon->pw_uid, daemon->pw_gid), 0);
    WriteFromWorker(u"po przycięciu"_qs, stary, 1000);
    ASSERT_LT(ReadFile(stary).size(), 1000);
    ASSERT_EQ(::stat(QFile::encodeName(stary).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, daemon->pw_uid);

    // Root's own folder: root's file.
    const QString wlasny = Path(u"wlasny.log"_qs);
    WriteFromWorker(u"wpis"_qs, wlasny, -1);
    ASSERT_EQ(::stat(QFile::encodeName(wlasny).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

TEST_F(LogTest, AFailureEverywhereNeverReachesTheCaller)
{
    const QString file = Path(u"brak/Moj.log"_qs);  // no such folder
    const QString longText(1500, u'x');

    // Service mode, another thread: nothing may be shown; standard error.
    RestartEnv({u"-(Service)"_qs});
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(WriteFromWorker(longText, file));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(u"Błąd zapisu wyjątku w logu %1:\n"_qs.arg(file).toStdString() + longText.toStdString()),
              std::string::npos);

    // Elsewhere a message box is queued to the main thread, the text cut to
    // 1000 characters.
    qv::test::ScopedRecordingUI recording;
    RestartEnv({});
    WriteFromWorker(longText, file);
    EXPECT_TRUE(recording.ui.boxes.isEmpty());
    qv::DefaultQueueDispatcher().ProcessPending();
    ASSERT_EQ(recording.ui.boxes.size(), 1);
    EXPECT_EQ(recording.ui.boxes[0], u"Błąd zapisu wyjątku w logu %1:\r%2"_qs.arg(file, longText.left(1000)));
}

// A service whose log cannot be written (its folder gone, or not its
// account's to write) must go on at full speed: no retries, no fallback
// file, and one line on standard error (the journal), not one per entry,
// until the log takes a line again.
TEST_F(LogTest, ALogThatCannotBeWrittenIsSaidOnceAndHoldsNothingUp)
{
    const struct {
        const char* name;
        QString folder;
        mode_t mode;  // 0: the folder is not there
        bool serviceSwitch;  // the base library's own service mode; else only no windows, as the program's service
    } cases[] = {
        {"folder gone", Path(u"usuniety"_qs), 0, true},
        {"folder not writable", Path(u"tylko-odczyt"_qs), 0500, true},
        {"folder gone, no windows", Path(u"usuniety-bez-okien"_qs), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEnv(c.serviceSwitch ? QStringList{u"-(Service)"_qs} : QStringList{});
        const bool bezOkien = qv::NoUserInterface();
        qv::SetNoUserInterface(true);
        struct Przywroc {
            bool wartosc;
            ~Przywroc() { qv::SetNoUserInterface(wartosc); }
        } przywroc{bezOkien};
        const QString log = c.folder + u"/Dzien.log"_qs;
        if (c.mode) {
            ASSERT_TRUE(QDir().mkpath(c.folder));
            ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), c.mode), 0);
        }
        const uint64_t slept = FClock.TotalSlept();
        testing::internal::CaptureStderr();
        // Root's override of file modes would write anyway.
        qv::test::RunWithoutFileOverride([&] {
            for (const char* text : {"pierwszy", "drugi", "trzeci"})
                ZapiszWyjatekWLogu(QString::fromLatin1(text), log, Chwila, 0, false);
        });
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(FClock.TotalSlept(), slept) << "no pause between attempts";
        EXPECT_EQ(err.count(u"Błąd zapisu wyjątku w logu "_qs + log), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(u"pierwszy"_qs));
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files), QStringList()) << "no fallback file";

        // Once the log takes a line again, the next failure is said again.
        ASSERT_TRUE(QDir().mkpath(c.folder));
        ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), 0700), 0);
        WriteFromWorker(u"znowu"_qs, log, -1);
        EXPECT_EQ(ReadFile(log), Bom + Stempel + "znowu\r\n");
        ASSERT_TRUE(QDir(c.folder).removeRecursively());
        testing::internal::CaptureStderr();
        WriteFromWorker(u"czwarty"_qs, log, -1);
        EXPECT_TRUE(QString::fromStdString(testing::internal::GetCapturedStderr()).contains(u"czwarty"_qs));
    }
}

// A small tmpfs mounted in the test's folder, so that its disk can be filled.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : FPath(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        if (::mount("tmpfs", FPath.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
            FError = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (FError.empty()) ::umount2(FPath.constData(), MNT_DETACH);
    }
    const std::string& Error() const { return FError; }
    // Fills every block, the last one of the filler included.
    void Fill()
    {
        const int fd = ::open((FPath + "/wypelniacz").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    void Free() { ASSERT_EQ(::unlink((FPath + "/wypelniacz").constData()), 0); }

private:
    QByteArray FPath;
    std::string FError;
};

TEST_F(LogTest, AFullDiskLeavesWholeLinesAndNoEmptyFiles)
{
    // An entry that only partly fits in the last block of the log, and an
    // entry for a log that does not exist yet. Neither is retried (no space
    // comes back within the retries), neither leaves a torn line or an empty
    // file, and each is reported.
    const QString folder = Path(u"maly"_qs);
    SmallDisk disk(folder);
    if (!disk.Error().empty()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << disk.Error() << ")";
    qv::test::ScopedRecordingUI recording;
    const QString log = folder + u"/Errors.txt"_qs;
    const QString bigText(6000, u'x');
    const struct {
        const char* name;
        QByteArray before;  // the log before the disk fills; empty: none
    } cases[] = {
        {"log with a line", Bom + Stempel + "pierwszy\r\n"},
        {"no log", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log);
        if (!c.before.isEmpty()) WriteFile(log, c.before);
        disk.Fill();
        const uint64_t slept = FClock.TotalSlept();
        WriteFromWorker(bigText, log, -1);
        EXPECT_EQ(FClock.TotalSlept(), slept);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        EXPECT_EQ(files, c.before.isEmpty() ? QStringList{u"wypelniacz"_qs}
                                            : QStringList({u"Errors.txt"_qs, u"wypelniacz"_qs}));
        if (!c.before.isEmpty()) {
            EXPECT_EQ(ReadFile(log), c.before);
        }
        qv::DefaultQueueDispatcher().ProcessPending();
        ASSERT_EQ(recording.ui.boxes.size(), 1);
        EXPECT_TRUE(recording.ui.boxes[0].startsWith(u"Błąd zapisu wyjątku w logu %1:\r"_qs.arg(log)));
        recording.ui.boxes.clear();

        // Once there is space again the next entry stands on its own line.
        disk.Free();
        WriteFromWorker(u"po"_qs, log, -1);
        EXPECT_EQ(ReadFile(log), (c.before.isEmpty() ? Bom : c.before) + Stempel + "po\r\n");
    }
}

TEST_F(LogTest, AnEntryAfterALineWithoutItsEndStartsOnANewLine)
{
    const QString file = Path(u"a.log"_qs);
    const struct {
        QByteArray before, separator;
    } cases[] = {
        {Bom, ""},
        {Bom + "x\r\n", ""},
        {Bom + "x\r", ""},
        {Bom + "x\n", ""},
        {Bom + "urwany", "\r\n"},
        {"bez znacznika", "\r\n"},
        {"\xEF\xBB", "\r\n"},
    };
    for (const auto& c : cases) {
        WriteFile(file, c.before);
        WriteFromWorker(u"n"_qs, file, -1);
        EXPECT_EQ(ReadFile(file), c.before + c.separator + Stempel + "n\r\n") << c.before.toStdString();
    }
}

// Real retry pauses: with shortened ones a loaded machine lets a writer lose
// all its tries to the others, and its line lands in a fallback file.
TEST_F(LogTest, ManyWritersLeaveEveryLineWholeAndInOrder)
{
    qv::SystemClock clock;
    qv::ScopedClock scoped(clock);
    const QString file = Path(u"wspolny.log"_qs);
    constexpr int Threads = 8, PerThread = 100;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                ZapiszWyjatekWLogu(u"wątek %1 wiersz %2 "_qs.arg(t).arg(i) + QString(t * 10, u'ż'), file, 0, -1, false);
        });
    // The main thread's lines go through the worker at the same time.
    for (int i = 0; i < PerThread; ++i) ZapiszWyjatekWLogu(u"główny %1"_qs.arg(i), file, 0, -1, false);
    for (auto& w : writers) w.join();
    qv::FlushExceptionLog();

    const QByteArray all = ReadFile(file);
    ASSERT_TRUE(all.startsWith(Bom));
    std::map<QString, int> next;
    int lines = 0;
    for (const QString& line : QString::fromUtf8(all.mid(3)).split(u"\r\n"_qs, Qt::SkipEmptyParts)) {
        ++lines;
        const QString text = line.section(u'\t', 2);
        const QRegularExpressionMatch m =
            QRegularExpression(u"^(wątek \\d|główny) (?:wiersz )?(\\d+) ?(ż*)$"_qs).match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), next[m.captured(1)]++) << text.toStdString();
        if (m.captured(1).startsWith(u"wątek"_qs)) {
            EXPECT_EQ(m.captured(3).size(), m.captured(1).right(1).toInt() * 10);
        }
    }
    EXPECT_EQ(lines, (Threads + 1) * PerThread);
    EXPECT_EQ(QDir(FDir.path()).entryList({u"*_wspolny.log"_qs}).size(), 0);
}

TEST_F(LogTest, LinesStillQueuedAreWrittenBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again in a folder of its own: the file is
    // named after the parent.
    const QString file = QDir::tempPath() + u"/dalkom-koniec-%1.log"_qs.arg(::getpid());
    EXPECT_EXIT(
        {
            const QString file = QDir::tempPath() + u"/dalkom-koniec-%1.log"_qs.arg(::getppid());
            for (int i = 0; i < 200; ++i) ZapiszWyjatekWLogu(u"Koniec pracy %1"_qs.arg(i), file, Chwila, -1, false);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const QByteArray all = ReadFile(file);
    EXPECT_EQ(all.count("\r\n"), 200);
    EXPECT_TRUE(all.endsWith("Koniec pracy 199\r\n"));
    QFile::remove(file);
}

}  // namespace
