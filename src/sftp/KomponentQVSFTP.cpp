#include "KomponentQVSFTP.h"

#include "AtomicFile.h"
#include "NoFollow.h"
#include "SFTPOdcisk.h"
#include "SFTPTekst.h"
#include "ZapisLokalny.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv {

const char KNazwaKlasyQVSFTP[] = "QVSFTP.QVSFTP";

namespace {

std::string HostPort(const UstawieniaSFTP& u) { return qv::HostPort(u.host, u.port); }

std::string PowodKoduSftp(int kod)
{
    switch (kod) {
    case SSH_FX_OK: return "operacja nie powiodła się";
    case SSH_FX_EOF: return "nieoczekiwany koniec pliku";
    case SSH_FX_NO_SUCH_FILE: return "nie ma takiego pliku lub folderu";
    case SSH_FX_PERMISSION_DENIED: return "brak uprawnień";
    case SSH_FX_FAILURE: return "serwer zgłosił niepowodzenie operacji";
    case SSH_FX_BAD_MESSAGE: return "serwer nie zrozumiał żądania";
    case SSH_FX_NO_CONNECTION: return "brak połączenia";
    case SSH_FX_CONNECTION_LOST: return "utracono połączenie";
    case SSH_FX_OP_UNSUPPORTED: return "operacja nieobsługiwana przez serwer";
    case SSH_FX_INVALID_HANDLE: return "niepoprawny uchwyt pliku";
    case SSH_FX_NO_SUCH_PATH: return "nie ma takiej ścieżki";
    case SSH_FX_FILE_ALREADY_EXISTS: return "plik już istnieje";
    case SSH_FX_WRITE_PROTECT: return "nośnik chroniony przed zapisem";
    case SSH_FX_NO_MEDIA: return "brak nośnika";
    default: return "błąd SFTP nr " + std::to_string(kod);
    }
}

// Closes a remote file that a failure left open; the error text is made
// before it runs, so the close cannot change the reason.
struct ZamknijPlikZdalny {
    sftp_file f;
    ~ZamknijPlikZdalny()
    {
        if (f) sftp_close(f);
    }
};

const char KTekstPrzerwania[] = "operację przerwano na żądanie programu";

// Keeps the watchdog armed for the life of a scope.
class Czuwanie {
public:
    explicit Czuwanie(StraznikCzasu& s) : FStraznik(s) { FStraznik.Uzbroj(); }
    ~Czuwanie() { FStraznik.Rozbroj(); }
    Czuwanie(const Czuwanie&) = delete;
    Czuwanie& operator=(const Czuwanie&) = delete;

private:
    StraznikCzasu& FStraznik;
};

// Transfers keep several requests on their way: a request and its answer
// cost a round trip through the server, which one request at a time would
// wait out for every block. Tuned against OpenSSH on loopback (see
// docs/performance.md).
constexpr uint32_t KBlokPobierania = 64 * 1024;
static_assert(KBlokPobierania <= ZapisLokalny::KBufor);
constexpr size_t KOknoPobierania = 32;
// 16 blocks stay below the 2 MiB window an OpenSSH server gives a channel:
// with more, writes wait for the server to widen it.
constexpr uint32_t KBlokWysylania = 64 * 1024;
constexpr size_t KOknoWysylania = 16;

uint32_t Czytaj32(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint8_t* Zapisz32(uint8_t* b, uint32_t v)
{
    for (int i = 3; i >= 0; --i) *b++ = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

// Requests of one open remote file on their way on the session's SFTP
// channel, written and answered here rather than through libssh's SFTP calls.
// libssh's sftp_write sends one block and waits for its status, and its
// asynchronous reads copy every block twice on its way (a packet buffer, a
// message) and allocate for each. The packets keep the layout of every
// protocol version (length, type, id, the file's handle, ...); the ids come
// from the session's own counter, so they never clash with libssh's
// requests, and every answer is read before libssh talks on the channel
// again (sftp_close), so it never sees one of ours.
class ZadaniaWLocie {
public:
    // Why a request failed, when the server said so; empty when the connection did.
    std::string PowodSerwera() const
    {
        if (FNiezrozumiale) return "serwer przysłał niezrozumiałą odpowiedź";
        if (FKod == SSH_FX_OK) return {};
        return PowodKoduSftp(static_cast<int>(FKod)) + (FKomunikat.empty() ? "" : " (serwer: " + FKomunikat + ")");
    }

protected:
    struct Zadanie {
        uint32_t id;
        uint64_t od;
        uint32_t dlugosc;
    };

    explicit ZadaniaWLocie(sftp_file plik) : FPlik(plik), FKanal(plik->sftp->channel) {}
    ~ZadaniaWLocie() = default;
    ZadaniaWLocie(const ZadaniaWLocie&) = delete;
    ZadaniaWLocie& operator=(const ZadaniaWLocie&) = delete;

    bool Dobrze() const { return !FPrzerwane && FKod == SSH_FX_OK; }
    bool Przerwane() const { return FPrzerwane; }

    // The head of a request for this file: length (filled by Wyslij), type,
    // id (filled by Wyslij), handle; the rest follows from the returned position.
    uint8_t* Naglowek(std::vector<uint8_t>& pakiet, uint8_t typ, size_t reszta) const
    {
        const auto uchwyt = static_cast<const uint8_t*>(ssh_string_data(FPlik->handle));
        const auto dlugoscUchwytu = static_cast<uint32_t>(ssh_string_len(FPlik->handle));
        pakiet.resize(4 + 1 + 4 + 4 + dlugoscUchwytu + reszta);
        uint8_t* b = pakiet.data() + 4;
        *b++ = typ;
        b += 4;
        b = Zapisz32(b, dlugoscUchwytu);
        return std::copy(uchwyt, uchwyt + dlugoscUchwytu, b);
    }

    // Gives a packet made by Naglowek, n bytes in all, its length and id,
    // and counts it as the request for dlugosc bytes at od.
    void Oznacz(uint8_t* pakiet, uint32_t n, uint64_t od, uint32_t dlugosc)
    {
        const uint32_t id = ++FPlik->sftp->id_counter;
        Zapisz32(pakiet, n - 4);
        Zapisz32(pakiet + 5, id);
        FWLocie.push_back({id, od, dlugosc});
    }

    // Sends n bytes of packets made ready by Oznacz.
    bool Nadaj(const uint8_t* dane, uint32_t n)
    {
        if (ssh_channel_write(FKanal, dane, n) != static_cast<int>(n)) {
            FPrzerwane = true;
            return false;
        }
        return true;
    }

    // Sends a packet made by Naglowek, n bytes in all, as the request for
    // dlugosc bytes at od.
    bool Wyslij(uint8_t* pakiet, uint32_t n, uint64_t od, uint32_t dlugosc)
    {
        Oznacz(pakiet, n, od, dlugosc);
        return Nadaj(pakiet, n);
    }

    // Reads and drops n bytes of an answer; false when the connection failed.
    bool Pomin(uint32_t n)
    {
        uint8_t bufor[16 * 1024];
        for (uint32_t k = 0; n > 0; n -= k) {
            k = std::min<uint32_t>(n, sizeof bufor);
            if (!Czytaj(bufor, k)) return Przerwij(false);
        }
        return true;
    }

    bool Czytaj(void* bufor, uint32_t ile)
    {
        auto* b = static_cast<uint8_t*>(bufor);
        for (uint32_t przeczytane = 0; przeczytane < ile;) {
            const int r = ssh_channel_read(FKanal, b + przeczytane, ile - przeczytane, 0);
            if (r <= 0) return false;
            przeczytane += static_cast<uint32_t>(r);
        }
        return true;
    }

    // The head of the next answer: its type, the request it answers (taken
    // off the list) and the length of the rest. False when the connection
    // failed or the answer makes no sense.
    bool Odpowiedz(uint8_t& typ, Zadanie& zadanie, uint32_t& reszta)
    {
        uint8_t b[9];
        if (!Czytaj(b, sizeof b)) return Przerwij(false);
        const uint32_t n = Czytaj32(b);
        const uint32_t id = Czytaj32(b + 5);
        const auto ktory = std::find_if(FWLocie.begin(), FWLocie.end(), [id](const Zadanie& z) { return z.id == id; });
        if (n < 5 || ktory == FWLocie.end()) return Przerwij(true);
        typ = b[4];
        zadanie = *ktory;
        FWLocie.erase(ktory);
        reszta = n - 5;
        return true;
    }

    // The rest of a status answer: its code; the first code other than
    // SSH_FX_OK and dozwolony is kept as the failure, with the server's text.
    // Below 0 when the answer could not be read.
    int64_t Status(uint32_t reszta, uint32_t dozwolony = SSH_FX_OK)
    {
        if (reszta < 4 || reszta > 4096) {
            Przerwij(true);
            return -1;
        }
        FOdpowiedz.resize(reszta);
        if (!Czytaj(FOdpowiedz.data(), reszta)) {
            Przerwij(false);
            return -1;
        }
        const uint32_t kod = Czytaj32(FOdpowiedz.data());
        if (kod != SSH_FX_OK && kod != dozwolony && FKod == SSH_FX_OK) {
            FKod = kod;
            if (reszta >= 8) {
                const uint32_t dlugosc = std::min(Czytaj32(FOdpowiedz.data() + 4), reszta - 8);
                FKomunikat.assign(reinterpret_cast<const char*>(FOdpowiedz.data() + 8), dlugosc);
            }
        }
        return kod;
    }

    // False, and the transfer ends; an answer that makes no sense (not the
    // expected type, unknown id, wrong length) leaves the channel out of
    // step: the session is closed and the next operation connects again.
    bool Przerwij(bool niezrozumiale)
    {
        FPrzerwane = true;
        FNiezrozumiale = niezrozumiale;
        if (niezrozumiale) ssh_disconnect(FPlik->sftp->session);
        return false;
    }

    sftp_file FPlik;
    ssh_channel FKanal;
    std::deque<Zadanie> FWLocie;

private:
    std::vector<uint8_t> FOdpowiedz;
    bool FPrzerwane = false;
    bool FNiezrozumiale = false;
    uint32_t FKod = SSH_FX_OK;
    std::string FKomunikat;
};

// Read requests of one remote file on their way. Each block goes from the
// channel straight into the local file's buffer.
class OdczytyWLocie : public ZadaniaWLocie {
public:
    explicit OdczytyWLocie(sftp_file plik) : ZadaniaWLocie(plik)
    {
        FPoHandle = static_cast<size_t>(Naglowek(FPakiet, SSH_FXP_READ, 8 + 4) - FPakiet.data());
    }
    // Takes the answers still on their way, so that none is left behind for
    // the session's next request; on a broken connection each fails at once.
    ~OdczytyWLocie()
    {
        uint8_t typ = 0;
        Zadanie z{};
        uint32_t reszta = 0;
        if (!Przerwane()) WyslijZebrane();
        while (!FWLocie.empty() && !Przerwane() && Odpowiedz(typ, z, reszta) && Pomin(reszta)) {
        }
    }

    // Requests on their way, those not yet sent included.
    size_t Ile() const { return FWLocie.size(); }

    // Asks for dlugosc bytes from od on; the request goes out with the next
    // WyslijZebrane, together with the others made ready by then (one
    // channel message for several requests: less to encrypt and send).
    void Zacznij(uint64_t od, uint32_t dlugosc)
    {
        uint8_t* b = FPakiet.data() + FPoHandle;
        b = Zapisz32(b, static_cast<uint32_t>(od >> 32));
        b = Zapisz32(b, static_cast<uint32_t>(od));
        Zapisz32(b, dlugosc);
        Oznacz(FPakiet.data(), static_cast<uint32_t>(FPakiet.size()), od, dlugosc);
        FZebrane.insert(FZebrane.end(), FPakiet.begin(), FPakiet.end());
    }

    // False when the requests could not go out.
    bool WyslijZebrane()
    {
        if (FZebrane.empty()) return true;
        const bool wyslano = Nadaj(FZebrane.data(), static_cast<uint32_t>(FZebrane.size()));
        FZebrane.clear();
        return wyslano;
    }

    enum Wynik { Dane, KoniecPliku, BladSieci, BladZapisu };

    // The next answer, whichever request it belongs to: its data go into
    // cel at the request's offset. od and dlugosc tell what was asked for,
    // n how much came.
    Wynik Odbierz(ZapisLokalny& cel, uint64_t& od, uint32_t& dlugosc, uint32_t& n)
    {
        uint8_t typ = 0;
        Zadanie z{};
        uint32_t reszta = 0;
        if (!Odpowiedz(typ, z, reszta)) return BladSieci;
        od = z.od;
        dlugosc = z.dlugosc;
        n = 0;
        if (typ == SSH_FXP_STATUS) {
            return Status(reszta, SSH_FX_EOF) == SSH_FX_EOF ? KoniecPliku : BladSieci;
        }
        uint8_t d[4];
        if (typ != SSH_FXP_DATA || reszta < 4) {
            Przerwij(true);
            return BladSieci;
        }
        if (!Czytaj(d, 4)) {
            Przerwij(false);
            return BladSieci;
        }
        n = Czytaj32(d);
        if (n != reszta - 4 || n > z.dlugosc) {
            Przerwij(true);
            return BladSieci;
        }
        char* miejsce = cel.Miejsce(od, n);
        if (!miejsce) {
            FKodZapisu = errno;
            Pomin(n);
            return BladZapisu;
        }
        if (!Czytaj(miejsce, n)) {
            Przerwij(false);
            return BladSieci;
        }
        cel.Dodano(n);
        return Dane;
    }

    int KodZapisu() const { return FKodZapisu; }

private:
    std::vector<uint8_t> FPakiet;
    std::vector<uint8_t> FZebrane;
    size_t FPoHandle = 0;
    int FKodZapisu = 0;
};

// Write requests of one remote file on their way, their status answers
// read back and matched by request id (libssh 0.10 has no asynchronous write).
class ZapisyWLocie : public ZadaniaWLocie {
public:
    ZapisyWLocie(sftp_file plik, StraznikCzasu& straznik) : ZadaniaWLocie(plik), FStraznik(straznik)
    {
        FNaglowek = static_cast<uint32_t>(Naglowek(FPakiet, SSH_FXP_WRITE, 8 + 4 + KBlokWysylania) - FPakiet.data()) +
                    8 + 4;
    }
    // Takes the answers still on their way (see above).
    ~ZapisyWLocie() { Dokoncz(); }

    // Room for the next block, KBlokWysylania bytes.
    char* Bufor() { return reinterpret_cast<char*>(FPakiet.data() + FNaglowek); }

    // Sends the n bytes put in Bufor() as the file's next block, waiting for
    // the oldest answer while the window is full. False once a write failed.
    bool Wyslij(uint32_t n)
    {
        if (!Dobrze()) return false;
        uint8_t* b = FPakiet.data() + FNaglowek - 12;
        b = Zapisz32(b, static_cast<uint32_t>(FOffset >> 32));
        b = Zapisz32(b, static_cast<uint32_t>(FOffset));
        Zapisz32(b, n);
        if (!ZadaniaWLocie::Wyslij(FPakiet.data(), FNaglowek + n, FOffset, n)) return false;
        FOffset += n;
        while (FWLocie.size() >= KOknoWysylania)
            if (!OdbierzJeden()) return false;
        return Dobrze();
    }

    // Waits for every answer; false when a write failed.
    bool Dokoncz()
    {
        while (!FWLocie.empty() && !Przerwane()) {
            FStraznik.Uzbroj();
            OdbierzJeden();
        }
        return Dobrze();
    }

private:
    bool OdbierzJeden()
    {
        uint8_t typ = 0;
        Zadanie z{};
        uint32_t reszta = 0;
        if (!Odpowiedz(typ, z, reszta)) return false;
        if (typ != SSH_FXP_STATUS) return Przerwij(true);
        return Status(reszta) >= 0;
    }

    StraznikCzasu& FStraznik;
    uint32_t FNaglowek = 0;
    std::vector<uint8_t> FPakiet;
    uint64_t FOffset = 0;
};

}  // namespace

// One connection: socket, SSH session, SFTP channel and their watchdog.
class SesjaSFTP {
public:
    explicit SesjaSFTP(const UstawieniaSFTP& u) : FU(u) {}
    ~SesjaSFTP();
    SesjaSFTP(const SesjaSFTP&) = delete;
    SesjaSFTP& operator=(const SesjaSFTP&) = delete;

    // Connects, checks the host key, logs in and starts SFTP; raises BladSFTP.
    void Otworz();

    sftp_session Sftp() const { return FSftp; }
    StraznikCzasu& Straznik() { return *FStraznik; }
    // Why the last call failed, for the user.
    std::string Powod();
    // The connection can no longer be used.
    bool Zerwana();

private:
    std::string PowodSsh();
    void SprawdzKluczSerwera(const OdciskKlucza* odcisk);
    void Zaloguj(ssh_key kluczUzytkownika);

    const UstawieniaSFTP FU;
    int FGniazdo = -1;           // handed to libssh
    int FGniazdoStraznika = -1;  // our own descriptor of the same socket, for the watchdog
    std::unique_ptr<StraznikCzasu> FStraznik;
    ssh_session FSsh = nullptr;
    sftp_session FSftp = nullptr;
};

SesjaSFTP::~SesjaSFTP()
{
    if (FStraznik) FStraznik->Uzbroj();  // a stalled server must not hold the farewell
    if (FSftp) sftp_free(FSftp);
    if (FSsh) {
        ssh_disconnect(FSsh);
        ssh_free(FSsh);
    }
    FStraznik.reset();
    // libssh closes the socket itself after a network error, and the number may
    // then be someone else's: close it only while it is still our socket.
    if (FGniazdo >= 0) {
        struct stat nasz {
        }, jego{};
        if (::fstat(FGniazdoStraznika, &nasz) == 0 && ::fstat(FGniazdo, &jego) == 0 && nasz.st_dev == jego.st_dev &&
            nasz.st_ino == jego.st_ino)
            ::close(FGniazdo);
    }
    if (FGniazdoStraznika >= 0) ::close(FGniazdoStraznika);
}

void SesjaSFTP::Otworz()
{
    OdciskKlucza odcisk;
    const bool odciskPoprawny = CzytajOdcisk(FU.odcisk, odcisk);

    // The private key is read first: a missing file or a wrong password is
    // no reason to bother the server.
    ssh_key klucz = nullptr;
    if (FU.kluczem) {
        struct stat st {};
        if (FU.sciezkaKlucza.empty()) throw BladSFTP("Nie podano ścieżki do pliku klucza prywatnego.");
        if (::stat(FU.sciezkaKlucza.c_str(), &st) != 0)
            throw BladSFTP(errno == ENOENT ? "Nie ma pliku klucza prywatnego " + FU.sciezkaKlucza + "."
                                           : "Nie można odczytać pliku klucza prywatnego " + FU.sciezkaKlucza + ": " +
                                                 std::strerror(errno));
        const int rc = ssh_pki_import_privkey_file(FU.sciezkaKlucza.c_str(),
                                                   FU.hasloKlucza.empty() ? nullptr : FU.hasloKlucza.c_str(), nullptr,
                                                   nullptr, &klucz);
        if (rc != SSH_OK)
            throw BladSFTP("Nie można odczytać klucza prywatnego z pliku " + FU.sciezkaKlucza +
                           ": błędne hasło klucza albo nieobsługiwany format pliku.");
    }
    struct Zwolnij {
        ssh_key k;
        ~Zwolnij()
        {
            if (k) ssh_key_free(k);
        }
    } zwolnijKlucz{klucz};

    if (FU.host.empty()) throw BladSFTP("Nie podano adresu serwera SFTP.");
    if (FU.port <= 0 || FU.port > 65535)
        throw BladSFTP("Niepoprawny port serwera SFTP: " + std::to_string(FU.port) + ".");

    FGniazdo = PolaczTcp(FU.host, FU.port, FU.proxy, FU.czasMs);
    FGniazdoStraznika = ::fcntl(FGniazdo, F_DUPFD_CLOEXEC, 0);
    if (FGniazdoStraznika < 0) {
        const int kod = errno;
        ::close(FGniazdo);
        FGniazdo = -1;
        throw BladSFTP(std::string("Brak zasobów systemu: ") + std::strerror(kod));
    }
    FStraznik = std::make_unique<StraznikCzasu>(FGniazdoStraznika, FU.czasMs);

    FSsh = ssh_new();
    if (!FSsh) throw BladSFTP("Brak pamięci na sesję SSH.");
    const int nie = 0;
    const int cisza = SSH_LOG_NOLOG;
    // libssh's own time-out only backs up the watchdog, which answers first
    // and covers the waits that libssh leaves unbounded.
    const long sekundy = 2L * FU.czasMs / 1000;
    const long mikrosekundy = (2L * FU.czasMs % 1000) * 1000L;
    // Only what this configuration says: no ~/.ssh/config, no agent, no known_hosts file.
    ssh_options_set(FSsh, SSH_OPTIONS_PROCESS_CONFIG, &nie);
    ssh_options_set(FSsh, SSH_OPTIONS_LOG_VERBOSITY, &cisza);
    ssh_options_set(FSsh, SSH_OPTIONS_HOST, FU.host.c_str());
    ssh_options_set(FSsh, SSH_OPTIONS_PORT, &FU.port);
    ssh_options_set(FSsh, SSH_OPTIONS_USER, FU.uzytkownik.c_str());
    ssh_options_set(FSsh, SSH_OPTIONS_FD, &FGniazdo);
    ssh_options_set(FSsh, SSH_OPTIONS_TIMEOUT, &sekundy);
    ssh_options_set(FSsh, SSH_OPTIONS_TIMEOUT_USEC, &mikrosekundy);
    if (odciskPoprawny && !odcisk.typKlucza.empty() &&
        ssh_options_set(FSsh, SSH_OPTIONS_HOSTKEYS, AlgorytmyDlaTypuKlucza(odcisk.typKlucza).c_str()) != SSH_OK)
        throw BladSFTP("Nieznany rodzaj klucza serwera w odcisku: " + odcisk.typKlucza + ".");

    Czuwanie czuwanie(*FStraznik);
    if (ssh_connect(FSsh) != SSH_OK)
        throw BladSFTP("Nie można nawiązać sesji SSH z serwerem " + HostPort(FU) + ": " + PowodSsh());
    SprawdzKluczSerwera(odciskPoprawny ? &odcisk : nullptr);
    Zaloguj(klucz);

    FSftp = sftp_new(FSsh);
    if (!FSftp || sftp_init(FSftp) != SSH_OK)
        throw BladSFTP("Serwer " + HostPort(FU) + " nie udostępnia usługi SFTP: " + PowodSsh());
}

void SesjaSFTP::SprawdzKluczSerwera(const OdciskKlucza* odcisk)
{
    ssh_key klucz = nullptr;
    if (ssh_get_server_publickey(FSsh, &klucz) != SSH_OK)
        throw BladSFTP("Serwer " + HostPort(FU) + " nie przedstawił klucza SSH: " + PowodSsh());
    auto skrot = [&](ssh_publickey_hash_type rodzaj) {
        unsigned char* h = nullptr;
        size_t n = 0;
        std::vector<uint8_t> out;
        if (ssh_get_publickey_hash(klucz, rodzaj, &h, &n) == 0) {
            out.assign(h, h + n);
            ssh_clean_pubkey_hash(&h);
        }
        return out;
    };
    const std::vector<uint8_t> sha256 = skrot(SSH_PUBLICKEY_HASH_SHA256);
    const std::vector<uint8_t> md5 = skrot(SSH_PUBLICKEY_HASH_MD5);
    const char* typ = ssh_key_type_to_char(ssh_key_type(klucz));
    ssh_key_free(klucz);

    const std::string klucSerwera = std::string("Serwer przedstawił klucz ") + (typ ? typ : "?") + " o odcisku " +
                                    OdciskSha256Tekst(sha256) + " (MD5 " + OdciskMd5Tekst(md5) + ").";
    if (FU.odcisk.find_first_not_of(" \t\r\n") == std::string::npos)
        throw BladSFTP("Nie podano odcisku klucza serwera SSH, więc połączenie z serwerem " + HostPort(FU) +
                       " przerwano. " + klucSerwera +
                       " Jeśli to na pewno klucz tego serwera, wpisz ten odcisk w konfiguracji.");
    if (!odcisk)
        throw BladSFTP("Niepoprawny odcisk klucza serwera SSH w konfiguracji: \"" + FU.odcisk +
                       "\". Podaj go w postaci SHA256:... albo jako 16 par cyfr szesnastkowych MD5 rozdzielonych "
                       "dwukropkami. " +
                       klucSerwera);
    const std::vector<uint8_t>& wlasciwy = odcisk->rodzaj == OdciskKlucza::Sha256 ? sha256 : md5;
    if (wlasciwy.empty() || wlasciwy != odcisk->skrot)
        throw BladSFTP("Klucz serwera SSH " + HostPort(FU) + " nie zgadza się z odciskiem z konfiguracji (" +
                       FU.odcisk + "), więc połączenie przerwano. " + klucSerwera +
                       " Jeśli klucz serwera zmieniono, potwierdź nowy odcisk u administratora serwera i wpisz go "
                       "w konfiguracji.");
}

void SesjaSFTP::Zaloguj(ssh_key kluczUzytkownika)
{
    const int rc = kluczUzytkownika ? ssh_userauth_publickey(FSsh, nullptr, kluczUzytkownika)
                                    : ssh_userauth_password(FSsh, nullptr, FU.haslo.c_str());
    if (rc == SSH_AUTH_SUCCESS) return;
    const std::string sposob = kluczUzytkownika ? "kluczem prywatnym " + FU.sciezkaKlucza : std::string("hasłem");
    if (rc == SSH_AUTH_DENIED)
        throw BladSFTP("Serwer " + HostPort(FU) + " odrzucił logowanie użytkownika " + FU.uzytkownik + " " + sposob +
                       " (" + PowodSsh() + ").");
    if (rc == SSH_AUTH_PARTIAL)
        throw BladSFTP("Serwer " + HostPort(FU) + " wymaga po logowaniu " + sposob +
                       " jeszcze innego sposobu potwierdzenia tożsamości, którego program nie obsługuje.");
    throw BladSFTP("Błąd logowania do serwera " + HostPort(FU) + ": " + PowodSsh());
}

std::string SesjaSFTP::PowodSsh()
{
    if (FStraznik && FStraznik->Przerwany()) return KTekstPrzerwania;
    if (FStraznik && FStraznik->ZaWolno())
        return "serwer przesyłał mniej niż " + std::to_string(StraznikCzasu::KMinimalneTempo) + " B/s przez " +
               OpisCzasu(FU.czasMs);
    if (FStraznik && FStraznik->Przekroczony()) return "serwer nie odpowiedział w ciągu " + OpisCzasu(FU.czasMs);
    const char* e = FSsh ? ssh_get_error(FSsh) : nullptr;
    return e && *e ? std::string("libssh: ") + e : std::string("nieznany błąd");
}

std::string SesjaSFTP::Powod()
{
    if (Zerwana()) return "połączenie z serwerem zostało przerwane: " + PowodSsh();
    std::string p = PowodKoduSftp(sftp_get_error(FSftp));
    const char* e = ssh_get_error(FSsh);
    if (e && *e) p += std::string(" (libssh: ") + e + ")";
    return p;
}

bool SesjaSFTP::Zerwana() { return (FStraznik && FStraznik->Przekroczony()) || !FSsh || !ssh_is_connected(FSsh); }

namespace {

// The remote file into the local file open on fd, from its start; the file
// is cut to the remote file's length. `lokalny` names it in error texts.
void PobierzDo(SesjaSFTP& s, const std::string& zdalny, int fd, const std::string& lokalny)
{
    Czuwanie czuwanie(s.Straznik());
    sftp_file plik = sftp_open(s.Sftp(), zdalny.c_str(), O_RDONLY, 0);
    if (!plik) throw BladSFTP("Nie można otworzyć pliku " + zdalny + " na serwerze: " + s.Powod());
    ZamknijPlikZdalny zamknij{plik};

    auto bladZapisu = [&](int kod) {
        return BladSFTP("Nie można zapisać pliku " + lokalny + ": " + std::strerror(kod));
    };
    ZapisLokalny zapis(fd);
    OdczytyWLocie odczyty(plik);
    auto bladPobierania = [&] {
        const std::string serwera = odczyty.PowodSerwera();
        return BladSFTP("Błąd pobierania pliku " + zdalny + ": " + (serwera.empty() ? s.Powod() : serwera));
    };
    uint64_t nastepny = 0;         // where the next request starts
    uint64_t koniec = UINT64_MAX;  // where the server reported the end of the file
    uint32_t blok = KBlokPobierania;
    // The window opens as the data comes: a small file costs no more than
    // one request past its end.
    size_t okno = 2;
    for (;;) {
        // The window is filled up again once a quarter of it is free: the
        // requests go out together, and the rest keep the server busy.
        if (koniec == UINT64_MAX && odczyty.Ile() + std::max<size_t>(1, okno / 4) <= okno) {
            while (odczyty.Ile() < okno) {
                odczyty.Zacznij(nastepny, blok);
                nastepny += blok;
            }
        }
        if (!odczyty.WyslijZebrane()) throw bladPobierania();
        if (odczyty.Ile() == 0) break;
        uint64_t od = 0;
        uint32_t chciane = 0, n = 0;
        switch (odczyty.Odbierz(zapis, od, chciane, n)) {
        case OdczytyWLocie::Dane: s.Straznik().Postep(n); break;
        case OdczytyWLocie::KoniecPliku: koniec = std::min(koniec, od); continue;
        case OdczytyWLocie::BladSieci: throw bladPobierania();
        case OdczytyWLocie::BladZapisu: throw bladZapisu(odczyty.KodZapisu());
        }
        if (n == 0) {  // nothing more to give: taken as the end, as an end-of-file status
            koniec = std::min(koniec, od);
            continue;
        }
        if (n == chciane) okno = std::min(okno * 2, KOknoPobierania);
        if (n < chciane && od + n < koniec) {
            // A server may send less than asked: the rest is asked for again,
            // and later requests ask no more than it gives.
            odczyty.Zacznij(od + n, chciane - n);
            if (n >= 1024) blok = std::min(blok, n);
        }
    }
    sftp_close(plik);
    zamknij.f = nullptr;
    // The server has no part in what follows: a slow disk must not cut the connection.
    s.Straznik().Rozbroj();
    // A rest asked for again arrives behind later blocks, hence the writes at
    // each block's offset; the end the server reported is the file's length.
    if (const int kod = zapis.Zrzuc()) throw bladZapisu(kod);
    if (koniec != UINT64_MAX && ::ftruncate(fd, static_cast<off_t>(koniec)) != 0) throw bladZapisu(errno);
}

void Pobierz(SesjaSFTP& s, const std::string& zdalny, const std::string& lokalny)
{
    // Into a temporary file beside the target, renamed over it when complete:
    // a broken transfer never leaves a truncated file under the target's name.
    sys::AtomicFile tymczasowy;
    if (const int kod = tymczasowy.Create(lokalny, ".", ".part"))
        throw BladSFTP("Nie można utworzyć pliku " + lokalny + ": " + std::strerror(kod));
    PobierzDo(s, zdalny, tymczasowy.Fd(), lokalny);
    // The caller may delete the server's copy next: the data must be on disk first.
    if (const int kod = tymczasowy.Commit(false))
        throw BladSFTP("Nie można zapisać pliku " + lokalny + ": " + std::strerror(kod));
}

// The local file open on fd, read from its start, to the server; `lokalny`
// names it in error texts.
void WyslijZ(SesjaSFTP& s, int fd, const std::string& lokalny, const std::string& zdalny)
{
    Czuwanie czuwanie(s.Straznik());
    sftp_file plik = sftp_open(s.Sftp(), zdalny.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!plik) throw BladSFTP("Nie można utworzyć pliku " + zdalny + " na serwerze: " + s.Powod());
    ZamknijPlikZdalny zamknij{plik};
    ZapisyWLocie zapisy(plik, s.Straznik());
    auto blad = [&] {
        const std::string serwera = zapisy.PowodSerwera();
        return BladSFTP("Błąd wysyłania pliku " + zdalny + ": " + (serwera.empty() ? s.Powod() : serwera));
    };
    for (off_t od = 0;;) {
        const ssize_t n = ::pread(fd, zapisy.Bufor(), KBlokWysylania, od);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw BladSFTP("Nie można odczytać pliku " + lokalny + ": " + std::strerror(errno));
        if (n == 0) break;
        od += n;
        s.Straznik().Postep(static_cast<uint64_t>(n));
        if (!zapisy.Wyslij(static_cast<uint32_t>(n))) throw blad();
    }
    if (!zapisy.Dokoncz()) throw blad();
    zamknij.f = nullptr;
    // The server reports a failed write at the latest when the file is closed.
    if (sftp_close(plik) != SSH_NO_ERROR) throw BladSFTP("Błąd wysyłania pliku " + zdalny + ": " + s.Powod());
}

void Wyslij(SesjaSFTP& s, const std::string& lokalny, const std::string& zdalny)
{
    // Only a regular file, never what a link planted under the name points
    // at, and a FIFO must not block the open.
    sys::UniqueFd plik;
    const int kod = sys::OpenRegularForReading(lokalny, plik);
    if (kod == sys::NotRegular) throw BladSFTP("Plik " + lokalny + " nie zostanie wysłany: nie jest zwykłym plikiem");
    if (kod != 0) throw BladSFTP("Nie można otworzyć pliku " + lokalny + ": " + std::strerror(kod));
    WyslijZ(s, plik.Get(), lokalny, zdalny);
}

std::string Lista(SesjaSFTP& s, const std::string& sciezka, const std::string& maska)
{
    const std::string folder = sciezka.empty() ? std::string(".") : sciezka;
    const std::string przedrostek = sciezka.empty() || sciezka.back() == '/' ? sciezka : sciezka + "/";
    Czuwanie czuwanie(s.Straznik());
    sftp_dir katalog = sftp_opendir(s.Sftp(), folder.c_str());
    if (!katalog) throw BladSFTP("Nie można odczytać zawartości folderu " + folder + " na serwerze: " + s.Powod());
    struct Zamknij {
        sftp_dir d;
        ~Zamknij() { sftp_closedir(d); }
    } zamknij{katalog};

    std::vector<std::string> nazwy;
    for (;;) {
        s.Straznik().Uzbroj();
        sftp_attributes a = sftp_readdir(s.Sftp(), katalog);
        if (!a) break;
        const std::string nazwa = a->name ? a->name : "";
        const uint8_t typ = a->type;
        sftp_attributes_free(a);
        // "|" separates the names of the answer: such a name cannot travel in it.
        if (nazwa.empty() || nazwa == "." || nazwa == ".." || nazwa.find('|') != std::string::npos ||
            !PasujeDoMaski(nazwa, maska))
            continue;
        if (typ == SSH_FILEXFER_TYPE_SYMLINK) {
            sftp_attributes cel = sftp_stat(s.Sftp(), (przedrostek + nazwa).c_str());
            const bool plik = cel && cel->type == SSH_FILEXFER_TYPE_REGULAR;
            if (cel) sftp_attributes_free(cel);
            if (!plik) continue;
        } else if (typ != SSH_FILEXFER_TYPE_REGULAR) {
            continue;
        }
        nazwy.push_back(nazwa);
    }
    if (!sftp_dir_eof(katalog))
        throw BladSFTP("Błąd odczytu zawartości folderu " + folder + " na serwerze: " + s.Powod());

    std::sort(nazwy.begin(), nazwy.end());
    std::string wynik;
    for (const std::string& n : nazwy) {
        if (!wynik.empty()) wynik += '|';
        wynik += przedrostek + n;
    }
    return wynik;
}

}  // namespace

bool PasujeDoMaski(const std::string& nazwa, const std::string& maska)
{
    auto male = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; };
    const std::u32string n = Utf8NaUtf32(nazwa);
    const std::u32string m = maska.empty() ? U"*" : Utf8NaUtf32(maska);
    // Greedy match with one back-tracking point: the last "*" seen.
    size_t i = 0, j = 0, gwiazdka = std::u32string::npos, powrot = 0;
    while (i < n.size()) {
        if (j < m.size() && m[j] == U'*') {
            gwiazdka = j++;
            powrot = i;
        } else if (j < m.size() && (m[j] == U'?' || male(m[j]) == male(n[i]))) {
            ++i;
            ++j;
        } else if (gwiazdka != std::u32string::npos) {
            j = gwiazdka + 1;
            i = ++powrot;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == U'*') ++j;
    return j == m.size();
}

KomponentQVSFTP::KomponentQVSFTP() = default;
KomponentQVSFTP::~KomponentQVSFTP() = default;

HRESULT KomponentQVSFTP::QueryInterface(const TGUID& iid, void** obj)
{
    if (!obj) return E_POINTER;
    if (iid == IID_IInterface || iid == IID_INetBazowy || iid == IID_IQVSFTPCom) {
        _AddRef();
        *obj = static_cast<IQVSFTPCom*>(this);
        return S_OK;
    }
    if (iid == IID_IQVSFTPPrzerwanieCom) {
        _AddRef();
        *obj = static_cast<IQVSFTPPrzerwanieCom*>(this);
        return S_OK;
    }
    if (iid == IID_IQVSFTPPlikiCom) {
        _AddRef();
        *obj = static_cast<IQVSFTPPlikiCom*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

uint32_t KomponentQVSFTP::_AddRef() { return ++FRefCount; }

uint32_t KomponentQVSFTP::_Release()
{
    const uint32_t r = --FRefCount;
    if (r == 0) delete this;
    return r;
}

bool KomponentQVSFTP::Wykonaj(const std::function<void()>& dzialanie)
{
    FBlad.clear();
    try {
        dzialanie();
        return true;
    } catch (const BladSFTP& e) {
        FBlad = e.what();
    } catch (const std::exception& e) {
        FBlad = std::string("Nieoczekiwany błąd biblioteki SFTP: ") + e.what();
    }
    if (FSesja && FSesja->Zerwana()) ZamknijSesje();
    return false;
}

HRESULT KomponentQVSFTP::Ustaw(const std::function<void()>& dzialanie) { return Wykonaj(dzialanie) ? S_OK : E_FAIL; }

HRESULT KomponentQVSFTP::OperacjaPliku(bool* p_Result, const std::function<void(SesjaSFTP&)>& dzialanie)
{
    if (!p_Result) return E_POINTER;
    *p_Result = Wykonaj([&] { dzialanie(Sesja()); });
    return S_OK;
}

void KomponentQVSFTP::ZamknijSesje()
{
    std::lock_guard<std::mutex> g(FBlokadaSesji);
    FSesja.reset();
}

void KomponentQVSFTP::Polacz()
{
    ZamknijSesje();
    auto s = std::make_unique<SesjaSFTP>(FUstawienia);
    s->Otworz();
    std::lock_guard<std::mutex> g(FBlokadaSesji);
    // Abandoned while connecting: the new connection is not used.
    if (FPrzerwane) throw BladSFTP(KTekstPrzerwania);
    FSesja = std::move(s);
}

HRESULT KomponentQVSFTP::Przerwij()
{
    std::lock_guard<std::mutex> g(FBlokadaSesji);
    FPrzerwane = true;
    if (FSesja) FSesja->Straznik().Przerwij();
    return S_OK;
}

SesjaSFTP& KomponentQVSFTP::Sesja()
{
    {
        std::lock_guard<std::mutex> g(FBlokadaSesji);
        if (FPrzerwane) throw BladSFTP(KTekstPrzerwania);
    }
    if (!FSesja) {
        if (!FZalogowano) throw BladSFTP("Brak połączenia z serwerem SFTP: nie zalogowano się do serwera.");
        Polacz();
    }
    return *FSesja;
}

HRESULT KomponentQVSFTP::Init(const char16_t* p_HostName, int32_t p_Port, const char16_t* p_sshRsa,
                              int32_t /*p_PassiveMode: SFTP has no such thing*/, int32_t p_ReadTimeout)
{
    return Ustaw([&] {
        ZamknijSesje();
        FZalogowano = false;
        FUstawienia = UstawieniaSFTP();
        FUstawienia.host = Utf16NaUtf8(p_HostName);
        FUstawienia.port = p_Port;
        FUstawienia.odcisk = Utf16NaUtf8(p_sshRsa);
        if (p_ReadTimeout > 0) FUstawienia.czasMs = p_ReadTimeout;
    });
}

HRESULT KomponentQVSFTP::SetProxy(int32_t p_ProxyType, const char16_t* p_ProxyAddress, const char16_t* p_ProxyUser,
                                  const char16_t* p_ProxyPassword, int32_t p_ProxyPort)
{
    return Ustaw([&] {
        ZamknijSesje();
        FZalogowano = false;
        FUstawienia.proxy.rodzaj = p_ProxyType;
        FUstawienia.proxy.adres = Utf16NaUtf8(p_ProxyAddress);
        FUstawienia.proxy.uzytkownik = Utf16NaUtf8(p_ProxyUser);
        FUstawienia.proxy.haslo = Utf16NaUtf8(p_ProxyPassword);
        FUstawienia.proxy.port = p_ProxyPort;
    });
}

HRESULT KomponentQVSFTP::SetAuthWithSshHostKeyFingerprint(const char16_t* p_UserName, const char16_t* p_Password)
{
    return Ustaw([&] {
        FZalogowano = false;
        FUstawienia.uzytkownik = Utf16NaUtf8(p_UserName);
        FUstawienia.haslo = Utf16NaUtf8(p_Password);
        FUstawienia.kluczem = false;
        Polacz();
        FZalogowano = true;
    });
}

HRESULT KomponentQVSFTP::SetAuthWithSshPrivateKeyPath(const char16_t* p_UserName, const char16_t* p_PrivateKeyPath,
                                                      const char16_t* p_PrivateKeyPassword)
{
    return Ustaw([&] {
        FZalogowano = false;
        FUstawienia.uzytkownik = Utf16NaUtf8(p_UserName);
        FUstawienia.kluczem = true;
        FUstawienia.sciezkaKlucza = Utf16NaUtf8(p_PrivateKeyPath);
        FUstawienia.hasloKlucza = Utf16NaUtf8(p_PrivateKeyPassword);
        Polacz();
        FZalogowano = true;
    });
}

HRESULT KomponentQVSFTP::Get(const char16_t* p_RemotePath, const char16_t* p_LocalPath, bool* p_Result)
{
    return OperacjaPliku(p_Result,
                         [&](SesjaSFTP& s) { Pobierz(s, Utf16NaUtf8(p_RemotePath), Utf16NaUtf8(p_LocalPath)); });
}

HRESULT KomponentQVSFTP::Put(const char16_t* p_LocalPath, const char16_t* p_RemotePath, bool* p_Result)
{
    return OperacjaPliku(p_Result,
                         [&](SesjaSFTP& s) { Wyslij(s, Utf16NaUtf8(p_LocalPath), Utf16NaUtf8(p_RemotePath)); });
}

HRESULT KomponentQVSFTP::GetDoPliku(const char16_t* p_RemotePath, int32_t p_Fd, const char16_t* p_LocalPath,
                                    bool* p_Result)
{
    return OperacjaPliku(
        p_Result, [&](SesjaSFTP& s) { PobierzDo(s, Utf16NaUtf8(p_RemotePath), p_Fd, Utf16NaUtf8(p_LocalPath)); });
}

HRESULT KomponentQVSFTP::PutZPliku(int32_t p_Fd, const char16_t* p_LocalPath, const char16_t* p_RemotePath,
                                   bool* p_Result)
{
    return OperacjaPliku(p_Result,
                         [&](SesjaSFTP& s) { WyslijZ(s, p_Fd, Utf16NaUtf8(p_LocalPath), Utf16NaUtf8(p_RemotePath)); });
}

HRESULT KomponentQVSFTP::List(const char16_t* p_RemotePath, const char16_t* p_Extensions, char16_t** p_Result)
{
    if (!p_Result) return E_POINTER;
    std::string wynik;
    Wykonaj([&] { wynik = Lista(Sesja(), Utf16NaUtf8(p_RemotePath), Utf16NaUtf8(p_Extensions)); });
    *p_Result = Utf8NaNowyUtf16(wynik);
    return *p_Result ? S_OK : E_FAIL;
}

HRESULT KomponentQVSFTP::Delete(const char16_t* p_RemotePath, bool* p_Result)
{
    return OperacjaPliku(p_Result, [&](SesjaSFTP& s) {
        const std::string sciezka = Utf16NaUtf8(p_RemotePath);
        Czuwanie czuwanie(s.Straznik());
        if (sftp_unlink(s.Sftp(), sciezka.c_str()) != SSH_OK)
            throw BladSFTP("Nie można usunąć pliku " + sciezka + " na serwerze: " + s.Powod());
    });
}

HRESULT KomponentQVSFTP::Rename(const char16_t* p_OldRemotePath, const char16_t* p_NewRemotePath, bool* p_Result)
{
    return OperacjaPliku(p_Result, [&](SesjaSFTP& s) {
        const std::string stara = Utf16NaUtf8(p_OldRemotePath);
        const std::string nowa = Utf16NaUtf8(p_NewRemotePath);
        Czuwanie czuwanie(s.Straznik());
        if (sftp_rename(s.Sftp(), stara.c_str(), nowa.c_str()) != SSH_OK)
            throw BladSFTP("Nie można zmienić nazwy pliku " + stara + " na " + nowa + " na serwerze: " + s.Powod());
    });
}

HRESULT KomponentQVSFTP::GetErrorMessage(char16_t** p_Result)
{
    if (!p_Result) return E_POINTER;
    *p_Result = Utf8NaNowyUtf16(FBlad);
    return *p_Result ? S_OK : E_FAIL;
}

}  // namespace qv
