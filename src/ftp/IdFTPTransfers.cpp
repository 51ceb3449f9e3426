// The data connections of TIdFTP and the transfers built on them: passive
// and active endpoints, TLS on the data connection, downloads, uploads,
// listings, the completion reply and abort.
#include "IdFTP.h"

#include "SysUtils.h"
#include "UniqueFd.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// One read or write of file data; large enough to keep system calls few,
// small enough to stay out of the way.
constexpr int64_t TransferChunk = 256 * 1024;
// What a splice moves at once: the pipe holds references to the socket's
// pages, not copies, so a large one costs no memory of ours.
constexpr int64_t SpliceChunk = 1024 * 1024;
constexpr std::chrono::milliseconds WriteInterval{100};
// How long the reply to a transfer whose data connection stalled may take:
// a server that hears of the reset answers within a round trip.
constexpr int StalledReplyWaitMs = 5000;

// MODE Z parameters.
constexpr int DeflateLevel = 7;
constexpr int DeflateWindowBits = 15;
constexpr int DeflateMemLevel = 8;
constexpr int DeflateStrategy = 0;

bool IsOneOf(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Counts the bytes that pass through to report progress.
class TWorkCountingStream : public TStream {
public:
    TWorkCountingStream(TStream& inner, const std::function<void(int64_t)>& onWork) : FInner(inner), FOnWork(onWork) {}
    int64_t Read(void* buffer, int64_t count) override { return Counted(FInner.Read(buffer, count)); }
    int64_t Write(const void* buffer, int64_t count) override { return Counted(FInner.Write(buffer, count)); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FInner.Seek(offset, origin); }
    int64_t GetSize() override { return FInner.GetSize(); }

private:
    int64_t Counted(int64_t n)
    {
        if (n > 0) {
            FCount += n;
            FOnWork(FCount);
        }
        return n;
    }
    TStream& FInner;
    const std::function<void(int64_t)>& FOnWork;
    int64_t FCount = 0;
};

// Runs its action when the scope ends.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> action) : FAction(std::move(action)) {}
    ~ScopeExit() { FAction(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> FAction;
};

// After a non-blocking call on the socket failed: an interruption retries at
// once, a socket not ready waits for the event at most timeoutMs (0: no
// limit), and any other error raises. A wait that runs out fails as the
// connection layer's reads do, or its writes.
void AwaitSocket(int socket, short event, int timeoutMs)
{
    if (errno == EINTR) return;
    if (errno != EAGAIN) qv::RaiseSocketError(errno);
    for (;;) {
        pollfd p{socket, event, 0};
        const int r = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : -1);
        if (r > 0) return;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) qv::RaiseSocketError(errno);
        if (event == POLLOUT) qv::RaiseSocketError(ETIMEDOUT);
        throw EIdReadTimeout(QStringLiteral("Read timed out."));
    }
}

