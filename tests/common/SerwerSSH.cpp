/*
 * Runs a real sshd on the loopback address for one test account, with its keys, settings, log and
 * served files in a temporary folder. Uruchom must come first: it prepares the folder, makes host
 * keys and a user key with ssh-keygen, then starts the daemon and waits for its greeting.
 * Potomkowie finds the session processes under the daemon through /proc; freezing, resuming and
 * the destructor all send their signals to that list.
 */
#include "SerwerSSH.h"

#include "TestServers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qv::test {

namespace {

// The SSH greeting arrives on the port: our server is up.
bool Odpowiada(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        timeval t{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        char bufor[8] = {};
        // A successful connect would not prove much, as another program could hold the port; an
        // SSH server opens with a version text starting "SSH-". The two-second limit covers a
        // listener that says nothing.
        ok = ::recv(fd, bufor, 4, MSG_WAITALL) == 4 && QByteArray(bufor, 4) == "SSH-";
    }
    ::close(fd);
    return ok;
}

pid_t RodzicProcesu(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray s = f.readAll();
    // pid (comm) state ppid ...: the name may hold blanks and parentheses.
    const QList<QByteArray> pola = s.mid(s.lastIndexOf(')') + 2).split(' ');
    // For "12 (a b) S 7 ..." the fields after the name are "S" and "7", so the parent is 7. A
    // process that has ended in the meantime gives -1.
    return pola.size() > 1 ? static_cast<pid_t>(pola[1].toInt()) : -1;
}

}  // namespace

