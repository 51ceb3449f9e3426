// Temporary files, the write test, the system log, launching and file dates.
#include "Capabilities.h"
#include "Clock.h"
#include "CrashReport.h"
#include "EnvFixture.h"
#include "MainThread.h"
#include "QVFunIO.h"
#include "SysUtils.h"
#include "SystemLogListener.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qv::test {
namespace {

// Fixture that gives the process a runtime folder of its own through XDG_RUNTIME_DIR, so the
// temporary files are expected under Runtime(). The tests that spoil this setting check the
// fallback to the cache under Home() or the refusal.
class TemporaryFileTest : public EnvTest {
protected:
    void SetUp() override
    {
        EnvTest::SetUp();
        QDir().mkpath(Runtime());
        // mkpath leaves the mode to the umask, so the private mode is set explicitly.
        chmod(QFile::encodeName(Runtime()).constData(), 0700);
        SetEnv("XDG_RUNTIME_DIR", Runtime());
    }
    QString Runtime() const { return Path(QStringLiteral("run")); }
    // The path ends with a slash, so the tests append file names to it directly. The process
    // number in it keeps processes apart.
    QString ProcFolder() const
    {
        return Runtime() + QStringLiteral("/TobraSoftware/Proc_") + QString::number(getpid()) + u'/';
    }
};

TEST_F(TemporaryFileTest, ProcessFolderIsPrivate)
{
    EXPECT_EQ(DajKatalogTymczasowyProcesu(), ProcFolder());
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(ProcFolder()).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The shared parent folder has to be as private as the folder of the process inside it.
    ASSERT_EQ(stat(QFile::encodeName(Runtime() + QStringLiteral("/TobraSoftware")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TemporaryFileTest, WithoutRuntimeFolderTheCacheServes)
{
    SetEnv("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(DajKatalogTymczasowyProcesu(),
              Home() + QStringLiteral("/.cache/TobraSoftware/Proc_") + QString::number(getpid()) + u'/');
    // a relative value, one that is no folder or a folder of another user is not taken
    const QString foreign = Path(QStringLiteral("obcy"));
    QDir().mkpath(foreign);
    QStringList runtimes = {QStringLiteral("run"), Path(QStringLiteral("plik"))};
    // Root gives the folder to user 65534; anyone else asks for user 0, which normally fails and
    // leaves two cases instead of three. A group of -1 leaves the group unchanged.
    if (chown(QFile::encodeName(foreign).constData(), geteuid() == 0 ? 65534 : 0, static_cast<gid_t>(-1)) == 0)
        runtimes << foreign;  // only root can hand a folder over
    for (const QString& runtime : runtimes) {
        // Makes the second case a path that exists but is a regular file.
        WriteFile(Path(QStringLiteral("plik")), "x");
        SetEnv("XDG_RUNTIME_DIR", runtime);
        EXPECT_TRUE(DajKatalogTymczasowyProcesu().startsWith(Home() + QStringLiteral("/.cache/")))
            << runtime.toStdString();
    }
}

TEST_F(TemporaryFileTest, ForeignLinkInPlaceOfTheFolderIsRefused)
{
    QDir().mkpath(Runtime() + QStringLiteral("/TobraSoftware"));
    // The trailing slash is cut off because the link itself has to bear the name of the process
    // folder.
    QFile::link(Path(QStringLiteral("home")), ProcFolder().chopped(1));
    // The runtime folder itself is acceptable here, so the link leads to an empty result and not
    // to the cache. Creating a file then gives an empty name as well.
    EXPECT_EQ(DajKatalogTymczasowyProcesu(), "");
    EXPECT_EQ(UtworzPlikTymczasowy(QStringLiteral("a"), QString()), "");
}

TEST_F(TemporaryFileTest, NamesCountInBase36)
{
    EXPECT_EQ(UtworzPlikTymczasowy(QStringLiteral("PopZWatku"), QStringLiteral(".txt")),
              ProcFolder() + QStringLiteral("PopZWatku_1.txt"));
    // A new file is not empty: it holds one line end.
    EXPECT_EQ(ReadFile(ProcFolder() + QStringLiteral("PopZWatku_1.txt")), "\r\n");
    QString name;
    // The first call used counter 1, so these 35 calls end at 36, which is written 10 in base 36.
    // The next name, with its prefix in small letters, carries on with 37, written 11.
    for (int i = 2; i <= 36; ++i) name = UtworzPlikTymczasowy(QStringLiteral("PopZWatku"), QStringLiteral(".txt"));
    EXPECT_EQ(name, ProcFolder() + QStringLiteral("PopZWatku_10.txt"));
    // the prefix counts without regard to case; the extension defaults to .tmp
    EXPECT_EQ(UtworzPlikTymczasowy(QStringLiteral("popzwatku"), QString()),
              ProcFolder() + QStringLiteral("popzwatku_11.tmp"));
    // plain name first, then counters
    EXPECT_EQ(UtworzPlikTymczasowy(QStringLiteral("Raport"), QStringLiteral(".txt"), true),
              ProcFolder() + QStringLiteral("Raport.txt"));
    // The plain name is taken by the call before, so this one falls back to the counter, which
    // starts at 1 for this prefix.
    EXPECT_EQ(UtworzPlikTymczasowy(QStringLiteral("Raport"), QStringLiteral(".txt"), true),
              ProcFolder() + QStringLiteral("Raport_1.txt"));
    // a name that is taken is passed over
    WriteFile(ProcFolder() + QStringLiteral("X_1.tmp"), "zajęty");
    // The counter moves on to 2 and the file found under number 1 keeps its content.
    EXPECT_EQ(UtworzPlikTymczasowy(QStringLiteral("X"), QString()), ProcFolder() + QStringLiteral("X_2.tmp"));
    EXPECT_EQ(ReadFile(ProcFolder() + QStringLiteral("X_1.tmp")), "zajęty");
}

TEST_F(TemporaryFileTest, InvalidPrefixIsRefused)
{
    // Two prefixes hold forbidden characters and two are device names, one of them in small
    // letters.
    for (const char* prefix : {"a*b", "a/b", "CON", "lpt1"}) {
        try {
            UtworzPlikTymczasowy(QString::fromLatin1(prefix), QString());
            // Reached when no exception came, which is the failure being looked for.
            ADD_FAILURE() << prefix;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("nieprawidłowy prefiks pliku = ") + QString::fromLatin1(prefix));
        }
    }
}

TEST_F(TemporaryFileTest, ThreadsNeverShareAName)
{
    // The vector has its full size before the threads start, and each thread writes to its own 25
    // elements, so no lock is needed. Thread 3, for example, fills 75 to 99.
    std::vector<QString> names(8 * 25);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) names[t * 25 + i] = UtworzPlikTymczasowy(QStringLiteral("W"), QString());
        });
    for (auto& t : threads) t.join();
    std::sort(names.begin(), names.end());
    // Sorting has put equal names side by side, so one look at neighbours finds a duplicate.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // An empty string sorts first, so the front element alone shows whether one of the 200 calls
    // failed.
    EXPECT_FALSE(names.front().isEmpty());
}

