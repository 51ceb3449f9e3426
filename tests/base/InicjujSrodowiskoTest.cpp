// The real start-up in a child program: exit codes, the INI file beside the
// program or named by a switch, the data folder and its registry record.
#include "BlowFish.h"
#include "EnvFixture.h"
#include "SystemLogListener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <string_view>
#include <sys/stat.h>

namespace qv::test {
namespace {

// What one child run left behind. Answers are keyed by the text of the query itself, so a query
// asked twice in a run keeps only the later answer.
struct ProbeRun {
    // Stays -1 for a child that crashed or was ended by a signal, so a check against 0, 101 or 102
    // fails for it.
    int exitCode = -1;
    QMap<QString, QString> values;  // "probe:" lines
    QStringList messages;           // the program's own lines
    QStringList systemLog;          // entries sent to the system log
};

// Runs a private copy of the probe from a folder of the test's own. The start-up looks for its INI
// file beside the program and may fall back to the program's folder, so both have to be free to
// change in each test.
class StartTest : public EnvTest {
protected:
    void SetUp() override
    {
        EnvTest::SetUp();
        QDir().mkpath(ProgramFolder());
    }

    QString ProgramFolder() const { return Path(QStringLiteral("prog")); }
    // The default places under HOME hold only because Run removes the XDG variables from the
    // child's environment.
    QString UserStore() const { return Home() + QStringLiteral("/.config/TobraSoftware/Dalkom.ini"); }
    QString MachineStore() const { return MachineRoot() + QStringLiteral("/TobraSoftware/Dalkom.ini"); }
    // The ending slash matters: the program reports its folders with one, and the tests compare
    // whole strings.
    QString CommonFolder() const { return Home() + QStringLiteral("/.local/share/TobraSoftware/"); }

    // Starts the probe, sends all queries at once, closes its input and sorts the output when the
    // child has ended. Failures in here are recorded without stopping, so the caller still gets a
    // result and has to check the exit code itself.
    ProbeRun Run(const QStringList& args, const QStringList& queries = {},
                 const QString& programName = QStringLiteral("dalkom"), bool withoutFileOverride = false)
    {
        const QString program = ProgramFolder() + u'/' + programName;
        // Copied once for each name and then reused, so a later run in the same test also works
        // when the program's folder has been made read-only in between.
        if (!QFileInfo::exists(program)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(QV_ENV_PROBE), program));
            QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Home());
        // Removed before the test's own variables go in, so that a test can still set
        // XDG_DATA_HOME through FExtraEnv.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        for (auto it = FExtraEnv.begin(); it != FExtraEnv.end(); ++it) env.insert(it.key(), it.value());
        // Set after FExtraEnv, so no test can by accident lead the child back to the real machine
        // registry.
        env.insert(QStringLiteral("QV_PROBE_MACHINE"), MachineRoot());
        // Made before the child starts, because the start-up itself may already send an entry to
        // this socket.
        SystemLogListener log(Path(QStringLiteral("log")));
        env.insert(QStringLiteral("QV_PROBE_SYSLOG"), log.Path());
        if (withoutFileOverride) env.insert(QStringLiteral("QV_PROBE_NO_DAC"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        // Relative folders given in switches are resolved against this one.
        p.setWorkingDirectory(FDir.path());
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted(10000));
        // Without queries this sends a single empty line, which matches no kind of query and gets
        // no answer.
        p.write((queries.join(u'\n') + u'\n').toUtf8());
        // The probe reads until its input ends; with the channel left open it would never finish,
        // and the wait below would run out.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        ProbeRun run;
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("probe:"))) {
                // The key ends at the first equals sign and the rest is the value: "probe:W
                // IniFile=1 /a=b" gives the key "W IniFile" and the value "1 /a=b". A query must
                // therefore hold no equals sign itself.
                const QString kv = line.mid(6);
                run.values[kv.section(u'=', 0, 0)] = kv.section(u'=', 1);
            } else {
                run.messages << line;
            }
        }
        // Read after the child has ended, so that whatever it sent is already there.
        run.systemLog = log.Receive();
        const QByteArray err = p.readAllStandardError();
        // No test expects output here, so a warning from a library also fails the test.
        if (!err.isEmpty()) ADD_FAILURE() << "stderr: " << err.toStdString();
        return run;
    }

    // Extra variables for the child; they apply to each later Run of the same test.
    QMap<QString, QString> FExtraEnv;
};

