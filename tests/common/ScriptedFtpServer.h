// A small FTP server on 127.0.0.1 that follows a script, for what a real
// server will not do on demand: odd greetings, 421 at any step, dropped
// connections, refused AUTH arguments, OTP challenges, odd replies.
#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct ssl_st;

// One answer of the server: a command beginning with `command` (case
// ignored; the first rule that matches wins) gets `reply` (lines separated
// by "\n", each sent with CR LF), then the action. A rule marked once is
// used up by its first match.
struct ScriptRule {
    enum Action { None, StartTls, StopTls, Close, DropWithoutReply };
    QByteArray command;
    QByteArray reply;
    Action action = None;
    bool once = false;
};

class ScriptedSession {
public:
    ScriptedSession(int socket, std::function<void(const QByteArray&)> record);
    ~ScriptedSession();

    void Send(const QByteArray& lines);  // "\n"-separated lines, CR LF added
    void SendRaw(const QByteArray& bytes);
    // The next command line; empty at the end of the connection.
    QByteArray ReadCommand();
    // Server side of the TLS handshake with the test certificate.
    bool StartTls();
    // The close_notify exchange, then plain text again (CCC).
    void StopTls();
    void Close();
    // Answers commands by the rules, then by defaults (FEAT 500, TYPE 200,
    // SYST 215, NOOP 200, QUIT 221 and close, anything else 502), until the
    // client leaves.
    void Serve(std::vector<ScriptRule> rules);

private:
    int FSocket;
    ssl_st* FSsl = nullptr;
    QByteArray FBuffer;
    bool FEnded = false;
    std::function<void(const QByteArray&)> FRecord;
};

class ScriptedFtpServer {
public:
    using Script = std::function<void(ScriptedSession& session, int connection)>;
    // Accepts `connections` connections one after the other, each run by the script.
    explicit ScriptedFtpServer(Script script, int connections = 1);
    ~ScriptedFtpServer();

    uint16_t Port() const { return FPort; }
    // Every command line received so far, in order.
    QList<QByteArray> Commands() const;
    bool Received(const QByteArray& prefix) const;
    // Waits for the script to end.
    void Join();

private:
    int FListener = -1;
    uint16_t FPort = 0;
    mutable std::mutex FLock;
    QList<QByteArray> FCommands;
    std::thread FThread;
};

// The usual answers after a plain login: greeting sent by the caller.
std::vector<ScriptRule> PlainLoginRules();