// SpliceToFile's work through the pipe it has (its read and write ends).
void SpliceThrough(TIdIOHandlerSocket& channel, int file, int timeoutMs, const std::function<void(int64_t)>& onWork,
                   int pipeOut, int pipeIn)
{
    const int socket = channel.Socket();
    bool spliceOut = true;  // a file system without splice takes plain writes
    int64_t total = 0;
    channel.Paced(0);
    for (;;) {
        const ssize_t in = ::splice(socket, nullptr, pipeIn, nullptr, size_t(SpliceChunk),
                                    SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
        if (in == 0) break;
        if (in < 0) {
            AwaitSocket(socket, POLLIN, timeoutMs);
            channel.Paced(0);
            continue;
        }
        channel.Paced(in);
        for (ssize_t left = in; left > 0;) {
            ssize_t out;
            errno = 0;  // a short write sets none
            if (spliceOut) {
                out = ::splice(pipeOut, nullptr, file, nullptr, size_t(left), SPLICE_F_MOVE);
                if (out < 0 && errno == EINVAL) {
                    spliceOut = false;
                    continue;
                }
            } else {
                char buffer[65536];
                out = ::read(pipeOut, buffer, size_t(std::min<ssize_t>(left, sizeof buffer)));
                if (out > 0 && ::write(file, buffer, size_t(out)) != out) out = -1;
            }
            if (out < 0 && errno == EINTR) continue;
            // The reason (a full disk, a read-only folder) belongs in the message.
            if (out < 0 && errno != 0)
                throw EWriteError(QStringLiteral("Stream write error: %1").arg(SysErrorMessage(errno)));
            if (out <= 0) throw EWriteError(QStringLiteral("Stream write error"));
            left -= out;
        }
        total += in;
        if (onWork) onWork(total);
    }
}

// Plain data from the channel's socket straight into a regular file: the
// kernel moves it through a pipe (splice), sparing the copy through our
// memory; the channel keeps the count of its pace. False, with nothing
// moved, when no pipe can be had. The pipe is made when there is none and
// kept for the next file: it is empty again once the data is in the file,
// and dropped when anything fails.
bool SpliceToFile(TIdIOHandlerSocket& channel, int file, int timeoutMs, const std::function<void(int64_t)>& onWork,
                  qv::sys::UniqueFd& pipeOut, qv::sys::UniqueFd& pipeIn)
{
    if (!pipeOut || !pipeIn) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
        pipeOut = qv::sys::UniqueFd(pipe[0]);
        pipeIn = qv::sys::UniqueFd(pipe[1]);
        ::fcntl(pipe[1], F_SETPIPE_SZ, int(SpliceChunk));
    }
    try {
        SpliceThrough(channel, file, timeoutMs, onWork, pipeOut.Get(), pipeIn.Get());
    } catch (...) {
        pipeOut.Reset();
        pipeIn.Reset();
        throw;
    }
    return true;
}

// Everything the connection sends, into the stream. TLS hands over one
// record (16 KiB) at a time: records are gathered into large writes, yet
// written at least every WriteInterval so that a slow transfer shows its
// progress, and written too when the connection fails.
void ReadGathered(TIdIOHandlerSocket& channel, TStream& target)
{
    const auto buffer = std::make_unique<char[]>(TransferChunk);
    int64_t filled = 0;
    auto lastWrite = std::chrono::steady_clock::now();
    auto flush = [&] {
        const int64_t n = std::exchange(filled, 0);  // a failed write is not tried twice
        lastWrite = std::chrono::steady_clock::now();
        if (n > 0) target.WriteBuffer(buffer.get(), n);
    };
    try {
        for (;;) {
            const int64_t n = channel.ReadSome(buffer.get() + filled, TransferChunk - filled);
            if (n <= 0) break;
            filled += n;
            if (filled == TransferChunk || std::chrono::steady_clock::now() - lastWrite >= WriteInterval) flush();
        }
    } catch (const EIdException&) {
        flush();
        throw;
    }
    flush();
}

// A data connection that waited out its time-out, in one clear error.
[[noreturn]] void RaiseDataTimeout(int timeoutMs)
{
    throw EIdFTPDataTimeout(QStringLiteral("The data connection timed out: nothing moved for %1 ms.").arg(timeoutMs));
}

// A machine-readable listing entry: facts ("name=value;" at least once),
// a blank, the name.
bool IsFactsEntry(const QByteArray& line)
{
    const qsizetype blank = line.indexOf(' ');
    if (blank <= 0) return false;
    for (const QByteArray& fact : line.left(blank).split(';'))
        if (!fact.isEmpty() && fact.indexOf('=') <= 0) return false;
    return true;
}