// No switches, no INI file and no registry record: each value checked here is a default.
TEST_F(StartTest, PlainStartKnowsItselfAndTakesTheCommonFolder)
{
    const ProbeRun run = Run({});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join(u'|').toStdString();
    EXPECT_EQ(run.values["TrybUslugi"], "0");
    EXPECT_EQ(run.values["NazwaProduktu"], "Dalkom");
    EXPECT_EQ(run.values["NumerWersji"], "100");
    EXPECT_EQ(run.values["WersjaProgramu"], "1.00");
    EXPECT_EQ(run.values["KatalogProgramu"], ProgramFolder() + u'/');
    EXPECT_EQ(run.values["PlikIni"], ProgramFolder() + QStringLiteral("/Dalkom.ini"));
    EXPECT_EQ(run.values["KatalogDanych"], CommonFolder());
    EXPECT_EQ(run.values["Rundll32"], "0");
    // The count depends on the machine, so only its lower bound can be checked.
    EXPECT_GE(run.values["LiczbaProcesorow"].toInt(), 1);
    EXPECT_TRUE(QFileInfo(CommonFolder()).isDir());
    // the write test leaves nothing behind
    EXPECT_TRUE(QDir(CommonFolder()).isEmpty());
}

TEST_F(StartTest, XdgDataHomeMovesTheCommonFolder)
{
    // Only the base folder changes; the program still adds its own TobraSoftware folder below it.
    FExtraEnv[QStringLiteral("XDG_DATA_HOME")] = Path(QStringLiteral("data"));
    const ProbeRun run = Run({});
    EXPECT_EQ(run.values["KatalogDanych"], Path(QStringLiteral("data/TobraSoftware/")));
}

TEST_F(StartTest, ProgramNamedRundll32IsNoticed)
{
    // The odd case and the extension are deliberate: the name is recognised in capitals and with
    // .exe.
    EXPECT_EQ(Run({}, {}, QStringLiteral("RUNDLL32.exe")).values["Rundll32"], "1");
}

