/*
 * Gives a test its own home folder and registry root, then puts the process back as it was. SetEnv
 * notes a variable's old value or absence, and TearDown restores from those notes after stopping
 * the environment.
 */
#include "EnvFixture.h"

#include "QVFunIO.h"
#include "Registry.h"

namespace qv::test {

void EnvTest::SetUp()
{
    QDir().mkpath(Home());
    QDir().mkpath(MachineRoot());
    SetEnv("HOME", Home());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        SetEnv(name, nullptr);
    qv::SetRegistryRoots(QString(), MachineRoot());
}

void EnvTest::TearDown()
{
    ZwolnijSrodowisko();
    qv::SetRegistryRoots(QString(), QString());
    for (const auto& [name, value] : FSaved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void EnvTest::SetEnv(const char* name, const QString* value)
{
    // Only the first change is noted; a later one would save the test's own value.
    if (!FSaved.count(name)) {
        const char* old = std::getenv(name);
        FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name, value->toUtf8().constData(), 1);
    else
        unsetenv(name);
}

}  // namespace qv::test