bool SerwerSSH::Uruchom(const TestAccount& konto, QString& blad, const QStringList& typyKluczy)
{
    // Kept for UtworzPlik, which gives later files to the same account.
    FUid = konto.uid;
    FGid = konto.gid;
    const QString d = FDir.path();
    // sshd reads the keys file and the account serves files here with the
    // account's rights: the folder must be reachable for it.
    ::chmod(QFile::encodeName(d).constData(), 0755);
    QDir(d).mkdir(QStringLiteral("pliki"));
    if (::chown(QFile::encodeName(Folder()).constData(), FUid, FGid) != 0) {
        blad = QStringLiteral("chown: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    QString kluczeSerwera;
    for (const QString& typ : typyKluczy) {
        const QString klucz = d + QStringLiteral("/klucz_serwera_") + typ;
        // The empty text after -N means no passphrase: ssh-keygen does not stop to ask for one,
        // and sshd can load the key unattended.
        QStringList gen = {QStringLiteral("-q"),
                           QStringLiteral("-t"),
                           typ,
                           QStringLiteral("-N"),
                           QString(),
                           QStringLiteral("-f"),
                           klucz};
        if (typ == u"rsa") gen << QStringLiteral("-b") << QStringLiteral("2048");
        if (!RunProgram(QStringLiteral("ssh-keygen"), gen, blad)) return false;
        // One line per key type, put into the configuration as a block further down.
        kluczeSerwera += QStringLiteral("HostKey %1\n").arg(klucz);
        QString odcisk;
        if (!RunProgram(QStringLiteral("ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-f"), klucz + ".pub"},
                        blad, &odcisk))
            return false;
        // ssh-keygen -l prints size, fingerprint and comment, as in "2048 SHA256:abc name (RSA)",
        // so field 1 is "SHA256:abc". Both fingerprint lists follow the order of typyKluczy.
        FOdciskiSha256 << odcisk.section(u' ', 1, 1);
        if (!RunProgram(QStringLiteral("ssh-keygen"),
                        {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("md5"), QStringLiteral("-f"),
                         klucz + ".pub"},
                        blad, &odcisk))
            return false;
        FOdciskiMd5 << odcisk.section(u' ', 1, 1).mid(4);  // without "MD5:"
    }
    // Unlike the host keys, the user's key has a passphrase, so a client must unlock it before
    // use.
    if (!RunProgram(QStringLiteral("ssh-keygen"),
                    {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                     QString::fromLatin1(HasloKlucza), QStringLiteral("-f"), KluczPrywatny()},
                    blad))
        return false;
    // The public half becomes the complete list of keys accepted for the account.
    QFile::copy(KluczPrywatny() + QStringLiteral(".pub"), d + QStringLiteral("/authorized_keys"));
    ::chmod(QFile::encodeName(d + QStringLiteral("/authorized_keys")).constData(), 0644);

    // sshd refuses to start without its privilege separation folder.
    ::mkdir("/run/sshd", 0755);

    uint16_t port = 0;
    const bool ok = StartOnFreePort(
        port,
        [&](uint16_t nowy, QString& powod) {
            // Written again for each port tried, since the port is part of it.
            const QString konfig = d + QStringLiteral("/sshd_config");
            // The first arg fills %1; the next fills %2 to %4 in one pass, so a percent sign in a
            // path is not taken for a marker. StrictModes is off because sshd would otherwise
            // judge the owner and mode of the folders leading to the keys file. internal-sftp
            // needs no separate server program.
            WriteFile(konfig, QStringLiteral("Port %1\n"
                                             "ListenAddress 127.0.0.1\n"
                                             "%2"
                                             "PidFile none\n"
                                             "UsePAM no\n"
                                             "PasswordAuthentication yes\n"
                                             "KbdInteractiveAuthentication no\n"
                                             "PubkeyAuthentication yes\n"
                                             "AuthorizedKeysFile %3/authorized_keys\n"
                                             "StrictModes no\n"
                                             "AllowUsers %4\n"
                                             "Subsystem sftp internal-sftp\n"
                                             "MaxStartups 100\n"
                                             "LogLevel VERBOSE\n")
                                  .arg(nowy)
                                  .arg(kluczeSerwera, d, konto.user)
                                  .toUtf8());
            // Removed first, so that the text read after a failure comes from this attempt.
            const QString logPlik = d + QStringLiteral("/sshd.log");
            ::unlink(QFile::encodeName(logPlik).constData());
            // With -D sshd stays in the foreground, so the process started is the daemon itself
            // and its Pid is the root of the session tree. With -e it logs to standard error
            // instead of the system log.
            if (!FSerwer.Start({QStringLiteral("/usr/sbin/sshd"),
                                {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), konfig},
                                logPlik},
                               powod)) {
                powod = QStringLiteral("sshd did not start: ") + powod;
                return ServerStart::Failed;
            }
            const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Polls every 10 ms for up to ten seconds, but stops early when the process has died,
            // as it does when the port is taken.
            while (std::chrono::steady_clock::now() < koniec && FSerwer.Running()) {
                if (Odpowiada(nowy)) return ServerStart::Started;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            FSerwer.Kill();
            const QString wyjscie = QString::fromLocal8Bit(ReadFile(logPlik));
            powod = QStringLiteral("sshd did not start: ") + wyjscie;
            // A taken port is told apart from other failures by sshd's own message in the log.
            return wyjscie.contains(QLatin1String("Address already in use")) ? ServerStart::AddressInUse
                                                                             : ServerStart::Failed;
        },
        blad);
    FPort = port;
    return ok;
}

SerwerSSH::~SerwerSSH()
{
    if (!FSerwer.Running()) return;
    // The sessions end with their clients, unless a test froze them.
    for (pid_t p : Potomkowie()) {
        ::kill(p, SIGKILL);
        ::kill(p, SIGCONT);
    }
    // Stopped after the sessions: once the daemon is gone, its children get another parent and
    // Potomkowie could no longer find them.
    FSerwer.Stop();
}

QString SerwerSSH::Folder() const { return FDir.path() + QStringLiteral("/pliki"); }

QString SerwerSSH::KluczPrywatny() const { return FDir.path() + QStringLiteral("/klucz_uzytkownika"); }

void SerwerSSH::UtworzPlik(const QString& nazwa, const QByteArray& tresc) const
{
    const QString sciezka = Folder() + u'/' + nazwa;
    WriteFile(sciezka, tresc);
    // The file was created by the test's own user; without the change of owner the account could
    // not count as its owner when a client alters it.
    if (::chown(QFile::encodeName(sciezka).constData(), FUid, FGid) != 0)
        ADD_FAILURE() << "chown " << nazwa.toStdString();
}

std::vector<pid_t> SerwerSSH::Potomkowie() const
{
    std::vector<pid_t> wynik;
    DIR* d = ::opendir("/proc");
    if (!d) return wynik;
    while (dirent* e = ::readdir(d)) {
        // Names that are not numbers give 0 and are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        // Climbs from parent to parent until it meets the daemon, process 1 or an error. With sshd
        // at 100, a session at 120 and its child at 130, the path 130, 120, 100 puts 130 on the
        // list. The daemon is not listed itself, as the climb starts at the parent.
        for (pid_t p = RodzicProcesu(pid); p > 1; p = RodzicProcesu(p)) {
            if (p == FSerwer.Pid()) {
                wynik.push_back(pid);
                break;
            }
        }
    }
    ::closedir(d);
    return wynik;
}

void SerwerSSH::ZatrzymajSesje()
{
    // Frozen sessions keep their connections open but do not answer, so the client meets silence
    // instead of a close. The daemon runs on, and sessions it starts later are not frozen.
    for (pid_t p : Potomkowie()) ::kill(p, SIGSTOP);
}

void SerwerSSH::WznowSesje()
{
    // Stopped processes keep their entries in /proc, so the same search finds them again.
    for (pid_t p : Potomkowie()) ::kill(p, SIGCONT);
}

}  // namespace qv::test
