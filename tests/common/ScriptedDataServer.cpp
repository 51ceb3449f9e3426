/*
 * Plays the server side of an FTP session whose commands can open data connections. DataServer
 * wraps ServeWithData in a server script; ServeWithData merges the test's handlers with defaults
 * and runs the best match for each command, passing one ScriptedData, so that the address agreed
 * by PASV or PORT is still there for the later transfer command. ClientOf supplies the client end.
 */
#include "ScriptedDataServer.h"

void ServeWithData(ScriptedSession& s, Handlers handlers, const QByteArray& feat)
{
    // Keeps the pointer, not a copy of the text, so pass literals.
    auto reply = [](const char* text) {
        return [text](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send(text); };
    };
    const Handlers defaults = {
        {"HOST", reply("500 HOST not understood")},
        {"USER", reply("331 Password required")},
        {"PASS", reply("230 Logged in")},
        {"FEAT", [feat](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send(feat); }},
        {"TYPE", reply("200 Type set")},
        {"SYST", reply("215 UNIX Type: L8")},
        {"NOOP", reply("200 NOOP ok")},
        {"PASV", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) { s.Send(d.Pasv()); }},
        {"EPSV", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) { s.Send(d.Epsv()); }},
        {"PORT",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray& c) {
             // Just notes the port; the connection is made when a handler opens it.
             d.Announce(c);
             s.Send("200 PORT ok");
         }},
        {"EPRT",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray& c) {
             d.Announce(c);
             s.Send("200 EPRT ok");
         }},
    };
    // emplace leaves existing keys alone, so the test's handlers win. Write keys in upper case:
    // "pasv" would stand beside the default "PASV", which sorts first and wins the tie.
    for (const auto& [key, handler] : defaults) handlers.emplace(key, handler);
    ScriptedData data;
    for (;;) {
        const QByteArray command = s.ReadCommand();
        if (command.isEmpty()) return;
        // Checked ahead of the handlers, so one for QUIT is not reached.
        if (command.toUpper().startsWith("QUIT")) {
            s.Send("221 Goodbye");
            return;
        }
        const DataHandler* found = nullptr;
        // Starting at -1 lets an empty key, of length 0, serve as a catch-all. "SITE CHMOD" beats
        // "SITE" for a command that starts with both.
        qsizetype longest = -1;
        for (const auto& [key, handler] : handlers)
            if (command.toUpper().startsWith(key.toUpper()) && key.size() > longest) {
                found = &handler;
                longest = key.size();
            }
        if (found)
            (*found)(s, data, command);
        else
            s.Send("502 Command not implemented");
    }
}

std::unique_ptr<ScriptedFtpServer> DataServer(Handlers handlers, const QByteArray& feat)
{
    // Captured by copy, because the server's thread uses them after this function has returned.
    return std::make_unique<ScriptedFtpServer>([handlers, feat](ScriptedSession& s, int) {
        s.Send("220 Scripted server ready");
        ServeWithData(s, handlers, feat);
    });
}

std::unique_ptr<TIdFTP> ClientOf(const ScriptedFtpServer& server, bool passive)
{
    auto f = std::make_unique<TIdFTP>();
    f->SetHost(QStringLiteral("127.0.0.1"));
    f->SetPort(server.Port());
    f->SetUsername(QStringLiteral("user"));
    f->SetPassword(QStringLiteral("secret"));
    f->SetReadTimeout(5000);
    f->SetPassive(passive);
    f->Connect();
    return f;
}
