// A started environment for the exchange tests: home and XDG folders and the
// data folder in a temporary folder, the program's constants initialised,
// the log folder in the temporary folder, and doubles of the service
// manager and of the transfer engine.
#pragma once

#include "DostepTestSupport.h"
#include "DostepTestowyObslugiFTP.h"
#include "KlientFTPService.h"
#include "MenedzerUslug.h"
#include "TestSupport.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qv::test {

// The entries of a day file's content: the text after the program's
// version, one per "-> " (an entry may hold CRs of its own).
QStringList LogEntries(const QByteArray& fileContent);

// The files of a folder, hidden ones included (a transfer's partial file
// is one), in code order.
QStringList FilesIn(const QString& folder);

// Exchanges two names at once (renameat2 RENAME_EXCHANGE), as another
// account that can write the folder would; false when it failed.
bool ZamienNazwy(const QString& a, const QString& b);

// The engine's steps of every file as they happen, for the life of a scope
// (TDostepTestowyObslugiFTP::UstawSlad); `przy` runs at each step too, on
// the engine's thread (an exchange, a kill).
class SladKrokow {
public:
    using TPrzy = std::function<void(qv::TKrokPliku, const QString&)>;
    explicit SladKrokow(TPrzy przy = nullptr);
    ~SladKrokow();
    SladKrokow(const SladKrokow&) = delete;
    SladKrokow& operator=(const SladKrokow&) = delete;

    // Each step as "name path".
    QStringList Kroki() const;
    // The steps' names, a run of one name as "name×count".
    QStringList Przebieg() const;
    // The name of a step in the texts above.
    static QString Nazwa(qv::TKrokPliku krok);

private:
    mutable std::mutex FLock;
    std::vector<std::pair<qv::TKrokPliku, QString>> FKroki;
};

// Another local account that can write the download folder: it leaves a
// file of its own there (or an older file of root's, for `uid` 0), and
// exchanges it (RENAME_EXCHANGE) for the first file whose path holds
// `wzor` as that file reaches the engine's step `krok`.
class PodmianaPliku {
public:
    PodmianaPliku(const QString& folder, qv::TKrokPliku krok, uid_t uid, gid_t gid, const QString& wzor);
    // What must follow: the file put in its place is left as it was, and
    // the part says that the server keeps its copy.
    void Sprawdz(const QStringList& wpisy) const;

private:
    QString FObcy;
    uid_t FUid;
    QString FPodmieniony;  // where the exchange took place
    SladKrokow FSlad;
};

class DalkomTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets (nullptr: removes) an environment variable until the test ends.
    void SetEnv(const char* name, const char* value);
    // The entries of a day file: the text after the version, one per "-> ".
    QStringList Entries(const QString& file);
    // The entries of today's file.
    QStringList TodaysEntries();

private:
    std::map<std::string, std::optional<std::string>> FSaved;
};

// The engine's cycles, one at a time: a configuration list to fill, the
// engine made over it at the first cycle, and a thread that runs nothing, so
// that the next cycle a cycle plans stays queued. Pauses run on the fake clock.
class EngineTest : public DalkomTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // One cycle of the configuration (of Options) on Thread.
    void Cycle(TKonfigDalkom* konf);
    // Today's log entries, the pending ones written first.
    QStringList LogNow();

    ZegarPrzerw FakeTime;
    qv::ScopedClock FakeTimeScope{FakeTime};
    qv::Wlasny<TOpcjeGlowneDalkom> Options;
    std::unique_ptr<TObslugaFTP> Engine;
    TWatekZadan Thread{tpNormal, QStringLiteral("test"), true};
};

// The service manager as a table row: what each query answers.
struct FakeServiceManager : IServiceManager {
    bool present = true;
    QString connectError;                                         // non-empty: Connect fails with it
    std::optional<QString> loadState = QStringLiteral("loaded");  // nullopt: the query fails
    std::optional<QString> activeState = QStringLiteral("active");
    std::optional<QString> unitFileState = QStringLiteral("enabled");
    QString folder;
    QString reloadError;
    int reloads = 0;
    int connects = 0;
    int disconnects = 0;
    QStringList queriedUnits;

    bool Present() override { return present; }
    bool Connect(QString& error) override;
    void Disconnect() override { ++disconnects; }
    bool LoadState(const QString& unit, QString& state, QString& error) override;
    bool ActiveState(const QString& unit, QString& state, QString& error) override;
    bool UnitFileState(const QString& unit, QString& state, QString& error) override;
    QString UnitFolder() override { return folder; }
    bool Reload(QString& error) override;

private:
    bool Answer(const QString& unit, const std::optional<QString>& value, QString& state, QString& error);
};

// Installs the double for the life of a scope.
class ScopedServiceManager {
public:
    explicit ScopedServiceManager(IServiceManager& m) { SetServiceManager(&m); }
    ~ScopedServiceManager() { SetServiceManager(nullptr); }
};

// The transfer engine's double: records the calls and writes a log line for
// each, so that its place among the service's lines shows.
struct FakeEngine : qv::ITransferEngine {
    bool startResult = true;
    // The start hands a call to the main thread and waits for it, as
    // anything that shows or reports may.
    bool startViaMainThread = false;
    std::atomic<bool> ranOnMainThread{false};
    std::mutex lock;
    QStringList calls;
    bool UruchomKomZFTP(const QString& p_PlikKonfig) override;
    void ZamknijKomZFTP() override;
};

}  // namespace qv::test