TEST_F(TemporaryFileTest, OldFilesOfThePrefixAreDeleted)
{
    // This call also creates the folder, which has to exist before files are written to it.
    const QString folder = DajKatalogTymczasowyProcesu();
    // Just the first two qualify for deletion: the part after the underscore must be a base 36
    // number in small letters. An empty number, a minus sign, a capital Z, another extension or
    // another prefix protects a file.
    const QStringList all = {"PopZWatku_z.txt", "PopZWatku_1a.txt", "PopZWatku_.txt", "PopZWatku_x-1.txt",
                             "PopZWatku_1.tmp", "Inny_1.txt",       "PopZWatku_Z.txt"};
    for (const QString& name : all) {
        WriteFile(folder + name, "x");
        UstawDatePliku(folder + name, EncodeDate(2020, 1, 1));
    }
    // The name matches, but the file keeps its current date, which is past the limit, and so it
    // stays.
    WriteFile(folder + QStringLiteral("PopZWatku_2.txt"), "new");
    EXPECT_TRUE(UsunStarePlikiTymczasowe(QStringLiteral("PopZWatku"), QStringLiteral(".txt"), EncodeDate(2021, 1, 1)));
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"Inny_1.txt", "PopZWatku_.txt", "PopZWatku_1.tmp", "PopZWatku_2.txt",
                                 "PopZWatku_Z.txt", "PopZWatku_x-1.txt"}));
    // With nothing left to delete the result is false, although no error occurred.
    EXPECT_FALSE(UsunStarePlikiTymczasowe(QStringLiteral("PopZWatku"), QStringLiteral(".txt"), EncodeDate(2021, 1, 1)));
}

