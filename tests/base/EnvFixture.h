// A fixture whose home, XDG folders and machine registry root are folders
// of its own, so that nothing touches the real home or /etc.
#pragma once

#include "TestSupport.h"

#include <QDir>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace qv::test {

class EnvTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets (or with nullptr removes) a variable until the test ends.
    void SetEnv(const char* name, const QString* value);
    void SetEnv(const char* name, const QString& value) { SetEnv(name, &value); }

    QString Home() const { return Path(QStringLiteral("home")); }
    QString MachineRoot() const { return Path(QStringLiteral("etc")); }

private:
    std::map<std::string, std::optional<std::string>> FSaved;
};

}  // namespace qv::test