// A listing as it comes, into lines: only the line in progress is held as
// bytes, each complete line is decoded once into the list. More bytes than
// the limit (when above 0) raise EIdFTPListingTooLarge.
// A name may hold CR or LF; it must not split its entry into an invented
// item. A listing whose first line ends with CR LF ends every line so (as
// the protocol says): a lone LF there is part of a name. In a listing of
// facts, a line that is no entry continues the entry before it.
class TListingLines : public TStream {
public:
    TListingLines(TStringList& lines, TIdTextEncoding encoding, bool facts, int64_t limit)
        : FLines(lines), FEncoding(encoding), FFacts(facts), FLimit(limit)
    {
    }
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* buffer, int64_t count) override
    {
        FTotal += count;
        if (FLimit > 0 && FTotal > FLimit)
            throw EIdFTPListingTooLarge(
                QStringLiteral("The listing is larger than the limit of %1 bytes.").arg(FLimit));
        const char* p = static_cast<const char*>(buffer);
        const char* const end = p + count;
        while (p < end) {
            const auto* lf = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
            if (!lf) {
                FPart.append(p, end - p);
                break;
            }
            FPart.append(p, lf - p);
            p = lf + 1;
            const bool crlf = FPart.endsWith('\r');
            if (FLineEnd.isEmpty()) FLineEnd = crlf ? "\r\n" : "\n";
            if (FLineEnd.size() == 2 && !crlf) {
                FPart.append('\n');
                continue;
            }
            if (crlf) FPart.chop(1);
            EndLine(crlf ? "\r\n" : "\n");
        }
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return FTotal; }
    int64_t GetSize() override { return FTotal; }
    // The last line, when it has no line end (or a lone LF).
    void Finish()
    {
        if (FPart.endsWith('\n')) FPart.chop(1);
        if (FPart.endsWith('\r')) FPart.chop(1);
        if (!FPart.isEmpty()) EndLine(QByteArray());
    }

private:
    void EndLine(const QByteArray& lineEnd)
    {
        if (FFacts) {
            // Blank lines are kept aside until it is known whether a name goes on.
            if (FPart.isEmpty()) {
                if (FLines.Count() > 0) FBetween += lineEnd;
                return;
            }
            if (FLines.Count() > 0 && !IsFactsEntry(FPart)) {
                const int last = FLines.Count() - 1;
                FLines.Put(last, FLines[last] + qv::DecodeText(FBetween + FPart, FEncoding));
                FBetween = lineEnd;
                FPart.resize(0);
                return;
            }
        }
        FLines.Add(qv::DecodeText(FPart, FEncoding));
        FBetween = lineEnd;
        FPart.resize(0);
    }

    TStringList& FLines;
    const TIdTextEncoding FEncoding;
    const bool FFacts;
    const int64_t FLimit;
    int64_t FTotal = 0;
    QByteArray FPart;
    QByteArray FLineEnd;  // of the first line: CR LF or LF
    QByteArray FBetween;  // the line ends after the last entry
};