// ---- write test

class WriteTestTest : public TempDirTest {};

TEST_F(WriteTestTest, WritableFolderPassesAndNothingIsLeft)
{
    EXPECT_TRUE(SprawdzPrawoZapisuWKatalogu(FDir.path()));
    EXPECT_TRUE(SprawdzPrawoZapisuWKatalogu(FDir.path() + u'/'));
    // The check may create a file to try out the folder, but it has to remove it again.
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

TEST_F(WriteTestTest, ReadOnlyOrMissingFolderFails)
{
    const QString locked = Path(QStringLiteral("ro"));
    QDir().mkpath(locked);
    chmod(QFile::encodeName(locked).constData(), 0555);
    // Root may write to a folder whatever its mode, so the check runs inside this wrapper.
    RunWithoutFileOverride([&] { EXPECT_FALSE(SprawdzPrawoZapisuWKatalogu(locked)); });
    EXPECT_TRUE(QDir(locked).isEmpty());
    EXPECT_FALSE(SprawdzPrawoZapisuWKatalogu(Path(QStringLiteral("brak/"))));
}

// ---- system log and system facts

TEST_F(WriteTestTest, SystemLogEntry)
{
    // The listener is set up before the first entry is sent, since an entry with nobody listening
    // fails.
    SystemLogListener log(Path(QStringLiteral("log")));
    qv::SetSystemLogSocket(log.Path());
    EXPECT_TRUE(
        ZapiszZdarzenieSystemowe(QStringLiteral("Błąd\rdruga linia"), EVENTLOG_ERROR_TYPE, QStringLiteral("Dalkom")));
    // Naming the local computer is the same as naming none; another computer, as in the last call
    // below, gives false and sends nothing.
    EXPECT_TRUE(ZapiszZdarzenieSystemowe(QStringLiteral("ostrzeżenie"), EVENTLOG_WARNING_TYPE, QStringLiteral("Dalkom"),
                                         DajNazweKomputera()));
    EXPECT_TRUE(
        ZapiszZdarzenieSystemowe(QStringLiteral("informacja"), EVENTLOG_INFORMATION_TYPE, QStringLiteral("Dalkom")));
    EXPECT_FALSE(
        ZapiszZdarzenieSystemowe(QStringLiteral("x"), EVENTLOG_ERROR_TYPE, QString(), QStringLiteral("inny-komputer")));
    const QStringList entries = log.Receive();
    // Restored before the ASSERT below, which would leave the test at once and skip a later reset.
    qv::SetSystemLogSocket(QString());
    ASSERT_EQ(entries.size(), 3);
    const QString pid = QString::number(getpid());
    // The syslog priority is the facility times 8 plus the severity. User messages have facility
    // 1, so an error gives 8 + 3 = 11, a warning 8 + 4 = 12 and information 8 + 6 = 14.
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("<11>"))) << entries[0].toStdString();
    // The carriage return arrives as a backslash and the letter n, which keeps the entry on one
    // line.
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral(" Dalkom[") + pid + QStringLiteral("]: Błąd\\ndruga linia")))
        << entries[0].toStdString();
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("<12>")));
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("<14>")));
    // nobody listening
    qv::SetSystemLogSocket(Path(QStringLiteral("brak")));
    EXPECT_FALSE(ZapiszZdarzenieSystemowe(QStringLiteral("x")));
    qv::SetSystemLogSocket(QString());
}

