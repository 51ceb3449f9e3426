/*
 * Carries out the service manager's queries and commands in two ways: over the system bus to
 * systemd, or as questions to a supervisor's socket. A query to systemd first turns the unit's
 * name into an object path and then reads one property there, so it needs an earlier Connect;
 * commands open the connection themselves. Starting and stopping go on until systemd signals the
 * end of the queued job, while enabling and disabling change the unit files and then reload. The
 * supervisor variant only answers queries and reloads, and inherits the refusals for the rest.
 * ServiceManager picks the variant once and keeps it, unless a caller has installed its own
 * manager.
 */
#include "MenedzerUslug.h"

#include "SupervisorProtocol.h"

#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>
#include <time.h>

namespace qv {

const char NoControlText[] = "ten menedżer usług nie uruchamia, nie zatrzymuje i nie włącza usług";

// The base class refuses all four commands, so a manager that only answers queries need not
// override them. The unit is ignored, and the caller gets the same text for each command.
IServiceManager::StartOutcome IServiceManager::StartUnit(const QString&, QString& error)
{
    error = QString::fromUtf8(NoControlText);
    return StartOutcome::Failed;
}

bool IServiceManager::StopUnit(const QString&, QString& error)
{
    error = QString::fromUtf8(NoControlText);
    return false;
}

bool IServiceManager::EnableUnit(const QString&, QString& error)
{
    error = QString::fromUtf8(NoControlText);
    return false;
}

bool IServiceManager::DisableUnit(const QString&, QString& error)
{
    error = QString::fromUtf8(NoControlText);
    return false;
}

namespace {

constexpr char Destination[] = "org.freedesktop.systemd1";
constexpr char ManagerPath[] = "/org/freedesktop/systemd1";
constexpr char ManagerInterface[] = "org.freedesktop.systemd1.Manager";
constexpr char UnitInterface[] = "org.freedesktop.systemd1.Unit";
constexpr char ServiceInterface[] = "org.freedesktop.systemd1.Service";
// StartUnit compares the bus error's name with this to tell a masked unit from other failures,
// since the message text is no stable key.
constexpr char UnitMaskedError[] = "org.freedesktop.systemd1.UnitMasked";
// systemd's exit status of a unit whose User= does not exist (EXIT_USER).
constexpr int ExitUser = 217;
// A command may wait for the administrator's password (polkit) and a
// start or stop for the service itself (systemd's own limit is 90 s).
constexpr uint64_t CommandTimeoutUs = 300ull * 1000 * 1000;

// Lives on RunJob's stack and is filled by OnJobRemoved through a raw pointer. It needs no lock,
// because the callback runs inside RunJob's own sd_bus_process.
struct JobWait {
    QByteArray job;
    QString result;
    bool done = false;
};

int OnJobRemoved(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    auto* wait = static_cast<JobWait*>(userdata);
    uint32_t id = 0;
    const char* path = nullptr;
    const char* unit = nullptr;
    const char* result = nullptr;
    // The strings belong to the message and last no longer than the callback, so the result is
    // copied. A signal that cannot be read is passed over and the wait goes on.
    if (sd_bus_message_read(m, "uoss", &id, &path, &unit, &result) < 0) return 0;
    // The signal comes for the jobs of other units too; only the object path that the start or
    // stop call returned identifies ours.
    if (!wait->done && wait->job == path) {
        wait->result = QString::fromUtf8(result);
        wait->done = true;
    }
    // Zero lets other handlers of the same message run as well.
    return 0;
}

// Takes r as a negative errno, as sd-bus returns it. The manager's own message is preferred
// because it says more; failures without a reply, such as a lost connection, have only the errno.
QString BusErrorText(const sd_bus_error& error, int r)
{
    if (sd_bus_error_is_set(&error) && error.message) return QString::fromUtf8(error.message);
    return QString::fromLocal8Bit(strerror(-r));
}

// "/a/b" becomes "/a/b/" and "/a/b/" stays as it is, so a file name can be appended directly. An
// empty folder becomes "/".
QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// Keeps one bus connection for all calls and takes no lock around it; an sd-bus connection must
// not be used by several threads at once.
class SystemdServiceManager : public IServiceManager {
public:
    explicit SystemdServiceManager(const QString& unitFolder) : FUnitFolder(WithSlash(unitFolder)) {}
    ~SystemdServiceManager() override { Disconnect(); }

