// The systemd manager over a real D-Bus: a private dbus-daemon stands for the
// system bus, and a small stand-in of systemd's manager object answers
// LoadUnit, the unit properties and Reload, so that our sd-bus calls, their
// signatures and their errors are exercised for real.
#include "MenedzerUslug.h"
#include "TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <systemd/sd-bus.h>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv::test;

namespace {

struct UnitStates {
    const char* load;
    const char* active;
    const char* file;
};

// The unit objects, looked up by path.
const UnitStates Dalkom{"loaded", "activating", "masked"};
const UnitStates Missing{"not-found", "inactive", ""};
constexpr char DalkomPath[] = "/org/freedesktop/systemd1/unit/DalkomService_2eservice";
constexpr char MissingPath[] = "/org/freedesktop/systemd1/unit/Inna_2eservice";

std::atomic<int> g_reloads{0};

int LoadUnit(sd_bus_message* m, void*, sd_bus_error* error)
{
    const char* name = nullptr;
    if (int r = sd_bus_message_read(m, "s", &name); r < 0) return r;
    if (std::string_view(name) == "Zepsuta.service")
        return sd_bus_error_set(error, "org.freedesktop.systemd1.LoadFailed", "Unit Zepsuta.service failed to load");
    return sd_bus_reply_method_return(m, "o", std::string_view(name) == "DalkomService.service" ? DalkomPath : MissingPath);
}

int Reload(sd_bus_message* m, void*, sd_bus_error*)
{
    ++g_reloads;
    return sd_bus_reply_method_return(m, "");
}

int GetProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                sd_bus_error*)
{
    const auto* s = static_cast<const UnitStates*>(userdata);
    const std::string_view p(property);
    return sd_bus_message_append(reply, "s", p == "LoadState" ? s->load : p == "ActiveState" ? s->active : s->file);
}

const sd_bus_vtable ManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("LoadUnit", "s", "o", LoadUnit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Reload", "", "", Reload, SD_BUS_VTABLE_UNPRIVILEGED),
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
    explicit FakeSystemd(const QByteArray& address)
    {
        FThread = std::thread([this, address] {
            sd_bus* bus = nullptr;
            bool ok = sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.constData()) >= 0 &&
                      sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
                      sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/systemd1",
                                               "org.freedesktop.systemd1.Manager", ManagerVtable, nullptr) >= 0 &&
                      sd_bus_add_object_vtable(bus, nullptr, DalkomPath, "org.freedesktop.systemd1.Unit", UnitVtable,
                                               const_cast<UnitStates*>(&Dalkom)) >= 0 &&
                      sd_bus_add_object_vtable(bus, nullptr, MissingPath, "org.freedesktop.systemd1.Unit", UnitVtable,
                                               const_cast<UnitStates*>(&Missing)) >= 0 &&
                      sd_bus_request_name(bus, "org.freedesktop.systemd1", 0) >= 0;
            {
                std::lock_guard g(FLock);
                FStarted = ok;
                FReady = true;
            }
            FCond.notify_all();
            while (ok && !FStop) {
                const int r = sd_bus_process(bus, nullptr);
                if (r < 0) break;
                if (r == 0) sd_bus_wait(bus, 50000);
            }
            sd_bus_flush_close_unref(bus);
        });
        std::unique_lock g(FLock);
        FCond.wait(g, [this] { return FReady; });
    }
    ~FakeSystemd()
    {
        FStop = true;
        FThread.join();
    }
    bool Started()
    {
        std::lock_guard g(FLock);
        return FStarted;
    }

private:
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
        const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (old) FOldAddress = old;
        const QByteArray daemon = QFile::encodeName(QStandardPaths::findExecutable(u"dbus-daemon"_qs));
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
        FAddress = "unix:path=" + Path(u"bus"_qs).toLocal8Bit();
        const QByteArray addressArg = "--address=" + FAddress;
        int out[2];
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
        const bool ready = ::poll(&p, 1, 20000) == 1 && ::read(out[0], line, sizeof line) > 0;
        ::close(out[0]);
        ASSERT_TRUE(ready) << "dbus-daemon did not start";
        SetAddress(FAddress);
    }
    void TearDown() override
    {
        if (FDaemon > 0) {
            ::kill(FDaemon, SIGTERM);
            ::waitpid(FDaemon, nullptr, 0);
        }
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

TEST_F(SystemdBusTest, ReadsTheUnitStatesAndReloads)
{
    FakeSystemd systemd(FAddress);
    ASSERT_TRUE(systemd.Started());
    auto manager = qv::MakeSystemdServiceManager(Path(u"units"_qs));
    EXPECT_EQ(manager->UnitFolder(), Path(u"units/"_qs));
    QString error, state;
    ASSERT_TRUE(manager->Connect(error)) << error.toStdString();

    struct Case {
        const char* unit;
        bool (qv::IServiceManager::*query)(const QString&, QString&, QString&);
        const char* expected;
    };
    const Case cases[] = {
        {"DalkomService.service", &qv::IServiceManager::LoadState, "loaded"},
        {"DalkomService.service", &qv::IServiceManager::ActiveState, "activating"},
        {"DalkomService.service", &qv::IServiceManager::UnitFileState, "masked"},
        {"Inna.service", &qv::IServiceManager::LoadState, "not-found"},
    };
    for (const Case& c : cases) {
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

TEST_F(SystemdBusTest, ABusThatIsNotThereIsAnError)
{
    SetAddress("unix:path=" + Path(u"brak"_qs).toLocal8Bit());
    auto manager = qv::MakeSystemdServiceManager();
    QString error;
    EXPECT_FALSE(manager->Connect(error));
    EXPECT_EQ(error, QString::fromLocal8Bit(strerror(ENOENT)));
    EXPECT_FALSE(manager->Reload(error));
}

}  // namespace