TEST(SystemFactsTest, MachineAndSession)
{
    EXPECT_GE(IleProcesorow(), 1);
    EXPECT_LE(IleProcesorow(), 32);
    EXPECT_FALSE(SprawdzWow64());
    // The buffer starts zeroed and its last byte is not offered to gethostname, so the name is
    // terminated even if it gets cut.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(DajNazweKomputera(), QString::fromUtf8(host).trimmed());
    const QByteArray saved = qgetenv("SSH_CONNECTION");
    qputenv("SSH_CONNECTION", "10.0.0.1 5 10.0.0.2 22");
    EXPECT_TRUE(CzySesjaZdalna());
    // A null value means that the variable was not set, so it is removed again and not left behind
    // empty.
    if (saved.isNull())
        qunsetenv("SSH_CONNECTION");
    else
        qputenv("SSH_CONNECTION", saved);
}

// ---- files

TEST_F(WriteTestTest, FileDates)
{
    const QString file = Path(QStringLiteral("a.txt"));
    // A missing file has the date 0, unless the second argument asks for the current time instead.
    EXPECT_EQ(DajDatePliku(file), 0);
    FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(6, 5, 3), Qt::UTC));
    {
        ScopedClock scoped(clock);
        // The clock stands at 06:05:03 UTC and the result is local time, one hour ahead in March.
        EXPECT_EQ(DateTimeToStr(DajDatePliku(file, true)), "2026-03-09 07:05:03");
    }
    WriteFile(file, "x");
    const TDateTime summer = EncodeDateTime(2025, 7, 1, 12, 30, 15, 250);  // local, summer time
    ASSERT_TRUE(UstawDatePliku(file, summer));
    EXPECT_EQ(DateTimeToMilliseconds(DajDatePliku(file)), DateTimeToMilliseconds(summer));
    // 12:30 local summer time is 10:30 UTC, and the 250 milliseconds survive the round trip.
    EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), QDateTime(QDate(2025, 7, 1), QTime(10, 30, 15, 250), Qt::UTC));
    EXPECT_FALSE(UstawDatePliku(Path(QStringLiteral("brak")), summer));
}

// Device names are refused in capital or small letters, but just as the whole name: CON fails
// while CON.txt passes. COM0 is no device, and an empty name counts as valid.
TEST(FileNameTest, WindowsRules)
{
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"abc.txt", true}, {"COM0", true},    {"CON.txt", true}, {"ąę ł.xml", true}, {"", true},     {"CON", false},
        {"con", false},    {"CLOCK$", false}, {"LPT9", false},   {"a?b", false},     {"a|b", false}, {"a\\b", false},
        {"a/b", false},    {"C:", false},     {"\"x\"", false},  {"<", false},       {">", false},   {"*", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CzyPoprawnaNazwaPliku(QString::fromUtf8(c.name)), c.valid) << c.name;
        // Both functions have to give the same answer for each name.
        EXPECT_EQ(CzyDobraNazwaPliku(QString::fromUtf8(c.name)), c.valid) << c.name;
    }
}

// ---- launching

TEST(CommandLineTest, SplitWithoutAShell)
{
    struct Case {
        const char* text;
        QStringList args;
    };
    const Case cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\"", {""}},
        {"a\\\"b", {"a\"b"}},
        {"C:\\dir\\plik", {"C:\\dir\\plik"}},
        {"$(rm -rf x); `y` | z", {"$(rm", "-rf", "x);", "`y`", "|", "z"}},
    };
    // Quotes may open inside a word and are dropped, so x"y z"w is one argument, and an empty pair
    // yields an empty argument. A backslash escapes a quote but is kept before other characters,
    // as in a Windows path. Shell characters have no meaning here.
    for (const Case& c : cases) EXPECT_EQ(qv::SplitCommandLine(QString::fromUtf8(c.text)), c.args) << c.text;
}

class LaunchTest : public TempDirTest {};

TEST_F(LaunchTest, ExitCodeIsTheResult)
{
    QString result;
    EXPECT_TRUE(UruchomProgramICzekaj(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 3\""), result));
    EXPECT_EQ(result, "3");
    // arguments reach the program unchanged, with no shell in between
    const QString out = Path(QStringLiteral("out"));
    // With no program given, the first word of the arguments is the program. The escaped quotes
    // reach the inner script as "$@", the word sh becomes its $0, and the three remaining
    // arguments are printed, each followed by a bar.
    EXPECT_TRUE(UruchomProgramICzekaj(
        QString(),
        QStringLiteral("/bin/sh -c \"printf '%s|' \\\"$@\\\" > ") + out + QStringLiteral("\" sh \"a b\" ;c $HOME"),
        result, SW_HIDE, 10));
    EXPECT_EQ(result, "0");
    EXPECT_EQ(ReadFile(out), "a b|;c|$HOME|");
    // The shell kills itself with signal 9, which is reported the way shells do it: 128 + 9 = 137.
    EXPECT_TRUE(UruchomProgramICzekaj(QStringLiteral("sh"), QStringLiteral("-c \"kill -9 $$\""), result));
    EXPECT_EQ(result, "137");
}