    // A negative answer is an error of the check and counts as no systemd.
    bool Present() override { return sd_booted() > 0; }
    bool CanControl() override { return true; }

    bool Connect(QString& error) override
    {
        // Drops an earlier connection first, so that connecting twice does not leak it.
        Disconnect();
        const int r = sd_bus_open_system(&FBus);
        if (r < 0) {
            FBus = nullptr;
            error = QString::fromLocal8Bit(strerror(-r));
            return false;
        }
        return true;
    }

    // The call accepts null and returns null, so this can be repeated, and FBus is then ready for
    // the "not connected" tests.
    void Disconnect() override { FBus = sd_bus_flush_close_unref(FBus); }

    bool LoadState(const QString& unit, QString& state, QString& error) override
    {
        return Property(unit, "LoadState", state, error);
    }
    bool ActiveState(const QString& unit, QString& state, QString& error) override
    {
        return Property(unit, "ActiveState", state, error);
    }
    bool UnitFileState(const QString& unit, QString& state, QString& error) override
    {
        return Property(unit, "UnitFileState", state, error);
    }

    QString UnitFolder() override { return FUnitFolder; }

    bool Reload(QString& error) override
    {
        QString connectError;
        if (!FBus && !Connect(connectError)) {
            error = connectError;
            return false;
        }
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int r = sd_bus_call_method(FBus, Destination, ManagerPath, ManagerInterface, "Reload", &e, &reply, "");
        if (r < 0) error = BusErrorText(e, r);
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        return r >= 0;
    }

    StartOutcome StartUnit(const QString& unit, QString& error) override
    {
        QString result, errorName;
        if (!RunJob("StartUnit", unit, result, errorName, error))
            return errorName == QLatin1String(UnitMaskedError) ? StartOutcome::Masked : StartOutcome::Failed;
        if (result == QLatin1String("done")) return StartOutcome::Started;
        // A job that did not end as "done" says little about the cause, so the service's own exit
        // status is fetched. If that fails, the status stays 0 and the job's result alone makes
        // the text.
        int status = 0;
        QByteArray path;
        QString ignored;
        if (UnitPath(unit, path, ignored)) {
            sd_bus_error e = SD_BUS_ERROR_NULL;
            int32_t value = 0;
            if (sd_bus_get_property_trivial(FBus, Destination, path.constData(), ServiceInterface, "ExecMainStatus", &e,
                                            'i', &value) >= 0)
                status = value;
            sd_bus_error_free(&e);
        }
        // With status 217 the outcome itself is the reason and error is left alone; with status 1
        // the caller gets Failed and a text that names the job's result and the 1.
        if (status == ExitUser) return StartOutcome::LogonFailed;
        error = JobFailure(result, status);
        return StartOutcome::Failed;
    }

    bool StopUnit(const QString& unit, QString& error) override
    {
        QString result, errorName;
        if (!RunJob("StopUnit", unit, result, errorName, error)) return false;
        if (result == QLatin1String("done")) return true;
        error = JobFailure(result, 0);
        return false;
    }

    bool EnableUnit(const QString& unit, QString& error) override { return UnitFiles(true, unit, error); }
    bool DisableUnit(const QString& unit, QString& error) override { return UnitFiles(false, unit, error); }

private:
    // A status of 0 means none is known and is left out: ("failed", 1) gives both parts,
    // ("timeout", 0) only the result.
    static QString JobFailure(const QString& result, int status)
    {
        QString text = QStringLiteral("zadanie systemd zakończone wynikiem \"%1\"").arg(result);
        if (status != 0) text += QStringLiteral(", kod wyjścia usługi %1").arg(status);
        return text;
    }

    // The bus for a command: the user may be asked for consent, and that
    // may take longer than a query.
    bool CommandBus(QString& error)
    {
        if (!FBus && !Connect(error)) return false;
        // Both settings stay on the connection, so later queries and the reload after a command
        // run under them too.
        sd_bus_set_allow_interactive_authorization(FBus, 1);
        sd_bus_set_method_call_timeout(FBus, CommandTimeoutUs);
        return true;
    }

