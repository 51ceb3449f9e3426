// The FTP and FTPS client: one object, one control connection to one server.
// This unit holds the session: properties and defaults, connecting with the
// greeting and HOST, the login (directly or through an FTP proxy, with
// explicit or implicit TLS and one-time passwords), feature negotiation, the
// single-reply commands, site-to-site transfers and leaving the server.
//
// Data connections are layered on the pieces marked "data connections"
// below: NegotiateDataProtection (PBSZ/PROT/CCC once per TLS session), the
// passive endpoint requests (PASV/CPSV, EPSV with its fall-back) and the
// port announcements (PORT, EPRT with its fall-back), the data handler made
// by the control handler's Clone() (TLS settings shared, the control
// session offered for resumption), and qv::FTPDataConnection (the data
// connection of a running transfer and the abort state).
#pragma once

#include "IdFTPCommon.h"
#include "IdFTPDataConnection.h"
#include "IdFTPListParse.h"
#include "IdFTPTransferType.h"
#include "IdReplyFTP.h"
#include "IdSimpleServer.h"
#include "IdTCPClient.h"
#include "IdZLibCompressorBase.h"
#include "UniqueFd.h"

#include <functional>
#include <initializer_list>
#include <memory>

enum TAuthCmd { tAuto, tAuthTLS, tAuthSSL, tAuthTLSC, tAuthTLSP };
enum TIdFtpProxyType {
    fpcmNone,
    fpcmUserSite,
    fpcmSite,
    fpcmOpen,
    fpcmUserPass,
    fpcmTransparent,
    fpcmUserHostFireWallID,
    fpcmNovellBorder,
    fpcmHttpProxyWithFtp,
    fpcmCustomProxy
};
enum TIdFTPTransferMode { dmStream, dmDeflate };
enum TIdFTPDataPortSecurity { ftpdpsClear, ftpdpsPrivate };
enum TIdFTPDataStructure { dsFile, dsRecord, dsPage };

QV_DECLARE_EXCEPTION(EIdTLSClientError, EIdException);
QV_DECLARE_EXCEPTION(EIdTLSClientTLSNegCmdFailed, EIdTLSClientError);  // "Start SSL negotiation command failed."
QV_DECLARE_EXCEPTION(EIdTLSClientTLSNotAvailable, EIdTLSClientError);  // "SSL is not available on this server."
QV_DECLARE_EXCEPTION(EIdTLSClientCanNotSetWhileConnected, EIdTLSClientError);
QV_DECLARE_EXCEPTION(EIdFTPSiteToSiteTransfer, EIdFTPException);
QV_DECLARE_EXCEPTION(EIdFTPCommandError, EIdFTPException);               // a command line with a line break
QV_DECLARE_EXCEPTION(EIdFTPFileAlreadyExists, EIdFTPException);          // "Destination file already exists."
QV_DECLARE_EXCEPTION(EIdFTPUploadFileNameCantBeEmpty, EIdFTPException);  // "The destination filename can not be empty"
// Time-outs beyond the connection layer's "Read timed out.": a data
// connection on which nothing moved, a reply that does not end.
QV_DECLARE_EXCEPTION(EIdFTPDataTimeout, EIdReadTimeout);
QV_DECLARE_EXCEPTION(EIdFTPReplyTimeout, EIdReadTimeout);
QV_DECLARE_EXCEPTION(EIdFTPListingTooLarge, EIdFTPException);  // a listing beyond MaxListingSize