bool IsRegularFile(TStream& stream)
{
    const auto* file = dynamic_cast<THandleStream*>(&stream);
    struct stat st;
    return file && ::fstat(file->Handle(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// ---------------------------------------------------------------- events

void TIdFTP::DoBeforeGet()
{
    if (FOnBeforeGet) FOnBeforeGet(*this);
}

void TIdFTP::DoBeforePut(TStream& stream)
{
    if (FOnBeforePut) FOnBeforePut(*this, stream);
}

void TIdFTP::DoAfterGet(TStream& stream)
{
    if (FOnAfterGet) FOnAfterGet(*this, stream);
}

void TIdFTP::DoAfterPut()
{
    if (FOnAfterPut) FOnAfterPut(*this);
}

// ---------------------------------------------------------------- the data connection

void TIdFTP::BeginTransfer()
{
    if (FSession.CurrentTransferMode == dmDeflate) {
        if (!FCompressor) throw EIdFTPException(QStringLiteral("No Compressor is assigned."));
        if (!FCompressor->IsReady()) throw EIdFTPException(QStringLiteral("Compressor is not ready."));
    }
    // An abort that came while no transfer ran is kept: this transfer ends
    // at once. One that this session already acted on is not.
    FData.Begin();
    Report(QStringLiteral("Starting FTP transfer"));
}

void TIdFTP::EndTransfer() { FData.End(); }

void TIdFTP::PrepareDataChannel()
{
    TIdIOHandlerSocket& control = Socket();
    std::unique_ptr<TIdIOHandlerSocket> channel;
    if (DataProtected()) {
        // Same TLS settings as the control connection, its session offered
        // for resumption; the handshake comes after the server's 1xx reply.
        channel = TLSHandler().Clone();
    } else {
        channel = std::make_unique<TIdIOHandlerSocket>();
    }
    channel->SetConnectTimeout(control.GetConnectTimeout());
    channel->SetReadTimeout(DataTimeout());
    channel->SetMinimumRate(FMinimumDataRate);
    FData.SetChannel(std::move(channel));
    if (FNATKeepAlive.UseKeepAlive) control.SetKeepAlive(true, FNATKeepAlive.IdleTimeMS, FNATKeepAlive.IntervalMS);
    if (FOnDataChannelCreate) FOnDataChannelCreate(*this, *FData.Channel());
}

void TIdFTP::RequestDataEndpoint(const QString& command, QString& host, uint16_t& port)
{
    SendPret(command);
    if (FSession.UsingExtDataPort)
        RequestExtendedPassiveEndpoint(host, port);
    else
        RequestPassiveEndpoint(host, port);
    // By default the data connection goes where the control connection went:
    // an address from the server could send our bytes to a third party or
    // take theirs as the file. EPSV always goes there, and so does "any
    // address" of PASV. The address, not the name: a name may resolve
    // elsewhere.
    const bool unspecified = host.isEmpty() || host == u"0.0.0.0" || host == u"::";
    if (unspecified || FPassiveUseControlHost) host = Socket().PeerIP();
}

void TIdFTP::ConnectDataChannel(const QString& host, uint16_t port)
{
    PrepareDataChannel();
    FData.Channel()->Open(host, port, Socket().IPVersion());
    FData.Publish();
}

void TIdFTP::ActiveListen()
{
    PrepareDataChannel();
    TIdIOHandlerSocket& control = Socket();
    auto listener = std::make_unique<TIdSimpleServer>();
    listener->SetIOHandler(FData.Channel());
    listener->SetBoundIP(control.LocalIP());
    listener->SetBoundPort(FDataPort);
    listener->SetBoundPortMin(FDataPortMin);
    listener->SetBoundPortMax(FDataPortMax);
    listener->SetIPVersion(control.IPVersion());
    // Only the server may connect: anyone else could feed us a file or
    // take the one we send.
    listener->SetAcceptFrom(control.PeerIP());
    listener->BeginListen();
    FData.SetListener(std::move(listener));
    const QString address = FExternalIP.isEmpty() ? FData.Listener()->GetListenIP() : FExternalIP;
    if (FSession.UsingExtDataPort)
        AnnounceExtendedPortEndpoint(address, FData.Listener()->GetListenPort(), control.IPVersion());
    else
        AnnouncePortEndpoint(address, FData.Listener()->GetListenPort());
}

bool TIdFTP::StartActiveTransfer(const QString& command, int64_t restPosition, std::initializer_list<int> allowed)
{
    ActiveListen();
    if (restPosition >= 0) SendCmd(QStringLiteral("REST %1").arg(restPosition), {350});
    if (FData.Aborted()) return false;
    SendCmd(command, allowed);
    FData.TransferStarted = true;
    FData.Listener()->Listen(FListenTimeout);
    FData.Publish();
    return true;
}

bool TIdFTP::DataProtected() const { return FSession.UsingSFTP && FDataPortProtection == ftpdpsPrivate; }

void TIdFTP::StartDataTLS()
{
    if (!DataProtected()) return;
    static_cast<TIdSSLIOHandlerSocketOpenSSL&>(*FData.Channel()).StartSSL();
}

void TIdFTP::KillDataChannel() { FData.Kill(); }

void TIdFTP::ReadDataChannel(TStream& dest)
{
    std::function<void(int64_t)> onWork;
    if (FOnWork) onWork = [this](int64_t count) { FOnWork(*this, wmRead, count); };
    TWorkCountingStream counted(dest, onWork);
    TStream& target = FOnWork ? static_cast<TStream&>(counted) : dest;
    if (FOnWorkBegin) FOnWorkBegin(*this, wmRead, 0);
    try {
        const bool plainToFile = IsRegularFile(dest) && !DataProtected() && FData.Channel()->InputBufferIsEmpty();
        if (FSession.CurrentTransferMode == dmDeflate) {
            FCompressor->DecompressFTPFromIO(*FData.Channel(), target, DeflateWindowBits);
        } else if (!plainToFile || !SpliceToFile(*FData.Channel(), static_cast<THandleStream&>(dest).Handle(),
                                                 DataTimeout(), onWork, FSpliceOut, FSpliceIn)) {
            ReadGathered(*FData.Channel(), target);
        }
    } catch (const EIdException& e) {
        // A connection cut by Abort ends the data, it is no error.
        if (!FData.Aborted()) RaiseDataError(e);
    }
    if (FOnWorkEnd) FOnWorkEnd(*this, wmRead);
}

void TIdFTP::WriteDataChannel(TStream& source)
{
    std::function<void(int64_t)> onWork;
    if (FOnWork) onWork = [this](int64_t count) { FOnWork(*this, wmWrite, count); };
    TWorkCountingStream counted(source, onWork);
    TStream& from = FOnWork ? static_cast<TStream&>(counted) : source;
    if (FOnWorkBegin) FOnWorkBegin(*this, wmWrite, std::max<int64_t>(0, source.GetSize() - source.GetPosition()));
    try {
        if (FSession.CurrentTransferMode == dmDeflate) {
            FCompressor->CompressFTPToIO(from, *FData.Channel(), DeflateLevel, DeflateWindowBits, DeflateMemLevel,
                                         DeflateStrategy);
        } else {
            // Read and send, also from a file: with sendfile a server on this
            // host copies straight from our file's pages, cold in the cache,
            // and the upload takes its pace from that copy.
            const auto buffer = std::make_unique<char[]>(TransferChunk);
            for (;;) {
                const int64_t n = from.Read(buffer.get(), TransferChunk);
                if (n <= 0) break;
                FData.Channel()->Write(buffer.get(), n);
            }
        }
    } catch (const EIdException& e) {
        if (!FData.Aborted()) RaiseDataError(e);
    }
    if (FOnWorkEnd) FOnWorkEnd(*this, wmWrite);
}

void TIdFTP::RaiseDataError(const EIdException& error) const
{
    if (dynamic_cast<const EIdTransferTooSlow*>(&error)) throw;
    const auto* socketError = dynamic_cast<const EIdSocketError*>(&error);
    if (dynamic_cast<const EIdReadTimeout*>(&error) || (socketError && socketError->LastError() == ETIMEDOUT))
        RaiseDataTimeout(DataTimeout());
    throw;
}

void TIdFTP::RunDataOperation(const std::function<void()>& steps)
{
    FData.ReplyOwed = false;
    FData.TransferStarted = false;
    try {
        if (!FData.Aborted()) steps();
    } catch (const EIdException& e) {
        FinalizeDataOperation(
            true, dynamic_cast<const EIdFTPDataTimeout*>(&e) || dynamic_cast<const EIdTransferTooSlow*>(&e));
        // A transfer cut short by Abort ends quietly: the caller asked for it.
        if (FData.Aborted()) return;
        throw;
    } catch (...) {
        FinalizeDataOperation(true);
        throw;
    }
    FinalizeDataOperation(false);
}

void TIdFTP::DownloadOverDataChannel(const QString& command, const std::function<TStream&()>& open,
                                     int64_t restPosition, bool listing)
{
    RunDataOperation([&] {
        if (FPassive) {
            QString host;
            uint16_t port = 0;
            RequestDataEndpoint(command, host, port);
            ConnectDataChannel(host, port);
            if (restPosition >= 0) SendCmd(QStringLiteral("REST %1").arg(restPosition), {350});
            if (FData.Aborted()) return;
            // 450 to a listing: nothing comes (no files), no transfer started.
            // To a file it is a refusal like any other.
            if (listing) {
                if (SendCmd(command, {125, 150, 154, 450}) == 450) return;
            } else {
                SendCmd(command, {125, 150, 154});
            }
        } else if (!StartActiveTransfer(command, restPosition, {125, 150, 154})) {
            return;
        }
        FData.TransferStarted = true;
        StartDataTLS();
        ReadDataChannel(open());
    });
}

void TIdFTP::UploadOverDataChannel(const QString& command, TStream& source, int64_t restPosition)
{
    RunDataOperation([&] {
        if (FPassive) {
            QString host;
            uint16_t port = 0;
            RequestDataEndpoint(command, host, port);
            if (restPosition >= 0) SendCmd(QStringLiteral("REST %1").arg(restPosition), {350});
            if (FData.Aborted()) return;
            // The command first, the connection after it: some servers open
            // their data port for an upload only once they know of it.
            WriteCommand(command);
            FData.ReplyOwed = true;
            try {
                ConnectDataChannel(host, port);
            } catch (const EIdException&) {
                // A server that refused the command may have closed its port
                // already: its reply tells why.
                FData.ReplyOwed = false;
                const int code = GetResponse();
                if (code / 100 != 1) CheckResponse(code, {110, 125, 150});
                FData.TransferStarted = true;  // its final reply is owed now
                throw;
            }
            FData.ReplyOwed = false;
            GetResponse({110, 125, 150});
        } else if (!StartActiveTransfer(command, restPosition, {125, 150})) {
            return;
        }
        FData.TransferStarted = true;
        StartDataTLS();
        WriteDataChannel(source);
    });
}

int TIdFTP::StalledReplyWait() const
{
    // The server had the data connection's whole time-out to say anything.
    const int timeout = DataTimeout();
    return timeout > 0 ? std::min(timeout, StalledReplyWaitMs) : StalledReplyWaitMs;
}

void TIdFTP::FinalizeDataOperation(bool failed, bool stalled)
{
    {
        std::unique_ptr<TIdIOHandlerSocket> channel;
        std::unique_ptr<TIdSimpleServer> listener;
        FData.Release(channel, listener);
        if (channel && FOnDataChannelDestroy) FOnDataChannelDestroy(*this, *channel);
        if (FNATKeepAlive.UseKeepAlive && Connected()) Socket().SetKeepAlive(false, 0, 0);
        // A failed transfer resets the connection: a server stuck on a full
        // window must learn of the end. Closing ends an upload: TLS
        // close_notify, then the TCP close.
        if (channel && failed && channel->Opened()) qv::CutDataSocket(channel->Socket());
        if (channel) channel->Close();
    }

    if (failed) {
        Report(QStringLiteral("Transfer aborted"));
        // Keep the control connection in step: take the replies the server
        // still owes for the transfer, whatever they say.
        if ((FData.ReplyOwed || FData.TransferStarted) && Connected()) {
            // A server that let the data connection stall for the read
            // time-out answers the reset at once or not at all: silence
            // must not cost a second time-out. Without the reply the
            // connection is out of step for good.
            if (stalled && !Socket().Readable(StalledReplyWait())) {
                Disconnect(false);
                return;
            }
            try {
                if (FData.Aborted()) WriteCommand(QStringLiteral("ABOR"));
                if (FData.ReplyOwed && GetResponse() / 100 != 1) return;
                if (FData.Aborted())
                    ReadAbortReplies(false);
                else
                    GetResponse();
            } catch (const std::exception&) {
            }
        }
        return;
    }
    if (!FData.TransferStarted || FSession.LastCmdResult.GetNumericCode() / 100 >= 3) {
        Report(QStringLiteral("Transfer aborted"));
        return;
    }
    Report(QStringLiteral("Transfer complete"));
    if (!FData.Aborted()) {
        GetResponse({226, 225, 250});
        return;
    }
    WriteCommand(QStringLiteral("ABOR"));
    ReadAbortReplies(true);
    Report(QStringLiteral("Transfer aborted"));
}

// The replies after ABOR: the transfer's end (or ABOR's own reply when
// nothing ran), then ABOR's reply. Strict reading raises for codes outside
// the expected ones; the other takes whatever comes.
void TIdFTP::ReadAbortReplies(bool strict)
{
    auto read = [&](std::initializer_list<int> codes) { return strict ? GetResponse(codes) : GetResponse(); };
    const int first = read({225, 226, 250, 426, 450, 451, 425, 550, 552});
    if (!IsOneOf(first, {226, 426, 450, 451, 425, 550})) return;
    read({226, 225});
    if (first == 226 && Socket().Readable(10)) read({226, 426, 450, 451, 425, 550});
}

// ---------------------------------------------------------------- transfers

void TIdFTP::Get(const QString& sourceFile, const QString& destFile, bool canOverwrite, bool resume)
{
    resume = resume && ResumeSupported();
    const QByteArray path = QFile::encodeName(destFile);
    struct stat st {};
    const bool exists = ::lstat(path.constData(), &st) == 0;
    if (!resume && !canOverwrite && exists)
        throw EIdFTPFileAlreadyExists(QStringLiteral("Destination file already exists."));
    // Only a file or a link is replaced: a device, a FIFO, a socket or a
    // folder under the name is not ours to remove (as root, "/dev/null"
    // would be gone).
    const auto refuse = [&] {
        return EFCreateError(QStringLiteral("Cannot create file \"%1\". Not a regular file").arg(destFile));
    };
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) throw refuse();
    std::unique_ptr<TStream> stream;
    if (resume && exists) {
        auto file = std::make_unique<TFileStream>(destFile, fmOpenReadWrite | fmShareDenyWrite);
        file->Seek(0, soEnd);
        stream = std::move(file);
    }
    // Anything else is made only once the server has accepted the transfer:
    // a refused download leaves the old file, or none, as it was.
    qv::sys::UniqueFd created;
    auto open = [&]() -> TStream& {
        if (!stream) {
            // A new file in place of the old one: a link is replaced, not
            // followed, and one planted meanwhile makes the creation fail.
            if (::lstat(path.constData(), &st) == 0) {
                if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) throw refuse();
                ::unlink(path.constData());
            }
            created.Reset(::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!created)
                throw EFCreateError(
                    QStringLiteral("Cannot create file \"%1\". %2").arg(destFile, SysErrorMessage(errno)));
            stream = std::make_unique<THandleStream>(created.Get());
        }
        return *stream;
    };
    Retrieve(sourceFile, open, resume ? (stream ? stream->GetPosition() : 0) : -1);
    if (stream) DoAfterGet(*stream);
}

void TIdFTP::Get(const QString& sourceFile, TStream& dest, bool resume)
{
    Retrieve(
        sourceFile, [&dest]() -> TStream& { return dest; }, resume ? dest.GetPosition() : -1);
    DoAfterGet(dest);
}

void TIdFTP::Retrieve(const QString& sourceFile, const std::function<TStream&()>& open, int64_t restPosition)
{
    BeginTransfer();
    const ScopeExit running([this] { EndTransfer(); });
    SendSSCNOff();
    DoBeforeGet();
    DownloadOverDataChannel(QStringLiteral("RETR ") + sourceFile, open, restPosition, false);
}

void TIdFTP::Put(const QString& sourceFile, const QString& destFile, bool append, int64_t startPosition)
{
    const QString target = destFile.isEmpty() ? QFileInfo(sourceFile).fileName() : destFile;
    TFileStream stream(sourceFile, fmOpenRead | fmShareDenyNone);
    Put(stream, target, append, startPosition);
}

void TIdFTP::Put(TStream& source, const QString& destFile, bool append, int64_t startPosition)
{
    if (destFile.isEmpty())
        throw EIdFTPUploadFileNameCantBeEmpty(QStringLiteral("The destination filename can not be empty"));
    BeginTransfer();
    const ScopeExit running([this] { EndTransfer(); });
    SendSSCNOff();
    if (startPosition >= 0) source.SetPosition(startPosition);
    DoBeforePut(source);
    if (append)
        UploadOverDataChannel(QStringLiteral("APPE ") + destFile, source, -1);
    else
        UploadOverDataChannel(QStringLiteral("STOR ") + destFile, source, startPosition);
    DoAfterPut();
}

void TIdFTP::StoreUnique(const QString& sourceFile, int64_t startPosition)
{
    TFileStream stream(sourceFile, fmOpenRead | fmShareExclusive);
    StoreUnique(stream, startPosition);
}

void TIdFTP::StoreUnique(TStream& source, int64_t startPosition)
{
    BeginTransfer();
    const ScopeExit running([this] { EndTransfer(); });
    SendSSCNOff();
    if (startPosition >= 0) source.SetPosition(startPosition);
    DoBeforePut(source);
    UploadOverDataChannel(QStringLiteral("STOU"), source, -1);
    DoAfterPut();
}

// ---------------------------------------------------------------- listings

void TIdFTP::InternalList(const QString& command, bool details, bool mlsd, TIdTextEncoding encoding, TStringList* dest)
{
    TStringList lines;
    TListingLines sink(lines, encoding, mlsd, FMaxListingSize);
    BeginTransfer();
    const ScopeExit running([this] { EndTransfer(); });
    DownloadOverDataChannel(
        command, [&sink]() -> TStream& { return sink; }, -1, true);
    sink.Finish();
    FDirectoryListing.reset();
    FDirFormat.clear();
    FListParserClass = nullptr;
    FListResult.Assign(lines);
    FListResultDetails = details;
    FListResultMLSD = mlsd;
    if (mlsd) FDirFormat = QStringLiteral("MLST");
    if (dest) dest->Assign(FListResult);
    if (FOnRetrievedDir) FOnRetrievedDir(*this);
}

void TIdFTP::List(TStringList* dest, const QString& specifier, bool details)
{
    if (details && FUseMLIS && FSession.CanUseMLS) {
        ExtListDir(dest, specifier);
        return;
    }
    // Listings travel as text whatever the transfer type of files.
    const bool binary = FTransferType == ftBinary;
    if (binary) SendTransferType(ftASCII);
    try {
        InternalList(Trim((details ? QStringLiteral("LIST ") : QStringLiteral("NLST ")) + specifier), details, false,
                     FEncoding, dest);
    } catch (...) {
        if (binary && Connected()) {
            try {
                SendTransferType(ftBinary);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    if (binary) SendTransferType(ftBinary);
}

void TIdFTP::ExtListDir(TStringList* dest, const QString& folder)
{
    // Facts are read byte for character; each name's charset decodes it later.
    InternalList(Trim(QStringLiteral("MLSD ") + folder), true, true, TIdTextEncoding::EightBit, dest);
}

void TIdFTP::ExtListItem(TIdFTPListItems& items, const QString& name)
{
    TStringList lines;
    ExtListItem(lines, name);
    qv::FTPListParsers().ParseListing(lines, items, QStringLiteral("MLST"));
}

TIdFTPListItems& TIdFTP::DirectoryListing()
{
    if (FDirectoryListing) return *FDirectoryListing;
    if (FOnDirParseStart) FOnDirParseStart(*this);
    std::unique_ptr<TIdFTPListItems> items;
    if (FOnCreateFTPList) FOnCreateFTPList(*this, items);
    if (!items) items = std::make_unique<TIdFTPListItems>();
    if (FListResult.Count() == 0) {
        FDirFormat.clear();
    } else if (FListResultMLSD) {
        qv::FTPListParsers().ParseListing(FListResult, *items, QStringLiteral("MLST"));
        FDirFormat = QStringLiteral("MLST");
        FListParserClass = &TIdFTPLPMList::Instance();
    } else {
        QString ident;
        TIdFTPListParseClass parser = nullptr;
        qv::FTPListParsers().CheckListParseCapa(FListResult, *items, FListResultDetails, FSession.SystemDesc, parser,
                                                ident);
        FDirFormat = ident;
        FListParserClass = parser;
    }
    FDirectoryListing = std::move(items);
    if (FOnDirParseEnd) FOnDirParseEnd(*this);
    return *FDirectoryListing;
}
