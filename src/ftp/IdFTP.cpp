/*
 * Runs the client side of an FTP session over one control connection. Connect clears the session
 * state, reads the greeting and, with automatic login, negotiates TLS, logs in and reads the
 * server's features, which later decide the commands used. Commands pass through SendCmd, which
 * writes a line, reads the reply into FSession.LastCmdResult and checks its code. Each reply
 * replaces the one before, so a value must be taken from it before the next command. Data
 * connections are agreed by the endpoint methods, which settle protection first; SiteToSite uses
 * them on two clients at once.
 */
#include "IdFTP.h"

#include "Clock.h"
#include "DalkomVersion.h"
#include "IdOTPCalculator.h"
#include "Streams.h"
#include "SysUtils.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>

namespace {

constexpr uint16_t DefaultFtpPort = 21;
// The usual port for implicit TLS, where encryption starts with the connection and no AUTH is
// sent.
constexpr uint16_t DefaultFtpsPort = 990;

bool Contains(std::initializer_list<int> list, int code)
{
    return std::find(list.begin(), list.end(), code) != list.end();
}

// The first text line of a reply; empty when it has none.
QString FirstLine(const TIdReplyFTP& reply) { return reply.Text().Count() > 0 ? reply.Text()[0] : QString(); }

// The value a reply reports on its first line ("213 1234"): the part after
// the line's first blank, or the whole line when it holds none.
QString ReplyValue(const TIdReplyFTP& reply)
{
    const QString t = Trim(FirstLine(reply));
    const qsizetype blank = t.indexOf(u' ');
    return blank < 0 ? t : Trim(t.mid(blank + 1));
}

// A blank is the only separator, so "MLST size*;modify*;" yields "MLST".
QString FirstWord(const QString& line)
{
    const QString t = TrimLeft(line);
    const qsizetype blank = t.indexOf(u' ');
    return blank < 0 ? t : t.left(blank);
}

// The FEAT line whose first word is the command (case ignored), trimmed;
// empty when there is none.
QString CapabilityLine(const TStringList& capabilities, const QString& command)
{
    for (int i = 0; i < capabilities.Count(); ++i) {
        const QString line = Trim(capabilities[i]);
        // Whole words are compared, so a line for a longer command that merely starts with the
        // same letters does not match. The first match wins.
        if (FirstWord(line).compare(command, Qt::CaseInsensitive) == 0) return line;
    }
    return QString();
}

}  // namespace

// The version is used only with a client name, and the platform only with a version, so the text
// never has a gap in the middle.
QString TIdFTPClientIdentifier::ClientText() const
{
    // Announce this program, not the library it is built on.
    if (FClientName.isEmpty()) return QStringLiteral(QV_PRODUCT_NAME " " QV_VERSION_TEXT);
    QString text = FClientName;
    if (!FClientVersion.isEmpty()) {
        text += u' ' + FClientVersion;
        if (!FPlatformDescription.isEmpty()) text += u' ' + FPlatformDescription;
    }
    return text;
}

// The 60000 ms also bound how long a reply may drag on after its first line; see
// GetInternalResponse.
TIdFTP::TIdFTP()
{
    FPort = DefaultFtpPort;
    FReadTimeout = 60000;
}

TIdFTP::~TIdFTP() = default;

// ---------------------------------------------------------------- properties

void TIdFTP::SetPassive(bool value)
{
    // After EPSV ALL the server refuses PORT and EPRT, so active mode could not work for the rest
    // of the session.
    if (!value && FSession.UsingNATFastTrack)
        throw EIdFTPException(QStringLiteral("Can not use active transfers with NAT fastracking."));
    FPassive = value;
}

// The session takes its own copy of this setting in ResetSessionState, so a change reaches the
// data connections with the next Connect. PASV and PORT can carry only IPv4 addresses, which is
// why IPv6 insists on the extended commands.
void TIdFTP::SetUseExtensionDataPort(bool value)
{
    if (!value) {
        if (FSession.UsingNATFastTrack)
            throw EIdFTPException(QStringLiteral("UseExtensionDataPort must be true for NAT fasttracking."));
        if (FIPVersion == Id_IPv6)
            throw EIdFTPException(QStringLiteral("UseExtensionDataPort must be true for IPv6 connections."));
    }
    FUseExtensionDataPort = value;
}

// Turning it on forces the two settings that fast tracking depends on. Turning it off leaves them
// as they are.
void TIdFTP::SetTryNATFastTrack(bool value)
{
    FTryNATFastTrack = value;
    if (value) {
        FPassive = true;
        FUseExtensionDataPort = true;
    }
}

void TIdFTP::SetIPVersion(TIdIPVersion value)
{
    TIdExplicitTLSClient::SetIPVersion(value);
    // Keeps the rule that SetUseExtensionDataPort enforces: IPv6 goes with the extended commands.
    if (value == Id_IPv6) FUseExtensionDataPort = true;
}

void TIdFTP::SetUseTLS(TIdUseTLS value)
{
    if (Connected())
        throw EIdTLSClientCanNotSetWhileConnected(
            QStringLiteral("This value can not be set while the client is connected."));
    // Asked for before the mode is stored, so an exception here leaves the old mode in place.
    if (value != utNoTLSSupport && FIOHandler) TLSHandler();
    TIdExplicitTLSClient::SetUseTLS(value);
    // Only the untouched default is moved, 21 to 990; a port chosen by the caller, such as 2121,
    // stays.
    if (value == utUseImplicitTLS && FPort == DefaultFtpPort) FPort = DefaultFtpsPort;
    // Settings that make sense only with TLS return to their defaults, because their own setters
    // refuse changes once TLS is off.
    if (value == utNoTLSSupport) {
        FDataPortProtection = ftpdpsClear;
        FUseCCC = false;
        FAUTHCmd = tAuto;
    }
}

void TIdFTP::SetAUTHCmd(TAuthCmd value)
{
    if (FUseTLS == utNoTLSSupport) throw EIdFTPException(QStringLiteral("Can not set AUTH without SSL."));
    if (FSession.UsingSFTP) throw EIdFTPException(QStringLiteral("Can not set AUTH while connected."));
    FAUTHCmd = value;
}

void TIdFTP::SetDataPortProtection(TIdFTPDataPortSecurity value)
{
    if (FUseTLS == utNoTLSSupport)
        throw EIdFTPException(QStringLiteral("Can not set DataPortProtection with unencrypted connections."));
    // CCC has returned the control connection to plain text, and a new PROT would no longer be
    // protected.
    if (FSession.UsingCCC) throw EIdFTPException(QStringLiteral("Can not set DataPortProtection after CCC issued."));
    FDataPortProtection = value;
}

void TIdFTP::SetUseCCC(bool value)
{
    if (FUseTLS == utNoTLSSupport) throw EIdFTPException(QStringLiteral("Can not set CCC without encyption."));
    FUseCCC = value;
}