class TIdFtpProxySettings {
public:
    TIdFtpProxyType GetProxyType() const { return FProxyType; }
    void SetProxyType(TIdFtpProxyType value) { FProxyType = value; }
    const QString& GetHost() const { return FHost; }
    void SetHost(const QString& value) { FHost = value; }
    const QString& GetUserName() const { return FUserName; }
    void SetUserName(const QString& value) { FUserName = value; }
    const QString& GetPassword() const { return FPassword; }
    void SetPassword(const QString& value) { FPassword = value; }
    uint16_t GetPort() const { return FPort; }
    void SetPort(uint16_t value) { FPort = value; }
    void Assign(const TIdFtpProxySettings& other) { *this = other; }

private:
    TIdFtpProxyType FProxyType = fpcmNone;
    QString FHost;
    QString FUserName;
    QString FPassword;
    uint16_t FPort = 0;
};

class TIdFTPClientIdentifier {
public:
    const QString& GetClientName() const { return FClientName; }
    void SetClientName(const QString& value) { FClientName = value.trimmed(); }
    const QString& GetClientVersion() const { return FClientVersion; }
    void SetClientVersion(const QString& value) { FClientVersion = value.trimmed(); }
    const QString& GetPlatformDescription() const { return FPlatformDescription; }
    void SetPlatformDescription(const QString& value) { FPlatformDescription = value; }
    void Assign(const TIdFTPClientIdentifier& other) { *this = other; }
    // The CLNT text: name [version [platform]]; this program's product name
    // and version when no name is set.
    QString ClientText() const;

private:
    QString FClientName;
    QString FClientVersion;
    QString FPlatformDescription;
};

struct TIdFTPTZInfo {
    TDateTime GMTOffset = 0;
    bool GMTOffsetAvailable = false;
    void Assign(const TIdFTPTZInfo& other) { *this = other; }
};

struct TIdFTPKeepAlive {
    bool UseKeepAlive = false;
    int IdleTimeMS = 0;
    int IntervalMS = 0;
    void Assign(const TIdFTPKeepAlive& other) { *this = other; }
};

// What a session learns of the server and switches on; Connect resets it
// all at once.
struct TIdFTPSessionState {
    explicit TIdFTPSessionState(bool extendedPorts = false) : UsingExtDataPort(extendedPorts) {}

    TIdReplyFTP Greeting;
    QString ServerDesc;
    QString SystemDesc;
    TIdReplyFTP LoginMsg;
    TIdReplyFTP LastCmdResult;
    TStringList Capabilities;
    TStringList LangsSupported;
    bool CanUseMLS = false;
    bool IsCompressionSupported = false;
    bool UsingSFTP = false;  // TLS on the control connection
    bool UsingCCC = false;
    bool DataSettingsSent = false;  // PBSZ/PROT in this TLS session
    bool SSCNOn = false;
    bool UsingExtDataPort = false;  // EPSV/EPRT (until a fall-back)
    bool UsingNATFastTrack = false;
    bool CanResume = false;
    bool ResumeTested = false;
    TIdFTPTransferMode CurrentTransferMode = dmStream;
    TIdFTPTZInfo TZInfo;
};

class TIdFTP;
using TIdFTPBannerEvent = std::function<void(TIdFTP& sender, const QString& message)>;
using TIdFTPNotifyEvent = std::function<void(TIdFTP& sender)>;
using TIdNeedAccountEvent = std::function<void(TIdFTP& sender, QString& account)>;
using TIdFTPStreamEvent = std::function<void(TIdFTP& sender, TStream& stream)>;
using TIdCreateFTPListEvent = std::function<void(TIdFTP& sender, std::unique_ptr<TIdFTPListItems>& list)>;
using TIdDataChannelEvent = std::function<void(TIdFTP& sender, TIdIOHandlerSocket& dataChannel)>;
// Progress of a data transfer: bytes moved so far (read: downloads and
// listings, write: uploads); the expected total is 0 when unknown.
enum TWorkMode { wmRead, wmWrite };
using TWorkBeginEvent = std::function<void(TIdFTP& sender, TWorkMode mode, int64_t countMax)>;
using TWorkEvent = std::function<void(TIdFTP& sender, TWorkMode mode, int64_t count)>;
using TWorkEndEvent = std::function<void(TIdFTP& sender, TWorkMode mode)>;