TEST_F(StartTest, IniBesideTheProgramAnswersMissingSwitches)
{
    // Each line tries one rule: a key in a foreign section, spaces before a key and around the
    // equals sign, a key without a value, a value of blanks only, and settings that the INI file
    // may not give.
    WriteFile(ProgramFolder() + QStringLiteral("/Dalkom.ini"),
              "; comment\n[Inna]\ndiag=1\n[Params]\n  korsak = \nService=1\nKatalogDanych=   \nIniFile=/x.ini\n"
              "ReadTimeout = 15 \nPrzesuniecieZnakow=2\n");
    const ProbeRun run = Run({QStringLiteral("-v")}, {"J korsak cs", "J KORSAK cs", "J diag", "J IniFile",
                                                      "W ReadTimeout", "W korsak", "I ReadTimeout", "W v", "S ced"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.values["TrybUslugi"], "0");                // the INI comes after service mode
    EXPECT_EQ(run.values["KatalogDanych"], CommonFolder());  // a blank value counts as none
    EXPECT_EQ(run.values["Korsak"], "1");                    // the key is there
    EXPECT_EQ(run.values["J korsak cs"], "1");
    EXPECT_EQ(run.values["J KORSAK cs"], "1");  // INI keys ignore case
    EXPECT_EQ(run.values["J diag"], "0");       // another section
    // The key stands in [Params] with a value, yet an INI file cannot name another INI file.
    EXPECT_EQ(run.values["J IniFile"], "0");
    // The spaces on both sides of 15 are gone.
    EXPECT_EQ(run.values["W ReadTimeout"], "1 15");
    EXPECT_EQ(run.values["W korsak"], "0 ");  // blank: not given
    EXPECT_EQ(run.values["I ReadTimeout"], "1 15");
    EXPECT_EQ(run.values["W v"], "1 ");     // -v: the letter with an empty value
    EXPECT_EQ(run.values["S ced"], "acb");  // shift 2 from the INI
}

TEST_F(StartTest, DefaultCipherKeyIsASettingOfTheIniOnly)
{
    // Worked out in the test's own process, so the child's answer is compared with the same cipher
    // under the built-in key.
    const QString builtIn = SzyfrujTekst("abc", ZbudujDomyslnyKlucz());
    // a switch is no way to give it: command lines are visible to all
    ProbeRun run = Run({QStringLiteral("-(KluczDomyslny)TestKey")}, {"K abc"});
    EXPECT_EQ(run.values["K abc"], builtIn);

    const QString ini = ProgramFolder() + QStringLiteral("/Dalkom.ini");
    WriteFile(ini, "[Params]\nKluczDomyslny=TestKey\n");
    // Run starts a new process each time, so the changed INI file is read afresh.
    run = Run({}, {"K abc"});
    EXPECT_EQ(run.values["K abc"], "BED444CEE5DE8234");  // abc under the key TestKey

    // The three bytes after Klucz form one UTF-8 character that code page 1250 does not have. The
    // key is refused and the answer is the text of the exception, not a cipher text.
    WriteFile(ini, "[Params]\nKluczDomyslny=Klucz\xE4\xB8\xAD\n");
    run = Run({}, {"K abc"});
    EXPECT_EQ(run.values["K abc"], QString::fromUtf8("Parametr KluczDomyslny: od 1 do 54 znaków strony kodowej 1250."));
}

// The named file replaces the one beside the program and is not merged with it: korsak is set only
// in the latter and is not found. The switch name and the section name are both written in another
// case than usual and still match.
TEST_F(StartTest, IniFileSwitchNamesTheFile)
{
    const QString ini = Path(QStringLiteral("inny.ini"));
    WriteFile(ini, "[PARAMS]\ndiag=\n");
    WriteFile(ProgramFolder() + QStringLiteral("/Dalkom.ini"), "[Params]\nkorsak=1\n");
    const ProbeRun run = Run({QStringLiteral("-(inifile)") + ini}, {"J korsak", "W IniFile"});
    EXPECT_EQ(run.values["PlikIni"], ini);
    // diag has no value in the file; the key alone turns the mode on.
    EXPECT_EQ(run.values["TrybDiagnostyczny"], "1");
    EXPECT_EQ(run.values["J korsak"], "0");
    EXPECT_EQ(run.values["W IniFile"], "1 " + ini);
}

TEST_F(StartTest, MalformedOrUnreadableIniIsNoCrash)
{
    const QString ini = ProgramFolder() + QStringLiteral("/Dalkom.ini");
    WriteFile(ini, QByteArray("\xFF\x00\x01[Params\n=x\n[Params]\nno equals sign\n\x80\x81=\xFE\n[]\n", 38));
    ProbeRun run = Run({}, {"J no equals sign", "W x"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.values["J no equals sign"], "0");

    // Mode 0 does not stop root from reading, so the run below asks the child to drop that
    // override first; otherwise the test would fail when run as root.
    chmod(QFile::encodeName(ini).constData(), 0);
    run = Run({}, {"J diag"}, QStringLiteral("dalkom"), true);
    EXPECT_EQ(run.exitCode, 0);
    // Stops the test here if there is no message, as the next line reads the first one.
    ASSERT_FALSE(run.messages.isEmpty());
    EXPECT_TRUE(run.messages[0].startsWith(QStringLiteral("Błąd odczytu pliku INI ") + ini))
        << run.messages[0].toStdString();
    EXPECT_EQ(run.values["J diag"], "0");

    // Neither reads as an empty INI file, and the FIFO does not block.
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        // One of the two calls fits whatever the step before left: the first removes a file or a
        // FIFO, the second a folder. The other one does no harm.
        QFile::remove(ini);
        QDir(ini).removeRecursively();
        if (kind == std::string_view("folder"))
            ASSERT_TRUE(QDir().mkpath(ini));
        else
            ASSERT_EQ(mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        // Opening a FIFO for reading normally blocks until a writer comes, and there is none. A
        // start that did so would hang until the time limit in Run.
        run = Run({}, {"J diag"}, QStringLiteral("dalkom"), true);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.messages.isEmpty());
        EXPECT_TRUE(run.messages[0].startsWith(QStringLiteral("Błąd odczytu pliku INI ") + ini))
            << run.messages[0].toStdString();
    }
    QDir(ini).removeRecursively();
    QFile::remove(ini);
}

TEST_F(StartTest, ServiceModeNeedsTheDataFolderSwitch)
{
    // the INI cannot give service mode, but it can give the folder
    WriteFile(ProgramFolder() + QStringLiteral("/Dalkom.ini"),
              "[Params]\nKatalogDanych=" + Path(QStringLiteral("dane")).toUtf8() + "\n");
    // The switch has no value, and below it has "yes"; its presence is what counts.
    const ProbeRun withIni = Run({QStringLiteral("-(Service)")});
    EXPECT_EQ(withIni.exitCode, 0);
    EXPECT_EQ(withIni.values["TrybUslugi"], "1");
    EXPECT_EQ(withIni.values["KatalogDanych"], Path(QStringLiteral("dane/")));

    QFile::remove(ProgramFolder() + QStringLiteral("/Dalkom.ini"));
    const ProbeRun without = Run({QStringLiteral("-(Service)yes")});
    // 102 is the code for a missing data folder in service mode, while 101 is used when no folder
    // can be written.
    EXPECT_EQ(without.exitCode, 102);
    EXPECT_TRUE(without.messages.isEmpty());  // service mode reports to the system log
    ASSERT_EQ(without.systemLog.size(), 1);
    // The syslog priority is the facility times 8 plus the severity: 1 (user) * 8 + 3 (error) =
    // 11.
    EXPECT_TRUE(without.systemLog[0].startsWith(QStringLiteral("<11>")));
    // The child's process number is not known beforehand, so it is cut out of the entry itself,
    // from between the first pair of square brackets: "dalkom[123]: Brak" gives 123. The rest of
    // the ending is then compared exactly.
    EXPECT_TRUE(without.systemLog[0].endsWith(
        ProgramFolder() + QStringLiteral("/dalkom[") + without.systemLog[0].section(u'[', 1, 1).section(u']', 0, 0) +
        QStringLiteral("]: Brak wymaganego parametru KatalogDanych dla trybu usługi.")))
        << without.systemLog[0].toStdString();
}

TEST_F(StartTest, DataFolderSwitchIsTrimmedAndMadeAbsolute)
{
    // The path is relative and has two levels, neither of which exists; the start-up makes both
    // below the working directory set by Run.
    const ProbeRun run = Run({QStringLiteral("-(KATALOGDANYCH)  sub/dane  ")});
    EXPECT_EQ(run.values["KatalogDanych"], Path(QStringLiteral("sub/dane/")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("sub/dane"))).isDir());
}

