// The systemd manager over a real D-Bus: a private dbus-daemon stands for the
// system bus, and a small stand-in of systemd's manager object answers
// LoadUnit, the unit properties, Reload, the jobs of StartUnit and StopUnit
// (with their JobRemoved signals) and the unit files' enabling, so that our
// sd-bus calls, their signatures and their errors are exercised for real.
#include "MenedzerUslug.h"
#include "TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qv::test;

namespace {

// Checks the systemd service manager by running it against a private dbus-daemon, on which
// FakeSystemd answers from fixed tables. The fixture starts the daemon and points
// DBUS_SYSTEM_BUS_ADDRESS at it; a test then creates FakeSystemd, which must own its bus name
// before the manager connects. Requests go through the vtables to handlers on the fake's thread,
// which look up a unit, reply and note the call in shared counters and a locked list. The tests
// compare the manager's results, error texts and these notes with what the tables imply.
struct UnitStates {
    const char* load;
    const char* active;
    const char* file;
};

// The unit objects, looked up by path.
const UnitStates Dalkom{"loaded", "activating", "masked"};
// The answer for a unit that LoadUnit does not know: a path is still returned, and only its
// LoadState tells that the unit is absent.
const UnitStates Missing{"not-found", "inactive", ""};
constexpr char DalkomPath[] = "/org/freedesktop/systemd1/unit/DalkomService_2eservice";
constexpr char MissingPath[] = "/org/freedesktop/systemd1/unit/Inna_2eservice";

// Units of the commands: their job result and their service's exit status.
struct ServiceUnit {
    const char* name;
    const char* path;
    // Sent as the last field of JobRemoved when a start ends; a stop reports "done" whatever
    // stands here.
    const char* result;  // nullptr: StartUnit answers UnitMasked
    // Read by the client as ExecMainStatus. It separates two failed starts: 217 is expected as
    // LogonFailed, 1 as plain Failed.
    int32_t status;
};
const ServiceUnit Services[] = {
    {"Dziala.service", "/org/freedesktop/systemd1/unit/Dziala_2eservice", "done", 0},
    {"BezKonta.service", "/org/freedesktop/systemd1/unit/BezKonta_2eservice", "failed", 217},
    {"Pada.service", "/org/freedesktop/systemd1/unit/Pada_2eservice", "failed", 1},
    {"Zablokowana.service", "/org/freedesktop/systemd1/unit/Zablokowana_2eservice", nullptr, 0},
};

// Gives nullptr for a name outside the table; Job turns that into NoSuchUnit, while LoadUnit goes
// on to its two fixed paths.
const ServiceUnit* FindService(std::string_view name)
{
    for (const ServiceUnit& s : Services)
        if (name == s.name) return &s;
    return nullptr;
}

// Raised on the fake's thread and read on the test's, hence atomic. It outlives a single test, so
// tests set it to 0 before they count.
std::atomic<int> g_reloads{0};
// Not reset between tests, so it is only checked for a lower bound.
std::atomic<int> g_subscribed{0};
// Guards g_calls, which the fake's thread fills while the test's thread clears and compares it.
std::mutex g_callsLock;
std::vector<std::string> g_calls;

void Record(std::string call)
{
    std::lock_guard g(g_callsLock);
    g_calls.push_back(std::move(call));
}

// Three outcomes: a bus error for Zepsuta.service, the path of a known unit, or MissingPath for
// any other name, such as Inna.service.
int LoadUnit(sd_bus_message* m, void*, sd_bus_error* error)
{
    const char* name = nullptr;
    if (int r = sd_bus_message_read(m, "s", &name); r < 0) return r;
    if (std::string_view(name) == "Zepsuta.service")
        return sd_bus_error_set(error, "org.freedesktop.systemd1.LoadFailed", "Unit Zepsuta.service failed to load");
    if (const ServiceUnit* s = FindService(name)) return sd_bus_reply_method_return(m, "o", s->path);
    return sd_bus_reply_method_return(m, "o",
                                      std::string_view(name) == "DalkomService.service" ? DalkomPath : MissingPath);
}

int Subscribe(sd_bus_message* m, void*, sd_bus_error*)
{
    ++g_subscribed;
    return sd_bus_reply_method_return(m, "");
}

// The job is queued (its path the answer), then done with the unit's result.
int Job(sd_bus_message* m, void* start, sd_bus_error* error)
{
    const char* name = nullptr;
    const char* mode = nullptr;
    if (int r = sd_bus_message_read(m, "ss", &name, &mode); r < 0) return r;
    // Recorded before the checks below, so refused calls appear in g_calls too.
    Record(std::string(start ? "StartUnit " : "StopUnit ") + name + " " + mode);
    const ServiceUnit* s = FindService(name);
    if (!s) return sd_bus_error_setf(error, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not found.", name);
    // Only a start is refused here; a stop of the same unit would go on to a job.
    if (start && !s->result)
        return sd_bus_error_setf(error, "org.freedesktop.systemd1.UnitMasked", "Unit %s is masked.", name);
    static std::atomic<uint32_t> ids{0};
    // Ids begin at 1 and go on through the whole process, so the first job is .../job/1. The path
    // in the reply and the one in the signal must agree, as the caller knows its job by them.
    const uint32_t id = ++ids;
    const std::string job = "/org/freedesktop/systemd1/job/" + std::to_string(id);
    // The reply leaves before the signals, so the caller learns its job's path before that job's
    // end arrives.
    if (int r = sd_bus_reply_method_return(m, "o", job.c_str()); r < 0) return r;
    // Another job's end first: the caller must wait for its own.
    sd_bus_emit_signal(sd_bus_message_get_bus(m), "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                       "JobRemoved", "uoss", 9999u, "/org/freedesktop/systemd1/job/9999", "Inna.service", "failed");
    return sd_bus_emit_signal(sd_bus_message_get_bus(m), "/org/freedesktop/systemd1",
                              "org.freedesktop.systemd1.Manager", "JobRemoved", "uoss", id, job.c_str(), name,
                              start ? s->result : "done");
}

// Serves both enabling and disabling; enable is non-null for EnableUnitFiles, whose request has
// one more flag and whose reply starts with one more boolean.
int UnitFiles(sd_bus_message* m, void* enable, sd_bus_error*)
{
    char** names = nullptr;
    if (int r = sd_bus_message_read_strv(m, &names); r < 0) return r;
    // sd-bus writes a D-Bus boolean into an int, so a bool here would be overrun.
    int runtime = 0, force = 0;
    int r = enable ? sd_bus_message_read(m, "bb", &runtime, &force) : sd_bus_message_read(m, "b", &runtime);
    std::string call = enable ? "EnableUnitFiles" : "DisableUnitFiles";
    for (char** n = names; n && *n; ++n) call += std::string(" ") + *n;
    call += runtime ? " runtime" : " persistent";
    if (enable) call += force ? " force" : "";
    Record(call);
    // sd_bus_message_read_strv gives the caller ownership of the array and of its strings. They
    // are freed before r is checked, so a failed read of the flags leaks nothing.
    for (char** n = names; n && *n; ++n) free(*n);
    free(names);
    if (r < 0) return r;
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0 && enable) r = sd_bus_message_append(reply, "b", 1);
    // An empty array: no changed links are reported. The reply is built by hand because its
    // signature differs between the two methods.
    if (r >= 0) r = sd_bus_message_append(reply, "a(sss)", 0);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The userdata is the ServiceUnit registered for the path, so one getter serves all the services.
int GetStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
{
    return sd_bus_message_append(reply, "i", static_cast<const ServiceUnit*>(userdata)->status);
}

int Reload(sd_bus_message* m, void*, sd_bus_error*)
{
    ++g_reloads;
    return sd_bus_reply_method_return(m, "");
}

// Picks the field by the property's name; whatever is neither LoadState nor ActiveState is
// answered with the file state, which is enough for the three properties in UnitVtable.
int GetProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                sd_bus_error*)
{
    const auto* s = static_cast<const UnitStates*>(userdata);
    const std::string_view p(property);
    return sd_bus_message_append(reply, "s", p == "LoadState" ? s->load : p == "ActiveState" ? s->active : s->file);
}

// The offset in the WITH_OFFSET entries is added to the object's userdata, which is nullptr for
// the manager. So Job and UnitFiles get a non-null pointer for offset 1 (StartUnit,
// EnableUnitFiles) and a null one for 0; it is a flag and must not be dereferenced.
const sd_bus_vtable ManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("LoadUnit", "s", "o", LoadUnit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Reload", "", "", Reload, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Subscribe", "", "", Subscribe, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_OFFSET("StartUnit", "ss", "o", Job, 1, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_OFFSET("StopUnit", "ss", "o", Job, 0, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_OFFSET("EnableUnitFiles", "asbb", "ba(sss)", UnitFiles, 1, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_OFFSET("DisableUnitFiles", "asb", "a(sss)", UnitFiles, 0, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("JobRemoved", "uoss", 0),
    SD_BUS_VTABLE_END,
};

// Sits on the same paths as the jobs' units but under the Service interface, where the exit status
// is read.
const sd_bus_vtable ServiceVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ExecMainStatus", "i", GetStatus, 0, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable UnitVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("LoadState", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("ActiveState", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("UnitFileState", "s", GetProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

// The stand-in of systemd on its own thread (an sd_bus belongs to one).
class FakeSystemd {
public:
    // Returns only when the thread has finished its setup, good or bad, so a test can connect at
    // once. Check Started() first.
    explicit FakeSystemd(const QByteArray& address)
    {
        FThread = std::thread([this, address] {
            sd_bus* bus = nullptr;
            // The chain stops at the first failure. sd_bus_set_bus_client is needed because the
            // peer is a bus daemon, which expects a greeting before other messages.
            bool ok = sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.constData()) >= 0 &&
                      sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
                      sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/systemd1",
                                               "org.freedesktop.systemd1.Manager", ManagerVtable, nullptr) >= 0 &&
                      sd_bus_add_object_vtable(bus, nullptr, DalkomPath, "org.freedesktop.systemd1.Unit", UnitVtable,
                                               const_cast<UnitStates*>(&Dalkom)) >= 0 &&
                      sd_bus_add_object_vtable(bus, nullptr, MissingPath, "org.freedesktop.systemd1.Unit", UnitVtable,
                                               const_cast<UnitStates*>(&Missing)) >= 0 &&
                      sd_bus_request_name(bus, "org.freedesktop.systemd1", 0) >= 0;
            // With ok already false nothing more is registered.
            for (const ServiceUnit& u : Services)
                ok = ok && sd_bus_add_object_vtable(bus, nullptr, u.path, "org.freedesktop.systemd1.Service",
                                                    ServiceVtable, const_cast<ServiceUnit*>(&u)) >= 0;
            {
                std::lock_guard g(FLock);
                FStarted = ok;
                // Set on failure as well, or the constructor would wait forever.
                FReady = true;
            }
            FCond.notify_all();
            while (ok && !FStop) {
                // A positive result means a message was handled and more may be queued, so the
                // loop waits only on 0.
                const int r = sd_bus_process(bus, nullptr);
                if (r < 0) break;
                // At most 50000 microseconds, so a stop request is noticed within about 50 ms even
                // on a silent bus.
                if (r == 0) sd_bus_wait(bus, 50000);
            }
            sd_bus_flush_close_unref(bus);
        });
        std::unique_lock g(FLock);
        // The predicate covers a notification sent before the wait began.
        FCond.wait(g, [this] { return FReady; });
    }
    ~FakeSystemd()
    {
        // The flag must come before the join, or the loop would not end.
        FStop = true;
        FThread.join();
    }
    bool Started()
    {
        std::lock_guard g(FLock);
        return FStarted;
    }

private:
    // Atomic because the loop reads it without FLock; FReady and FStarted are touched only under
    // the lock.
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    std::condition_variable FCond;
    bool FReady = false;
    bool FStarted = false;
    std::thread FThread;
};

// Needs no started environment: the manager logs nothing. The daemon is
// started with a plain fork while the process has one thread, which the
// thread sanitizer can follow.
class SystemdBusTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // Saved before the skip below, because TearDown also runs after a skipped SetUp and would
        // otherwise unset the machine's own value.
        const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (old) FOldAddress = old;
        const QByteArray daemon = QFile::encodeName(QStandardPaths::findExecutable(u"dbus-daemon"_qs));
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
        FAddress = "unix:path=" + Path(u"bus"_qs).toLocal8Bit();
        const QByteArray addressArg = "--address=" + FAddress;
        int out[2];
        // Close-on-exec keeps the pipe's own ends out of the daemon; the copy that dup2 makes as
        // its standard output does not carry the flag and stays open.
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        FDaemon = ::fork();
        ASSERT_GE(FDaemon, 0);
        if (FDaemon == 0) {
            ::dup2(out[1], 1);
            ::execl(daemon.constData(), daemon.constData(), "--session", "--nofork", "--print-address",
                    addressArg.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The daemon prints its address once it listens.
        pollfd p{out[0], POLLIN, 0};
        char line[512];
        // If the daemon dies early, the closed pipe wakes poll and read gives 0, so the test fails
        // at once instead of after 20 seconds. The text itself is not used, as the address is
        // already known.
        const bool ready = ::poll(&p, 1, 20000) == 1 && ::read(out[0], line, sizeof line) > 0;
        ::close(out[0]);
        ASSERT_TRUE(ready) << "dbus-daemon did not start";
        SetAddress(FAddress);
    }
    void TearDown() override
    {
        // With -1, kill would signal every process it may reach, so a SetUp that ended before the
        // fork must not get there.
        if (FDaemon > 0) {
            ::kill(FDaemon, SIGTERM);
            ::waitpid(FDaemon, nullptr, 0);
        }
        // An unset variable is restored as unset, not as an empty one.
        if (FOldAddress)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", FOldAddress->c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    static void SetAddress(const QByteArray& address) { setenv("DBUS_SYSTEM_BUS_ADDRESS", address.constData(), 1); }

    QByteArray FAddress;
    pid_t FDaemon = -1;
    std::optional<std::string> FOldAddress;
};

// Covers the path from Connect through the queries to Disconnect, including a query after the
// connection is gone.
TEST_F(SystemdBusTest, ReadsTheUnitStatesAndReloads)
{
    FakeSystemd systemd(FAddress);
    ASSERT_TRUE(systemd.Started());
    auto manager = qv::MakeSystemdServiceManager(Path(u"units"_qs));
    // The folder was given without a slash and comes back with one.
    EXPECT_EQ(manager->UnitFolder(), Path(u"units/"_qs));
    QString error, state;
    ASSERT_TRUE(manager->Connect(error)) << error.toStdString();

    struct Case {
        const char* unit;
        bool (qv::IServiceManager::*query)(const QString&, QString&, QString&);
        const char* expected;
    };
    // Dalkom's three values all differ, so a query that read the wrong property would show up.
    const Case cases[] = {
        {"DalkomService.service", &qv::IServiceManager::LoadState, "loaded"},
        {"DalkomService.service", &qv::IServiceManager::ActiveState, "activating"},
        {"DalkomService.service", &qv::IServiceManager::UnitFileState, "masked"},
        {"Inna.service", &qv::IServiceManager::LoadState, "not-found"},
    };
    for (const Case& c : cases) {
        // Cleared so that the previous answer cannot pass for this one.
        state.clear();
        EXPECT_TRUE(((*manager).*c.query)(QString::fromLatin1(c.unit), state, error)) << error.toStdString();
        EXPECT_EQ(state, QString::fromLatin1(c.expected)) << c.unit;
    }
    // The manager's own error text comes back.
    EXPECT_FALSE(manager->LoadState(u"Zepsuta.service"_qs, state, error));
    EXPECT_EQ(error, u"Unit Zepsuta.service failed to load"_qs);

    g_reloads = 0;
    EXPECT_TRUE(manager->Reload(error)) << error.toStdString();
    EXPECT_EQ(g_reloads, 1);
    manager->Disconnect();
    // A query without a connection fails instead of crashing.
    EXPECT_FALSE(manager->ActiveState(u"DalkomService.service"_qs, state, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SystemdBusTest, StartStopAndEnableWaitForSystemdsAnswer)
{
    FakeSystemd systemd(FAddress);
    ASSERT_TRUE(systemd.Started());
    {
        // The fake's thread is already running, so even the clearing takes the lock.
        std::lock_guard g(g_callsLock);
        g_calls.clear();
    }
    auto manager = qv::MakeSystemdServiceManager();
    QString error;
    ASSERT_TRUE(manager->Connect(error)) << error.toStdString();
    using Outcome = qv::IServiceManager::StartOutcome;
    // Each row follows one way through Job. For Pada.service the job ends as "failed" and the
    // status is 1, and both stand in the error text. BezKonta.service fails the same way, but 217
    // makes it LogonFailed with no text. The last two are refused before any job exists, and the
    // bus error's message comes through.
    const struct {
        const char* unit;
        Outcome outcome;
        const char* error;
    } starts[] = {
        {"Dziala.service", Outcome::Started, ""},
        {"BezKonta.service", Outcome::LogonFailed, ""},
        {"Pada.service", Outcome::Failed, "zadanie systemd zakończone wynikiem \"failed\", kod wyjścia usługi 1"},
        {"Zablokowana.service", Outcome::Masked, "Unit Zablokowana.service is masked."},
        {"Brak.service", Outcome::Failed, "Unit Brak.service not found."},
    };
    for (const auto& c : starts) {
        // Rows that expect an empty text would otherwise see the text of the row before.
        error.clear();
        EXPECT_EQ(manager->StartUnit(QString::fromLatin1(c.unit), error), c.outcome) << c.unit;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.unit;
    }
    EXPECT_GE(g_subscribed.load(), 1);
    EXPECT_TRUE(manager->StopUnit(u"Dziala.service"_qs, error)) << error.toStdString();
    EXPECT_FALSE(manager->StopUnit(u"Brak.service"_qs, error));
    EXPECT_EQ(error, u"Unit Brak.service not found."_qs);

    g_reloads = 0;
    EXPECT_TRUE(manager->EnableUnit(u"DalkomService.service"_qs, error)) << error.toStdString();
    EXPECT_TRUE(manager->DisableUnit(u"DalkomService.service"_qs, error)) << error.toStdString();
    // One reload after the enabling and one after the disabling.
    EXPECT_EQ(g_reloads, 2);
    // Declared after systemd, so it is released before the fake's thread is joined.
    std::lock_guard g(g_callsLock);
    // The exact order of the calls, refused ones included. It also fixes the arguments: jobs in
    // "replace" mode, and unit files changed persistently, with force only for enabling.
    const std::vector<std::string> expected{
        "StartUnit Dziala.service replace",
        "StartUnit BezKonta.service replace",
        "StartUnit Pada.service replace",
        "StartUnit Zablokowana.service replace",
        "StartUnit Brak.service replace",
        "StopUnit Dziala.service replace",
        "StopUnit Brak.service replace",
        "EnableUnitFiles DalkomService.service persistent force",
        "DisableUnitFiles DalkomService.service persistent",
    };
    EXPECT_EQ(g_calls, expected);
}

// Our supervisor answers queries only: the commands are refused with a reason.
TEST(ServiceManagerCommands, AManagerWithoutControlRefusesThem)
{
    // No Connect comes first: the refusal does not depend on a connection.
    auto manager = qv::MakeSupervisorServiceManager(u"/nowhere/manager"_qs);
    QString error;
    EXPECT_EQ(manager->StartUnit(u"DalkomService.service"_qs, error), qv::IServiceManager::StartOutcome::Failed);
    EXPECT_EQ(error, QString::fromUtf8(qv::NoControlText));
    for (auto command :
         {&qv::IServiceManager::StopUnit, &qv::IServiceManager::EnableUnit, &qv::IServiceManager::DisableUnit}) {
        // Makes sure that each command sets the reason itself.
        error.clear();
        EXPECT_FALSE(((*manager).*command)(u"DalkomService.service"_qs, error));
        EXPECT_EQ(error, QString::fromUtf8(qv::NoControlText));
    }
}

TEST_F(SystemdBusTest, ABusThatIsNotThereIsAnError)
{
    // Replaces the address from SetUp: that daemon still runs, but no socket exists at this path.
    // TearDown puts the old value back.
    SetAddress("unix:path=" + Path(u"brak"_qs).toLocal8Bit());
    auto manager = qv::MakeSystemdServiceManager();
    QString error;
    EXPECT_FALSE(manager->Connect(error));
    // The system's own text for ENOENT is expected, not one written by the manager.
    EXPECT_EQ(error, QString::fromLocal8Bit(strerror(ENOENT)));
    // After a failed Connect a command must report failure too.
    EXPECT_FALSE(manager->Reload(error));
}

}  // namespace