class TIdFTP : public TIdExplicitTLSClient {
public:
    TIdFTP();
    // Closes the control connection without QUIT.
    ~TIdFTP() override;

    // ---- properties
    const QString& GetUsername() const { return FUsername; }
    void SetUsername(const QString& value) { FUsername = value; }
    const QString& GetPassword() const { return FPassword; }
    void SetPassword(const QString& value) { FPassword = value; }
    const QString& GetAccount() const { return FAccount; }
    void SetAccount(const QString& value) { FAccount = value; }
    bool GetAutoLogin() const { return FAutoLogin; }
    void SetAutoLogin(bool value) { FAutoLogin = value; }
    bool GetAutoIssueFEAT() const { return FAutoIssueFEAT; }
    void SetAutoIssueFEAT(bool value) { FAutoIssueFEAT = value; }
    bool GetUseHOST() const { return FUseHOST; }
    void SetUseHOST(bool value) { FUseHOST = value; }
    const QString& GetServerHOST() const { return FServerHOST; }
    void SetServerHOST(const QString& value) { FServerHOST = value; }
    bool GetPassive() const { return FPassive; }
    void SetPassive(bool value);
    // Passive data connections go to the control connection's peer, not to
    // the address the server names (true by default; see docs/ftp.md).
    bool GetPassiveUseControlHost() const { return FPassiveUseControlHost; }
    void SetPassiveUseControlHost(bool value) { FPassiveUseControlHost = value; }
    const QString& GetExternalIP() const { return FExternalIP; }
    void SetExternalIP(const QString& value) { FExternalIP = value; }
    uint16_t GetDataPort() const { return FDataPort; }
    void SetDataPort(uint16_t value) { FDataPort = value; }
    uint16_t GetDataPortMin() const { return FDataPortMin; }
    void SetDataPortMin(uint16_t value) { FDataPortMin = value; }
    uint16_t GetDataPortMax() const { return FDataPortMax; }
    void SetDataPortMax(uint16_t value) { FDataPortMax = value; }
    bool GetUseExtensionDataPort() const { return FUseExtensionDataPort; }
    void SetUseExtensionDataPort(bool value);
    bool GetTryNATFastTrack() const { return FTryNATFastTrack; }
    void SetTryNATFastTrack(bool value);
    void SetUseTLS(TIdUseTLS value) override;
    TAuthCmd GetAUTHCmd() const { return FAUTHCmd; }
    void SetAUTHCmd(TAuthCmd value);
    TIdFTPDataPortSecurity GetDataPortProtection() const { return FDataPortProtection; }
    void SetDataPortProtection(TIdFTPDataPortSecurity value);
    bool GetUseCCC() const { return FUseCCC; }
    void SetUseCCC(bool value);
    TIdFTPTransferType GetTransferType() const { return FTransferType; }
    // Sends TYPE when the value changes while connected without a data
    // connection; stored without a command when not connected.
    void SetTransferType(TIdFTPTransferType value);
    // The time-out of data connections; 0 takes the read time-out.
    int GetTransferTimeout() const { return FTransferTimeout; }
    void SetTransferTimeout(int ms) { FTransferTimeout = ms; }
    // The floor on a data connection's pace, in bytes a second over each of
    // its time-outs (0: none); below it the transfer fails with
    // EIdTransferTooSlow.
    int GetMinimumDataRate() const { return FMinimumDataRate; }
    void SetMinimumDataRate(int bytesPerSecond) { FMinimumDataRate = bytesPerSecond; }
    int GetListenTimeout() const { return FListenTimeout; }
    void SetListenTimeout(int ms) { FListenTimeout = ms; }
    void SetIPVersion(TIdIPVersion value) override;
    TIdTextEncoding GetDefStringEncoding() const { return FDefStringEncoding; }
    void SetDefStringEncoding(TIdTextEncoding value) { FDefStringEncoding = value; }
    // The most bytes a listing may have (0 or less: no limit); a larger one
    // fails with EIdFTPListingTooLarge. 64 MiB by default.
    int64_t GetMaxListingSize() const { return FMaxListingSize; }
    void SetMaxListingSize(int64_t bytes) { FMaxListingSize = bytes; }
    bool GetUseMLIS() const { return FUseMLIS; }
    void SetUseMLIS(bool value) { FUseMLIS = value; }
    TIdFtpProxySettings& ProxySettings() { return FProxySettings; }
    TIdFTPClientIdentifier& ClientInfo() { return FClientInfo; }
    TIdFTPKeepAlive& NATKeepAlive() { return FNATKeepAlive; }
    TIdZLibCompressorBase* GetCompressor() const { return FCompressor; }
    // Removing the compressor while MODE Z is on switches back to MODE S.
    void SetCompressor(TIdZLibCompressorBase* value);