    // Queues the job and waits until systemd reports it done: its result
    // ("done", "failed", "canceled", "timeout", ...).
    bool RunJob(const char* method, const QString& unit, QString& result, QString& errorName, QString& error)
    {
        if (!CommandBus(error)) return false;
        JobWait wait;
        sd_bus_slot* slot = nullptr;
        // The match is set up before the job is queued; a job that ends at once would otherwise
        // signal before anyone listens, and the loop would wait until the deadline.
        int r = sd_bus_match_signal(FBus, &slot, Destination, ManagerPath, ManagerInterface, "JobRemoved", OnJobRemoved,
                                    &wait);
        if (r < 0) {
            error = QString::fromLocal8Bit(strerror(-r));
            return false;
        }
        // The result of Subscribe is not checked: a second command on the same connection is
        // already subscribed, and systemd answers that with an error.
        sd_bus_error e = SD_BUS_ERROR_NULL;
        // Job signals go to subscribers only.
        sd_bus_call_method(FBus, Destination, ManagerPath, ManagerInterface, "Subscribe", &e, nullptr, "");
        // Freeing also resets e, so the next call can use it again.
        sd_bus_error_free(&e);
        sd_bus_message* reply = nullptr;
        // "replace" lets this job take the place of a conflicting one already queued for the unit.
        r = sd_bus_call_method(FBus, Destination, ManagerPath, ManagerInterface, method, &e, &reply, "ss",
                               unit.toUtf8().constData(), "replace");
        const char* job = nullptr;
        if (r >= 0) r = sd_bus_message_read(reply, "o", &job);
        if (r < 0) {
            if (sd_bus_error_is_set(&e)) errorName = QString::fromUtf8(e.name);
            error = BusErrorText(e, r);
        } else {
            // Copied here because the path points into reply, which is released just below.
            wait.job = job;
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        // Counted from the answer to the call, so time spent on the administrator's consent does
        // not shorten the wait for the job.
        const uint64_t deadline = Now() + CommandTimeoutUs;
        while (r >= 0 && !wait.done) {
            r = sd_bus_process(FBus, nullptr);
            // Something was handled; look for more before sleeping, as it may have been our
            // signal.
            if (r > 0) continue;
            if (r == 0) {
                const uint64_t now = Now();
                if (now >= deadline) {
                    error =
                        QStringLiteral("systemd nie zakończył zadania w ciągu %1 s").arg(CommandTimeoutUs / 1000000);
                    r = -ETIME;
                    break;
                }
                // Sleeps at most for the time left. The check above ensures now is below deadline,
                // so the unsigned difference cannot wrap.
                r = sd_bus_wait(FBus, deadline - now);
            }
            if (r < 0 && error.isEmpty()) error = QString::fromLocal8Bit(strerror(-r));
        }
        // Removes the match before wait goes out of scope, since the callback holds its address.
        sd_bus_slot_unref(slot);
        if (r < 0) return false;
        result = wait.result;
        return true;
    }

    // Microseconds of the monotonic clock, which changes of the system time do not move: 12 s and
    // 345678 ns give 12000345.
    static uint64_t Now()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
    }

    // EnableUnitFiles / DisableUnitFiles of the unit, then a reload.
    bool UnitFiles(bool enable, const QString& unit, QString& error)
    {
        if (!CommandBus(error)) return false;
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error e = SD_BUS_ERROR_NULL;
        const QByteArray name = unit.toUtf8();
        char* units[] = {const_cast<char*>(name.constData()), nullptr};
        // Each step runs only if those before it succeeded, so r keeps the first failure; messages
        // never created stay null, which the releases below accept.
        int r = sd_bus_message_new_method_call(FBus, &call, Destination, ManagerPath, ManagerInterface,
                                               enable ? "EnableUnitFiles" : "DisableUnitFiles");
        if (r >= 0) r = sd_bus_message_append_strv(call, units);
        // Not only for this boot; enabling replaces links that are in the way.
        if (r >= 0) r = enable ? sd_bus_message_append(call, "bb", 0, 1) : sd_bus_message_append(call, "b", 0);
        if (r >= 0) r = sd_bus_call(FBus, call, CommandTimeoutUs, &e, &reply);
        if (r < 0) error = BusErrorText(e, r);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_error_free(&e);
        // False can also mean that the unit files were changed and only the reload failed.
        return r >= 0 && Reload(error);
    }

