/*
 * Looks up the local test account in the system's user database and joins it with the password
 * from a file, giving nothing and an optional reason when either part is missing.
 */
#include "TestAccount.h"

#include <QFile>
#include <pwd.h>

namespace qv::test {

std::optional<TestAccount> LocalTestAccount(QString* whyNot)
{
    const passwd* pw = ::getpwnam("dalkomtest");
    if (!pw) {
        if (whyNot) *whyNot = QStringLiteral("no account dalkomtest: run scripts/setup");
        return std::nullopt;
    }
    QFile f(QStringLiteral("/etc/dalkom-test/password"));
    if (!f.open(QIODevice::ReadOnly)) {
        if (whyNot) *whyNot = QStringLiteral("cannot read /etc/dalkom-test/password (tests with servers run as root)");
        return std::nullopt;
    }
    TestAccount a;
    a.user = QStringLiteral("dalkomtest");
    // Trimming drops the newline that ends the file, which would otherwise become part of the
    // password.
    a.password = QString::fromUtf8(f.readAll()).trimmed();
    a.uid = pw->pw_uid;
    a.gid = pw->pw_gid;
    a.home = QString::fromLocal8Bit(pw->pw_dir);
    if (a.password.isEmpty()) {
        if (whyNot) *whyNot = QStringLiteral("empty password file: run scripts/setup");
        return std::nullopt;
    }
    return a;
}

}  // namespace qv::test
