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

namespace qv {

namespace {

constexpr char Destination[] = "org.freedesktop.systemd1";
constexpr char ManagerPath[] = "/org/freedesktop/systemd1";
constexpr char ManagerInterface[] = "org.freedesktop.systemd1.Manager";
constexpr char UnitInterface[] = "org.freedesktop.systemd1.Unit";

QString BusErrorText(const sd_bus_error& error, int r)
{
    if (sd_bus_error_is_set(&error) && error.message) return QString::fromUtf8(error.message);
    return QString::fromLocal8Bit(strerror(-r));
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

class SystemdServiceManager : public IServiceManager {
public:
    explicit SystemdServiceManager(const QString& unitFolder) : FUnitFolder(WithSlash(unitFolder)) {}
    ~SystemdServiceManager() override { Disconnect(); }

    bool Present() override { return sd_booted() > 0; }

    bool Connect(QString& error) override
    {
        Disconnect();
        const int r = sd_bus_open_system(&FBus);
        if (r < 0) {
            FBus = nullptr;
            error = QString::fromLocal8Bit(strerror(-r));
            return false;
        }
        return true;
    }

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

private:
    // LoadUnit answers for units that systemd has not loaded yet too (with
    // LoadState "not-found" for a unit that does not exist).
    bool UnitPath(const QString& unit, QByteArray& path, QString& error)
    {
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
        free(text);
        sd_bus_error_free(&e);
        return r >= 0;
    }

    QString FUnitFolder;
    sd_bus* FBus = nullptr;
};

class SupervisorServiceManager : public IServiceManager {
public:
    SupervisorServiceManager(const QString& socketPath, const QString& unitFolder)
        : FSocket(socketPath), FUnitFolder(WithSlash(unitFolder))
    {
    }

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
    if (IServiceManager* m = g_installed.load()) return *m;
    std::lock_guard g(g_lock);
    if (!g_default) {
        const char* socket = std::getenv(SupervisorSocketVariable);
        if (socket && *socket)
            g_default = MakeSupervisorServiceManager(QString::fromLocal8Bit(socket));
        else
            g_default = MakeSystemdServiceManager();
    }
    return *g_default;
}

void SetServiceManager(IServiceManager* manager)
{
    g_installed = manager;
}

}  // namespace qv