TEST_F(StartTest, RegistryRecordChoosesTheFolder)
{
    // A null pointer leaves the line out of the store, while an empty string writes the key with
    // an empty value; the two are different cases.
    struct Case {
        const char* userDate;
        const char* userFolder;
        const char* machineDate;
        const char* machineFolder;
        const char* expected;  // under the test folder; nullptr: the common folder
    };
    // In the row with "abc" the machine's record has no date at all, so the tie at 0 falls to the
    // user as it does for equal dates.
    const Case cases[] = {
        {"2405011200", "u", "2301011200", "m", "u/"},    // the user's record is newer
        {"2301011200", "u", "2405011200", "m", "m/"},    // older: the machine's
        {"2301011200", "u", "2405011200", "", nullptr},  // older and no machine folder
        {"2405011200", "u", "2405011200", "m", "u/"},    // equal: the user's
        {"2405011200", "  ", "2301011200", "m", "m/"},   // blank user folder
        {nullptr, nullptr, nullptr, nullptr, nullptr},   // no record at all
        {"abc", "u", nullptr, "m", "u/"},                // not numbers: both 0
        {"12345678901", "u", "1", "m", "m/"},            // eleven digits count as 0
    };
    for (const Case& c : cases) {
        // Each case writes only the stores it names, so a record left by the case before would
        // otherwise decide the result.
        QFile::remove(UserStore());
        QFile::remove(MachineStore());
        const auto store = [&](const QString& file, const char* date, const char* folder) {
            // The section name holds the registry path; the doubled backslash is a single one in
            // the file.
            QByteArray text = "[Software\\TobraSoftware\\Dalkom]\n";
            if (date) text += QByteArray("Data zapisu=") + date + "\n";
            // A folder name is written as a full path below the test folder, but an empty or blank
            // one goes in unchanged, since Path would turn it into a usable folder.
            if (folder)
                text += "Katalog danych=" +
                        (*folder && QByteArray(folder).trimmed().size() ? Path(QString::fromLatin1(folder)).toUtf8()
                                                                        : QByteArray(folder)) +
                        "\n";
            QDir().mkpath(QFileInfo(file).path());
            WriteFile(file, text);
        };
        // With neither a date nor a folder the file is not created, which is how the row without
        // any record differs from one with blank values.
        if (c.userDate || c.userFolder) store(UserStore(), c.userDate, c.userFolder);
        if (c.machineDate || c.machineFolder) store(MachineStore(), c.machineDate, c.machineFolder);
        const QString expected = c.expected ? Path(QString::fromLatin1(c.expected)) : CommonFolder();
        EXPECT_EQ(Run({}).values["KatalogDanych"], expected)
            << (c.userDate ? c.userDate : "-") << " / " << (c.machineDate ? c.machineDate : "-");
    }
}

