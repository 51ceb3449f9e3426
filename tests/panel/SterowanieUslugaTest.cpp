// The service commands over a scripted service manager: messages, log
// lines, run mode, what is installed and removed, and the single-instance
// lock handed to the service and taken back.
#include "SterowanieUsluga.h"

#include "StaleDalkom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using qv::IServiceManager;
using Outcome = IServiceManager::StartOutcome;

// The manager as a table row: the unit's state and what each command answers.
struct FakeManager : IServiceManager {
    // The defaults describe a working manager with no unit installed and commands that succeed, so
    // a test sets only what differs.
    bool present = true;
    QString connectError;
    std::optional<QString> loadState = QStringLiteral("not-found");  // nullopt: the query fails
    Outcome start = Outcome::Started;
    QString startError;
    QString stopError;     // non-empty: the stop fails
    QString enableError;   // non-empty: enabling fails
    QString disableError;  // non-empty: disabling fails
    // Start, Stop, Enable, Disable and Disconnect are recorded in order; connecting, queries and
    // Reload are not. That lets a test check that Disconnect came last.
    QStringList calls;
    int connected = 0;

    bool Present() override { return present; }
    bool Connect(QString& error) override
    {
        // An empty error text means success, here and in the stop, enable and disable commands.
        // The caller's string is overwritten in both cases.
        error = connectError;
        if (error.isEmpty()) ++connected;
        return error.isEmpty();
    }
    void Disconnect() override { calls << QStringLiteral("Disconnect"); }
    bool LoadState(const QString&, QString& state, QString& error) override
    {
        if (!loadState) {
            error = QStringLiteral("bus gone");
            return false;
        }
        state = *loadState;
        return true;
    }
    bool ActiveState(const QString&, QString& state, QString&) override
    {
        // A fixed answer that does not follow StartUnit or StopUnit; the tests judge a command by
        // its messages, log and run mode instead.
        state = QStringLiteral("inactive");
        return true;
    }
    bool UnitFileState(const QString&, QString& state, QString&) override
    {
        state = QStringLiteral("disabled");
        return true;
    }
    QString UnitFolder() override { return QStringLiteral("/nowhere/"); }
    bool Reload(QString&) override { return true; }
    Outcome StartUnit(const QString& unit, QString& error) override
    {
        calls << QStringLiteral("Start ") + unit;
        // The text is filled in whatever the outcome, even Started, so a test can show that it
        // reaches the user only when the start has failed.
        error = startError;
        return start;
    }
    bool StopUnit(const QString& unit, QString& error) override
    {
        calls << QStringLiteral("Stop ") + unit;
        error = stopError;
        return error.isEmpty();
    }
    bool EnableUnit(const QString& unit, QString& error) override
    {
        calls << QStringLiteral("Enable ") + unit;
        error = enableError;
        // A refused enabling leaves the state as the INSTALL step set it, which is the
        // half-installed case the commands have to undo.
        if (error.isEmpty()) loadState = QStringLiteral("loaded");
        return error.isEmpty();
    }
    bool DisableUnit(const QString& unit, QString& error) override
    {
        calls << QStringLiteral("Disable ") + unit;
        error = disableError;
        // Disabling does not change loadState: the unit file is still there until the UNINSTALL
        // step sets "not-found".
        return error.isEmpty();
    }
};

// The root steps: what INSTALL and UNINSTALL answer; the unit appears and
// goes with them.
struct FakeSteps : qv::IKrokiAdministratora {
    // Not owned, and needed before a successful Zainstaluj or Odinstaluj, which write through it.
    // Assigning a fresh FakeSteps sets it back to null, so the tests set it again after each such
    // reset.
    FakeManager* manager = nullptr;
    QString installError;
    QString uninstallError;
    QStringList calls;
    bool Zainstaluj(const QString& konto, QString& blad) override
    {
        // An empty account is recorded as "root", so the expected lists can name it.
        calls << QStringLiteral("INSTALL ") + (konto.isEmpty() ? QStringLiteral("root") : konto);
        blad = installError;
        if (blad.isEmpty()) manager->loadState = QStringLiteral("loaded");
        return blad.isEmpty();
    }
    bool Odinstaluj(QString& blad) override
    {
        calls << QStringLiteral("UNINSTALL");
        blad = uninstallError;
        if (blad.isEmpty()) manager->loadState = QStringLiteral("not-found");
        return blad.isEmpty();
    }
};

