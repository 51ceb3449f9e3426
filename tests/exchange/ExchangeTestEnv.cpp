/*
 * Gives the exchange tests a closed environment under each test's own path, and the tools to run
 * the engine in it and watch it. SetUp leads the home, registry, data, lock and log folders there;
 * TearDown flushes the log, ends the initialisations and puts the environment variables back.
 * EngineTest builds the options first and hands them to the engine at the first cycle. Step hooks
 * record what the engine does to a file and can interfere at a chosen step, while the fakes give
 * the answers a test has set and note the calls.
 */
#include "ExchangeTestEnv.h"

#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "Registry.h"
#include "StaleDalkom.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qv::test {

// The environment and registry roots come before the initialisations, which could otherwise pick
// up the user's own settings. The log folder is set only after them.
void DalkomTest::SetUp()
{
    QDir().mkpath(Path(QStringLiteral("home")));
    QDir().mkpath(Path(QStringLiteral("etc")));
    QDir().mkpath(Path(QStringLiteral("dane")));
    SetEnv("HOME", Path(QStringLiteral("home")).toUtf8().constData());
    // A set XDG variable takes precedence over the defaults under HOME, so one inherited from the
    // session would lead out of the test's folder.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        SetEnv(name, nullptr);
    qv::SetRegistryRoots(QString(), Path(QStringLiteral("etc")));
    InicjujSrodowisko(QStringList{QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"))});
    InicjujStaleDalkom();
    qv::SetLockFolder(Path(QStringLiteral("lock")));
    QDir().mkpath(Path(QStringLiteral("lock")));
    qv::SetSwitchArguments({});
    // The slash at the end is needed: tests append the file name to this value directly.
    KatalogLogow = Path(QStringLiteral("log")) + u'/';
    QDir().mkpath(KatalogLogow);
    TrybPracy = tppNieustalony;
}

void DalkomTest::TearDown()
{
    // Comes first, while the log folder and the rest of the environment still stand.
    qv::FlushExceptionLog();
    qv::CloseMutexHandle(UchwytMutexu);
    TrybPracy = tppNieustalony;
    qv::SetSwitchArguments({});
    qv::SetLockFolder(QString());
    FinalizujStaleDalkom();
    ZwolnijSrodowisko();
    SetDomyslnyMaksRozmiarLogu(DomyslnyMaksRozmiarLogu);
    SetDomyslnyCelRozmiaruLogu(DomyslnyCelRozmiaruLogu);
    qv::SetRegistryRoots(QString(), QString());
    // An empty optional marks a variable that did not exist before the test; it is removed, not
    // set to an empty string.
    for (const auto& [name, value] : FSaved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// A null value removes the variable. Only the first call for a name saves the old value; a second
// one would save the test's own.
void DalkomTest::SetEnv(const char* name, const char* value)
{
    if (!FSaved.count(name)) {
        const char* old = std::getenv(name);
        // Copied into a string, because the pointer from getenv may not survive the setenv below.
        FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Takes the text out of each log line. In "-> local, UTC, V system, 1.0 Start", with tabs for the
// commas, the fourth field is "1.0 Start", and dropping all up to its first space leaves "Start".
// Later tabs and spaces survive, but a text holding "-> " would be split in two.
QStringList LogEntries(const QByteArray& fileContent)
{
    QStringList entries;
    for (const QString& entry : QString::fromUtf8(fileContent).split(QStringLiteral("-> "), Qt::SkipEmptyParts)) {
        QString text = entry.section(u'\t', 3);
        text.chop(2);  // CR LF
        entries << text.section(u' ', 1);
    }
    return entries;
}

void EngineTest::SetUp()
{
    DalkomTest::SetUp();
    qv::RejestrujTypyKonfigDalkom();
    Options = qv::Utworz<TOpcjeGlowneDalkom>();
}

// The engine goes before the base class takes its environment apart.
void EngineTest::TearDown()
{
    TObslugaFTP::ZamknijKomZFTP();
    Engine.reset();
    DalkomTest::TearDown();
}

// The first call moves Options into the engine, so they must be filled in before it; later calls
// run on the same engine.
void EngineTest::Cycle(TKonfigDalkom* konf)
{
    if (!Engine) Engine = TDostepTestowyObslugiFTP::Utworz(std::move(Options));
    TDostepTestowyObslugiFTP::WymienPliki(*Engine, Thread, konf);
}

QStringList EngineTest::LogNow()
{
    qv::FlushExceptionLog();
    return TodaysEntries();
}

// Hidden files are listed too, so a leftover with a leading dot does not escape a test. Sorting
// makes the result independent of the folder's order.
QStringList FilesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    std::sort(files.begin(), files.end());
    return files;
}

// Swaps the two names in one step, so neither is missing for a moment. Both must exist on the same
// file system, otherwise the result is false.
bool ZamienNazwy(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
}

// The hook is global and holds `this`, so the object must outlive the engine's work and only one
// can be active at a time.
SladKrokow::SladKrokow(TPrzy przy)
{
    TDostepTestowyObslugiFTP::UstawSlad([this, przy](qv::TKrokPliku krok, const QString& sciezka) {
        {
            std::lock_guard g(FLock);
            FKroki.emplace_back(krok, sciezka);
        }
        // Called after the lock is released, so the callback may itself ask for Kroki or Przebieg
        // without a deadlock.
        if (przy) przy(krok, sciezka);
    });
}

SladKrokow::~SladKrokow() { TDostepTestowyObslugiFTP::UstawSlad(nullptr); }

QString SladKrokow::Nazwa(qv::TKrokPliku krok)
{
    switch (krok) {
    case qv::TKrokPliku::Odebrany: return QStringLiteral("odebrany");
    case qv::TKrokPliku::Utrwalony: return QStringLiteral("utrwalony");
    case qv::TKrokPliku::Nazwany: return QStringLiteral("nazwany");
    case qv::TKrokPliku::FolderUtrwalony: return QStringLiteral("folder");
    case qv::TKrokPliku::Rozliczony: return QStringLiteral("rozliczony");
    case qv::TKrokPliku::UsunietyNaSerwerze: return QStringLiteral("usunięty");
    case qv::TKrokPliku::Wyslany: return QStringLiteral("wysłany");
    case qv::TKrokPliku::NazwanyNaSerwerze: return QStringLiteral("nazwany na serwerze");
    case qv::TKrokPliku::Zarchiwizowany: return QStringLiteral("zarchiwizowany");
    }
    return QStringLiteral("?");
}

QStringList SladKrokow::Kroki() const
{
    std::lock_guard g(FLock);
    QStringList wynik;
    for (const auto& [krok, sciezka] : FKroki) wynik << Nazwa(krok) + u' ' + sciezka;
    return wynik;
}

// Folds neighbouring equal steps, whatever their paths: received, received, named gives
// "odebrany×2", "nazwany". The same step met again later starts a new run.
QStringList SladKrokow::Przebieg() const
{
    std::lock_guard g(FLock);
    QStringList wynik;
    for (size_t i = 0; i < FKroki.size();) {
        size_t j = i;
        while (j < FKroki.size() && FKroki[j].first == FKroki[i].first) ++j;
        wynik << (j - i == 1 ? Nazwa(FKroki[i].first) : QStringLiteral("%1×%2").arg(Nazwa(FKroki[i].first)).arg(j - i));
        i = j;
    }
    return wynik;
}

// At the first matching step swaps the engine's file with a foreign one; later matches are
// ignored. An empty `wzor` matches any path. The hook is live before the body writes the foreign
// file, so the object must be complete before a cycle starts. Giving the file to another user
// takes the privilege to chown.
PodmianaPliku::PodmianaPliku(const QString& folder, qv::TKrokPliku krok, uid_t uid, gid_t gid, const QString& wzor)
    : FObcy(folder + QStringLiteral("/starszy.dat")), FUid(uid),
      FSlad([this, krok, wzor](qv::TKrokPliku p_Krok, const QString& p_Sciezka) {
          if (p_Krok != krok || !p_Sciezka.contains(wzor) || !FPodmieniony.isEmpty()) return;
          FPodmieniony = p_Sciezka;
          EXPECT_TRUE(ZamienNazwy(p_Sciezka, FObcy));
      })
{
    WriteFile(FObcy, "cudzy");
    EXPECT_EQ(0, ::chown(QFile::encodeName(FObcy).constData(), uid, gid));
}

void PodmianaPliku::Sprawdz(const QStringList& wpisy) const
{
    ASSERT_FALSE(FPodmieniony.isEmpty()) << "no file reached the step";
    EXPECT_EQ("cudzy", ReadFile(FPodmieniony)) << "the file put in its place stays as it was";
    struct stat st {};
    // lstat looks at the name itself, so a link put there would not pass for its target.
    EXPECT_EQ(0, ::lstat(QFile::encodeName(FPodmieniony).constData(), &st));
    EXPECT_EQ(FUid, st.st_uid);
    const QString tekst = wpisy.join(u'\n');
    // The closing \r requires the sentence to end there, with more text following in the same
    // entry.
    EXPECT_TRUE(tekst.contains("Pod nazwą " + FPodmieniony + " nie ma już pobranego pliku: plik zostaje na serwerze\r"))
        << tekst.toStdString();
}

QStringList DalkomTest::Entries(const QString& file)
{
    qv::FlushExceptionLog();
    return LogEntries(ReadFile(file));
}

QStringList DalkomTest::TodaysEntries() { return Entries(DajPlikLoguDnia(Date())); }

bool FakeServiceManager::Connect(QString& error)
{
    ++connects;
    error = connectError;
    return connectError.isEmpty();
}

// An empty optional plays a refused query: `state` is left alone and only `error` is set. The unit
// is noted either way.
bool FakeServiceManager::Answer(const QString& unit, const std::optional<QString>& value, QString& state,
                                QString& error)
{
    queriedUnits << unit;
    if (!value) {
        error = QStringLiteral("Access denied");
        return false;
    }
    state = *value;
    return true;
}

bool FakeServiceManager::LoadState(const QString& unit, QString& state, QString& error)
{
    return Answer(unit, loadState, state, error);
}

bool FakeServiceManager::ActiveState(const QString& unit, QString& state, QString& error)
{
    return Answer(unit, activeState, state, error);
}

bool FakeServiceManager::UnitFileState(const QString& unit, QString& state, QString& error)
{
    return Answer(unit, unitFileState, state, error);
}

// As in Connect, an empty error text means success.
bool FakeServiceManager::Reload(QString& error)
{
    ++reloads;
    error = reloadError;
    return reloadError.isEmpty();
}

bool FakeEngine::UruchomKomZFTP(const QString& p_PlikKonfig)
{
    {
        std::lock_guard g(lock);
        calls << QStringLiteral("start ") + p_PlikKonfig;
    }
    // Runs with the lock released, so code on the main thread can take it meanwhile.
    if (startViaMainThread) qv::RunOnMainThread([this] { ranOnMainThread = qv::IsMainThread(); });
    DodajWpisDoLogu(QStringLiteral("silnik: start"));
    return startResult;
}

void FakeEngine::ZamknijKomZFTP()
{
    {
        std::lock_guard g(lock);
        calls << QStringLiteral("stop");
    }
    DodajWpisDoLogu(QStringLiteral("silnik: stop"));
}

}  // namespace qv::test