// Does nothing while a transfer runs. When connected, the server is told first, so a refused TYPE
// throws before FTransferType changes and both sides still agree.
void TIdFTP::SetTransferType(TIdFTPTransferType value)
{
    if (value != ftASCII && value != ftBinary) throw EIdFTPException(QStringLiteral("Unsupported transfer type."));
    if (value == FTransferType || FData.Running()) return;
    if (Connected()) SendTransferType(value);
    FTransferType = value;
}

void TIdFTP::SetCompressor(TIdZLibCompressorBase* value)
{
    // Deflate cannot go on without a compressor, so the server is switched back to stream mode
    // before the pointer is dropped.
    if (!value && FCompressor && FSession.CurrentTransferMode == dmDeflate && Connected()) TransferMode(dmStream);
    FCompressor = value;
}

// Answers from the FEAT lines of this session, so it is false for every command until
// ReadServerFeatures has stored some.
bool TIdFTP::IsExtSupported(const QString& command) const
{
    return !CapabilityLine(FSession.Capabilities, command).isEmpty();
}

// What follows the command's word on its FEAT line.
QString TIdFTP::CapabilityParams(const QString& command) const
{
    return Trim(CapabilityLine(FSession.Capabilities, command).mid(command.size()));
}

// Goes through every AUTH line, since a server may list its mechanisms on separate lines or on
// one. "AUTH TLS;TLS-C" is cut after the four letters of the command and split into "TLS" and
// "TLS-C".
bool TIdFTP::SupportsTLS() const
{
    for (int i = 0; i < FSession.Capabilities.Count(); ++i) {
        const QString line = Trim(FSession.Capabilities[i]);
        if (FirstWord(line).compare(QStringLiteral("AUTH"), Qt::CaseInsensitive) != 0) continue;
        const QStringList args = line.mid(4).replace(u';', u' ').split(u' ', Qt::SkipEmptyParts);
        for (const QString& a : args)
            for (const char* name : TLS_AUTH_NAMES)
                if (a.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------- replies

void TIdFTP::WriteCommand(const QString& command)
{
    // A name that carries a line break would smuggle in a second command.
    for (const QChar c : command)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            throw EIdFTPCommandError(QStringLiteral("The FTP command contains a line break: %1")
                                         .arg(QString(command).replace(u'\r', u' ').replace(u'\n', u' ').left(200)));
    // FEncoding starts as the default encoding and becomes UTF-8 once FEAT has named UTF8, so
    // names sent before and after that may differ in bytes.
    Socket().WriteLn(command, FEncoding);
}

// An empty list accepts any code but 421, and the caller then judges the returned code. With a
// list, a code outside it raises the server's reply as an error.
int TIdFTP::SendCmd(const QString& command, std::initializer_list<int> allowed)
{
    WriteCommand(command);
    return GetResponse(allowed);
}

int TIdFTP::GetResponse(std::initializer_list<int> allowed)
{
    GetInternalResponse(FEncoding);
    const int code = FSession.LastCmdResult.GetNumericCode();
    CheckResponse(code, allowed);
    return code;
}

// Reads one whole reply without judging its code, so that a caller can choose the encoding or
// ignore the code. A failed read leaves the previous reply in LastCmdResult.
void TIdFTP::GetInternalResponse(TIdTextEncoding encoding)
{
    TIdIOHandlerSocket& socket = Socket();
    TStringList lines;
    // A server that drips one line per read time-out must not hold us for days.
    bool first = true;
    uint64_t firstAt = 0;
    auto readLine = [&] {
        QString line = socket.ReadLn(encoding);
        const uint64_t now = qv::Clock().TickMs();
        if (first) {
            first = false;
            // The limit counts from the first line, so a long wait before the answer begins is not
            // charged here. With 60000 ms, a first line at 10 s and another at 71 s exceed it. A
            // time-out of 0 switches the limit off.
            firstAt = now;
        } else if (FReadTimeout > 0 && now - firstAt > uint64_t(FReadTimeout)) {
            throw EIdFTPReplyTimeout(QStringLiteral("The server's reply did not end within %1 ms.").arg(FReadTimeout));
        }
        return line;
    };
    try {
        lines = qv::ReadReplyLines(readLine);
    } catch (const EIdReadLnMaxLineLengthExceeded&) {
        // The rest of the reply is unread: the connection cannot go on.
        Disconnect(false);
        throw;
    } catch (const EIdFTPReplyTooLarge&) {
        Disconnect(false);
        throw;
    } catch (const EIdFTPReplyTimeout&) {
        Disconnect(false);
        throw;
    }
    FSession.LastCmdResult.SetFormattedReply(lines);
}

void TIdFTP::CheckResponse(int code, std::initializer_list<int> allowed)
{
    // 421 announces that the server is closing the connection. It is an error even when the caller
    // accepts any code, unless 421 is listed by name, and our side is closed before the error is
    // raised.
    if (code == 421) {
        if (allowed.size() > 0 && Contains(allowed, 421)) return;
        Disconnect(false);
        FSession.LastCmdResult.RaiseReplyError();
    }
    if (allowed.size() > 0 && !Contains(allowed, code)) FSession.LastCmdResult.RaiseReplyError();
}

void TIdFTP::Report(const QString& status)
{
    if (FOnStatus) FOnStatus(*this, status);
}

void TIdFTP::FireBanner(const TIdFTPBannerEvent& event, const TIdReplyFTP& reply)
{
    if (event) event(*this, reply.GetFormattedReply().GetText());
}

// ---------------------------------------------------------------- connecting

void TIdFTP::ResetSessionState()
{
    // All of it in one go: a new piece of session state cannot be forgotten.
    FSession = TIdFTPSessionState(FUseExtensionDataPort);
    FData.ForgetAborts();  // a new session starts without an abort
}

// The real host and port are swapped for the proxy's only while the socket connects. They are put
// back on success and on failure, because Target() and HOST need the real ones. A transparent
// proxy gets no swap.
void TIdFTP::Connect()
{
    ResetSessionState();
    const QString host = FHost;
    const uint16_t port = FPort;
    const TIdFtpProxyType proxy = FProxySettings.GetProxyType();
    if (proxy != fpcmNone && proxy != fpcmTransparent && !FProxySettings.GetHost().isEmpty()) {
        FHost = FProxySettings.GetHost();
        FPort = FProxySettings.GetPort();
    }
    FEncoding = FDefStringEncoding;
    bool greetingAccepted = false;
    try {
        try {
            TIdExplicitTLSClient::Connect();
        } catch (...) {
            FHost = host;
            FPort = port;
            throw;
        }
        FHost = host;
        FPort = port;
        // With implicit TLS the connection is encrypted before the greeting is read.
        if (FUseTLS == utUseImplicitTLS) FSession.UsingSFTP = true;

        ReadGreeting();
        greetingAccepted = true;
        if (FUseHOST && !SendHost()) {
            // The server hung up on HOST: once more without it.
            Disconnect(false);
            // Switched off just for the nested call, which therefore cannot come here again: there
            // is one retry at most. The setting is restored on either outcome.
            FUseHOST = false;
            try {
                Connect();
            } catch (...) {
                FUseHOST = true;
                throw;
            }
            FUseHOST = true;
            // The nested call has done the login and all that follows, so nothing may be repeated
            // here.
            return;
        }
        FireBanner(FOnBannerBeforeLogin, FSession.Greeting);
        if (FAutoLogin) {
            Login();
            if (FOnAfterClientLogin) FOnAfterClientLogin(*this);
            // Must follow Login, which reads the feature list that StartNATFastTrack checks for
            // EPSV.
            if (FTryNATFastTrack) StartNATFastTrack();
            SendSystemDesc();
            // The zone is read at once from the reply, before the next command replaces it.
            if (IsSiteZoneSupported() && SendCmd(QStringLiteral("SITE ZONE")) == 210) ReadSiteZone();
            SendTransferType(FTransferType);
            Report(QStringLiteral("Connection established"));
        } else {
            // Without automatic login the connection is left ready for a later Login call.
            SendSystemDesc();
            if (FAutoIssueFEAT) ReadServerFeatures();
        }
    } catch (...) {
        // The argument tells whether the server had got as far as a valid greeting before the
        // failure.
        Disconnect(greetingAccepted);
        throw;
    }
}

void TIdFTP::ReadGreeting()
{
    // A 1xx code, such as 120 for a server that will be ready later, is followed by the real
    // greeting on the same connection. Anything else must be 220 straight away.
    const int code = GetResponse();
    if (code / 100 == 1) {
        FireBanner(FOnBannerWarning, FSession.LastCmdResult);
        GetResponse({220});
    } else {
        CheckResponse(code, {220});
    }
    // Kept apart from LastCmdResult because the login composes XAUT from it and
    // IsSiteZoneSupported compares its first line.
    FSession.Greeting = FSession.LastCmdResult;
    FSession.ServerDesc = FirstLine(FSession.Greeting);
}

// Answers whether the connection is still usable, not whether the server accepted the name. A
// refusal such as 500 on a living connection gives true and the login goes on; false makes Connect
// start again without HOST.
bool TIdFTP::SendHost()
{
    QString name = FServerHOST.isEmpty() ? FHost : FServerHOST;
    // An IPv6 literal is put in brackets, so "::1" is sent as "[::1]".
    if (name.contains(u':') && !name.startsWith(u'[')) name = u'[' + name + u']';
    try {
        if (SendCmd(QStringLiteral("HOST ") + name) == 220) return true;
        return !Socket().CheckForDisconnect();
    } catch (const EIdConnClosedGracefully&) {
        return false;
    } catch (const EIdSocketError& e) {
        // Only errors that mean a lost connection count as hanging up; others go to the caller.
        if (!qv::IsConnectionLostError(e.LastError())) throw;
        return false;
    }
}

void TIdFTP::DisconnectNotifyPeer()
{
    Socket().WriteLn(QStringLiteral("QUIT"), FEncoding);
    // Waits no longer than 100 ms for the answer to begin and does not check its code, so a silent
    // server cannot hold up the closing.
    if (Socket().Readable(100)) GetInternalResponse(FEncoding);
}

// ---------------------------------------------------------------- login

void TIdFTP::Login()
{
    // Starts the flag afresh: implicit TLS is already running, and explicit TLS counts only after
    // the handshake in NegotiateAuth.
    FSession.UsingSFTP = FUseTLS == utUseImplicitTLS;
    // Explicit TLS is treated like required TLS here: the login does not go on without it.
    if (FUseTLS == utUseRequireTLS || FUseTLS == utUseExplicitTLS) NegotiateAuth();
    LoginByProxyKind();
    // Copied before FEAT and TYPE overwrite LastCmdResult.
    FSession.LoginMsg = FSession.LastCmdResult;
    FireBanner(FOnBannerAfterLogin, FSession.LoginMsg);
    if (FAutoIssueFEAT) ReadServerFeatures();
    SendTransferType(FTransferType);
}

void TIdFTP::NegotiateAuth()
{
    TLSHandler();
    auto handshake = [this] {
        try {
            TLSHandshake();
        } catch (...) {
            // The server waits for TLS: nothing more can be said in plain text.
            FIOHandler->Close();
            throw;
        }
        // Set after a successful handshake alone, since the check at the end of NegotiateAuth
        // relies on it.
        FSession.UsingSFTP = true;
    };
    const QString failed = QStringLiteral("Start SSL negotiation command failed.");
    if (FAUTHCmd != tAuto) {
        // The names have no entry for tAuto, so the enumeration value 1 is the name at index 0.
        const int code = SendCmd(QStringLiteral("AUTH ") + QLatin1String(TLS_AUTH_NAMES[FAUTHCmd - 1]));
        if (code != 234 && code != 334) throw EIdTLSClientTLSNegCmdFailed(failed);
        handshake();
    } else {
        // Tries the names in order until one is accepted. A code from 500 up means the server does
        // not know this one, so the next is tried; a code such as 431 ends the login at once.
        for (const char* name : TLS_AUTH_NAMES) {
            const int code = SendCmd(QStringLiteral("AUTH ") + QLatin1String(name));
            if (code == 234 || code == 334) {
                handshake();
                break;
            }
            if (code < 500 || code > 999) throw EIdTLSClientTLSNegCmdFailed(failed);
        }
    }
    // User name and password never travel in plain text when TLS was asked for.
    if (!FSession.UsingSFTP) throw EIdTLSClientTLSNotAvailable(QStringLiteral("SSL is not available on this server."));
}

// The form proxies expect after "@", SITE or OPEN: the host alone on port 21, otherwise for
// example "host:2121".
QString TIdFTP::Target() const { return FPort == DefaultFtpPort ? FHost : FHost + u':' + QString::number(FPort); }

// LastCmdResult must still hold the reply to USER. If its text is a one-time password challenge,
// the answer is computed from the challenge and the password, and the password itself is not sent.
QString TIdFTP::LoginPassword() const
{
    const QString text = FSession.LastCmdResult.TextJoined();
    if (!TIdOTPCalculator::IsValidOTPString(text)) return FPassword;
    QString answer;
    TIdOTPCalculator::GenerateSixWordKey(text, FPassword, answer);
    return answer;
}

void TIdFTP::AccountStep()
{
    // Code 332 asks for an account outright. A reply that only mentions "ACCOUNT" in its text
    // triggers the step just when an account is set, so that a chatty welcome does not demand one.
    const bool needed = FSession.LastCmdResult.GetNumericCode() == 332 ||
                        (FSession.LastCmdResult.TextJoined().contains(QStringLiteral("ACCOUNT")) &&
                         !FAccount.isEmpty());
    if (!needed) return;
    // The handler can fill FAccount itself, so the value stays for later logins. If it is still
    // empty, the server's own reply is raised as the error.
    if (FAccount.isEmpty() && FOnNeedAccount) FOnNeedAccount(*this, FAccount);
    if (FAccount.isEmpty()) FSession.LastCmdResult.RaiseReplyError();
    SendCmd(QStringLiteral("ACCT ") + FAccount, {202, 230, 500});
}

// The password is chosen after the USER reply, which may carry an OTP challenge.
void TIdFTP::UserThenPass(const QString& userLine, std::initializer_list<int> userCodes,
                          std::initializer_list<int> passCodes)
{
    // 331 alone asks for a password; 230 and 232 mean that the user name was enough.
    if (SendCmd(userLine, userCodes) == 331) SendCmd(QStringLiteral("PASS ") + LoginPassword(), passCodes);
}

// The proxy's own login, when a proxy user is set.
void TIdFTP::ProxyLogin(std::initializer_list<int> passCodes, bool withAccountStep)
{
    if (FProxySettings.GetUserName().isEmpty()) return;
    // 230 at this point means that the proxy wants no password, so the account step is skipped
    // too.
    if (SendCmd(QStringLiteral("USER ") + FProxySettings.GetUserName(), {230, 331}) != 331) return;
    SendCmd(QStringLiteral("PASS ") + FProxySettings.GetPassword(), passCodes);
    if (withAccountStep) AccountStep();
}

// Each kind either logs in completely and returns, or prepares the proxy and breaks out to the
// target's own USER and PASS at the end. Login has already negotiated TLS where asked, and it
// keeps the last reply left here as the login message.
void TIdFTP::LoginByProxyKind()
{
    const QString& proxyUser = FProxySettings.GetUserName();
    const QString& proxyPassword = FProxySettings.GetPassword();
    switch (FProxySettings.GetProxyType()) {
    case fpcmNone: {
        const QString xaut = qv::IsFipsMode()
                                 ? QString()
                                 : ComposeXautCommand(FSession.Greeting.TextJoined(), FUsername, FPassword, 2);
        // A non-empty XAUT command replaces both USER and PASS, so the plain login below is
        // skipped. In FIPS mode it is not composed at all.
        if (!xaut.isEmpty()) {
            if (SendCmd(xaut, {230, 232, 331}) == 331) AccountStep();
            return;
        }
        UserThenPass(QStringLiteral("USER ") + FUsername, {230, 232, 331}, {230, 332});
        AccountStep();
        return;
    }
    case fpcmUserSite:
        ProxyLogin({230}, true);
        // Proxy and target share one login line: "USER user@host:2121" for a target on that port.
        UserThenPass(QStringLiteral("USER ") + FUsername + u'@' + Target(), {230, 232, 331}, {230, 331});
        AccountStep();
        return;
    case fpcmSite:
        ProxyLogin({230}, false);
        // No codes are listed, so a refusal is not raised here; the target's login that follows
        // decides.
        SendCmd(QStringLiteral("SITE ") + Target());
        break;
    case fpcmOpen:
        ProxyLogin({230, 332}, true);
        SendCmd(QStringLiteral("OPEN ") + Target());
        break;
    case fpcmUserPass:
        if (SendCmd(QStringLiteral("USER %1@%2@%3").arg(FUsername, proxyUser, Target()), {230, 232, 331}) == 331) {
            // Chosen after the USER reply, which may carry a challenge, and before the next
            // command replaces it. The proxy's password follows after "@" when there is one.
            const QString password = LoginPassword();
            SendCmd(QStringLiteral("PASS ") + (proxyPassword.isEmpty() ? password : password + u'@' + proxyPassword),
                    {230, 332});
        }
        AccountStep();
        return;
    // Connect has gone straight to the target's address, so the proxy's login comes first on that
    // same connection.
    case fpcmTransparent: ProxyLogin({230, 332}, false); break;
    case fpcmUserHostFireWallID:
        // The conditions form a chain: PASS is sent only after 331, and ACCT with the proxy's
        // password only after 332. Trim removes the blank left when no proxy user is set.
        if (SendCmd(Trim(QStringLiteral("USER ") + FUsername + u'@' + Target() + u' ' + proxyUser), {230, 331}) ==
                331 &&
            SendCmd(QStringLiteral("PASS ") + LoginPassword(), {230, 232, 202, 332}) == 332)
            SendCmd(QStringLiteral("ACCT ") + proxyPassword, {230, 232, 332});
        AccountStep();
        return;
    case fpcmNovellBorder:
        // Here the proxy's part comes first in both lines: proxy user, user and target joined by
        // "$", then proxy password and password.
        if (SendCmd(Trim(QStringLiteral("USER ") + proxyUser + u'$' + FUsername + u'$' + Target()), {230, 331}) ==
                331 &&
            SendCmd(QStringLiteral("PASS ") + proxyPassword + u'$' + LoginPassword(), {230, 232, 202, 332}) == 332)
            AccountStep();
        return;
    case fpcmHttpProxyWithFtp: throw EIdFTPException(QStringLiteral("Command not supported."));
    case fpcmCustomProxy:
        if (!FOnCustomFTPProxy) throw EIdFTPException(QStringLiteral("OnCustomFTPProxy required but not assigned"));
        // The handler must carry out the whole login by itself; no USER is sent after it.
        FOnCustomFTPProxy(*this);
        return;
    }
    // Site, open and transparent proxies end with the target's own login.
    UserThenPass(QStringLiteral("USER ") + FUsername, {230, 232, 331}, {230, 332});
    AccountStep();
}

// ---------------------------------------------------------------- features

void TIdFTP::ReadServerFeatures()
{
    const int code = SendCmd(QStringLiteral("FEAT"));
    // Cleared whatever the reply is, so that a refused FEAT leaves no features from an earlier
    // call.
    FSession.Capabilities.Clear();
    if (code == 211 || code == 221) {
        const TStringList& text = FSession.LastCmdResult.Text();
        // The first and last lines only frame the list ("Extensions supported:", "End"), so a
        // reply of four lines gives the two in the middle and a one-line reply gives none.
        for (int i = 1; i + 1 < text.Count(); ++i) FSession.Capabilities.Add(text[i]);
    }
    // Can only switch the extended commands off: a session that began without them stays without,
    // and both EPRT and EPSV must be listed.
    FSession.UsingExtDataPort = FSession.UsingExtDataPort && IsExtSupported(QStringLiteral("EPRT")) &&
                                IsExtSupported(QStringLiteral("EPSV"));
    FSession.CanUseMLS = IsExtSupported(QStringLiteral("MLSD")) || IsExtSupported(QStringLiteral("MLST"));
    FSession.LangsSupported.Clear();
    // "LANG EN*;FR" gives "EN*" and "FR"; empty parts, as after a final semicolon, are dropped.
    for (const QString& lang : CapabilityParams(QStringLiteral("LANG")).split(u';')) {
        const QString t = Trim(lang);
        if (!t.isEmpty()) FSession.LangsSupported.Add(t);
    }
    FSession.IsCompressionSupported = false;
    // IsExtSupported compares just the first word, so "MODE Z" needs its own search through whole
    // lines.
    for (int i = 0; i < FSession.Capabilities.Count(); ++i)
        if (Trim(FSession.Capabilities[i]) == QStringLiteral("MODE Z")) FSession.IsCompressionSupported = true;
    if (IsExtSupported(QStringLiteral("CLNT"))) SendCmd(QStringLiteral("CLNT ") + FClientInfo.ClientText());
    // The last step, so CLNT still goes out in the old encoding and later commands use UTF-8.
    if (IsExtSupported(QStringLiteral("UTF8"))) FEncoding = TIdTextEncoding::Utf8;
}

void TIdFTP::SendSystemDesc()
{
    if (SendCmd(QStringLiteral("SYST")) == 500)
        FSession.SystemDesc = QStringLiteral("Unknown");
    else
        FSession.SystemDesc = FirstLine(FSession.LastCmdResult);
}

// Recognises servers by the start of their greeting, letter case included, or by a SITE feature
// line such as "SITE CHMOD;ZONE". The greeting test also works when FEAT was never read.
bool TIdFTP::IsSiteZoneSupported() const
{
    static const char* const servers[] = {"Serv-U ", "BPFTP Server ", "TitanFTP server ", "Titan FTP Server "};
    for (const char* s : servers)
        if (FSession.ServerDesc.startsWith(QLatin1String(s))) return true;
    for (const QString& p : CapabilityParams(QStringLiteral("SITE")).split(u';'))
        if (Trim(p).compare(QStringLiteral("ZONE"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void TIdFTP::ReadSiteZone()
{
    const QString line = Trim(FirstLine(FSession.LastCmdResult));
    if (line.startsWith(QStringLiteral("UTC-"), Qt::CaseInsensitive)) {
        int minutes = 0;
        // mid(3) keeps the minus sign: "UTC-300" is read as -300 minutes and stored as -300 /
        // 1440, about -0.208 of a day, because a TDateTime counts days.
        FSession.TZInfo.GMTOffsetAvailable = TryStrToInt(line.mid(3), minutes);
        FSession.TZInfo.GMTOffset = double(minutes) / MinsPerDay;
    } else {
        TDateTime offset = 0;
        TryGmtOffsetStrToDateTime(line, offset);
        FSession.TZInfo.GMTOffset = offset;
        FSession.TZInfo.GMTOffsetAvailable = true;
    }
}

void TIdFTP::StartNATFastTrack()
{
    if (!IsExtSupported(QStringLiteral("EPSV"))) return;
    // 229 means that the server took this for an ordinary EPSV and opened a port, so ABOR makes it
    // let go of it.
    if (SendCmd(QStringLiteral("EPSV ALL")) == 229) SendCmd(QStringLiteral("ABOR"));
    FSession.UsingNATFastTrack = true;
}

// Tells the server but leaves FTransferType alone; SetTransferType records the value once this has
// not thrown.
void TIdFTP::SendTransferType(TIdFTPTransferType value)
{
    SendCmd(QStringLiteral("TYPE ") + (value == ftASCII ? u'A' : u'I'), {200});
}

// ---------------------------------------------------------------- commands

void TIdFTP::Noop() { SendCmd(QStringLiteral("NOOP"), {200}); }

void TIdFTP::ChangeDir(const QString& folder) { SendCmd(QStringLiteral("CWD ") + folder, {200, 250, 257}); }

void TIdFTP::ChangeDirUp() { SendCmd(QStringLiteral("CDUP"), {200, 250}); }

QString TIdFTP::RetrieveCurrentDir()
{
    SendCmd(QStringLiteral("PWD"), {257});
    const QString line = FirstLine(FSession.LastCmdResult);
    // Takes what stands between the first two quotes: a reply line holding "/pub" in quotes gives
    // /pub. With fewer than two quotes the result is empty.
    const qsizetype first = line.indexOf(u'"');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u'"', first + 1);
    return second < 0 ? QString() : line.mid(first + 1, second - first - 1);
}

void TIdFTP::MakeDir(const QString& name) { SendCmd(QStringLiteral("MKD ") + name, {257}); }

void TIdFTP::RemoveDir(const QString& name) { SendCmd(QStringLiteral("RMD ") + name, {250}); }

void TIdFTP::Delete(const QString& name) { SendCmd(QStringLiteral("DELE ") + name, {200, 250, 257}); }

void TIdFTP::Rename(const QString& oldName, const QString& newName)
{
    // RNTO must follow directly. If the server does not answer 350, SendCmd throws and the second
    // command is not sent.
    SendCmd(QStringLiteral("RNFR ") + oldName, {350});
    SendCmd(QStringLiteral("RNTO ") + newName, {250});
}

void TIdFTP::Site(const QString& command) { SendCmd(QStringLiteral("SITE ") + command, {200}); }

int TIdFTP::Quote(const QString& command) { return SendCmd(command); }

// Returns -1 when the server refuses the command or its value is not a number. The size is asked
// for in binary type, because in ASCII type the count can depend on line end conversion.
int64_t TIdFTP::Size(const QString& name)
{
    const TIdFTPTransferType previous = FTransferType;
    SetTransferType(ftBinary);
    int64_t result = -1;
    try {
        if (SendCmd(QStringLiteral("SIZE ") + name) == 213 &&
            !TryStrToInt64(ReplyValue(FSession.LastCmdResult), result))
            result = -1;
    } catch (...) {
        // On a lost connection there is nobody to send TYPE to, and trying would hide the original
        // error.
        if (Connected()) SetTransferType(previous);
        throw;
    }
    SetTransferType(previous);
    return result;
}

TDateTime TIdFTP::FileDate(const QString& name, bool asGMT)
{
    if (SendCmd(QStringLiteral("MDTM ") + name) != 213) return 0;
    const TDateTime gmt = FTPMLSToGMTDateTime(ReplyValue(FSession.LastCmdResult));
    // The 0 for an unknown date is passed on unconverted; shifting it by the time zone would make
    // it look like a real date.
    return gmt == 0 || asGMT ? gmt : UTCToLocal(gmt);
}

void TIdFTP::SetModTime(const QString& name, TDateTime localTime) { SetModTimeGMT(name, LocalToUTC(localTime)); }

void TIdFTP::SetModTimeGMT(const QString& name, TDateTime gmtTime)
{
    // Preferred because MFMT sets the time by definition and takes UTC, while MDTM was made for
    // reading and its setting form differs between servers.
    if (IsExtSupported(QStringLiteral("MFMT"))) {
        SendCmd(QStringLiteral("MFMT ") + FTPGMTDateTimeToMLS(gmtTime) + u' ' + name, {200, 213, 253});
        return;
    }
    // A server whose MDTM line names a time zone takes local time with the
    // offset; others take UTC.
    const bool withOffset =
        CapabilityParams(QStringLiteral("MDTM")).contains(QStringLiteral("TZ"), Qt::CaseInsensitive);
    const QString time = withOffset ? FormatMDTMDate(false, true, UTCToLocal(gmtTime))
                                    : FormatMDTMDate(false, false, gmtTime);
    SendCmd(QStringLiteral("MDTM ") + time + u' ' + name, {200, 213, 253});
}

void TIdFTP::Allocate(int64_t bytes) { SendCmd(QStringLiteral("ALLO ") + QString::number(bytes), {200}); }

// The list stays empty when the server answers 500, so a server without STAT is not an error.
void TIdFTP::Status(TStringList& out)
{
    out.Clear();
    if (SendCmd(QStringLiteral("STAT"), {211, 212, 213, 500}) != 500) out.Assign(FSession.LastCmdResult.Text());
}

void TIdFTP::Help(TStringList& out, const QString& command)
{
    out.Clear();
    // Without a command Trim removes the trailing blank and plain HELP is sent.
    if (SendCmd(Trim(QStringLiteral("HELP ") + command), {211, 214, 500}) != 500)
        out.Assign(FSession.LastCmdResult.Text());
}

void TIdFTP::StructureMount(const QString& path) { SendCmd(QStringLiteral("SMNT ") + path, {202, 250, 500}); }

void TIdFTP::FileStructure(TIdFTPDataStructure structure)
{
    // Indexed by the enumeration's value, so these letters must stay in the order of
    // TIdFTPDataStructure.
    static const char16_t letters[] = {u'F', u'R', u'P'};
    SendCmd(QStringLiteral("STRU ") + QChar(letters[structure]), {200, 500});
}

void TIdFTP::TransferMode(TIdFTPTransferMode mode)
{
    if (mode == dmDeflate) {
        if (!FCompressor) throw EIdFTPException(QStringLiteral("No Compressor is assigned."));
        if (!FSession.IsCompressionSupported) throw EIdFTPException(QStringLiteral("Unsupported transfer mode."));
    } else if (mode != dmStream) {
        throw EIdFTPException(QStringLiteral("Unsupported transfer mode."));
    }
    // Once accepted, the mode is recorded on the next line; a refusal throws first, so the field
    // keeps matching the server.
    SendCmd(mode == dmDeflate ? QStringLiteral("MODE Z") : QStringLiteral("MODE S"), {200});
    FSession.CurrentTransferMode = mode;
}

// Puts the session back to the state before the login, so the caller must log in again. A server
// that answers 500 does not know the command, and then nothing changes on our side either.
void TIdFTP::ReInitialize(uint32_t delayMs)
{
    qv::Clock().Sleep(delayMs);
    int code = SendCmd(QStringLiteral("REIN"), {120, 220, 500});
    // 120: the server is ready later; its 220 follows.
    if (code == 120) code = GetResponse({220});
    if (code == 500) return;
    FSession.LoginMsg.Clear();
    FSession.SystemDesc.clear();
    FSession.CanResume = false;
    FSession.ResumeTested = false;
    // From here the local settings follow the server, which falls back to its own defaults on
    // REIN.
    FPassive = false;
    FTransferType = ftASCII;
    FEncoding = TIdTextEncoding::EightBit;
    // TLS begun with AUTH ends with REIN, and after CCC it has already ended. Implicit TLS belongs
    // to the connection and stays. Clearing DataSettingsSent makes the next protected session send
    // PBSZ and PROT again.
    if (FSession.UsingSFTP && FUseTLS != utUseImplicitTLS) {
        if (!FSession.UsingCCC) TLSHandler().StopSSL(false);
        FSession.UsingSFTP = false;
        FSession.UsingCCC = false;
        FSession.DataSettingsSent = false;
    }
}

void TIdFTP::SetCmdOpt(const QString& command, const QString& options)
{
    SendCmd(QStringLiteral("OPTS ") + command + u' ' + options, {200});
}

void TIdFTP::SetLang(const QString& tag)
{
    // A server that does not list LANG is left alone and no error is raised.
    if (IsExtSupported(QStringLiteral("LANG"))) SendCmd(QStringLiteral("LANG ") + tag, {200});
}

bool TIdFTP::ResumeSupported()
{
    // Tested once per session and then remembered. "REST 0" takes back the marker set by the
    // probe; without it the next transfer could begin at byte 1.
    if (!FSession.ResumeTested) {
        FSession.CanResume = SendCmd(QStringLiteral("REST 1")) == 350;
        SendCmd(QStringLiteral("REST 0"));
        FSession.ResumeTested = true;
    }
    return FSession.CanResume;
}

void TIdFTP::ExtListItem(TStringList& out, const QString& name)
{
    out.Clear();
    // Facts are read byte for character; the names' charset decodes them later.
    WriteCommand(Trim(QStringLiteral("MLST ") + name));
    // SendCmd is not used because it would read the reply in FEncoding; the code is checked
    // separately on the next line.
    GetInternalResponse(TIdTextEncoding::EightBit);
    CheckResponse(FSession.LastCmdResult.GetNumericCode(), {250});
    const TStringList& text = FSession.LastCmdResult.Text();
    // Facts end with ";", so this test keeps the entry lines and drops the reply's framing lines.
    for (int i = 0; i < text.Count(); ++i)
        if (text[i].contains(u';')) out.Add(text[i]);
}

// A negative start means the whole file, and end is then ignored too. The answer is -1 when the
// server lacks XCRC, refuses it or sends no hexadecimal value.
int64_t TIdFTP::CRC(const QString& name, int64_t start, int64_t end)
{
    if (!IsExtSupported(QStringLiteral("XCRC"))) return -1;
    QString command = QStringLiteral("XCRC \"") + name + u'"';
    if (start >= 0) {
        command += u' ' + QString::number(start);
        if (end >= 0) command += u' ' + QString::number(end);
    }
    if (SendCmd(command) != 250) return -1;
    bool ok = false;
    // "250 1A2B" gives 6699. The 64-bit type keeps FFFFFFFF at 4294967295, distinct from -1.
    const int64_t value = ReplyValue(FSession.LastCmdResult).toLongLong(&ok, 16);
    return ok ? value : -1;
}

void TIdFTP::CombineFiles(const QString& target, const TStringList& parts)
{
    // Returns without an error when the server lacks COMB or there is nothing to combine.
    if (!IsExtSupported(QStringLiteral("COMB")) || parts.Count() == 0) return;
    QString command = QStringLiteral("COMB \"") + target + u'"';
    for (int i = 0; i < parts.Count(); ++i) command += u' ' + parts[i];
    SendCmd(command, {250});
}

bool TIdFTP::VerifyFile(const QString& localFile, const QString& remote, int64_t start, int64_t count)
{
    TFileStream stream(localFile, fmOpenRead | fmShareDenyWrite);
    return VerifyFile(stream, remote, start, count);
}

// Hashes the local range and compares it with the server's hash of the remote file. False stands
// both for a mismatch and for a check that could not be made, because no common hash exists or the
// server refused; an unavailable local hash throws.
bool TIdFTP::VerifyFile(TStream& local, const QString& remote, int64_t start, int64_t count)
{
    struct Hash {
        const char* command;
        const char* digest;  // nullptr: CRC-32
    };
    // The order is the preference: the first one that the server lists is used, so CRC-32 comes
    // last.
    static const Hash hashes[] = {
        {"XSHA512", "SHA512"}, {"XSHA256", "SHA256"}, {"XSHA1", "SHA1"}, {"XMD5", "MD5"}, {"XCRC", nullptr}};
    const Hash* chosen = nullptr;
    for (const Hash& h : hashes) {
        if (!IsExtSupported(QLatin1String(h.command))) continue;
        if (h.digest && qstrcmp(h.digest, "MD5") == 0 && qv::IsFipsMode()) continue;
        chosen = &h;
        break;
    }
    if (!chosen) return false;

    // The local side first: a local failure must not leave a command unanswered.
    local.SetPosition(std::max<int64_t>(start, 0));
    // A negative count means up to the end of the stream; the loop then stops when a read returns
    // nothing.
    int64_t left = count < 0 ? INT64_MAX : count;
    QString localHash;
    // Owned here, so that a failing local read frees them too.
    const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(
        chosen->digest ? EVP_MD_fetch(nullptr, chosen->digest, nullptr) : nullptr, EVP_MD_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(md ? EVP_MD_CTX_new() : nullptr, EVP_MD_CTX_free);
    // Checked before any command goes out, so the control connection stays in step when this
    // throws.
    if (chosen->digest && (!ctx || EVP_DigestInit_ex(ctx.get(), md.get(), nullptr) != 1))
        throw EIdFTPException(QStringLiteral("The hash %1 is not available.").arg(QLatin1String(chosen->digest)));
    uLong crc = crc32(0L, Z_NULL, 0);
    char buffer[65536];
    while (left > 0) {
        const int64_t n = local.Read(buffer, std::min<int64_t>(left, sizeof buffer));
        if (n <= 0) break;
        if (ctx)
            EVP_DigestUpdate(ctx.get(), buffer, size_t(n));
        else
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), uInt(n));
        left -= n;
    }
    if (ctx) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned len = 0;
        EVP_DigestFinal_ex(ctx.get(), digest, &len);
        localHash = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(len)).toHex());
    }

    QString command = QLatin1String(chosen->command) + u' ' + (remote.contains(u' ') ? u'"' + remote + u'"' : remote);
    // A start of 0 with a count of 1000 adds " 0 1000", a start of 100 without a count adds "
    // 100", and the whole file adds nothing. The start has to be written whenever a count follows.
    if (start > 0 || count >= 0) command += u' ' + QString::number(std::max<int64_t>(start, 0));
    if (count >= 0) command += u' ' + QString::number(count);
    if (SendCmd(command) / 100 != 2) return false;
    const QString remoteHash = ReplyValue(FSession.LastCmdResult);
    if (!chosen->digest) {
        bool ok = false;
        const qulonglong value = remoteHash.toULongLong(&ok, 16);
        // Compared as numbers, so leading zeros and letter case in the server's text do not
        // matter: "00ab" equals AB.
        return ok && value == crc;
    }
    return remoteHash.compare(localHash, Qt::CaseInsensitive) == 0;
}

void TIdFTP::Abort()
{
    // Only the owner thread uses the connections (two threads must not meet
    // inside OpenSSL): here the abort is marked and a running transfer's
    // data connection dropped to wake it; its thread sends ABOR and reads
    // the replies. Marked with no transfer running, the abort ends the next
    // transfer at its start.
    FData.Abort();
}

void TIdFTP::Cut()
{
    // The control connection first: a transfer woken by the data cut then
    // finds nothing to send ABOR on.
    CutConnection();
    FData.Abort();
}

// ---------------------------------------------------------------- data connections

void TIdFTP::NegotiateDataProtection()
{
    // Nothing to agree without TLS on the control connection, and once per session is enough.
    // Every endpoint method calls this first, so the settings are in force before the first data
    // connection.
    if (!FSession.UsingSFTP || FSession.DataSettingsSent) return;
    // The protocol wants PBSZ before PROT; over TLS its value is 0.
    SendCmd(QStringLiteral("PBSZ 0"));
    SendCmd(FDataPortProtection == ftpdpsPrivate ? QStringLiteral("PROT P") : QStringLiteral("PROT C"), {200});
    FSession.DataSettingsSent = true;
    // CCC comes last, while the commands above are still encrypted. Once the server agrees, the
    // control connection goes on in plain text, and UsingCCC keeps ReInitialize from stopping TLS
    // a second time.
    if (FUseCCC && SendCmd(QStringLiteral("CCC")) / 100 == 2) {
        TLSHandler().StopSSL(true);
        FSession.UsingCCC = true;
    }
}

void TIdFTP::RequestPassiveEndpoint(QString& host, uint16_t& port, const QString& command)
{
    NegotiateDataProtection();
    SendCmd(command, {227});
    // The reply carries the address and the port as six numbers; a port given as 195,80 is 195 *
    // 256 + 80 = 50000.
    qv::ParsePASVReply(FirstLine(FSession.LastCmdResult), host, port);
    // A server behind NAT may announce its private address.
    const QString peer = Socket().PeerIP();
    // Replaced only when the control connection itself leads to a public address. Inside a private
    // network both are private and the announced address stands.
    if (!IsPublicIPv4(host) && IsPublicIPv4(peer)) host = peer;
}

void TIdFTP::RequestExtendedPassiveEndpoint(QString& host, uint16_t& port)
{
    NegotiateDataProtection();
    int code;
    // With a proxy the protocol number is named, 1 for IPv4 and 2 for IPv6; if that is refused,
    // the plain form is tried.
    if (FProxySettings.GetProxyType() != fpcmNone) {
        code = SendCmd(QStringLiteral("EPSV ") + (FIPVersion == Id_IPv6 ? u'2' : u'1'));
        if (code != 229) code = SendCmd(QStringLiteral("EPSV"));
    } else {
        code = SendCmd(QStringLiteral("EPSV"));
    }
    if (code != 229) {
        // Remembered for the session, so later transfers go to PASV directly instead of being
        // refused each time.
        FSession.UsingExtDataPort = false;
        RequestPassiveEndpoint(host, port);
        return;
    }
    QString protocol, address, portText;
    if (!qv::ParseEPSVReply(FirstLine(FSession.LastCmdResult), protocol, address, portText) ||
        !qv::IsValidPortText(portText, port)) {
        // The server may already be listening on a port we cannot use, so it is told to give up
        // before the error is raised.
        SendCmd(QStringLiteral("ABOR"));
        throw EIdFTPException(QStringLiteral("Server sent invalid port number (%1)").arg(portText.left(100)));
    }
    // The data connection goes where the control connection goes, whatever
    // address the reply names: EPSV answers with a port only, and an address
    // from the server could point our connection at a third party.
    host = Socket().PeerIP();
}

void TIdFTP::AnnouncePortEndpoint(const QString& address, uint16_t port)
{
    NegotiateDataProtection();
    // The port is split into two bytes: 50000 is sent as 195,80.
    SendCmd(QStringLiteral("PORT %1,%2,%3").arg(QString(address).replace(u'.', u',')).arg(port / 256).arg(port % 256),
            {200});
}

void TIdFTP::AnnounceExtendedPortEndpoint(const QString& address, uint16_t port, TIdIPVersion ipVersion)
{
    NegotiateDataProtection();
    const int code = SendCmd(
        QStringLiteral("EPRT |%1|%2|%3|").arg(ipVersion == Id_IPv6 ? 2 : 1).arg(address).arg(port));
    // Any answer but 200 falls back to PORT with the same endpoint, and the session does not try
    // EPRT again.
    if (code != 200) {
        FSession.UsingExtDataPort = false;
        AnnouncePortEndpoint(address, port);
    }
}

// Announces the coming transfer to servers that want to know it before the passive request, so it
// must be sent ahead of that request. Other servers are sent nothing.
void TIdFTP::SendPret(const QString& transferCommand)
{
    if (IsExtSupported(QStringLiteral("PRET"))) SendCmd(QStringLiteral("PRET ") + transferCommand);
}

void TIdFTP::SendSSCNOff()
{
    // The flag mirrors the server's setting, so the command goes out only when an earlier site to
    // site transfer left SSCN on.
    if (!FSession.SSCNOn) return;
    SendCmd(QStringLiteral("SSCN OFF"), {200});
    FSession.SSCNOn = false;
}

// ---------------------------------------------------------------- site to site

void TIdFTP::SiteToSiteUpload(TIdFTP& toSite, const QString& source, const QString& target)
{
    // An empty target keeps the source's path on the other server.
    SiteToSite(*this, toSite, source, target.isEmpty() ? source : target);
}

void TIdFTP::SiteToSiteDownload(TIdFTP& fromSite, const QString& source, const QString& target)
{
    SiteToSite(fromSite, *this, source, target.isEmpty() ? source : target);
}

// The receiving server listens (PASV/EPSV, or CPSV), the sending server is
// told where to connect (PORT/EPRT); then RETR on the sender and STOR on the
// receiver, and both completion replies.
void TIdFTP::SiteToSite(TIdFTP& sender, TIdFTP& receiver, const QString& source, const QString& target)
{
    // The sending server has to accept PORT or EPRT, which it refuses after EPSV ALL.
    if (sender.FSession.UsingNATFastTrack || receiver.FSession.UsingNATFastTrack)
        throw EIdFTPSiteToSiteTransfer(
            QStringLiteral("No Site to Site transfers are permitted with a FTP NAT fastracked connection."));
    if (sender.Socket().IPVersion() != receiver.Socket().IPVersion())
        throw EIdFTPSiteToSiteTransfer(QStringLiteral("Transport protocols must be the same."));
    if (sender.FSession.CurrentTransferMode != receiver.FSession.CurrentTransferMode)
        throw EIdFTPSiteToSiteTransfer(QStringLiteral("Transfer modes must be the same."));
    // Protection counts only when the control connection uses TLS and PROT P is wanted. Both sides
    // must agree, because a server expecting TLS cannot talk to one that sends in clear.
    auto protectedData = [](const TIdFTP& f) { return f.FSession.UsingSFTP && f.FDataPortProtection == ftpdpsPrivate; };
    const bool tls = protectedData(sender);
    if (tls != protectedData(receiver))
        throw EIdFTPSiteToSiteTransfer(QStringLiteral("Can't use dataprotection on site to site transfer."));

    // With TLS on both sides one server must act as the TLS client of the
    // data connection: CPSV on the listening side, else SSCN on either.
    bool cpsv = false;
    TIdFTP* sscn = nullptr;
    if (tls) {
        cpsv = receiver.IsExtSupported(QStringLiteral("CPSV"));
        if (!cpsv) {
            if (sender.IsExtSupported(QStringLiteral("SSCN")))
                sscn = &sender;
            else if (receiver.IsExtSupported(QStringLiteral("SSCN")))
                sscn = &receiver;
            else
                throw EIdFTPSiteToSiteTransfer(QStringLiteral("SSCN is not supported on both servers."));
        }
    }
    // Clears SSCN left from an earlier transfer on every side that does not need it now; two
    // servers both acting as TLS client could not complete a handshake.
    for (TIdFTP* f : {&sender, &receiver})
        if (f != sscn) f->SendSSCNOff();
    if (sscn && !sscn->FSession.SSCNOn) {
        // PROT has to be settled before SSCN changes which side starts the handshake.
        sscn->NegotiateDataProtection();
        sscn->SendCmd(QStringLiteral("SSCN ON"), {200});
        sscn->FSession.SSCNOn = true;
    }

    const QString store = QStringLiteral("STOR ") + target;
    // PRET names the STOR and must reach the receiver before it is asked to listen.
    receiver.SendPret(store);
    QString host;
    uint16_t port = 0;
    if (cpsv) {
        // CPSV is answered in the form of PASV, so the same parsing serves both.
        receiver.RequestPassiveEndpoint(host, port, QStringLiteral("CPSV"));
    } else if (receiver.FSession.UsingExtDataPort) {
        receiver.RequestExtendedPassiveEndpoint(host, port);
    } else {
        receiver.RequestPassiveEndpoint(host, port);
    }
    // Chosen by the sender's own abilities, whichever command the receiver used: an address from
    // PASV can be passed on with EPRT.
    if (sender.FSession.UsingExtDataPort)
        sender.AnnounceExtendedPortEndpoint(host, port, sender.Socket().IPVersion());
    else
        sender.AnnouncePortEndpoint(host, port);

    // RETR goes first: the receiver already listens, so the sender's
    // connection waits in its queue. STOR first would leave the receiver
    // waiting for a connection that never comes (servers do not read ABOR
    // then) and an empty target behind when the source is refused.
    sender.SendCmd(QStringLiteral("RETR ") + source, {110, 125, 150});
    try {
        receiver.SendCmd(store, {110, 125, 150});
    } catch (...) {
        // The sender could not deliver; take its final reply before passing the error on.
        try {
            // Reading this reply keeps the sender's next command from getting it as its own
            // answer. An error here is swallowed so that the receiver's refusal reaches the
            // caller.
            sender.GetResponse();
        } catch (const std::exception&) {
        }
        throw;
    }
    // Each server reports the end on its own control connection, so both replies have to be read
    // before either client is used again.
    sender.GetResponse({225, 226, 250});
    receiver.GetResponse({225, 226, 250});
}