// Stands in for the user: it answers the account question with preset values and records messages
// instead of showing them.
struct FakeWindow : qv::IOknoUslugi {
    bool accountGiven = true;
    QString account = QStringLiteral("LocalSystem");
    QString password;
    QStringList messages;  // "I|text" or "W|text"
    int accountAsked = 0;
    bool ended = false;
    // Goes up when the wait cursor is set and down when it is released. A value of 0 after a
    // command shows that the calls were paired, on the failing paths as well.
    int cursorDepth = 0;
    void Komunikat(const QString& t, TMsgDlgType typ) override
    {
        // Only mtInformation gives "I|"; other message types give "W|".
        messages << (typ == mtInformation ? QStringLiteral("I|") : QStringLiteral("W|")) + t;
    }
    bool PodajKontoUslugi(QString& k, QString& h, const QString& produkt) override
    {
        ++accountAsked;
        EXPECT_EQ(produkt, QStringLiteral("Dalkom"));
        // The account and password are handed over even when the dialog answers false, so the
        // caller has to go by the result and not by the filled strings.
        k = account;
        h = password;
        return accountGiven;
    }
    void KursorOczekiwania(bool czekaj) override { cursorDepth += czekaj ? 1 : -1; }
    void ZakonczAplikacje() override { ended = true; }
};

// The commands work on process-wide variables such as TrybPracy and UchwytMutexu, so SetUp gives
// them known values before each test. The fakes and the log belong to the fixture, which lets a
// test examine them after the short-lived command object is gone.
class SterowanieUslugaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lockDir.isValid());
        NazwaProduktu = QStringLiteral("Dalkom");
        NazwaUslugi = QStringLiteral("DalkomService");
        NazwaKomputera = QStringLiteral("HOST");
        // Set before the lock is taken, so that the tests use their own temporary folder and do
        // not meet the lock of a program running on the same machine.
        qv::SetLockFolder(lockDir.path());
        steps.manager = &manager;
        TrybPracy = tppAplikacja;
        // The desktop application holds its lock, as the program body leaves it.
        ASSERT_FALSE(CzyProgramJuzPracuje(NazwaProduktu, UchwytMutexu));
    }
    void TearDown() override
    {
        // The lock is released while its folder is still set; only then does the folder go back to
        // the default.
        qv::CloseMutexHandle(UchwytMutexu);
        qv::SetLockFolder(QString());
        TrybPracy = tppNieustalony;
    }
    // Makes a new command object on each call, wired to the fixture's fakes. The first callback
    // collects log lines, the second counts how often the engines are told to stop.
    qv::TSterowanieUsluga Commands()
    {
        return qv::TSterowanieUsluga(
            manager, steps, window, [this](const QString& t) { log << t; }, [this] { ++enginesStopped; });
    }

    QTemporaryDir lockDir;
    FakeManager manager;
    FakeSteps steps;
    FakeWindow window;
    QStringList log;
    int enginesStopped = 0;
};

// The expected texts are compared whole, including the \r that separates the lines of a message.
const QString Disabled = QStringLiteral(
    "UWAGA!\rNie można uruchomić usługi, ponieważ jest ona zablokowana.\rJeśli masz otwarte systemowe okno podglądu "
    "usług, zamknij je\ri spróbuj jeszcze raz. Jeśli to nie pomoże - zrestartuj komputer.");
const QString LogonFailed = QStringLiteral(
    "UWAGA!\rBłąd startu usługi: nieudane logowanie\r\rSprawdź, czy podałeś prawidłową nazwę konta i hasło.\rjeśli "
    "tak, "
    "to sprawdź, czy podane konto ma prawo\rlogowania w trybie usługi\r(Panel Sterowania\\Narzędzia "
    "administracyjne\\\rZasady zabezpieczeń lokalnych\\Zasady lokalne\\\rPrzypisywanie praw użytkownika\\logowanie w "
    "trybie usługi)");

// Said before the removal's second password prompt.
const QString RemovedAfterStart = QStringLiteral(
    "Usługa zainstalowana przed chwilą nie uruchomiła się, więc zostanie teraz usunięta.\rUsunięcie wymaga znowu "
    "uprawnień administratora: system może jeszcze raz zapytać o hasło.");
// Expected when INSTALL succeeded but enabling did not; RemovedAfterStart is for a unit that was
// fully installed and then failed to start.
const QString RemovedHalfInstalled = QStringLiteral(
    "Usługa została zainstalowana tylko w części, więc zostanie teraz usunięta.\rUsunięcie wymaga znowu uprawnień "
    "administratora: system może jeszcze raz zapytać o hasło.");