    // ---- session state
    const TIdReplyFTP& GetGreeting() const { return FSession.Greeting; }
    const QString& GetServerDesc() const { return FSession.ServerDesc; }
    const QString& GetSystemDesc() const { return FSession.SystemDesc; }
    const TIdReplyFTP& GetLoginMsg() const { return FSession.LoginMsg; }
    const TIdReplyFTP& GetLastCmdResult() const { return FSession.LastCmdResult; }
    const TStringList& Capabilities() const { return FSession.Capabilities; }
    const TStringList& LangsSupported() const { return FSession.LangsSupported; }
    bool GetCanUseMLS() const { return FSession.CanUseMLS; }
    bool GetIsCompressionSupported() const { return FSession.IsCompressionSupported; }
    // TLS is active on the control connection (also after CCC cleared it:
    // data connections stay protected).
    bool GetUsingSFTP() const { return FSession.UsingSFTP; }
    bool GetUsingCCC() const { return FSession.UsingCCC; }
    bool GetUsingExtDataPort() const { return FSession.UsingExtDataPort; }
    bool GetUsingNATFastTrack() const { return FSession.UsingNATFastTrack; }
    bool GetSSCNOn() const { return FSession.SSCNOn; }
    bool GetDataSettingsSent() const { return FSession.DataSettingsSent; }
    TIdFTPTransferMode GetCurrentTransferMode() const { return FSession.CurrentTransferMode; }
    const TIdFTPTZInfo& TZInfo() const { return FSession.TZInfo; }
    // The running or last transfer was aborted.
    bool GetAbortFlag() const { return FData.Aborted(); }
    // FEAT lists AUTH with TLS, SSL, TLS-C or TLS-P.
    bool SupportsTLS() const;
    // A FEAT line whose first word is the command (case ignored).
    bool IsExtSupported(const QString& command) const;

