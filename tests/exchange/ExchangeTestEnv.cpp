#include "ExchangeTestEnv.h"

#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "Registry.h"
#include "StaleDalkom.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>

namespace qv::test {

void DalkomTest::SetUp()
{
    QDir().mkpath(Path(QStringLiteral("home")));
    QDir().mkpath(Path(QStringLiteral("etc")));
    QDir().mkpath(Path(QStringLiteral("dane")));
    SetEnv("HOME", Path(QStringLiteral("home")).toUtf8().constData());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        SetEnv(name, nullptr);
    qv::SetRegistryRoots(QString(), Path(QStringLiteral("etc")));
    InicjujSrodowisko(QStringList{QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"))});
    InicjujStaleDalkom();
    qv::SetLockFolder(Path(QStringLiteral("lock")));
    QDir().mkpath(Path(QStringLiteral("lock")));
    qv::SetSwitchArguments({});
    KatalogLogow = Path(QStringLiteral("log")) + u'/';
    QDir().mkpath(KatalogLogow);
    TrybPracy = tppNieustalony;
}

void DalkomTest::TearDown()
{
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
    for (const auto& [name, value] : FSaved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void DalkomTest::SetEnv(const char* name, const char* value)
{
    if (!FSaved.count(name)) {
        const char* old = std::getenv(name);
        FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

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

void EngineTest::TearDown()
{
    TObslugaFTP::ZamknijKomZFTP();
    Engine.reset();
    DalkomTest::TearDown();
}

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

QStringList FilesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    std::sort(files.begin(), files.end());
    return files;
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
