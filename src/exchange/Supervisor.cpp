/*
 * Does systemd's work for one Type=notify unit: it reads the unit file, starts the ExecStart
 * command, follows its notifications and answers state queries on a Unix socket. ReadServiceUnit
 * turns the text into settings; Supervisor::Run then makes the sockets and the signal descriptor
 * (Prepare), forks the service (Spawn) and stays in Loop while a process lives or a restart is
 * due. One thread polls three descriptors, so the state needs no lock, but a slow step delays the
 * others. Prepare must precede Spawn, because the child is given the socket paths and its end must
 * find SIGCHLD already blocked.
 */
#include "Supervisor.h"

#include "MenedzerUslug.h"
#include "UniqueFd.h"

#include <QByteArray>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The supervisor's own environment, which Spawn copies for the child without the entries it sets
// itself.
extern char** environ;

namespace qv {

namespace {

// The default argument reads errno at the moment of the call, so nothing that may change errno can
// stand between the failed call and this one.
QString ErrnoText(int e = errno) { return QString::fromLocal8Bit(strerror(e)); }

// The service inherits the same stderr, so the prefix is what tells the supervisor's lines from
// the service's own.
void Say(const QString& text)
{
    const QByteArray line = (QStringLiteral("dalkom-supervise: ") + text + u'\n').toLocal8Bit();
    fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    fflush(stderr);
}

// systemd's command-line syntax: words split at blanks, double or single
// quotes group, backslash escapes inside them; "%%" is "%" and "$$" is "$".
bool SplitExec(const QString& value, QStringList& words, QString& error)
{
    // For example, /opt/x "a b" c"d e" gives three words: /opt/x, then a b, then cd e, because a
    // quote opened inside a word goes on with that word.
    words.clear();
    QString word;
    bool inWord = false;
    // A null QChar means outside quotes; otherwise it holds the character that must close them, so
    // the other kind of quote is plain text in between.
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else if (c == u'\\' && i + 1 < value.size()) {
                word += value[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            // Set by the quote itself, so that "" gives an empty argument instead of vanishing.
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else if (c == u'\\' && i + 1 < value.size()) {
            word += value[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!quote.isNull()) {
        error = QStringLiteral("unterminated quote in ExecStart");
        return false;
    }
    if (inWord) words << word;
    // systemd expands no variables in the program's own path.
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Replaced after the splitting, so the text of quoted words is covered too. With %%d and
        // $$1 as arguments the service gets %d and $1.
        words[i].replace(QStringLiteral("%%"), QStringLiteral("%"));
        if (i > 0) words[i].replace(QStringLiteral("$$"), QStringLiteral("$"));
    }
    if (words.isEmpty()) {
        error = QStringLiteral("empty ExecStart");
        return false;
    }
    return true;
}

enum class State { Activating, Active, Deactivating, Inactive, Failed };

// These are systemd's own words. UstalTrybPracy compares the ActiveState answer with such strings
// to choose the run mode, so a changed spelling here would change how a second copy of the program
// starts.
QString StateName(State s)
{
    switch (s) {
    case State::Activating: return QStringLiteral("activating");
    case State::Active: return QStringLiteral("active");
    case State::Deactivating: return QStringLiteral("deactivating");
    case State::Inactive: return QStringLiteral("inactive");
    case State::Failed: return QStringLiteral("failed");
    }
    return QString();
}

// Makes a bound, non-blocking socket, which also listens when it is a stream. The caller owns the
// returned descriptor; on -1 nothing stays open and error holds the reason. Being non-blocking,
// the sockets cannot hang the loop when poll reports something that is gone by the time it is
// read.
int BindUnix(int type, const QByteArray& path, QString& error)
{
    sys::UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        error = ErrnoText();
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which comes from the zeroed addr. With
    // Linux's 108-byte field, 107 bytes still fit and 108 are refused.
    if (static_cast<size_t>(path.size()) >= sizeof addr.sun_path) {
        error = ErrnoText(ENAMETOOLONG);
        return -1;
    }
    memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        (type == SOCK_STREAM && ::listen(fd.Get(), 8) != 0)) {
        error = ErrnoText();
        return -1;
    }
    return fd.Release();
}

// Owns the socket folder, both sockets, the signal descriptor and the child's pid for one run.
// Prepare is done once, while Spawn can be repeated by Restart on the same sockets; the destructor
// removes whatever Prepare managed to make.
class Supervisor {
public:
    explicit Supervisor(const SupervisorOptions& options) : FOptions(options) {}
    ~Supervisor() { CleanUp(); }

    // Answers the process's exit code: 2 when the unit cannot be read, prepared or first started,
    // otherwise FResult as the last end of the service left it.
    int Run()
    {
        QString error;
        const QString unitFile = (FOptions.unitFolder.endsWith(u'/') ? FOptions.unitFolder
                                                                     : FOptions.unitFolder + u'/') +
                                 FOptions.unit;
        QFile f(unitFile);
        if (!f.open(QIODevice::ReadOnly)) {
            Say(QStringLiteral("cannot read %1: %2").arg(unitFile, f.errorString()));
            return 2;
        }
        if (!ReadServiceUnit(QString::fromUtf8(f.readAll()), FUnit, error)) {
            Say(unitFile + QStringLiteral(": ") + error);
            return 2;
        }
        // The unit's own time for the stop, unless the command line gave one.
        if (FOptions.stopTimeoutSec <= 0)
            FOptions.stopTimeoutSec = FUnit.stopTimeoutSec > 0 ? FUnit.stopTimeoutSec : 90;
        if (!Prepare(error)) {
            Say(error);
            return 2;
        }
        // Other programs of this machine (a viewer) may ask through it too.
        Say(QStringLiteral("state queries: %1=%2")
                .arg(QString::fromLatin1(SupervisorSocketVariable), QString::fromLocal8Bit(FQueryPath)));
        if (!Spawn(FUnit.command, error)) {
            Say(QStringLiteral("cannot start %1: %2").arg(FUnit.command.first(), error));
            return 2;
        }
        Say(QStringLiteral("%1 started as process %2, waiting for READY=1").arg(FOptions.unit).arg(FChild));
        Loop();
        return FResult;
    }

private:
    bool Prepare(QString& error)
    {
        // Our sockets live in a folder of our own (mode 0700), so only this
        // user and root reach them.
        QByteArray base = qgetenv("XDG_RUNTIME_DIR");
        // A runtime folder that is named but cannot be written is passed over like a missing one;
        // TMPDIR comes next and /tmp last.
        if (base.isEmpty() || ::access(base.constData(), W_OK | X_OK) != 0) base = qgetenv("TMPDIR");
        if (base.isEmpty()) base = "/tmp";
        QByteArray templ = base + "/dalkom-supervise-XXXXXX";
        // mkdtemp replaces the six X's in templ itself, so the real name is known only after the
        // call.
        if (!::mkdtemp(templ.data())) {
            error = QStringLiteral("cannot make the socket folder: ") + ErrnoText();
            return false;
        }
        // The members are filled only once the folder exists, since CleanUp takes a non-empty path
        // as something to remove.
        FFolder = templ;
        FNotifyPath = FFolder + "/notify";
        FQueryPath = FFolder + "/manager";
        FNotify = BindUnix(SOCK_DGRAM, FNotifyPath, error);
        if (FNotify < 0) return false;
        const int one = 1;
        // Makes the kernel attach the sender's pid to the messages. ReadNotifications drops a
        // message without it, so this has to be set before the service can send.
        setsockopt(FNotify, SOL_SOCKET, SO_PASSCRED, &one, sizeof one);
        FQuery = BindUnix(SOCK_STREAM, FQueryPath, error);
        if (FQuery < 0) return false;

        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGHUP);
        sigaddset(&set, SIGCHLD);
        // A signalfd delivers only signals that are blocked; left unblocked, SIGTERM would end the
        // supervisor at once, without stopping the service or removing the sockets. The old mask
        // is kept for CleanUp.
        if (sigprocmask(SIG_BLOCK, &set, &FOldMask) != 0) {
            error = ErrnoText();
            return false;
        }
        FMaskSet = true;
        FSignals = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
        if (FSignals < 0) {
            error = ErrnoText();
            return false;
        }
        return true;
    }

    bool Spawn(const QStringList& command, QString& error)
    {
        // argv holds pointers into these arrays, so they must stay alive and unchanged until the
        // exec. All of this is built before the fork because the child must not allocate memory.
        std::vector<QByteArray> argBytes;
        for (const QString& a : command) argBytes.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : argBytes) argv.push_back(a.data());
        argv.push_back(nullptr);

        // The account of User=, looked up before the fork: the child may
        // only make async-signal-safe calls.
        bool switchUser = false;
        uid_t uid = 0;
        gid_t gid = 0;
        std::vector<gid_t> groups;
        QByteArray home;
        if (!FUnit.user.isEmpty()) {
            const QByteArray name = FUnit.user.toLocal8Bit();
            const passwd* pw = ::getpwnam(name.constData());
            if (!pw) {
                error = QStringLiteral("no account %1 (User=)").arg(FUnit.user);
                return false;
            }
            uid = pw->pw_uid;
            gid = pw->pw_gid;
            home = pw->pw_dir;
            // A User= that is already our own account needs no change of identity, so an ordinary
            // user can supervise a unit that names that user.
            if (uid != ::geteuid()) {
                if (::geteuid() != 0) {
                    error = QStringLiteral("User=%1 needs the supervisor to run as root").arg(FUnit.user);
                    return false;
                }
                // getgrouplist answers a negative value when the room is too small and puts the
                // needed number in count. An account in 70 groups fails with 64 places, sets count
                // to 70 and fits the second time; the last resize trims the list to the real
                // number.
                int count = 64;
                groups.resize(static_cast<size_t>(count));
                while (::getgrouplist(name.constData(), gid, groups.data(), &count) < 0)
                    groups.resize(static_cast<size_t>(count));
                groups.resize(static_cast<size_t>(count));
                switchUser = true;
            }
        }
        if (switchUser) {
            // The service's account must reach our two sockets: it may pass
            // through our folder and write to them, nobody else may.
            bool handed = ::chmod(FFolder.constData(), 0711) == 0;
            for (const QByteArray& socket : {FNotifyPath, FQueryPath})
                handed = handed && ::chown(socket.constData(), uid, gid_t(-1)) == 0 &&
                         ::chmod(socket.constData(), 0600) == 0;
            if (!handed) {
                error = ErrnoText();
                return false;
            }
        }
        std::vector<QByteArray> envBytes;
        for (char** e = environ; *e; ++e) {
            const QByteArray entry(*e);
            // Old values must go, or the child would have two entries of one name and might use
            // the wrong one. When the supervisor itself runs under systemd, its NOTIFY_SOCKET
            // points at systemd and not at our socket.
            if (entry.startsWith("NOTIFY_SOCKET=") || entry.startsWith(QByteArray(SupervisorSocketVariable) + '=') ||
                (switchUser &&
                 (entry.startsWith("HOME=") || entry.startsWith("USER=") || entry.startsWith("LOGNAME="))))
                continue;
            envBytes.push_back(entry);
        }
        if (switchUser) {
            // As systemd sets them for User=.
            envBytes.push_back("HOME=" + home);
            envBytes.push_back("USER=" + FUnit.user.toLocal8Bit());
            envBytes.push_back("LOGNAME=" + FUnit.user.toLocal8Bit());
        }
        envBytes.push_back("NOTIFY_SOCKET=" + FNotifyPath);
        envBytes.push_back(QByteArray(SupervisorSocketVariable) + '=' + FQueryPath);
        std::vector<char*> envp;
        for (QByteArray& e : envBytes) envp.push_back(e.data());
        envp.push_back(nullptr);

        int report[2];
        // Carries the child's errno back to the parent. Both ends close on exec, so a successful
        // exec shows as end of file and a failure as one int.
        if (::pipe2(report, O_CLOEXEC) != 0) {
            error = ErrnoText();
            return false;
        }
        sigset_t none;
        sigemptyset(&none);
        // Remembered before the fork, so that the child can tell whether its parent is still the
        // same process.
        const pid_t parent = ::getpid();
        const int umaskValue = FUnit.umask;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(report[0]);
            // Its own process group: a Ctrl+C at the terminal reaches the
            // supervisor only, which stops the service in order.
            ::setpgid(0, 0);
            // An ignored signal stays ignored across exec, so without this reset the service could
            // be deaf to the SIGTERM that Loop sends to stop it.
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGPIPE}) ::sigaction(sig, &dfl, nullptr);
            int failed = 0;
            // The order matters: setgroups and setgid need root's rights, which setuid gives away.
            // The first call that fails stops the chain and its errno is reported.
            if (switchUser &&
                (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                failed = errno;
            // A negative value means that the unit has no UMask=, and the inherited mask stays.
            if (umaskValue >= 0) ::umask(static_cast<mode_t>(umaskValue));
            // The service dies with its supervisor, as systemd stops a whole
            // unit: the clean stop, then the lock is free. Set after the
            // account change, which clears it; a supervisor that died before
            // this line is caught by the parent check.
            if (!failed && ::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) failed = errno;
            if (!failed && ::getppid() != parent) ::_exit(1);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (!failed) {
                ::execve(argv[0], argv.data(), envp.data());
                failed = errno;
            }
            // Reached when a step failed or execve returned. The result is not used, as the child
            // has nobody else to tell and ends either way.
            [[maybe_unused]] const ssize_t n = ::write(report[1], &failed, sizeof failed);
            ::_exit(127);
        }
        ::close(report[1]);
        if (FChild < 0) {
            error = ErrnoText();
            ::close(report[0]);
            FChild = -1;
            return false;
        }
        // Nothing comes through the pipe when the exec succeeded.
        int childError = 0;
        // The parent waits here until the exec happened or failed, so when Spawn answers true the
        // unit's program is really running. Its own copy of the write end had to be closed first,
        // or the end of file would never come.
        ssize_t got;
        do got = ::read(report[0], &childError, sizeof childError);
        while (got < 0 && errno == EINTR);
        ::close(report[0]);
        // The child has reported a failure and is about to exit, so this wait is short; it leaves
        // no zombie behind.
        if (got == sizeof childError) {
            int status;
            ::waitpid(FChild, &status, 0);
            FChild = -1;
            error = ErrnoText(childError);
            return false;
        }
        // Kept apart from FChild: Reap clears FChild first, yet must still recognise the last
        // messages of the ended process by this pid.
        FMainPid = FChild;
        return true;
    }