    // ---- events
    void SetOnBannerBeforeLogin(TIdFTPBannerEvent handler) { FOnBannerBeforeLogin = std::move(handler); }
    void SetOnBannerAfterLogin(TIdFTPBannerEvent handler) { FOnBannerAfterLogin = std::move(handler); }
    void SetOnBannerWarning(TIdFTPBannerEvent handler) { FOnBannerWarning = std::move(handler); }
    void SetOnAfterClientLogin(TIdFTPNotifyEvent handler) { FOnAfterClientLogin = std::move(handler); }
    void SetOnNeedAccount(TIdNeedAccountEvent handler) { FOnNeedAccount = std::move(handler); }
    void SetOnCustomFTPProxy(TIdFTPNotifyEvent handler) { FOnCustomFTPProxy = std::move(handler); }
    // Progress texts: "Connection established", transfer states.
    void SetOnStatus(TIdFTPBannerEvent handler) { FOnStatus = std::move(handler); }
    void SetOnBeforeGet(TIdFTPNotifyEvent handler) { FOnBeforeGet = std::move(handler); }
    void SetOnAfterGet(TIdFTPStreamEvent handler) { FOnAfterGet = std::move(handler); }
    void SetOnBeforePut(TIdFTPStreamEvent handler) { FOnBeforePut = std::move(handler); }
    void SetOnAfterPut(TIdFTPNotifyEvent handler) { FOnAfterPut = std::move(handler); }
    void SetOnCreateFTPList(TIdCreateFTPListEvent handler) { FOnCreateFTPList = std::move(handler); }
    void SetOnDataChannelCreate(TIdDataChannelEvent handler) { FOnDataChannelCreate = std::move(handler); }
    void SetOnDataChannelDestroy(TIdDataChannelEvent handler) { FOnDataChannelDestroy = std::move(handler); }
    void SetOnRetrievedDir(TIdFTPNotifyEvent handler) { FOnRetrievedDir = std::move(handler); }
    void SetOnDirParseStart(TIdFTPNotifyEvent handler) { FOnDirParseStart = std::move(handler); }
    void SetOnDirParseEnd(TIdFTPNotifyEvent handler) { FOnDirParseEnd = std::move(handler); }
    void SetOnWorkBegin(TWorkBeginEvent handler) { FOnWorkBegin = std::move(handler); }
    void SetOnWork(TWorkEvent handler) { FOnWork = std::move(handler); }
    void SetOnWorkEnd(TWorkEndEvent handler) { FOnWorkEnd = std::move(handler); }

    // ---- the session
    // Connects, reads the greeting, sends HOST and, with AutoLogin, logs in.
    // A failure disconnects (with QUIT once the greeting was accepted).
    void Connect() override;
    // AUTH when TLS is asked for, then the login of the proxy kind, FEAT, TYPE.
    void Login();
    // Disconnect with QUIT.
    void Quit() { Disconnect(true); }

    // Sends the command and reads its reply; an empty list accepts every
    // code. 421 not in the list ends the session (EIdFTPServiceNotAvailable);
    // another code not in it raises EIdReplyRFCError. Answers the code.
    int SendCmd(const QString& command, std::initializer_list<int> allowed = {});
    // Reads the next reply and checks it as SendCmd does.
    int GetResponse(std::initializer_list<int> allowed = {});

    // ---- single-reply commands
    void Noop();
    void ChangeDir(const QString& folder);
    void ChangeDirUp();
    QString RetrieveCurrentDir();
    void MakeDir(const QString& name);
    void RemoveDir(const QString& name);
    void Delete(const QString& name);
    void Rename(const QString& oldName, const QString& newName);
    void Site(const QString& command);
    int Quote(const QString& command);
    // -1 when the server answers anything but 213.
    int64_t Size(const QString& name);
    // 0 when the server answers anything but 213.
    TDateTime FileDate(const QString& name, bool asGMT = false);
    void SetModTime(const QString& name, TDateTime localTime);
    void SetModTimeGMT(const QString& name, TDateTime gmtTime);
    void Allocate(int64_t bytes);
    // The reply text; empty when the server answers 500.
    void Status(TStringList& out);
    void Help(TStringList& out, const QString& command = QString());
    void StructureMount(const QString& path);
    void FileStructure(TIdFTPDataStructure structure);
    void TransferMode(TIdFTPTransferMode mode);
    // Waits delay ms, then REIN; the session goes back to its logged-out state.
    void ReInitialize(uint32_t delayMs = 10);
    void SetCmdOpt(const QString& command, const QString& options);
    void SetLang(const QString& tag);
    bool ResumeSupported();
    // The MLST reply lines that hold facts.
    void ExtListItem(TStringList& out, const QString& name = QString());
    // The same lines parsed into MLST items (the collection is cleared first).
    void ExtListItem(TIdFTPListItems& items, const QString& name = QString());
    // -1 when the server lacks XCRC or answers anything but 250.
    int64_t CRC(const QString& name, int64_t start = -1, int64_t end = -1);
    void CombineFiles(const QString& target, const TStringList& parts);
    // The server's hash of the file equals the hash of count bytes of the
    // local stream from start (count < 0: to the end). False when the
    // server offers no hash command.
    bool VerifyFile(TStream& local, const QString& remote, int64_t start = 0, int64_t count = -1);
    bool VerifyFile(const QString& localFile, const QString& remote, int64_t start = 0, int64_t count = -1);
    // This server sends source (RETR) to the other server (STOR target).
    void SiteToSiteUpload(TIdFTP& toSite, const QString& source, const QString& target = QString());
    // The other server sends source to this one.
    void SiteToSiteDownload(TIdFTP& fromSite, const QString& source, const QString& target = QString());
    // Ends a running transfer: the data connection is dropped at once, and
    // the transfer's own thread then sends ABOR, reads the replies and
    // returns without an error. Safe from another thread: it only marks the
    // abort and wakes the transfer. With no transfer running the abort is
    // kept, and the next transfer ends at its start (nothing is sent);
    // Connect forgets it.
    virtual void Abort();
    // Drops the data connection of a running transfer; safe from another thread.
    virtual void KillDataChannel();
    // Gives the session up for good, from any thread: both connections are
    // cut at once (a transfer as by Abort), without ABOR or any reply
    // waited for, so that whatever the server does, the operation in
    // progress ends at once with an error; so does every later one, a new
    // Connect included.
    void Cut();