TEST_F(LaunchTest, MissingProgramAndTimeOut)
{
    QString result;
    EXPECT_FALSE(UruchomProgramICzekaj(Path(QStringLiteral("brak")), QString(), result, SW_SHOWNORMAL, 5));
    EXPECT_TRUE(result.startsWith(QStringLiteral("Błąd uruchomienia:\r") + Path(QStringLiteral("brak")) + u'\r'))
        << result.toStdString();
    // The reason has to follow the program name, but its wording is left open.
    EXPECT_GT(result.size(), (QStringLiteral("Błąd uruchomienia:\r") + Path(QStringLiteral("brak")) + u'\r').size());

    const auto start = std::chrono::steady_clock::now();
    // (the child lets go of the test's output at once, so that nobody waits for it)
    EXPECT_FALSE(UruchomProgramICzekaj(QStringLiteral("sh"), QStringLiteral("-c \"exec >/dev/null 2>&1; sleep 5\""),
                                       result, SW_SHOWNORMAL, 1));
    // The bound lies between the limit of 1 second and the 5 seconds of sleep, so it fails if the
    // call waits for the child to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(result, QStringLiteral("Błąd uruchomienia:\rsh\rCzas minął (TimeOut = 1 sek.)"));
}

TEST_F(LaunchTest, TimeOutZeroDoesNotWait)
{
    // Filled beforehand so that the empty result below proves that the call cleared it.
    QString result = QStringLiteral("x");
    const QString flag = Path(QStringLiteral("flag"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(UruchomProgramICzekaj(QStringLiteral("sh"),
                                      QStringLiteral("-c \"exec >/dev/null 2>&1; sleep 1; touch ") + flag + u'"',
                                      result, SW_SHOWNORMAL, 0));
    // The child sleeps a full second before it touches the flag, so a return within 900
    // milliseconds shows that nobody waited.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(result, "");
    // Waits up to 500 times 10 milliseconds, about 5 seconds, and stops as soon as the flag
    // appears.
    for (int i = 0; i < 500 && !QFileInfo::exists(flag); ++i) usleep(10000);
    EXPECT_TRUE(QFileInfo::exists(flag));  // it did run
    EXPECT_FALSE(UruchomProgramICzekaj(Path(QStringLiteral("brak")), QString(), result, SW_SHOWNORMAL, 0));
    // A failed start is reported even without waiting, but as the bare system message, without the
    // heading and program name used above.
    EXPECT_EQ(result, SysErrorMessage(ENOENT));
}

TEST_F(LaunchTest, MessagesAreProcessedWhileWaiting)
{
    int ran = 0;
    qv::PostToMainThread([&] { ++ran; });
    QString result;
    // The test does not process the queue itself, so the posted action is left to the waiting
    // call, whose last argument asks for it.
    EXPECT_TRUE(UruchomProgramICzekaj(QStringLiteral("sh"), QStringLiteral("-c \"sleep 0.2\""), result, SW_SHOWNORMAL,
                                      -1, true));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(result, "0");
}

// Fixture that puts a recording script in place of the desktop opener, so the tests can compare
// what would have been opened.
class OpenerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // the opener records its arguments instead of opening anything
        FRecorder = Path(QStringLiteral("opener"));
        // The script appends one line per argument to a log beside itself, so several runs add up
        // in one file.
        WriteFile(FRecorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.log\"\n");
        QFile(FRecorder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qv::SetDesktopOpener(FRecorder);
    }
    // The opener is set for the whole process and the script goes away with the test's folder, so
    // it has to be reset.
    void TearDown() override { qv::SetDesktopOpener(QString()); }
    // The recorded arguments, once the opener has run for each expected line.
    QStringList Recorded(int expected)
    {
        // The opener may still be running when the call returns, so the log is polled for about 5
        // seconds. If too few lines arrive, the empty list makes the comparison fail instead of
        // hanging the test.
        for (int i = 0; i < 500; ++i) {
            const QStringList lines =
                QString::fromUtf8(ReadFile(FRecorder + QStringLiteral(".log"))).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= expected) return lines;
            usleep(10000);
        }
        return {};
    }
    QString FRecorder;
};