TEST_F(StartTest, FolderThatCannotBeMadeIsReplacedAndRecorded)
{
    // A plain file stands where the parent folder would have to be. No folder can be made below
    // it, whatever the user's rights, so this run needs no dropped override.
    WriteFile(Path(QStringLiteral("plik")), "x");
    const QString rejected = Path(QStringLiteral("plik/dane/"));
    const ProbeRun run = Run({QStringLiteral("-(KatalogDanych)") + rejected});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.values["KatalogDanych"], CommonFolder());
    // The whole list is compared, so an additional message or another order fails as well.
    EXPECT_EQ(run.messages, QStringList({QStringLiteral("Błąd tworzenia katalogu danych: ") + rejected,
                                         QStringLiteral("Zmieniono katalog danych na katalog: ") + CommonFolder()}));
    const QString record = QString::fromUtf8(ReadFile(UserStore()));
    EXPECT_TRUE(record.contains(QStringLiteral("Katalog danych=") + CommonFolder())) << record.toStdString();
    // The newlines in the pattern tie the match to a full line, so a date of nine or eleven digits
    // does not pass. The value itself depends on the time of the run.
    EXPECT_TRUE(record.contains(QRegularExpression(QStringLiteral("\nData zapisu=\\d{10}\n")))) << record.toStdString();
    // the next start takes the recorded folder
    EXPECT_EQ(Run({}).values["KatalogDanych"], CommonFolder());
}