    // Repeated notifications of the same state are dropped here, so the output shows changes only.
    void SetState(State s)
    {
        if (s == FState) return;
        FState = s;
        Say(QStringLiteral("state %1").arg(StateName(s)));
    }

    void Loop()
    {
        using Clock = std::chrono::steady_clock;
        Clock::time_point stopDeadline{};
        bool killed = false;
        // Milliseconds left for poll, never negative, since a negative timeout would wait for
        // ever. A remainder under one millisecond becomes 0, and the loop then turns without
        // waiting until the deadline has passed.
        const auto until = [](Clock::time_point deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            return left > 0 ? static_cast<int>(left) : 0;
        };
        // During the pause before a restart there is no child, yet queries and stop signals must
        // still be served, hence the second condition.
        while (FChild > 0 || FRestartPending) {
            pollfd fds[3] = {{FSignals, POLLIN, 0}, {FNotify, POLLIN, 0}, {FQuery, POLLIN, 0}};
            // With no deadline poll waits without limit. The two deadlines do not meet, because
            // Reap plans no restart once a stop was sent.
            int timeout = -1;
            if (FStopSent && !killed) timeout = until(stopDeadline);
            if (FRestartPending) timeout = until(FRestartAt);
            const int n = ::poll(fds, 3, timeout);
            if (n < 0 && errno != EINTR) {
                Say(QStringLiteral("poll: ") + ErrnoText());
                break;
            }
            if (FStopSent && !killed && FChild > 0 && Clock::now() >= stopDeadline) {
                Say(QStringLiteral("the service did not stop in %1 s, killing it").arg(FOptions.stopTimeoutSec));
                ::kill(FChild, SIGKILL);
                // Once set, the deadline is no longer used and the loop simply waits for the
                // SIGCHLD of the killed process.
                killed = true;
            }
            // Checked before the test of n, because a deadline usually shows as a poll that
            // returned 0.
            if (FRestartPending && Clock::now() >= FRestartAt && !Restart()) break;
            // After a timeout or an interrupted poll there are no events to handle.
            if (n <= 0) continue;
            // Notifications go before signals, so a READY=1 already waiting is counted before the
            // child's end is judged.
            if (fds[1].revents & POLLIN) ReadNotifications();
            if (fds[2].revents & POLLIN) AnswerQuery();
            if (fds[0].revents & POLLIN) {
                signalfd_siginfo info;
                // Drains the queue: the descriptor is non-blocking, so the read fails once no
                // signal is left.
                while (::read(FSignals, &info, sizeof info) == sizeof info) {
                    if (info.ssi_signo == SIGCHLD) {
                        Reap();
                    } else if (FRestartPending) {
                        // Stopped in the pause: nothing is started again.
                        Say(QStringLiteral("stopped: the service is not started again"));
                        FRestartPending = false;
                    } else if (!FStopSent && FChild > 0) {
                        // SIGTERM, SIGINT and SIGHUP (the terminal gone) alike.
                        Say(QStringLiteral("stopping the service"));
                        ::kill(FChild, SIGTERM);
                        // Further stop signals then match no branch: the service gets one SIGTERM
                        // and its deadline is not moved.
                        FStopSent = true;
                        stopDeadline = Clock::now() + std::chrono::seconds(FOptions.stopTimeoutSec);
                        if (FState == State::Activating || FState == State::Active) SetState(State::Deactivating);
                    }
                }
            }
        }
    }