// A missing unit is installed, enabled and started, while an existing one is only started. What a
// failed command undoes depends on this: an installation made by the same command is removed
// again, but a unit that was there before stays. In the refused enabling row, INSTALL sets
// "loaded", EnableUnit fails and UNINSTALL sets "not-found", so installedAfter is false.
TEST_F(SterowanieUslugaTest, StartOutcomes)
{
    const struct {
        const char* what;
        const char* loadState;  // before the command
        Outcome start;
        const char* installError;
        const char* enableError;
        QStringList log;
        QStringList messages;
        TTrybPracy mode;
        QStringList steps;  // INSTALL / UNINSTALL run
        bool installedAfter;
    } cases[] = {
        // clang-format off
        {"installs under root and starts", "not-found", Outcome::Started, "", "",
         {"Aktywowano usługę"}, {"I|Usługa została uruchomiona."}, tppUslugaDziala, {"INSTALL root"}, true},
        {"resumes a stopped service without asking for an account", "loaded", Outcome::Started, "", "",
         {"Aktywowano usługę"}, {"I|Usługa została uruchomiona."}, tppUslugaDziala, {}, true},
        {"a masked service stays installed", "masked", Outcome::Masked, "", "",
         {"Błąd startu usługi: usługa zablokowana"}, {"W|" + Disabled}, tppAplikacja, {}, true},
        {"the account it just got cannot log on: removed again", "not-found", Outcome::LogonFailed, "", "",
         {"Błąd startu usługi: nieudane logowanie"}, {"W|" + LogonFailed, "I|" + RemovedAfterStart}, tppAplikacja,
         {"INSTALL root", "UNINSTALL"}, false},
        {"a start that fails removes the service it installed", "not-found", Outcome::Failed, "", "",
         {"Błąd startu usługi: exit 1"}, {"W|UWAGA!\rBłąd startu usługi: exit 1", "I|" + RemovedAfterStart},
         tppAplikacja, {"INSTALL root", "UNINSTALL"}, false},
        {"a service that was there before is never removed", "loaded", Outcome::Failed, "", "",
         {"Błąd startu usługi: exit 1"}, {"W|UWAGA!\rBłąd startu usługi: exit 1"}, tppAplikacja, {}, true},
        {"...nor after a failed logon", "loaded", Outcome::LogonFailed, "", "",
         {"Błąd startu usługi: nieudane logowanie"}, {"W|" + LogonFailed}, tppAplikacja, {}, true},
        {"a refused password prompt installs nothing", "not-found", Outcome::Started, "odmówiono", "",
         {"Błąd instalacji usługi: odmówiono"}, {"W|UWAGA!\rBłąd instalacji usługi: odmówiono"}, tppAplikacja,
         {"INSTALL root"}, false},
        {"enabling refused: the unit file goes again, nothing half installed", "not-found", Outcome::Started, "",
         "Access denied", {"Błąd instalacji usługi: Access denied"},
         {"W|UWAGA!\rBłąd instalacji usługi: Access denied", "I|" + RemovedHalfInstalled}, tppAplikacja,
         {"INSTALL root", "UNINSTALL"}, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole table runs in one fixture, so each row needs new fakes; otherwise calls,
        // messages and counters of the row before would be compared too.
        manager = FakeManager();
        manager.loadState = QString::fromUtf8(c.loadState);
        manager.start = c.start;
        // Set for all rows, though only those with Outcome::Failed expect "exit 1" in their texts.
        // The masked and failed logon rows have messages of their own.
        manager.startError = QStringLiteral("exit 1");
        manager.enableError = QString::fromUtf8(c.enableError);
        steps = FakeSteps();
        steps.manager = &manager;
        steps.installError = QString::fromUtf8(c.installError);
        window = FakeWindow();
        log.clear();
        enginesStopped = 0;
        TrybPracy = tppAplikacja;
        // A row that installs and starts the service leaves the application without its lock, so
        // the next row takes it again. After the other rows the handle is still held, and this is
        // skipped.
        if (UchwytMutexu == BrakUchwytuMutexu) {
            ASSERT_FALSE(CzyProgramJuzPracuje(NazwaProduktu, UchwytMutexu));
        }

        Commands().opcUruchomUslugeClick();

        EXPECT_EQ(log, c.log);
        EXPECT_EQ(window.messages, c.messages);
        EXPECT_EQ(TrybPracy.load(), c.mode);
        EXPECT_EQ(steps.calls, c.steps);
        // Reads the fake's final state, so "masked" counts as installed just as "loaded" does.
        EXPECT_EQ(*manager.loadState != QStringLiteral("not-found"), c.installedAfter);
        // The account matters only for a new unit: it is asked for once when the state is
        // "not-found" and not at all for a loaded or masked unit.
        EXPECT_EQ(window.accountAsked, QString::fromUtf8(c.loadState) == QStringLiteral("not-found") ? 1 : 0);
        // The application's own engines must stop when the service takes over the work, and keep
        // running when it did not start.
        EXPECT_EQ(enginesStopped, c.mode == tppUslugaDziala ? 1 : 0);
        EXPECT_EQ(window.cursorDepth, 0);
        // The connection is closed last on the failing paths too, after any removal.
        EXPECT_TRUE(manager.calls.endsWith(QStringLiteral("Disconnect"))) << manager.calls.join(u',').toStdString();
        EXPECT_FALSE(window.ended);
        // The lock goes to the service only with a new installation, and
        // comes back when the service did not start.
        EXPECT_EQ(UchwytMutexu == BrakUchwytuMutexu, c.mode == tppUslugaDziala && !c.steps.isEmpty());
    }
}

// The dialog takes Windows-style account names, which are translated for the unit. The local
// prefixes are dropped: "HOST\jan" matches the computer name from SetUp and ".\jan" means this
// machine, so both give "jan". The two built-in service accounts share the account "dalkom".
TEST_F(SterowanieUslugaTest, TheAccountAsTheUnitGetsIt)
{
    const struct {
        const char* chosen;
        const char* unitAccount;
    } cases[] = {
        {"LocalSystem", "root"},
        {"NT AUTHORITY\\LocalService", "dalkom"},
        {"NT AUTHORITY\\NetworkService", "dalkom"},
        {"jan", "jan"},
        {"HOST\\jan", "jan"},
        {".\\jan", "jan"},
        {"DOM\\jan", "DOM\\jan"},  // another domain: INSTALL refuses it
    };
    for (const auto& c : cases) {
        manager = FakeManager();
        steps = FakeSteps();
        steps.manager = &manager;
        window = FakeWindow();
        window.account = QString::fromUtf8(c.chosen);
        // A recognisable word, so that a leak into the log lines would be found by a plain search.
        // The INSTALL step has no parameter for a password.
        window.password = QStringLiteral("tajne");
        Commands().opcUruchomUslugeClick();
        // value(0) gives an empty string when no step was run, so the comparison fails normally
        // instead of reading outside the list.
        EXPECT_EQ(steps.calls.value(0), QStringLiteral("INSTALL ") + QString::fromUtf8(c.unitAccount)) << c.chosen;
        // The password goes nowhere: systemd runs a unit without one.
        EXPECT_FALSE(log.join(u'|').contains(QStringLiteral("tajne")));
    }
}

TEST_F(SterowanieUslugaTest, CancelledAccountDialogChangesNothing)
{
    window.accountGiven = false;
    // Remembered to show that cancelling happens before the lock is handed over: the handle must
    // be the one SetUp obtained.
    const int lock = UchwytMutexu;
    Commands().opcUruchomUslugeClick();
    EXPECT_TRUE(steps.calls.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(window.messages.isEmpty());
    EXPECT_EQ(UchwytMutexu, lock);
    EXPECT_EQ(TrybPracy.load(), tppAplikacja);
}

// Covers the gap between giving the lock away and taking it back. The service is installed but
// does not start, so the application wants its lock again, finds it held by another instance and
// has to end.
TEST_F(SterowanieUslugaTest, LockTakenMeanwhileEndsTheApplication)
{
    manager.start = Outcome::Failed;
    manager.startError = QStringLiteral("exit 1");
    // Another desktop instance takes the lock while the service is tried.
    int other = BrakUchwytuMutexu;
    steps.installError.clear();
    // Takes the lock in the middle of the command, during INSTALL. The expectation inside also
    // proves the order: the lock can be had here only because the application released it before
    // the step ran.
    struct Grab : FakeSteps {
        int* other;
        bool Zainstaluj(const QString& k, QString& b) override
        {
            const bool ok = FakeSteps::Zainstaluj(k, b);
            EXPECT_FALSE(CzyProgramJuzPracuje(NazwaProduktu, *other));
            return ok;
        }
    } grab;
    grab.manager = &manager;
    grab.other = &other;
    // Built directly and not through Commands(), because grab has to replace the fixture's steps.
    // The callback that stops the engines is left out here.
    qv::TSterowanieUsluga(manager, grab, window, [this](const QString& t) { log << t; }).opcUruchomUslugeClick();
    // Message 0 reports the failed start and message 1 announces the removal, so the one about the
    // running program is at index 2.
    EXPECT_EQ(window.messages.value(2), QStringLiteral("I|Dalkom już pracuje"));
    EXPECT_TRUE(window.ended);
    qv::CloseMutexHandle(other);
}

// Rows start with the service running, and the mode changes only after full success: to
// tppUslugaZatrzymana for a stop and to tppAplikacja for a removal. A refusal, or a service that
// is not installed, leaves tppUslugaDziala.
TEST_F(SterowanieUslugaTest, StopAndUninstallOutcomes)
{
    enum Command { Stop, Uninstall };
    const struct {
        const char* what;
        Command command;
        const char* loadState;
        const char* error;    // the stop's, the disable's or UNINSTALL's
        const char* failing;  // "stop", "disable", "uninstall"
        QStringList log;
        QStringList messages;
        TTrybPracy mode;
    } cases[] = {
        // clang-format off
        {"stop", Stop, "loaded", "", "", {"Zatrzymano usługę"}, {"I|Usługa została zatrzymana."},
         tppUslugaZatrzymana},
        {"stop refused", Stop, "loaded", "Access denied", "stop", {"Błąd stopu usługi: Access denied"},
         {"W|UWAGA!\rBłąd stopu usługi: Access denied"}, tppUslugaDziala},
        {"stop with no service does nothing", Stop, "not-found", "", "", {}, {}, tppUslugaDziala},
        {"uninstall", Uninstall, "loaded", "", "", {"Usunięto usługę"}, {"I|Usługa została usunieta."}, tppAplikacja},
        {"uninstall with no service", Uninstall, "not-found", "", "", {}, {"I|Usługa nie jest zainstalowana."},
         tppUslugaDziala},
        {"disabling refused: the file stays too", Uninstall, "loaded", "Access denied", "disable",
         {"Błąd usunięcia usługi: Access denied"}, {"W|UWAGA!\rBłąd usunięcia usługi: Access denied"},
         tppUslugaDziala},
        {"UNINSTALL refused", Uninstall, "loaded", "odmówiono", "uninstall", {"Błąd usunięcia usługi: odmówiono"},
         {"W|UWAGA!\rBłąd usunięcia usługi: odmówiono"}, tppUslugaDziala},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        manager = FakeManager();
        manager.loadState = QString::fromUtf8(c.loadState);
        const QString failing = QString::fromUtf8(c.failing);
        const QString error = QString::fromUtf8(c.error);
        // The row's single error text goes to the one step named in failing, and the others
        // succeed. With an empty name no step fails.
        if (failing == QStringLiteral("stop")) manager.stopError = error;
        if (failing == QStringLiteral("disable")) manager.disableError = error;
        steps = FakeSteps();
        steps.manager = &manager;
        if (failing == QStringLiteral("uninstall")) steps.uninstallError = error;
        window = FakeWindow();
        log.clear();
        // Set again for each row, since a successful command changes it and the next row would
        // otherwise start in the wrong mode.
        TrybPracy = tppUslugaDziala;
        if (c.command == Stop)
            Commands().opcZatrzymajUslugeClick();
        else
            Commands().opcOdinstalujUslugClick();
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(window.messages, c.messages);
        EXPECT_EQ(TrybPracy.load(), c.mode);
        EXPECT_EQ(window.cursorDepth, 0);
        // Disabling comes before the removal of the unit file, so when it is refused the UNINSTALL
        // step must not run at all.
        if (failing == QStringLiteral("disable")) {
            EXPECT_TRUE(steps.calls.isEmpty());
        }
    }
}

// There are two ways to have no manager: systemd is not running, which has a fixed explanation, or
// it is there but the connection fails, and then the connection's own error is passed on.
TEST_F(SterowanieUslugaTest, NoManager)
{
    const struct {
        bool present;
        const char* connectError;
        const char* text;
    } cases[] = {
        {false, "", "Nie można otworzyć Menedżera Usług: na tym komputerze nie działa systemd"},
        {true, "Connection refused", "Nie można otworzyć Menedżera Usług: Connection refused"},
    };
    for (const auto& c : cases) {
        // Only these two fields differ between the rows, so the manager is not rebuilt; the log
        // and the messages must still be emptied, because they are compared whole.
        manager.present = c.present;
        manager.connectError = QString::fromUtf8(c.connectError);
        log.clear();
        window.messages.clear();
        Commands().opcUruchomUslugeClick();
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.text)});
        // The dialog shows the same text as the log, with the warning heading in front.
        EXPECT_EQ(window.messages, QStringList{QStringLiteral("W|UWAGA!\r") + QString::fromUtf8(c.text)});
        EXPECT_TRUE(steps.calls.isEmpty());
    }
}