TEST_F(StartTest, UnwritableFolderIsReplaced)
{
    const QString locked = Path(QStringLiteral("zablokowany"));
    QDir().mkpath(locked);
    // The folder can be entered and listed but nothing can be created in it. It exists already, so
    // the refusal comes from the write test and not from making the folder.
    chmod(QFile::encodeName(locked).constData(), 0555);
    const ProbeRun run = Run({QStringLiteral("-(KatalogDanych)") + locked}, {}, QStringLiteral("dalkom"), true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.values["KatalogDanych"], CommonFolder());
    ASSERT_EQ(run.messages.size(), 2);
    EXPECT_EQ(run.messages[0],
              QStringLiteral("Brak uprawnień do zapisu i modyfikacji w katalogu danych: ") + locked + u'/');
}

// Closes each way out in turn: the folder from the switch is read-only, the common folder cannot
// be made and the program's folder is read-only too. Only then does the start-up give up.
TEST_F(StartTest, NoWritableFolderEndsWith101)
{
    const QString locked = Path(QStringLiteral("zablokowany"));
    QDir().mkpath(locked);
    WriteFile(Path(QStringLiteral("plik")), "x");
    FExtraEnv[QStringLiteral("XDG_DATA_HOME")] = Path(QStringLiteral("plik"));  // the common folder cannot be made
    Run({QStringLiteral("-(KatalogDanych)/")}, {});                             // copies the program
    chmod(QFile::encodeName(locked).constData(), 0555);
    // Has to come after the first run, since Run could not copy the program into a read-only
    // folder.
    chmod(QFile::encodeName(ProgramFolder()).constData(), 0555);
    const ProbeRun run = Run({QStringLiteral("-(KatalogDanych)") + locked}, {}, QStringLiteral("dalkom"), true);
    // Given back so that the copied program can be deleted with the test folder. The other locked
    // folder is empty and can be removed as it is.
    chmod(QFile::encodeName(ProgramFolder()).constData(), 0755);
    EXPECT_EQ(run.exitCode, 101);
    const QString program = ProgramFolder() + u'/';
    // The common folder is passed over without a message of its own; the notice of the change
    // already names the program's folder.
    EXPECT_EQ(run.messages,
              QStringList({QStringLiteral("Brak uprawnień do zapisu i modyfikacji w katalogu danych: ") + locked + u'/',
                           QStringLiteral("Zmieniono katalog danych na katalog: ") + program,
                           QStringLiteral("Brak uprawnień do zapisu i modyfikacji w katalogu danych: ") + program,
                           QStringLiteral("Jeśli posiadasz odpowiednie uprawnienia, sprawdź, czy dostęp do folderu nie "
                                          "jest blokowany przez program antywirusowy."),
                           QStringLiteral("Program zostanie zamknięty.")}));
    // The program ended inside the start-up, before the probe's first answer line.
    EXPECT_TRUE(run.values.isEmpty());
}

// Unlike the interactive start, service mode looks for no other folder: the first refusal ends it,
// with a single entry in the system log.
TEST_F(StartTest, ServiceModeWithUnwritableFolderEndsWith101)
{
    const QString locked = Path(QStringLiteral("zablokowany"));
    QDir().mkpath(locked);
    chmod(QFile::encodeName(locked).constData(), 0555);
    const ProbeRun run = Run({QStringLiteral("-(Service)"), QStringLiteral("-(KatalogDanych)") + locked}, {},
                             QStringLiteral("dalkom"), true);
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_TRUE(run.messages.isEmpty());
    ASSERT_EQ(run.systemLog.size(), 1);
    // The line break of the message arrives as a backslash and the letter n, which keeps the text
    // in one log entry.
    EXPECT_TRUE(
        run.systemLog[0].contains(QStringLiteral("]: Brak uprawnień do zapisu i modyfikacji w katalogu danych: ") +
                                  locked + QStringLiteral("/\\nJeśli posiadasz")))
        << run.systemLog[0].toStdString();
}

}  // namespace
}  // namespace qv::test