    // Handles the end of the service: takes its status, decides between failed and inactive, and
    // plans the restart that Loop later carries out through Restart.
    void Reap()
    {
        int status = 0;
        // SIGCHLD also comes when a child is stopped or continued. WNOHANG then gives 0, and the
        // service still counts as running.
        const pid_t r = ::waitpid(FChild, &status, WNOHANG);
        if (r != FChild) return;
        FChild = -1;
        // Notifications sent just before the end still count.
        ReadNotifications();
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const QString how = WIFEXITED(status) ? QStringLiteral("exit code %1").arg(WEXITSTATUS(status))
                                              : QStringLiteral("signal %1").arg(WTERMSIG(status));
        // Restart=on-failure as systemd reads it: not after a stop, a clean
        // end or an exit code the unit names as one no start can mend.
        const bool cleanSignal = WIFSIGNALED(status) && (WTERMSIG(status) == SIGHUP || WTERMSIG(status) == SIGINT ||
                                                         WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGPIPE);
        const bool prevented = WIFEXITED(status) && FUnit.restartPreventExitStatus.contains(WEXITSTATUS(status));
        // All conditions must hold. Exit code 3 restarts the service under Restart=on-failure,
        // unless 3 is in RestartPreventExitStatus; SIGKILL or SIGSEGV does too, but SIGTERM counts
        // as a clean end.
        const bool restart = FUnit.restartOnFailure && !FStopSent && !clean && !cleanSignal && !prevented;
        // Without READY=1 even exit code 0 is a failed start. It brings no restart, though, as the
        // line above has already counted it as clean.
        if (!FReady) {
            Say(QStringLiteral("start failed: the service ended (%1) before READY=1").arg(how));
            FResult = 1;
            SetState(State::Failed);
        } else if (!clean) {
            Say(QStringLiteral("the service failed: ") + how);
            FResult = 1;
            SetState(State::Failed);
        } else {
            Say(QStringLiteral("the service ended (%1)").arg(how));
            FResult = 0;
            SetState(State::Inactive);
        }
        if (restart) {
            Say(QStringLiteral("starting the service again in %1 s (Restart=on-failure)")
                    .arg(QString::number(FUnit.restartMs / 1000.0)));
            // Only noted here; the pause is spent in poll, so that a stop signal can still cancel
            // it.
            FRestartPending = true;
            FRestartAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(FUnit.restartMs);
            // As systemd shows a unit waiting to be started again.
            SetState(State::Activating);
        }
    }