    // ---- transfers (IdFTPTransfers.cpp). Data is streamed: nothing holds
    // a whole file in memory; listings are read into memory.
    // RETR into a local file: with overwrite the file is made anew, with
    // resume (when the server supports REST) appended to; otherwise an
    // existing file fails with "Destination file already exists.". The file
    // is made or replaced only once the server accepted the transfer (a
    // refused download leaves the old file, or none); a download that fails
    // later leaves what was written.
    void Get(const QString& sourceFile, const QString& destFile, bool canOverwrite = false, bool resume = false);
    // RETR into the stream from its position; resume sends REST with it.
    void Get(const QString& sourceFile, TStream& dest, bool resume = false);
    // STOR (or APPE) of a local file; an empty remote name takes the local
    // file's name.
    void Put(const QString& sourceFile, const QString& destFile = QString(), bool append = false,
             int64_t startPosition = -1);
    // STOR (or APPE) of the stream from its position (from startPosition
    // when it is 0 or more, announced with REST unless appending).
    void Put(TStream& source, const QString& destFile, bool append = false, int64_t startPosition = -1);
    // STOU: the server chooses the name.
    void StoreUnique(const QString& sourceFile, int64_t startPosition = -1);
    void StoreUnique(TStream& source, int64_t startPosition = -1);
    // NLST (details false) or LIST of the specifier, or MLSD for details
    // when the server offers it; the lines land in ListResult and, when
    // given, in dest.
    void List(TStringList* dest = nullptr, const QString& specifier = QString(), bool details = true);
    // MLSD of the folder into ListResult (and dest when given).
    void ExtListDir(TStringList* dest = nullptr, const QString& folder = QString());
    // The raw lines of the last listing.
    const TStringList& ListResult() const { return FListResult; }
    // The last listing parsed into items, on first request after it.
    // EIdFTPListParseError for a detailed listing no parser knows.
    TIdFTPListItems& DirectoryListing();
    // The ident of the parser of the last parsed listing.
    const QString& GetDirFormat() const { return FDirFormat; }
    TIdFTPListParseClass GetListParserClass() const { return FListParserClass; }

protected:
    void DisconnectNotifyPeer() override;
    // Reads one reply into LastCmdResult. Its first line is awaited for the
    // read time-out and the rest must follow within one more (counted on
    // the injectable tick). A reply beyond the limits closes the connection.
    virtual void GetInternalResponse(TIdTextEncoding encoding);
    void CheckResponse(int code, std::initializer_list<int> allowed);
    // Writes a command line (no reply read); refuses line breaks.
    void WriteCommand(const QString& command);