TEST_F(OpenerTest, AddressesGetASchemeOnlyWhenTheyLackOne)
{
    EXPECT_TRUE(OtworzAdresURL(QStringLiteral("example.com/a")));
    EXPECT_TRUE(OtworzAdresURL(QStringLiteral("HTTPS://example.com")));
    EXPECT_TRUE(OtworzAdresURL(QStringLiteral("ftp://serwer/plik")));
    // The added scheme also keeps an address with a leading dash from being read as an option.
    EXPECT_TRUE(OtworzAdresURL(QStringLiteral("-x")));
    QStringList got = Recorded(4);
    // The openers run independently and may write in any order, so the lines are sorted before
    // comparing.
    got.sort();
    EXPECT_EQ(got, QStringList({"HTTPS://example.com", "ftp://serwer/plik", "http://-x", "http://example.com/a"}));
}

TEST_F(OpenerTest, FilesAreHandedOverByFullPath)
{
    QDir::setCurrent(FDir.path());
    int code = 0;
    // The relative name is completed from the current folder, so its leading dash cannot pass for
    // an option. The mailto address below has a scheme and is handed over unchanged.
    EXPECT_TRUE(WykonajShellExecute(QStringLiteral("-raport.txt"), code));
    // As with ShellExecute on Windows, values above 32 mean success. The unsupported print action
    // below gives 31 and adds no line to the log.
    EXPECT_GT(code, 32);
    EXPECT_TRUE(OtworzPlik(QStringLiteral("mailto:a@b.pl"), SW_SHOWMAXIMIZED));
    EXPECT_FALSE(WykonajShellExecute(QStringLiteral("a.txt"), code, SW_SHOWNORMAL, QStringLiteral("print")));
    EXPECT_EQ(code, 31);
    QStringList got = Recorded(2);
    got.sort();
    EXPECT_EQ(got, QStringList({Path(QStringLiteral("-raport.txt")), "mailto:a@b.pl"}));
    // An opener that cannot be started makes both functions return false.
    qv::SetDesktopOpener(Path(QStringLiteral("brak")));
    EXPECT_FALSE(OtworzPlik(QStringLiteral("/a.txt")));
    EXPECT_FALSE(OtworzAdresURL(QStringLiteral("example.com")));
}

// ---- ending the session

class EndSessionTest : public EnvTest {};

TEST_F(EndSessionTest, ReportThenTheHandlerOnTheMainThread)
{
    InicjujSrodowisko({QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"))});
    int ended = 0;
    qv::SetEndSessionHandler([&] {
        EXPECT_TRUE(IsMainThread());
        ++ended;
    });
    // Called from another thread, which has ended before the check below. The handler must still
    // run on the main thread, so the call can just queue it.
    std::thread([] { ZakonczSesje(QString(), true); }).join();
    ZakonczSesje(QStringLiteral("bez raportu"), false);
    // Even the call made on the main thread does not run the handler directly; both wait for the
    // queue.
    EXPECT_EQ(ended, 0);
    qv::DefaultQueueDispatcher().ProcessPending();
    EXPECT_EQ(ended, 2);
    // The handler refers to a local variable of this test and must not outlive it.
    qv::SetEndSessionHandler(nullptr);
    const QString report = QString::fromUtf8(ReadFile(qv::CrashReportFile()));
    EXPECT_TRUE(report.contains(QStringLiteral("Komunikat: ZakonczSesje\r\n"))) << report.toStdString();
    // With false as the second argument the session still ends, but nothing is written to the
    // report.
    EXPECT_FALSE(report.contains(QStringLiteral("bez raportu")));
}

}  // namespace
}  // namespace qv::test