// The root steps for real: the program run with its switches (through
// pkexec for an ordinary user), its failure told by its exit code and its
// last line on standard error.
TEST(KrokiPkexecTest, CommandLineAndOutcomes)
{
    qv::TKrokiPkexec kroki(QStringLiteral("/opt/dalkom/Dalkom"));
    // Fixes the answer to whether the test runs as root, so that the result does not depend on who
    // runs it. Root gets the bare command, another user the same one behind pkexec.
    kroki.SetJestRoot(false);
    EXPECT_EQ(kroki.Polecenie({QStringLiteral("-INSTALL"), QStringLiteral("-(KontoUslugi)dalkom")}),
              (QStringList{"pkexec", "/opt/dalkom/Dalkom", "-INSTALL", "-(KontoUslugi)dalkom"}));
    kroki.SetJestRoot(true);
    EXPECT_EQ(kroki.Polecenie({QStringLiteral("-UNINSTALL")}), (QStringList{"/opt/dalkom/Dalkom", "-UNINSTALL"}));

    // Codes 126 and 127 are pkexec's own, for a dismissed prompt and for missing authorisation;
    // the rest come from the program. For those the heading before the colon is dropped: "Błąd
    // instalacji usługi: nie ma konta jan" gives "nie ma konta jan". With nothing on standard
    // error, only the exit code is left to report.
    const struct {
        int code;
        const char* stderrText;
        const char* reason;
    } cases[] = {
        {126, "", "odmówiono uprawnień administratora albo przerwano pytanie o hasło"},
        {127, "Error executing command as another user: Not authorized\n",
         "nie można uzyskać uprawnień administratora (pkexec): Error executing command as another user: Not "
         "authorized"},
        {1, "Błąd instalacji usługi: nie ma konta jan\n", "nie ma konta jan"},
        {1, "Błąd usunięcia usługi: Permission denied\n", "Permission denied"},
        {3, "", "program zakończył się kodem 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::OpisWynikuPkexec(c.code, QString::fromUtf8(c.stderrText)), QString::fromUtf8(c.reason)) << c.code;

    // A stand-in program as root would run it: the switches it got, and its
    // failure.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Dalkom"));
    const QString seen = dir.filePath(QStringLiteral("argv"));
    {
        // The block closes the file before the script is run: this writes out what is still
        // buffered, and Linux can refuse to execute a file that is open for writing.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\ncase \"$1\" in -UNINSTALL) echo 'Błąd usunięcia usługi: "
                               "busy' >&2; exit 1;; esac\nexit 0\n")
                    .arg(seen)
                    .toUtf8());
        // The script is started directly by its path, so its owner needs the right to execute it.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qv::TKrokiPkexec real(program);
    // As root the command has no pkexec in front, so the script runs without a password prompt.
    real.SetJestRoot(true);
    QString blad;
    EXPECT_TRUE(real.Zainstaluj(QStringLiteral("dalkom"), blad)) << blad.toStdString();
    QFile args(seen);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The script's echo joins its arguments with spaces and adds a newline, which trimmed()
    // removes.
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("-INSTALL -(KontoUslugi)dalkom"));
    EXPECT_FALSE(real.Odinstaluj(blad));
    // The script wrote "Błąd usunięcia usługi: busy" and ended with code 1, so this checks the
    // whole path from standard error to the shortened reason.
    EXPECT_EQ(blad, QStringLiteral("busy"));
    // A path with no program behind it: the process cannot start, so there is no exit code to
    // explain and another message is expected. Only its beginning is compared.
    qv::TKrokiPkexec missing(dir.filePath(QStringLiteral("none")));
    missing.SetJestRoot(true);
    EXPECT_FALSE(missing.Zainstaluj(QString(), blad));
    EXPECT_TRUE(blad.startsWith(QStringLiteral("nie można uruchomić "))) << blad.toStdString();
}

}  // namespace
