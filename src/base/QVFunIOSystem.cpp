// The system services of the environment: temporary files, the write test,
// the system log, process launch and the desktop's opener, file dates.
#include "QVFunIO.h"

#include "Exceptions.h"
#include "MainThread.h"
#include "QVFunStale.h"
#include "QVFunUzytkowe.h"
#include "SysUtils.h"
#include "UslugiUI.h"
#include "XdgFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Spawn hands this to posix_spawnp, so a child starts with the environment this process has at
// that moment.
extern char** environ;

namespace {

// The last counter tried for one prefix. In base 36 it reads "255s", so the counter part of a name
// has at most four characters.
constexpr int MaxTemporaryCounter = 100000;
constexpr char Base36Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Guards the four settings below. Their users copy a value out and let go of the lock before they
// start a program or run the handler, so the handler may itself call the setters.
std::mutex GSettingsLock;
QString GDesktopOpener;    // empty: xdg-open
QString GSystemLogSocket;  // empty: /dev/log
std::function<void()> GEndSessionHandler;
QString GFallbackTempBase;  // made once when the user has no folder of their own

// The register of temporary names: prefix (case folded) -> last counter.
std::mutex GRegisterLock;
// Only a starting point for the search. Whether a name is free is decided by the exclusive open in
// TryCreateTemporaryFile, so a lost or outdated counter costs extra tries but overwrites no file.
std::map<QString, int> GRegister;

QByteArray Path8(const QString& path) { return QFile::encodeName(path); }

// Makes each missing folder of the path below the base with mode 0700; an
// existing one must be a real folder of this user.
bool MakePrivateFolders(const QString& base, const QStringList& parts)
{
    QString path = base;
    for (const QString& part : parts) {
        path += u'/' + part;
        const QByteArray p = Path8(path);
        if (mkdir(p.constData(), 0700) == 0) continue;
        struct stat st;
        // errno is tested first, before lstat can change it. lstat does not follow links, so a
        // symbolic link standing in the folder's place is refused even when it leads to a folder
        // of this user.
        if (errno != EEXIST || lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            return false;
    }
    return true;
}

// The cache folder is taken only when there is no runtime folder at all. A named base that cannot
// be made leads straight to the random folder; the result is empty when that fails too.
QString TemporaryBase()
{
    QString base = qv::XdgRuntimeDir();
    if (base.isEmpty()) base = qv::XdgCacheHome();
    if (!base.isEmpty() && QDir().mkpath(base)) return base;
    // no home folder: a folder of a random name in the shared one
    std::lock_guard lock(GSettingsLock);
    // The name is kept, so that later calls get the same folder and not a new random one each
    // time. After a failed mkdtemp it stays empty and the next call tries again.
    if (GFallbackTempBase.isEmpty()) {
        QByteArray pattern = Path8(QDir::tempPath() + QStringLiteral("/TobraSoftware-XXXXXX"));
        if (mkdtemp(pattern.data())) GFallbackTempBase = QFile::decodeName(pattern);
    }
    return GFallbackTempBase;
}

QString Base36(int n)
{
    QString out;
    // Digits are put in front, lowest first: 37 gives "1", then 37 / 36 = 1 gives "11". Zero gives
    // an empty text, which UtworzPlikTymczasowy uses as a name of its own.
    for (; n > 0; n /= 36) out.prepend(QChar(Base36Digits[n % 36]));
    return out;
}

// Creates the file when no file of the name exists; false when one does.
bool TryCreateTemporaryFile(const QString& path)
{
    // O_EXCL makes the test and the creation one step, so of two threads or processes that want
    // the same name only one gets it.
    const int fd = open(Path8(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        // Only a taken name lets the caller go on to the next counter. Another failure, such as a
        // missing right, would repeat for each name, so it ends the search at once with an
        // exception.
        RaiseLastOSError(errno, path);
    }
    const bool written = write(fd, "\r\n", 2) == 2;
    // Kept before close, which may overwrite errno.
    const int err = errno;
    close(fd);
    if (!written) RaiseLastOSError(err, path);
    return true;
}

QString PrefixKey(const QString& prefix) { return prefix.toCaseFolded(); }

void StoreCounter(const QString& prefix, int counter)
{
    std::lock_guard lock(GRegisterLock);
    GRegister[PrefixKey(prefix)] = counter;
}

// ---- processes

// Starts the program of argv[0] (searched in PATH when it has no "/") with
// standard input from /dev/null, no other descriptor of ours, default
// signal handling, in a process group of its own. Answers 0 or the error.
int Spawn(const QStringList& args, pid_t& pid)
{
    if (args.isEmpty() || args.first().isEmpty()) return ENOENT;
    std::vector<QByteArray> bytes;
    // argv will point into these byte arrays, so they must stay alive and unchanged until
    // posix_spawnp has returned.
    for (const QString& a : args) bytes.push_back(Path8(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Descriptors 1 and 2 are left alone, so the child's output and error text go where those of
    // this process go.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals survive the start of a new program. Without the empty mask and
    // the default actions the child would inherit whatever this thread blocks and this process
    // ignores, for instance SIGPIPE.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The error comes back as the result, not in errno, and pid holds a value only when the result
    // is 0.
    const int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

// A child we do not wait for is reaped when it ends, so that it leaves no zombie.
void ReapLater(pid_t pid)
{
    // After this call the child belongs to the new thread: nobody else may wait for the same pid,
    // since its number can be given to another process once it is reaped.
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

int SpawnDetached(const QStringList& args)
{
    pid_t pid;
    const int err = Spawn(args, pid);
    if (err == 0) ReapLater(pid);
    return err;
}

void ProcessMessages()
{
    if (!qv::IsMainThread()) return;
    try {
        // User input is held back, so that a click cannot start further actions in the middle of
        // the wait; timers, repaints and posted work still run.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        qv::DefaultQueueDispatcher().ProcessPending();
    } catch (...) {
        // a failure of another part of the program must not end the wait
    }
}

enum class WaitResult { Ended, TimedOut, Failed };

// Waits for the child; timeoutMs < 0 without limit. Between turns of at
// most a second the main thread's messages are processed when asked.
WaitResult WaitForChild(pid_t pid, int64_t timeoutMs, bool processMessages, int& status, int& error)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max<int64_t>(timeoutMs, 0));
    // The descriptor becomes readable when the child ends, so poll can sleep right up to that
    // moment. Where the kernel lacks the call it is -1, and the loop looks at the child every 10
    // ms or sooner instead.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    WaitResult result = WaitResult::TimedOut;
    for (;;) {
        // The child is asked before the clock is read, so one that ended during the last sleep
        // counts as Ended even if the deadline has passed meanwhile.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result = WaitResult::Ended;
            break;
        }
        if (done < 0 && errno != EINTR) {
            error = errno;
            result = WaitResult::Failed;
            break;
        }
        // The length of the next sleep; -1 lets poll wait without limit. With 2500 ms and message
        // processing the turns last about 1000, 1000 and 500 ms, then the slice reaches 0 and the
        // loop leaves with TimedOut.
        int64_t slice = -1;
        if (timeoutMs >= 0) {
            slice = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (slice <= 0) break;
        }
        if (processMessages) {
            ProcessMessages();
            slice = slice < 0 ? 1000 : std::min<int64_t>(slice, 1000);
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(slice));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(slice < 0 ? 10 : std::min<int64_t>(slice, 10)));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return result;
}

QString LaunchError(const QString& program, const QString& reason)
{
    return QStringLiteral("Błąd uruchomienia:\r") + program + u'\r' + reason;
}

// An address or a "scheme:..." text is handed over as it is; a relative
// path becomes absolute (so that no name is taken for an option).
QString OpenerTarget(const QString& target)
{
    // The scheme needs at least two characters before the colon: "mailto:x" passes as it is, while
    // "C:\x" counts as a relative file name.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch() || target.startsWith(u'/')) return target;
    return QFileInfo(target).absoluteFilePath();
}

// 0 tells only that the opener was started. Nobody waits for it, so its own failure to open the
// target does not come back.
int OpenWithDesktop(const QString& target)
{
    QString opener;
    {
        std::lock_guard lock(GSettingsLock);
        opener = GDesktopOpener.isEmpty() ? QStringLiteral("xdg-open") : GDesktopOpener;
    }
    return SpawnDetached({opener, target});
}

}  // namespace

// ---- temporary files

QString DajKatalogTymczasowyProcesu()
{
    // The folder is named after the process number, so a folder left by an earlier process with
    // that number is used again, with its files. The result ends in "/" for callers to append a
    // name, and is empty on failure.
    const QString base = TemporaryBase();
    if (base.isEmpty()) return QString();
    const QString proc = QStringLiteral("Proc_") + QString::number(getpid());
    if (!MakePrivateFolders(base, {QStringLiteral("TobraSoftware"), proc})) return QString();
    return base + QStringLiteral("/TobraSoftware/") + proc + u'/';
}

// Answers the full path of a file that now exists, or an empty text when there is no folder or no
// free name. A bad prefix and a failed creation end in an exception.
QString UtworzPlikTymczasowy(const QString& prefiks, const QString& rozszerzenie, bool zwyklaNazwaNajpierw)
{
    if (!CzyPoprawnaNazwaPliku(prefiks))
        throw Exception(QStringLiteral("nieprawidłowy prefiks pliku = %1").arg(prefiks));
    const QString folder = DajKatalogTymczasowyProcesu();
    if (folder.isEmpty()) return QString();
    const QString prefix = prefiks + u'_';
    const QString ext = rozszerzenie.isEmpty() ? QStringLiteral(".tmp") : rozszerzenie;
    if (zwyklaNazwaNajpierw && TryCreateTemporaryFile(folder + prefiks + ext)) return folder + prefiks + ext;

    int last;
    {
        std::lock_guard lock(GRegisterLock);
        // The lock covers only this read. Two threads may start from the same counter; the
        // exclusive creation then lets one win and the other steps on to the next number.
        last = GRegister.try_emplace(PrefixKey(prefix), 0).first->second;
    }
    const auto tryRange = [&](int from) -> QString {
        for (int counter = from; counter <= MaxTemporaryCounter; ++counter) {
            const QString name = folder + prefix + Base36(counter) + ext;
            if (TryCreateTemporaryFile(name)) {
                // Counter 0 is not stored, as 0 in the register means that no number has been used
                // yet.
                if (counter > 0) StoreCounter(prefix, counter);
                return name;
            }
        }
        return QString();
    };
    // Starts after the last stored counter and so does not step again through names made earlier.
    // With last = 0 this run already covers 1 to 100000.
    QString name = tryRange(last + 1);
    if (!name.isEmpty() || last == 0) return name;
    // The numbers above the last one are used up, so old files are cleared and the search starts
    // again from the bottom. The limit is the start of yesterday: on 10 May at 15:00, files
    // changed before 9 May 00:00 go. If none could be deleted, the second search is not made.
    if (!UsunStarePlikiTymczasowe(prefiks, rozszerzenie, IncDay(Date(), -1))) return QString();
    return tryRange(0);
}

// Answers whether at least one file was deleted, not whether all old ones are gone; a file that
// cannot be removed is passed over.
bool UsunStarePlikiTymczasowe(const QString& prefiks, const QString& rozszerzenie, TDateTime data)
{
    const QString folder = DajKatalogTymczasowyProcesu();
    if (folder.isEmpty()) return false;
    const QString prefix = prefiks + u'_';
    const QString ext = rozszerzenie.isEmpty() ? QStringLiteral(".tmp") : rozszerzenie;
    bool deleted = false;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QString& name : names) {
        // A name must be longer than prefix and ending together, so the file of counter 0, which
        // has nothing between them, is kept.
        if (name.size() <= prefix.size() + ext.size() || !name.startsWith(prefix, Qt::CaseInsensitive) ||
            !name.endsWith(ext, Qt::CaseInsensitive))
            continue;
        const QString counter = name.mid(prefix.size(), name.size() - prefix.size() - ext.size());
        // Only the digits that Base36 makes are accepted. Another file that merely starts with the
        // same prefix, say "ab_Report.tmp" for "ab", stays because of its capital letter.
        if (!std::all_of(counter.begin(), counter.end(),
                         [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); }))
            continue;
        if (DajDatePliku(folder + name) < data && QFile::remove(folder + name)) deleted = true;
    }
    return deleted;
}

namespace qv {

// The next search for a prefix begins at 1 again; names whose files still exist are stepped over.
void ClearTemporaryNameRegister()
{
    std::lock_guard lock(GRegisterLock);
    GRegister.clear();
}

}  // namespace qv

// ---- write test

bool SprawdzPrawoZapisuWKatalogu(const QString& katalog)
{
    static const char16_t text[] = u"QV Testowy tekst";
    // The closing zero character is left out: 16 characters of two bytes each.
    constexpr size_t textBytes = (sizeof text) - sizeof(char16_t);  // 32
    const QString folder = katalog.endsWith(u'/') ? katalog : katalog + u'/';
    const QByteArray name = Path8(folder + DajKrotkiGUID() + QStringLiteral(".lock"));

    // The test goes through creation, reopening, writing, reading back and deletion, and each of
    // them must work. Because of O_EXCL it can neither overwrite nor delete a file that was there
    // before.
    int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = close(fd) == 0;
    if (ok) {
        fd = open(name.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        // the text as UTF-16 little-endian, without a byte-order mark
        QByteArray bytes;
        for (size_t i = 0; i < textBytes / 2; ++i) {
            bytes.append(static_cast<char>(text[i] & 0xFF));
            bytes.append(static_cast<char>(text[i] >> 8));
        }
        ok = fd >= 0 && write(fd, bytes.constData(), textBytes) == static_cast<ssize_t>(textBytes);
        if (fd >= 0 && close(fd) != 0) ok = false;
        if (ok) {
            QFile f(QFile::decodeName(name));
            ok = f.open(QIODevice::ReadOnly);
            if (ok) {
                const QByteArray back = f.read(f.size() / 2 * 2);
                ok = back == bytes;
            }
        }
    }
    // Runs after a failed step as well, so the test file is not left behind; a folder that does
    // not let the file be deleted also fails the test.
    if (unlink(name.constData()) != 0) ok = false;
    return ok;
}

// ---- system

bool ZapiszZdarzenieSystemowe(const QString& tekst, uint16_t typZdarzenia, const QString& zrodlo, const QString& serwer,
                              uint16_t /*kategoria*/, uint32_t /*identyfikator*/)
{
    // Only the local computer can be written to: an empty name, ".", "localhost" and the own host
    // name count as local, another name is refused.
    if (!serwer.isEmpty() && serwer != QLatin1String(".") &&
        serwer.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        serwer.compare(DajNazweKomputera(), Qt::CaseInsensitive) != 0)
        return false;
    int severity;
    switch (typZdarzenia) {
    case EVENTLOG_ERROR_TYPE: severity = 3; break;    // err
    case EVENTLOG_WARNING_TYPE: severity = 4; break;  // warning
    case 16: severity = 5; break;                     // audit failure: notice
    default: severity = 6; break;                     // info
    }
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int year, month, day, hour, min, sec, msec;
    DecodeDateTime(Now(), year, month, day, hour, min, sec, msec);
    // The head has the classic syslog form: an error gives 8 + 3 = 11 and so "<11>Mar  5 09:07:03
    // name[123]: ", with the day padded by a space and English month names in any locale. The text
    // is joined on after the arg calls, so that a "%1" inside it stays as written.
    QByteArray message = QStringLiteral("<%1>%2 %3 %4:%5:%6 %7[%8]: ")
                             .arg(8 + severity)  // facility user
                             .arg(QLatin1String(months[month - 1]))
                             .arg(day, 2)
                             .arg(hour, 2, 10, QChar(u'0'))
                             .arg(min, 2, 10, QChar(u'0'))
                             .arg(sec, 2, 10, QChar(u'0'))
                             .arg(zrodlo.isEmpty() ? DajSciezkeModulu() : zrodlo)
                             .arg(getpid())
                             .toUtf8() +
                         qv::WithLineFeeds(tekst).toUtf8();
    // The entry is one datagram, so its size is bounded here; the limit counts the head too.
    message.truncate(16 * 1024);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    {
        std::lock_guard lock(GSettingsLock);
        const QByteArray path = GSystemLogSocket.isEmpty() ? QByteArray("/dev/log") : Path8(GSystemLogSocket);
        // A path as long as the field is refused as well, since one zero byte must remain after
        // it; the address was zeroed above.
        if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
        memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const ssize_t sent = sendto(fd, message.constData(), static_cast<size_t>(message.size()), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == message.size();
}

// Judged by the variables an SSH server sets for a session; they count even when their value is
// empty.
bool CzySesjaZdalna() { return qEnvironmentVariableIsSet("SSH_CONNECTION") || qEnvironmentVariableIsSet("SSH_CLIENT"); }

QString DajNazweKomputera()
{
    char name[256] = {};
    // One byte is held back from gethostname, so the zeroed buffer ends in a zero even when a long
    // name is cut.
    if (gethostname(name, sizeof name - 1) != 0) return QString();
    return Trim(QString::fromUtf8(name));
}

int32_t IleProcesorow()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = 0;
        // Counts the processors this process may run on, among numbers 0 to 31 only. If it is
        // bound solely to higher ones the count is 0 and the number of processors online is used
        // instead.
        for (int cpu = 0; cpu < 32; ++cpu)
            if (CPU_ISSET(cpu, &set)) ++count;
        if (count > 0) return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int32_t>(online) : 1;
}

bool SprawdzWow64() { return false; }

// ---- files

TDateTime DajDatePliku(const QString& plik, bool terazGdyBrak)
{
    struct stat st;
    // stat follows a symbolic link, so the date is that of the file it leads to.
    if (stat(Path8(plik).constData(), &st) != 0) return terazGdyBrak ? Now() : 0;
    return UTCToLocal(IncMilliSecond(UnixToDateTime(st.st_mtim.tv_sec), st.st_mtim.tv_nsec / 1000000));
}

bool UstawDatePliku(const QString& plik, TDateTime data)
{
    const int64_t ms = DateTimeToMilliseconds(LocalToUTC(data)) - DateTimeToMilliseconds(UnixToDateTime(0));
    timespec times[2];
    times[0].tv_sec = 0;
    // The access time is left as it is; only the modification time changes.
    times[0].tv_nsec = UTIME_OMIT;
    // Rounds down for dates before 1970 too, as tv_nsec must not be negative: -1 ms gives (-1 -
    // 999) / 1000 = -1 s and then 999 ms, that is 999000000 ns.
    times[1].tv_sec = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    times[1].tv_nsec = static_cast<long>((ms - int64_t{times[1].tv_sec} * 1000) * 1000000);
    return utimensat(AT_FDCWD, Path8(plik).constData(), times, 0) == 0;
}

bool CzyPoprawnaNazwaPliku(const QString& tekst)
{
    for (QChar c : tekst)
        if (QStringView(u"\\/:*?\"<>|").contains(c)) return false;
    return !qv::IsReservedDeviceName(tekst);
}

bool qv::IsReservedDeviceName(const QString& tekst)
{
    for (const char* device : NazwyUrzadzenZastrzezonych)
        if (qv::SameTextAscii(tekst, QLatin1String(device))) return true;
    return false;
}

// ---- launching

bool WykonajShellExecute(const QString& plik, int& kodWyniku, int /*trybOkna*/, const QString& czynnosc)
{
    const QString verb = czynnosc.toLower();
    if (!verb.isEmpty() && verb != QLatin1String("open") && verb != QLatin1String("explore")) {
        kodWyniku = 31;  // no action of the desktop for the verb
        return false;
    }
    const int err = OpenWithDesktop(OpenerTarget(plik));
    // Keeps the ShellExecute convention that a code above 32 means success. A system error number
    // up to 31 passes through (ENOENT gives 2); a higher one becomes 31, so that it cannot look
    // like success.
    kodWyniku = err == 0 ? 33 : (err <= 31 ? err : 31);
    return kodWyniku > 32;
}

bool OtworzPlik(const QString& plik, int trybOkna)
{
    int code;
    return WykonajShellExecute(plik, code, trybOkna, QStringLiteral("open"));
}

bool OtworzAdresURL(const QString& adres)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    QString address = adres;
    if (!address.startsWith(QLatin1String("http"), Qt::CaseInsensitive) && !scheme.match(address).hasMatch())
        address.prepend(QStringLiteral("http://"));
    return OpenWithDesktop(address) == 0;
}

// True means that the program ran to its end (or, without waiting, that it started), whatever its
// exit code; the code is in wynik as text. czasOczekiwania is in seconds: 0 does not wait, a
// negative value waits without limit.
bool UruchomProgramICzekaj(const QString& program, const QString& parametry, QString& wynik, int /*trybOkna*/,
                           int czasOczekiwania, bool przetwarzajKomunikaty)
{
    QStringList args = qv::SplitCommandLine(parametry);
    // With an empty program the first word of parametry is the program. If both are empty, Spawn
    // answers ENOENT.
    if (!program.isEmpty()) args.prepend(program);
    wynik.clear();
    if (czasOczekiwania == 0) {
        const int err = SpawnDetached(args);
        if (err != 0) wynik = SysErrorMessage(err);
        return err == 0;
    }
    pid_t pid;
    if (const int err = Spawn(args, pid); err != 0) {
        wynik = LaunchError(program, SysErrorMessage(err));
        return false;
    }
    int status = 0, error = 0;
    const int64_t timeoutMs = czasOczekiwania < 0 ? -1 : int64_t{czasOczekiwania} * 1000;
    switch (WaitForChild(pid, timeoutMs, przetwarzajKomunikaty, status, error)) {
    case WaitResult::TimedOut:
        // The child keeps running after the time limit, so somebody must still collect its status
        // when it ends.
        ReapLater(pid);  // left running
        wynik = LaunchError(program, QStringLiteral("Czas minął (TimeOut = %1 sek.)").arg(czasOczekiwania));
        return false;
    case WaitResult::Failed: wynik = LaunchError(program, SysErrorMessage(error)); return false;
    case WaitResult::Ended: break;
    }
    // An end by a signal is reported as shells do it: SIGKILL, number 9, gives "137".
    if (WIFEXITED(status))
        wynik = QString::number(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        wynik = QString::number(128 + WTERMSIG(status));
    return true;
}

void ZakonczSesje(const QString& tekst, bool raportuj)
{
    if (raportuj) RaportujBlad(tekst.isEmpty() ? QStringLiteral("ZakonczSesje") : tekst);
    std::function<void()> handler;
    {
        std::lock_guard lock(GSettingsLock);
        // The handler is chosen now but run later on the main thread, without the lock; one set
        // after this call has no effect on this end of the session.
        handler = GEndSessionHandler;
    }
    qv::PostToMainThread([handler] {
        if (handler)
            handler();
        else if (QCoreApplication::instance())
            QCoreApplication::quit();
    });
}

namespace qv {

void SetEndSessionHandler(std::function<void()> handler)
{
    std::lock_guard lock(GSettingsLock);
    GEndSessionHandler = std::move(handler);
}

void SetDesktopOpener(const QString& program)
{
    std::lock_guard lock(GSettingsLock);
    GDesktopOpener = program;
}

void SetSystemLogSocket(const QString& path)
{
    std::lock_guard lock(GSettingsLock);
    GSystemLogSocket = path;
}

// Splits at spaces and tabs outside quotes. Quotes join but are not kept: x"y z" gives one
// argument, xy z. A quote left open reaches to the end of the text.
QStringList SplitCommandLine(const QString& text)
{
    QStringList args;
    QString current;
    bool inArg = false, quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only a backslash right before a quote is special and yields a plain quote; others stay,
        // so folder names with backslashes come through.
        if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'"') {
            current += u'"';
            inArg = true;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
            // Marks an argument even if nothing follows, so that "" gives an empty argument
            // instead of vanishing.
            inArg = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArg) args << current;
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) args << current;
    return args;
}

}  // namespace qv