    // LoadUnit answers for units that systemd has not loaded yet too (with
    // LoadState "not-found" for a unit that does not exist).
    bool UnitPath(const QString& unit, QByteArray& path, QString& error)
    {
        // Does not connect by itself: a state query before Connect fails with the system's text
        // for "not connected".
        if (!FBus) {
            error = QString::fromLocal8Bit(strerror(ENOTCONN));
            return false;
        }
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int r = sd_bus_call_method(FBus, Destination, ManagerPath, ManagerInterface, "LoadUnit", &e, &reply, "s",
                                   unit.toUtf8().constData());
        const char* p = nullptr;
        if (r >= 0) r = sd_bus_message_read(reply, "o", &p);
        if (r >= 0)
            path = p;
        else
            error = BusErrorText(e, r);
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        return r >= 0;
    }

    // Shared by the three state queries. The value is left untouched on failure.
    bool Property(const QString& unit, const char* name, QString& value, QString& error)
    {
        QByteArray path;
        if (!UnitPath(unit, path, error)) return false;
        sd_bus_error e = SD_BUS_ERROR_NULL;
        char* text = nullptr;
        const int r = sd_bus_get_property_string(FBus, Destination, path.constData(), UnitInterface, name, &e, &text);
        if (r >= 0)
            value = QString::fromUtf8(text);
        else
            error = BusErrorText(e, r);
        // The string was allocated for the caller by sd-bus; after a failure it is still null,
        // which free accepts.
        free(text);
        sd_bus_error_free(&e);
        return r >= 0;
    }

    QString FUnitFolder;
    sd_bus* FBus = nullptr;
};

// Holds no connection: each question goes out through its own SupervisorQuery call, so Disconnect
// has nothing to do. CanControl is not overridden and stays false.
class SupervisorServiceManager : public IServiceManager {
public:
    SupervisorServiceManager(const QString& socketPath, const QString& unitFolder)
        : FSocket(socketPath), FUnitFolder(WithSlash(unitFolder))
    {
    }

    // Answers without asking the socket; whether the supervisor replies shows only in Connect's
    // PING.
    bool Present() override { return true; }
    bool Connect(QString& error) override { return Ask(QStringLiteral("PING"), QString(), error); }
    void Disconnect() override {}

    bool LoadState(const QString& unit, QString& state, QString& error) override
    {
        return Ask(QStringLiteral("LoadState"), unit, state, error);
    }
    bool ActiveState(const QString& unit, QString& state, QString& error) override
    {
        return Ask(QStringLiteral("ActiveState"), unit, state, error);
    }
    bool UnitFileState(const QString& unit, QString& state, QString& error) override
    {
        return Ask(QStringLiteral("UnitFileState"), unit, state, error);
    }
    QString UnitFolder() override { return FUnitFolder; }
    bool Reload(QString& error) override { return Ask(QStringLiteral("Reload"), QString(), error); }

private:
    bool Ask(const QString& question, const QString& unit, QString& error)
    {
        QString answer;
        return Ask(question, unit, answer, error);
    }
    bool Ask(const QString& question, const QString& unit, QString& answer, QString& error)
    {
        return SupervisorQuery(FSocket, question, unit, answer, error);
    }

    QString FSocket;
    QString FUnitFolder;
};

// Guards the creation of g_default; g_installed is atomic and is read without it.
std::mutex g_lock;
std::atomic<IServiceManager*> g_installed{nullptr};
std::unique_ptr<IServiceManager> g_default;

}  // namespace

std::unique_ptr<IServiceManager> MakeSystemdServiceManager(const QString& unitFolder)
{
    return std::make_unique<SystemdServiceManager>(unitFolder);
}

std::unique_ptr<IServiceManager> MakeSupervisorServiceManager(const QString& socketPath, const QString& unitFolder)
{
    return std::make_unique<SupervisorServiceManager>(socketPath, unitFolder);
}

IServiceManager& ServiceManager()
{
    // An installed manager wins before the default is even created, so a test double keeps the
    // environment and the bus out of play.
    if (IServiceManager* m = g_installed.load()) return *m;
    std::lock_guard g(g_lock);
    if (!g_default) {
        const char* socket = std::getenv(SupervisorSocketVariable);
        // An empty variable counts as not set. It is read only when the default is first needed; a
        // later change has no effect.
        if (socket && *socket)
            g_default = MakeSupervisorServiceManager(QString::fromLocal8Bit(socket));
        else
            g_default = MakeSystemdServiceManager();
    }
    return *g_default;
}

// Takes no ownership. The default is not destroyed, so references to it handed out earlier stay
// valid.
void SetServiceManager(IServiceManager* manager) { g_installed = manager; }

}  // namespace qv
