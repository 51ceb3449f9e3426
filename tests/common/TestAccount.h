// The local account that the tests' own FTP and SSH servers log in to
// (created by scripts/setup, password in a root-only file).
#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

namespace qv::test {

struct TestAccount {
    QString user;
    QString password;
    uid_t uid = 0;
    gid_t gid = 0;
    QString home;
};

// The account, or nothing when it is not set up or its password cannot be
// read (not root): tests then skip with the reason.
std::optional<TestAccount> LocalTestAccount(QString* whyNot = nullptr);

}  // namespace qv::test

// Skips the test unless the account is there; declares `account`.
#define QV_REQUIRE_TEST_ACCOUNT(account)                                     \
    QString account##_why;                                                   \
    const auto account##_opt = ::qv::test::LocalTestAccount(&account##_why); \
    if (!account##_opt) GTEST_SKIP() << account##_why.toStdString();         \
    const ::qv::test::TestAccount& account = *account##_opt