    // ---- data connections
    // PBSZ 0 and PROT once per TLS session, then CCC when asked.
    void NegotiateDataProtection();
    // PASV (or CPSV): the endpoint, with a private address replaced by the
    // control connection's public peer address.
    void RequestPassiveEndpoint(QString& host, uint16_t& port, const QString& command = QStringLiteral("PASV"));
    // EPSV: the port of the reply on the control connection's peer address
    // (an EPSV reply carries a port only; an address in it is not followed).
    // Any reply but 229 falls back to PASV for the rest of the connection.
    void RequestExtendedPassiveEndpoint(QString& host, uint16_t& port);
    void AnnouncePortEndpoint(const QString& address, uint16_t port);
    // EPRT; any reply but 200 falls back to PORT for the rest of the connection.
    void AnnounceExtendedPortEndpoint(const QString& address, uint16_t port, TIdIPVersion ipVersion);
    // PRET with the transfer command when FEAT lists it.
    void SendPret(const QString& transferCommand);
    void SendSSCNOff();

    virtual void DoBeforeGet();
    virtual void DoBeforePut(TStream& stream);
    virtual void DoAfterGet(TStream& stream);
    virtual void DoAfterPut();

private:
    void ResetSessionState();
    void ReadGreeting();
    bool SendHost();  // false when the server closed the connection
    void NegotiateAuth();
    void LoginByProxyKind();
    void UserThenPass(const QString& userLine, std::initializer_list<int> userCodes,
                      std::initializer_list<int> passCodes);
    void ProxyLogin(std::initializer_list<int> passCodes, bool withAccountStep);
    void AccountStep();
    QString LoginPassword() const;
    QString Target() const;
    void ReadServerFeatures();
    void SendSystemDesc();
    bool IsSiteZoneSupported() const;
    void ReadSiteZone();
    void StartNATFastTrack();
    void SendTransferType(TIdFTPTransferType value);
    QString CapabilityParams(const QString& command) const;
    void Report(const QString& status);
    void FireBanner(const TIdFTPBannerEvent& event, const TIdReplyFTP& reply);
    static void SiteToSite(TIdFTP& sender, TIdFTP& receiver, const QString& source, const QString& target);

    // ---- data connections (IdFTPTransfers.cpp)
    void BeginTransfer();
    void EndTransfer();
    void PrepareDataChannel();
    void RequestDataEndpoint(const QString& command, QString& host, uint16_t& port);
    void ConnectDataChannel(const QString& host, uint16_t port);
    void ActiveListen();
    // Active mode up to the server's connection: the listener, REST when
    // restPosition >= 0, the command, the accept. False when an abort came
    // before the command went.
    bool StartActiveTransfer(const QString& command, int64_t restPosition, std::initializer_list<int> allowed);
    // Data connections of this session are protected by TLS.
    bool DataProtected() const;
    // The time-out of data connections: TransferTimeout, else ReadTimeout.
    int DataTimeout() const { return FTransferTimeout > 0 ? FTransferTimeout : FReadTimeout; }
    void StartDataTLS();
    // Runs the steps of a transfer, then finishes it in every case (data
    // connection closed, the server's replies read).
    void RunDataOperation(const std::function<void()>& steps);
    // The destination is opened by `open` once the server has accepted the
    // transfer. 450 ends a listing quietly (no files); any other refusal raises.
    void DownloadOverDataChannel(const QString& command, const std::function<TStream&()>& open, int64_t restPosition,
                                 bool listing);
    // RETR with its events around it; REST when restPosition >= 0.
    void Retrieve(const QString& sourceFile, const std::function<TStream&()>& open, int64_t restPosition);
    void UploadOverDataChannel(const QString& command, TStream& source, int64_t restPosition);
    // Passes on an error of the data connection (called inside its
    // handler); a time-out becomes EIdFTPDataTimeout.
    [[noreturn]] void RaiseDataError(const EIdException& error) const;
    void ReadDataChannel(TStream& dest);
    void WriteDataChannel(TStream& source);
    // stalled: the data connection failed its time-out (nothing moved, or
    // too little): the server's reply to the end is not waited for longer
    // than StalledReplyWait() (5 s, or the data time-out when shorter),
    // else the control connection is closed.
    void FinalizeDataOperation(bool failed, bool stalled = false);
    int StalledReplyWait() const;
    void ReadAbortReplies(bool strict);
    void InternalList(const QString& command, bool details, bool mlsd, TIdTextEncoding encoding, TStringList* dest);