    // The start after a failure; false when the program cannot be started.
    bool Restart()
    {
        FRestartPending = false;
        // The new process must report READY=1 itself; the old one's report would make a failed
        // second start look like a service that had run.
        FReady = false;
        QString error;
        if (!Spawn(FUnit.command, error)) {
            Say(QStringLiteral("cannot start %1: %2").arg(FUnit.command.first(), error));
            SetState(State::Failed);
            return false;
        }
        Say(QStringLiteral("%1 started again as process %2, waiting for READY=1").arg(FOptions.unit).arg(FChild));
        return true;
    }

    // Empties the notification socket, one datagram per turn, until nothing waits. Loop calls it
    // on input, and Reap once more after the end.
    void ReadNotifications()
    {
        for (;;) {
            char buffer[4096];
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            // One byte is held back for the zero written at buffer[n], so a full read of 4095
            // bytes still fits.
            iovec iov{buffer, sizeof buffer - 1};
            msghdr msg{};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(FNotify, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            pid_t sender = 0;
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
                    ucred cred;
                    memcpy(&cred, CMSG_DATA(c), sizeof cred);
                    sender = cred.pid;
                } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
                    // Descriptors are not kept here.
                    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                    // Received descriptors are already open in this process, so they would pile up
                    // if they were not closed. This is done before the sender check, so those of
                    // ignored senders are closed as well.
                    for (size_t i = 0; i < count; ++i) {
                        int fd;
                        memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                        ::close(fd);
                    }
                }
            }
            // As NotifyAccess=main: only the service's main process speaks.
            if (sender <= 0 || sender != FMainPid) continue;
            buffer[n] = 0;
            // One datagram may hold several assignments, such as READY=1 and STATUS=... on two
            // lines.
            for (const QByteArray& line : QByteArray(buffer, n).split('\n')) Notification(line);
        }
    }

    void Notification(const QByteArray& line)
    {
        if (line == "READY=1") {
            FReady = true;
            // A READY=1 that arrives after the stop was sent is remembered for the result, but
            // must not turn the state from deactivating back to active.
            if (!FStopSent) SetState(State::Active);
        } else if (line == "STOPPING=1") {
            SetState(State::Deactivating);
        } else if (line.startsWith("STATUS=")) {
            Say(QStringLiteral("status: ") + QString::fromUtf8(line.mid(7)));
        }
    }

    // Serves one client per call: one line in, one line out, then the connection is closed. The
    // questions are those UstalTrybPracy needs, with systemd's words as answers after OK.
    void AnswerQuery()
    {
        const int fd = ::accept4(FQuery, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        // The accepted socket is a blocking one and the loop stands still meanwhile, so a receive
        // or send that makes no progress is given up after one second.
        const timeval limit{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        QByteArray request;
        // Stops at the first line end, at the peer's close, on an error or timeout, or once 1024
        // bytes are reached, so a client that sends no line end cannot make the buffer grow
        // without limit.
        while (!request.contains('\n') && request.size() < 1024) {
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            request.append(buffer, n);
        }
        const QString line = QString::fromUtf8(request.left(request.indexOf('\n')));
        // For "ActiveState DalkomService.service" the question is ActiveState and the rest after
        // the first blank is the unit.
        const QString question = line.section(u' ', 0, 0);
        const QString unit = line.section(u' ', 1);
        // The name must match exactly, suffix included; another unit is told not-found or
        // inactive, as systemd answers for one it does not know.
        const bool ours = unit == FOptions.unit;
        QString answer;
        if (question == QLatin1String("PING") || question == QLatin1String("Reload"))
            answer = QStringLiteral("OK");
        else if (question == QLatin1String("LoadState"))
            answer = ours ? QStringLiteral("OK loaded") : QStringLiteral("OK not-found");
        else if (question == QLatin1String("ActiveState"))
            answer = QStringLiteral("OK ") + (ours ? StateName(FState) : QStringLiteral("inactive"));
        else if (question == QLatin1String("UnitFileState"))
            // Started by hand, not at boot.
            answer = ours ? QStringLiteral("OK static") : QStringLiteral("ERR no such unit");
        else
            answer = QStringLiteral("ERR unknown question");
        const QByteArray reply = (answer + u'\n').toUtf8();
        [[maybe_unused]] const ssize_t sent = ::send(fd, reply.constData(), static_cast<size_t>(reply.size()),
                                                     MSG_NOSIGNAL);
        ::close(fd);
    }

    // Works after a Prepare that stopped halfway, since descriptors start at -1 and paths empty.
    // The sockets are unlinked before the folder because rmdir removes only an empty one.
    void CleanUp()
    {
        if (FSignals >= 0) ::close(FSignals);
        if (FMaskSet) sigprocmask(SIG_SETMASK, &FOldMask, nullptr);
        if (FNotify >= 0) ::close(FNotify);
        if (FQuery >= 0) ::close(FQuery);
        if (!FNotifyPath.isEmpty()) ::unlink(FNotifyPath.constData());
        if (!FQueryPath.isEmpty()) ::unlink(FQueryPath.constData());
        if (!FFolder.isEmpty()) ::rmdir(FFolder.constData());
    }

    SupervisorOptions FOptions;
    ServiceUnit FUnit;
    QByteArray FFolder, FNotifyPath, FQueryPath;
    int FNotify = -1;
    int FQuery = -1;
    int FSignals = -1;
    sigset_t FOldMask{};
    bool FMaskSet = false;
    pid_t FChild = -1;
    pid_t FMainPid = -1;
    // Starts as activating because the child may ask before READY=1: UstalTrybPracy takes that
    // state together with NOTIFY_SOCKET as the sign that it is the service itself.
    State FState = State::Activating;
    bool FReady = false;
    bool FStopSent = false;
    // Each end seen by Reap overwrites it, so a service that failed, was restarted and then
    // stopped cleanly gives 0.
    int FResult = 2;
    bool FRestartPending = false;
    std::chrono::steady_clock::time_point FRestartAt{};
};

// "90" or "90s": seconds; false for anything else.
bool ReadSeconds(const QString& value, int& seconds)
{
    bool ok = false;
    seconds = (value.endsWith(u's') ? value.chopped(1) : value).toInt(&ok);
    return ok;
}

}  // namespace

