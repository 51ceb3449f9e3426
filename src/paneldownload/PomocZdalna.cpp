/*
 * Fetches the remote-help program, checks its signature and starts it, with UruchomPomocZdalna
 * driving the steps in a fixed order. It takes one copy of the settings, tests them, has
 * ZapewnijProgramPomocyZdalnej fill the private folder, and OtworzISprawdz then reads the program
 * once and passes the bytes to SprawdzPodpisCMS. Those bytes in memory are written to the data
 * folder, and the descriptor they came from goes to UruchomZDeskryptora, so the path is not opened
 * again after the check. Helpers report by a reason string or an errno, which UruchomPomocZdalna
 * turns into the message shown.
 */
#include "PomocZdalna.h"

#include "AtomicFile.h"
#include "DownloadBrakujacychPlikow.h"
#include "Exceptions.h"
#include "ProgramPomocniczy.h"
#include "QVFunIO.h"
#include "QVFunStale.h"
#include "UniqueFd.h"
#include "UslugiUI.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
// pem.h before cms.h, which declares its PEM reader only then.
#include <openssl/pem.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString CelPomocy = QStringLiteral("zdalnej pomocy");
// The program is read whole to be checked; nothing near this size is a
// remote-help program.
constexpr qint64 MaksRozmiarProgramu = qint64(256) << 20;

std::mutex g_ustawieniaLock;
// Gives a reference into state shared between threads, so a caller must hold g_ustawieniaLock for
// as long as it uses it.
std::optional<TUstawieniaPomocyZdalnej>& UstawieniaZastepcze()
{
    static std::optional<TUstawieniaPomocyZdalnej> u;
    return u;
}

// The default applies only when DajParametrZPlikuIni returns false. When it returns true, a blank
// value stays blank, and PomocZdalnaPrzygotowana then refuses a blank signer.
QString Ustawienie(const char* klucz, const QString& domyslna)
{
    QString wartosc;
    return DajParametrZPlikuIni(QString::fromLatin1(klucz), wartosc) ? wartosc.trimmed() : domyslna;
}

template <class T, void (*Free)(T*)>
struct Zwalniacz {
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Zwalniacz<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Zwalniacz<CMS_ContentInfo, CMS_ContentInfo_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Zwalniacz<X509_STORE, X509_STORE_free>>;

// Takes the oldest error of this thread's OpenSSL queue and drops the rest, so that they cannot
// turn up in a later message.
QString BladOpenSSL()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return QString();
    char bufor[256];
    ERR_error_string_n(e, bufor, sizeof bufor);
    return QString::fromLatin1(bufor);
}

// The RFC 2253 form puts the last part of the name first and uses a bare comma: a certificate
// holding O=B and then CN=A gives "CN=A,O=B". SprawdzPodpisCMS compares this text literally, so
// other flags here would break settings that match now.
QString Podmiot(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), X509_get_subject_name(cert), 0, XN_FLAG_RFC2253) < 0) return QString();
    char* dane = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dane);
    return QString::fromUtf8(dane, n);
}

QString Systemowy(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Reads the whole file through the descriptor.
bool CzytajCalosc(int fd, QByteArray& dane, QString& powod)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        powod = QStringLiteral("to nie jest zwykły plik");
        return false;
    }
    if (st.st_size > MaksRozmiarProgramu) {
        powod = QStringLiteral("plik jest za duży (%1 B)").arg(qint64(st.st_size));
        return false;
    }
    dane.clear();
    char bufor[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bufor, sizeof bufor);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            powod = Systemowy(errno);
            return false;
        }
        if (n == 0) break;
        dane.append(bufor, n);
        // fstat gave only a snapshot and the file may grow while it is read. Exactly 268435456
        // bytes (256 << 20) still pass, one more does not.
        if (dane.size() > MaksRozmiarProgramu) {
            powod = QStringLiteral("plik jest za duży");
            return false;
        }
    }
    return true;
}

