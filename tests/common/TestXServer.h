// An X server of the test's own: Xvfb on a free display (-displayfd), no
// TCP, with an authorisation cookie of its own, stopped with the object (and
// killed with the test program, however that ends).
#pragma once

#include "TestServers.h"

#include <QProcessEnvironment>
#include <QString>

class TestXServer {
public:
    // The authority file and the server's log are written into p_Folder.
    explicit TestXServer(const QString& p_Folder);
    ~TestXServer();
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    // Empty when the server runs, else why it does not.
    QString Start();
    QString Display() const { return FDisplay; }
    QString Authority() const { return FAuth; }
    // What a Qt program needs in its environment to open its windows there.
    void Apply(QProcessEnvironment& p_Env) const;
    void Stop();
    pid_t Pid() const { return FServer.Pid(); }

private:
    QString FFolder;
    QString FAuth;
    QString FDisplay;
    qv::test::ServerProcess FServer;
};

// Qt's xcb plugin hands strndup buffers without a terminating zero: the
// strict string checks of AddressSanitizer would take that for ours.
void RelaxStringChecksForXcb(QProcessEnvironment& p_Env);