    QString FUsername;
    QString FPassword;
    QString FAccount;
    bool FAutoLogin = true;
    bool FAutoIssueFEAT = true;
    bool FUseHOST = true;
    QString FServerHOST;
    bool FPassive = false;
    bool FPassiveUseControlHost = true;
    QString FExternalIP;
    uint16_t FDataPort = 0;
    uint16_t FDataPortMin = 0;
    uint16_t FDataPortMax = 0;
    bool FUseExtensionDataPort = false;
    bool FTryNATFastTrack = false;
    TAuthCmd FAUTHCmd = tAuto;
    TIdFTPDataPortSecurity FDataPortProtection = ftpdpsClear;
    bool FUseCCC = false;
    TIdFTPTransferType FTransferType = ftASCII;
    int FTransferTimeout = 0;
    int FMinimumDataRate = 0;
    int FListenTimeout = 10000;
    TIdTextEncoding FDefStringEncoding = TIdTextEncoding::EightBit;
    bool FUseMLIS = true;
    int64_t FMaxListingSize = int64_t(64) << 20;
    TIdFtpProxySettings FProxySettings;
    TIdFTPClientIdentifier FClientInfo;
    TIdFTPKeepAlive FNATKeepAlive;
    TIdZLibCompressorBase* FCompressor = nullptr;

    TIdFTPSessionState FSession;
    // The pipe that plain downloads splice through, kept from one file to
    // the next (empty between them; dropped after a failure).
    qv::sys::UniqueFd FSpliceOut, FSpliceIn;

    TIdFTPBannerEvent FOnBannerBeforeLogin;
    TIdFTPBannerEvent FOnBannerAfterLogin;
    TIdFTPBannerEvent FOnBannerWarning;
    TIdFTPNotifyEvent FOnAfterClientLogin;
    TIdNeedAccountEvent FOnNeedAccount;
    TIdFTPNotifyEvent FOnCustomFTPProxy;
    TIdFTPBannerEvent FOnStatus;
    TIdFTPNotifyEvent FOnBeforeGet;
    TIdFTPStreamEvent FOnAfterGet;
    TIdFTPStreamEvent FOnBeforePut;
    TIdFTPNotifyEvent FOnAfterPut;
    TIdCreateFTPListEvent FOnCreateFTPList;
    TIdDataChannelEvent FOnDataChannelCreate;
    TIdDataChannelEvent FOnDataChannelDestroy;
    TIdFTPNotifyEvent FOnRetrievedDir;
    TIdFTPNotifyEvent FOnDirParseStart;
    TIdFTPNotifyEvent FOnDirParseEnd;
    TWorkBeginEvent FOnWorkBegin;
    TWorkEvent FOnWork;
    TWorkEndEvent FOnWorkEnd;

    // The data connection of the running transfer and the abort state.
    qv::FTPDataConnection FData;

    TStringList FListResult;
    bool FListResultDetails = false;
    bool FListResultMLSD = false;
    std::unique_ptr<TIdFTPListItems> FDirectoryListing;
    QString FDirFormat;
    TIdFTPListParseClass FListParserClass = nullptr;
};