// Collects the values of [Service] first and checks them afterwards, so the order of the keys is
// free. On false, unit may be partly filled and must not be used. KontoJednostki reads User=
// through this as well: a unit refused here counts there as one without an account, which affects
// the owners allowed for the log folder and the lock.
bool ReadServiceUnit(const QString& unitText, ServiceUnit& unit, QString& error)
{
    QString section, exec, type, user, mask, stop, restart, restartSec, prevent;
    for (QString line : unitText.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            section = line;
            continue;
        }
        if (section != QLatin1String("[Service]")) continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        // Cut at the first "=" only, so ExecStart=/opt/x --a=b keeps --a=b whole.
        const QString value = line.section(u'=', 1).trimmed();
        // For this key and the others that simply assign, the last line wins.
        if (key == QLatin1String("ExecStart")) exec = value;
        if (key == QLatin1String("Type")) type = value;
        if (key == QLatin1String("User")) user = value;
        if (key == QLatin1String("UMask")) mask = value;
        if (key == QLatin1String("TimeoutStopSec")) stop = value;
        if (key == QLatin1String("Restart")) restart = value;
        if (key == QLatin1String("RestartSec")) restartSec = value;
        // Each line adds to the list, an empty one clears it (systemd's way).
        if (key == QLatin1String("RestartPreventExitStatus"))
            prevent = value.isEmpty() ? QString() : prevent + u' ' + value;
    }
    // The supervisor learns of a finished start through READY=1 alone, so a unit of another type
    // would stay activating.
    if (type != QLatin1String("notify")) {
        error = QStringLiteral("the unit is not of Type=notify");
        return false;
    }
    if (exec.isEmpty()) {
        error = QStringLiteral("no ExecStart in [Service]");
        return false;
    }
    unit.user = user;
    unit.umask = -1;
    if (!mask.isEmpty()) {
        bool ok = false;
        // Read in base 8: "027" gives 23, while "088" is refused because 8 is no octal digit.
        unit.umask = mask.toInt(&ok, 8);
        if (!ok || unit.umask < 0 || unit.umask > 0777) {
            error = QStringLiteral("UMask=%1 is no octal mode").arg(mask);
            return false;
        }
    }
    // -1 tells Run that the unit names no time; the command line's value goes first, then this
    // one, then 90 seconds.
    unit.stopTimeoutSec = -1;
    if (!stop.isEmpty() && (!ReadSeconds(stop, unit.stopTimeoutSec) || unit.stopTimeoutSec < 1)) {
        error = QStringLiteral("TimeoutStopSec=%1 is no number of seconds").arg(stop);
        return false;
    }
    unit.restartOnFailure = restart == QLatin1String("on-failure");
    // systemd's default pause of 100 ms, used when RestartSec is missing.
    unit.restartMs = 100;
    if (!restartSec.isEmpty()) {
        int seconds = 0;
        if (!ReadSeconds(restartSec, seconds) || seconds < 0) {
            error = QStringLiteral("RestartSec=%1 is no number of seconds").arg(restartSec);
            return false;
        }
        unit.restartMs = seconds * 1000;
    }
    unit.restartPreventExitStatus.clear();
    // Two lines with "3" and "4 5" were joined to " 3 4 5", which gives the codes 3, 4 and 5.
    // Signal names, which are no numbers, make the unit refused.
    for (const QString& code : prevent.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int status = code.toInt(&ok);
        if (!ok || status < 0 || status > 255) {
            error = QStringLiteral("RestartPreventExitStatus=%1 is no list of exit codes").arg(prevent.trimmed());
            return false;
        }
        unit.restartPreventExitStatus << status;
    }
    return SplitExec(exec, unit.command, error);
}