// Starts the program from the descriptor, detached (its own session, not a
// child of the panel). 0 or the errno of the start.
int UruchomZDeskryptora(int fd, const QString& nazwa)
{
    // Encoded before the fork: the panel may have other threads, and between fork and exec a child
    // may then use only async-signal-safe calls, which rules out allocating memory.
    const QByteArray arg0 = QFile::encodeName(nazwa);
    char* argv[] = {const_cast<char*>(arg0.constData()), nullptr};
    // The pipe tells a failed exec from a good one. A successful exec closes the write end through
    // O_CLOEXEC and the parent reads end of file; a failed one writes its errno first.
    int potok[2];
    if (::pipe2(potok, O_CLOEXEC) != 0) return errno;
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        ::close(potok[0]);
        ::close(potok[1]);
        return e;
    }
    if (pid == 0) {
        ::close(potok[0]);
        ::setsid();
        // The middle process exits at once, so the parent can reap it without waiting for the
        // program, and the orphaned program never becomes a zombie of the panel.
        const pid_t wnuk = ::fork();
        if (wnuk < 0) {
            const int e = errno;
            (void)!::write(potok[1], &e, sizeof e);
            ::_exit(1);
        }
        if (wnuk > 0) ::_exit(0);
        // A script is run by its interpreter through /dev/fd/N, so the
        // descriptor must survive the exec; the pipe closes with it.
        ::fcntl(fd, F_SETFD, 0);
        ::fexecve(fd, argv, environ);
        const int e = errno;
        (void)!::write(potok[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(potok[1]);
    // The parent's write end has to be closed by now, or the read below would never meet end of
    // file.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int blad = 0;
    ssize_t n;
    while ((n = ::read(potok[0], &blad, sizeof blad)) < 0 && errno == EINTR) {
    }
    ::close(potok[0]);
    // A full int is the errno of the failed step: 8 (ENOEXEC) is returned as 8. A zero would look
    // like success, so it becomes EIO.
    if (n == ssize_t(sizeof blad)) return blad ? blad : EIO;
    return 0;
}

// Opens, reads and checks the program of the private folder; on success the
// descriptor stays open for the start and the checked bytes are given back.
qv::sys::UniqueFd OtworzISprawdz(const QString& sciezka, const TUstawieniaPomocyZdalnej& u, QByteArray& dane,
                                 QString& powod)
{
    // O_NOFOLLOW refuses a symbolic link in place of the program. Read-only matters because Linux
    // will not execute a file that is open for writing. UruchomZDeskryptora lifts O_CLOEXEC in the
    // child alone.
    qv::sys::UniqueFd fd(::open(QFile::encodeName(sciezka).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        powod = QStringLiteral("nie można otworzyć pliku %1: %2").arg(sciezka, Systemowy(errno));
        return {};
    }
    if (!CzytajCalosc(fd.Get(), dane, powod)) {
        powod = QStringLiteral("nie można odczytać pliku %1: %2").arg(sciezka, powod);
        return {};
    }
    QFile plikPodpisu(sciezka + QStringLiteral(".p7s"));
    if (!plikPodpisu.open(QIODevice::ReadOnly)) {
        powod = QStringLiteral("brak podpisu programu %1").arg(QFileInfo(sciezka).fileName());
        return {};
    }
    const QByteArray podpis = plikPodpisu.read(1 << 20);
    if (!SprawdzPodpisCMS(dane, podpis, u.CertyfikatCA, u.Podpisujacy, powod)) {
        powod = QStringLiteral("program %1 nie ma ważnego podpisu: %2").arg(QFileInfo(sciezka).fileName(), powod);
        return {};
    }
    return fd;
}

}  // namespace

TUstawieniaPomocyZdalnej DajUstawieniaPomocyZdalnej()
{
    {
        std::lock_guard<std::mutex> g(g_ustawieniaLock);
        // An override is returned whole: no INI key is mixed in and the closing slash is not added
        // to its address.
        if (UstawieniaZastepcze()) return *UstawieniaZastepcze();
    }
    TUstawieniaPomocyZdalnej u;
    u.Adres = Ustawienie("PomocZdalnaAdres",
                         QStringLiteral("https://%1/instr/").arg(QString::fromLatin1(HostStronyProducenta)));
    if (!u.Adres.endsWith(u'/')) u.Adres += u'/';
    u.Program = Ustawienie("PomocZdalnaProgram", QStringLiteral("Wertan.exe"));
    u.Podpisujacy = Ustawienie("PomocZdalnaPodpisujacy",
                               QStringLiteral("CN=Tobra Software Pomoc Zdalna,O=Tobra Software"));
    u.CertyfikatCA = Ustawienie("PomocZdalnaCertyfikatCA", QStringLiteral("/etc/dalkom/pomoc-zdalna-ca.pem"));
    return u;
}

bool SprawdzPodpisCMS(const QByteArray& dane, const QByteArray& podpis, const QString& plikCA,
                      const QString& podpisujacy, QString& powod)
{
    ERR_clear_error();
    // Nothing configured is nothing trusted.
    if (podpisujacy.trimmed().isEmpty()) {
        powod = QStringLiteral("nie ustawiono oczekiwanego podpisującego");
        return false;
    }
    if (plikCA.isEmpty() || !QFileInfo(plikCA).isFile()) {
        powod = QStringLiteral("brak certyfikatu urzędu certyfikacji %1").arg(plikCA);
        return false;
    }
    if (podpis.isEmpty()) {
        powod = QStringLiteral("pusty podpis");
        return false;
    }
    // DER is tried first, then PEM. The failed attempt has consumed input, so PEM gets a new BIO.
    // BIO_new_mem_buf does not copy, so podpis has to outlive wejscie.
    BioPtr wejscie(BIO_new_mem_buf(podpis.constData(), int(podpis.size())));
    CmsPtr cms(d2i_CMS_bio(wejscie.get(), nullptr));
    if (!cms) {
        ERR_clear_error();
        wejscie.reset(BIO_new_mem_buf(podpis.constData(), int(podpis.size())));
        cms.reset(PEM_read_bio_CMS(wejscie.get(), nullptr, nullptr, nullptr));
    }
    if (!cms) {
        powod = QStringLiteral("podpis nie jest podpisem CMS");
        ERR_clear_error();
        return false;
    }
    // The store starts empty and receives only plikCA; the system's authorities play no part in
    // the decision.
    StorePtr magazyn(X509_STORE_new());
    if (!magazyn || X509_STORE_load_file(magazyn.get(), QFile::encodeName(plikCA).constData()) != 1) {
        powod = QStringLiteral("nie można wczytać certyfikatu urzędu certyfikacji %1: %2").arg(plikCA, BladOpenSSL());
        return false;
    }
    // The purpose of an e-mail signature does not apply to code; the key
    // usage of the signer is checked below.
    X509_STORE_set_purpose(magazyn.get(), X509_PURPOSE_ANY);
    BioPtr tresc(BIO_new_mem_buf(dane.constData(), int(dane.size())));
    // No certificates are passed in, so the signers' are taken from the signature itself, and
    // their chain must lead to the store above.
    if (CMS_verify(cms.get(), nullptr, magazyn.get(), tresc.get(), nullptr, CMS_BINARY) != 1) {
        powod = QStringLiteral("podpis się nie zgadza (%1)").arg(BladOpenSSL());
        return false;
    }
    // Meaningful only after CMS_verify has succeeded. The certificates stay owned by cms and only
    // the stack is ours, hence sk_X509_free, which leaves the elements alone.
    STACK_OF(X509)* podpisujacy_ = CMS_get0_signers(cms.get());
    const int ile = podpisujacy_ ? sk_X509_num(podpisujacy_) : 0;
    // With two signers, matching one subject would say nothing of the other, so a count other than
    // one is refused.
    bool zgodny = ile == 1;
    QString podmiot;
    if (zgodny) {
        X509* cert = sk_X509_value(podpisujacy_, 0);
        podmiot = Podmiot(cert);
        zgodny = podmiot == podpisujacy.trimmed();
        // The purpose is tested only when the certificate carries the extended key usage
        // extension: one restricted to e-mail is refused, one without the extension passes.
        if (zgodny && (X509_get_extension_flags(cert) & EXFLAG_XKUSAGE) &&
            !(X509_get_extended_key_usage(cert) & XKU_CODE_SIGN)) {
            sk_X509_free(podpisujacy_);
            powod = QStringLiteral("certyfikat podpisującego nie służy do podpisywania kodu");
            return false;
        }
    }
    sk_X509_free(podpisujacy_);
    if (!zgodny) {
        powod = ile == 1 ? QStringLiteral("podpisał \"%1\", oczekiwano \"%2\"").arg(podmiot, podpisujacy.trimmed())
                         : QStringLiteral("podpis ma %1 podpisujących, oczekiwano jednego").arg(ile);
        return false;
    }
    return true;
}

// p_Katalog is also an output: the caller builds the path of the kept copy from it, closing slash
// included. A copy already there only skips the question; the fetch is made all the same.
bool ZapewnijProgramPomocyZdalnej(QString& p_Katalog, const QString& p_Plik, const QString& p_Cel)
{
    if (p_Katalog.isEmpty()) p_Katalog = DajKatalogDanych();
    if (!p_Katalog.endsWith(u'/')) p_Katalog += u'/';
    const QString powod = QStringLiteral("Jest on niezbędny do uruchomienia %1.").arg(p_Cel);
    const auto blad = [&](const QString& tekst) {
        return Exception(
            QStringLiteral("Nie udało się pobrać pliku wymaganego do uruchomienia %1:\r%2").arg(p_Cel, tekst));
    };
    QString tekst;
    const QString prywatny = qv::RemoteHelpDownloadFolder(tekst);
    if (prywatny.isEmpty()) throw blad(tekst);
    // The question names the folder the program is for; the fetch itself
    // goes into the private folder, and only a checked program leaves it.
    if (!QFileInfo(p_Katalog + p_Plik).isFile() &&
        !ZapytajOBrakujacyPlik(PytanieOBrakujacyPlik(p_Plik, p_Katalog, powod)))
        return false;
    // What an earlier fetch unpacked goes first (a stale signature must not
    // stand beside a new program); only the kept package stays, so that an
    // unchanged one is not downloaded again.
    const QString pakiet = QStringLiteral("Download ") + QFileInfo(p_Plik).completeBaseName() + QStringLiteral(".tmp");
    // For Wertan.exe the one kept name is "Download Wertan.tmp". Hidden and System make the list
    // include dot files, broken links and special files, which would otherwise stay behind.
    const QFileInfoList stare = QDir(prywatny).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                             QDir::System);
    for (const QFileInfo& f : stare) {
        if (f.fileName() == pakiet && f.isFile() && !f.isSymLink()) continue;
        // isDir follows links, so a link to a folder has to be told apart: removeRecursively would
        // empty the folder it points to, while remove takes away just the link.
        if (f.isDir() && !f.isSymLink())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
    const uint8_t kod = PobierzBrakujacyPlik(p_Plik, tekst, prywatny, DajUstawieniaPomocyZdalnej().Adres, true, true,
                                             false, QString(), powod);
    if (kod == pbpPobrano || kod == pbpJest) return true;
    if (kod == pbpOdmowa) return false;
    throw blad(tekst);
}

bool PomocZdalnaPrzygotowana(const TUstawieniaPomocyZdalnej& u, QString& powod)
{
    const QString ini = QFileInfo(DajPlikIni()).fileName();
    const QString naglowek = QStringLiteral("pomoc zdalna nie jest przygotowana na tym komputerze: ");
    if (u.Podpisujacy.trimmed().isEmpty()) {
        powod = naglowek + QStringLiteral(
                               "nie ustawiono, kto podpisuje jej program (klucz PomocZdalnaPodpisujacy w "
                               "sekcji [Params] pliku %1).")
                               .arg(ini);
        return false;
    }
    if (u.CertyfikatCA.isEmpty() || !QFileInfo(u.CertyfikatCA).isFile() || !QFileInfo(u.CertyfikatCA).isReadable()) {
        powod = naglowek + QStringLiteral(
                               "brak certyfikatu urzędu certyfikacji, który poświadcza podpis jej programu.\r"
                               "Certyfikat powinien być w pliku %1 (klucz PomocZdalnaCertyfikatCA w sekcji [Params] "
                               "pliku %2).")
                               .arg(u.CertyfikatCA.isEmpty() ? QStringLiteral("(nie ustawiono)") : u.CertyfikatCA, ini);
        return false;
    }
    return true;
}

void UruchomPomocZdalna(const QString& p_Katalog)
{
    try {
        const TUstawieniaPomocyZdalnej u = DajUstawieniaPomocyZdalnej();
        QString powod;
        // Nothing is fetched that could not be checked afterwards.
        if (!PomocZdalnaPrzygotowana(u, powod)) throw Exception(powod);
        QString katalog = p_Katalog;
        if (!ZapewnijProgramPomocyZdalnej(katalog, u.Program, CelPomocy)) return;
        // A panel closed during the download starts nothing it fetched.
        if (qv::ZamykanieZamowione()) return;
        // Calling this again examines the folder anew after the download, just before the program
        // is opened.
        const QString prywatny = qv::RemoteHelpDownloadFolder(powod);
        if (prywatny.isEmpty()) throw Exception(powod);
        QByteArray dane;
        qv::sys::UniqueFd fd = OtworzISprawdz(prywatny + u.Program, u, dane, powod);
        if (!fd) throw Exception(powod);
        // The checked program is kept in the data folder as well.
        qv::sys::AtomicFile kopia;
        const std::string cel = QFile::encodeName(katalog + u.Program).toStdString();
        int e = kopia.Create(cel);
        // write may take less than it is given: of 100000 bytes a first call may store 65536, and
        // the next then starts there with 34464 left. An error also bars the commit.
        for (qsizetype zapisano = 0; e == 0 && zapisano < dane.size();) {
            const ssize_t n = ::write(kopia.Fd(), dane.constData() + zapisano, size_t(dane.size() - zapisano));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                e = errno;
            else
                zapisano += n;
        }
        if (e == 0) e = kopia.CommitWithMode(0755);
        if (e != 0)
            throw Exception(QStringLiteral("nie można zapisać pliku %1: %2").arg(katalog + u.Program, Systemowy(e)));
        // Execution needs the x bit, which an unpacked file may lack. A failed fchmod leaves e at
        // 0 and the message uses errno; a failed start puts its own code in e.
        if (::fchmod(fd.Get(), 0700) != 0 || (e = UruchomZDeskryptora(fd.Get(), u.Program)) != 0)
            throw Exception(
                QStringLiteral("nie można uruchomić programu %1: %2").arg(u.Program, Systemowy(e ? e : errno)));
    } catch (const Exception& e) {
        PokazKomunikat(QStringLiteral("Nie udało się uruchomić zdalnej pomocy:\r") + e.Message(), mtWarning);
    } catch (const std::exception& e) {
        PokazKomunikat(QStringLiteral("Nie udało się uruchomić zdalnej pomocy:\r") + QString::fromLocal8Bit(e.what()),
                       mtWarning);
    }
}

namespace qv {

void SetRemoteHelpSettings(const std::optional<TUstawieniaPomocyZdalnej>& ustawienia)
{
    std::lock_guard<std::mutex> g(g_ustawieniaLock);
    UstawieniaZastepcze() = ustawienia;
}

QString RemoteHelpDownloadFolder(QString& blad)
{
    const QString nadrzedny = XdgCacheHome() + QStringLiteral("/TobraSoftware");
    const QString katalog = nadrzedny + QStringLiteral("/PomocZdalna");
    QDir().mkpath(nadrzedny);
    const QByteArray k = QFile::encodeName(katalog);
    // Creating the last folder with its final mode leaves no moment when others could enter it. A
    // failed mkpath shows here too, for instance as ENOENT.
    if (::mkdir(k.constData(), 0700) != 0 && errno != EEXIST) {
        blad = QStringLiteral("nie można utworzyć katalogu %1: %2").arg(katalog, Systemowy(errno));
        return {};
    }
    struct stat st {};
    // lstat makes a link under this name fail, wherever it leads. 0700 & 077 is 0 and passes; 0750
    // & 077 is 050, and the folder is refused, not repaired.
    if (::lstat(k.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        blad = QStringLiteral("katalog %1 nie jest prywatnym katalogiem tego użytkownika").arg(katalog);
        return {};
    }
    return katalog + u'/';
}

}  // namespace qv