// For callers that need just the command; the whole unit must still pass the checks, so a bad
// UMask= makes this fail too.
bool ReadExecStart(const QString& unitText, QStringList& command, QString& error)
{
    ServiceUnit unit;
    if (!ReadServiceUnit(unitText, unit, error)) return false;
    command = unit.command;
    return true;
}

int RunSupervisor(const SupervisorOptions& options)
{
    Supervisor s(options);
    return s.Run();
}

// Reads the command line of the supervisor program. The unit and its folder have defaults, and a
// usage error gives 2, like a failed start.
int SupervisorMain(const QStringList& arguments)
{
    SupervisorOptions options;
    options.unitFolder = QString::fromLatin1(DomyslnyKatalogJednostek);
    options.unit = QStringLiteral("DalkomService.service");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--unit-folder") && i + 1 < arguments.size()) {
            options.unitFolder = arguments[++i];
        } else if (a == QLatin1String("--stop-timeout") && i + 1 < arguments.size()) {
            bool ok = false;
            // A value below 1 is refused, because Run takes 0 or less as "not given" and would
            // quietly use the unit's time.
            options.stopTimeoutSec = arguments[++i].toInt(&ok);
            if (!ok || options.stopTimeoutSec < 1) {
                Say(QStringLiteral("--stop-timeout needs a number of seconds"));
                return 2;
            }
        } else if (!a.startsWith(QLatin1String("--")) && !a.contains(u'/')) {
            // A bare name without "/", since Run appends it to the unit folder; if several are
            // given, the last one counts. An option that lacks its value ends in the usage text
            // below.
            options.unit = a;
        } else {
            Say(QStringLiteral("usage: dalkom-supervise [--unit-folder DIR] [--stop-timeout SEC] [UNIT]"));
            return 2;
        }
    }
    return RunSupervisor(options);
}

}  // namespace qv
