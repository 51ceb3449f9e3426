// The component library through its bridge, against a real OpenSSH server.
#include "InterfejsQVSFTP.h"
#include "ProxyTestowy.h"
#include "SFTPSiec.h"
#include "SerwerSSH.h"
#include "TestServers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qv::test;

namespace {

using qv::PrzejmijTekstCom;

// Meant for use inside the call that takes the pointer: a temporary QString argument lives only to
// the end of that expression, so the result must not be stored.
const char16_t* W(const QString& s) { return qv::TekstCom(s); }

// The component's object, made by the bridge from the built libraries.
class Sftp {
public:
    // Creation takes the path of a real client: load the bridge, look up its exported function,
    // let it make the object from the component library, then ask that object for the SFTP
    // interface. Any step that reports failure by a null handle or a false result throws, which
    // fails the test that declared the object.
    Sftp()
    {
        // The static handle loads the bridge once per process and is never closed, so the code
        // behind the interface pointers stays mapped for all the tests.
        static void* mostek = ::dlopen(QV_SFTP_OUTPUT_DIR "NetWrapper.so", RTLD_NOW | RTLD_LOCAL);
        if (!mostek) throw std::runtime_error(::dlerror());
        auto getInterface = reinterpret_cast<TGetInterface>(::dlsym(mostek, NazwaEksportuGetInterface));
        IInterface* obiekt = nullptr;
        char16_t* blad = nullptr;
        // Adjacent literals join into one, and the u prefix of the empty first piece makes the
        // whole path char16_t although the directory macro is a narrow literal.
        if (!getInterface(u"" QV_SFTP_OUTPUT_DIR "QVSFTP.so", u"QVSFTP.QVSFTP", &obiekt, &blad))
            throw std::runtime_error(PrzejmijTekstCom(blad).toStdString());
        void* com = nullptr;
        obiekt->QueryInterface(IID_IQVSFTPCom, &com);
        // Released only after QueryInterface has counted its own reference; the other way round
        // the count could reach zero and destroy the object first. The remaining reference is the
        // one that F takes over.
        obiekt->_Release();
        F = qv::InterfacePtr<IQVSFTPCom>::Adopt(static_cast<IQVSFTPCom*>(com));
    }

    // Only stores the settings: a closed port or a wrong fingerprint still gives S_OK here and
    // shows up at login. The ASSERT macros need a void function and leave only this helper when
    // they fail, not the calling test.
    void Init(const QString& host, int port, const QString& odcisk, int czasMs = 5000)
    {
        ASSERT_EQ(S_OK, F->Init(W(host), port, W(odcisk), 0, czasMs));
    }
    // To be called between Init and the login, since the login is what connects. Kinds 1, 2 and 3
    // are SOCKS4, SOCKS5 and HTTP CONNECT; an unknown kind is accepted here and refused at login.
    // The interface takes the port last, after the user and password.
    void Proxy(int rodzaj, int port, const QString& uzytkownik = {}, const QString& haslo = {})
    {
        ASSERT_EQ(S_OK, F->SetProxy(rodzaj, u"127.0.0.1", W(uzytkownik), W(haslo), port));
    }
    // A login reports failure through the HRESULT itself, unlike the file operations, which return
    // S_OK and give their outcome in a separate flag.
    bool Haslem(const QString& uzytkownik, const QString& haslo)
    {
        return Succeeded(F->SetAuthWithSshHostKeyFingerprint(W(uzytkownik), W(haslo)));
    }
    bool Kluczem(const QString& uzytkownik, const QString& sciezka, const QString& haslo)
    {
        return Succeeded(F->SetAuthWithSshPrivateKeyPath(W(uzytkownik), W(sciezka), W(haslo)));
    }
    bool Get(const QString& zdalny, const QString& lokalny) { return Wynik(F->Get(W(zdalny), W(lokalny), &FWynik)); }
    bool Put(const QString& lokalny, const QString& zdalny) { return Wynik(F->Put(W(lokalny), W(zdalny), &FWynik)); }
    bool Delete(const QString& zdalny) { return Wynik(F->Delete(W(zdalny), &FWynik)); }
    bool Rename(const QString& stara, const QString& nowa) { return Wynik(F->Rename(W(stara), W(nowa), &FWynik)); }
    // Returns full paths joined by "|". The result is empty both when nothing matches and when the
    // listing failed, so only Blad() tells the two apart.
    QString List(const QString& folder, const QString& maska)
    {
        char16_t* r = nullptr;
        EXPECT_EQ(S_OK, F->List(W(folder), W(maska), &r));
        return PrzejmijTekstCom(r);
    }
    // Holds the message of the latest operation and is empty after a success. Read it before the
    // next call, which replaces it.
    QString Blad()
    {
        char16_t* r = nullptr;
        EXPECT_EQ(S_OK, F->GetErrorMessage(&r));
        return PrzejmijTekstCom(r);
    }
    // The other face of the same object, from any thread.
    void Przerwij()
    {
        // Touches F but not FWynik, so it shares no result flag with an operation that is running
        // in another thread.
        void* p = nullptr;
        ASSERT_EQ(S_OK, F->QueryInterface(IID_IQVSFTPPrzerwanieCom, &p));
        auto przerwanie = qv::InterfacePtr<IQVSFTPPrzerwanieCom>::Adopt(static_cast<IQVSFTPPrzerwanieCom*>(p));
        EXPECT_EQ(S_OK, przerwanie->Przerwij());
    }

private:
    // The interface call is this function's argument, so it has finished and filled FWynik before
    // the body reads it. S_OK is expected even when the operation fails; the failure is the false
    // flag, with its reason in Blad().
    bool Wynik(HRESULT hr)
    {
        EXPECT_EQ(S_OK, hr);
        return FWynik;
    }
    qv::InterfacePtr<IQVSFTPCom> F;
    // One flag serves all four file operations, so a single object must not run two of them at
    // once.
    bool FWynik = false;
};

// Repeatable, not random: byte 0 is 0 and byte 1 is 7919 & 0xFF = 239. The product alone would
// repeat every 256 bytes and hide swapped blocks; adding i / 253 shifts the pattern, so bytes
// 65536 apart differ by 3 or 4. The unsigned factor makes the product wrap in a defined way for
// the larger sizes.
QByteArray Losowe(int rozmiar)
{
    QByteArray b(rozmiar, '\0');
    for (int i = 0; i < rozmiar; ++i) b[i] = static_cast<char>((i * 7919u + i / 253) & 0xFF);
    return b;
}

// Uses the steady clock, which does not jump when the system time is set, so the upper bounds in
// the tests hold.
double Sekundy(std::chrono::steady_clock::time_point od)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - od).count();
}

}  // namespace

TEST(KomponentSFTP, PrzesylaPlikiPoZalogowaniuHaslem)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    QTemporaryDir lokalny;
    const QString folder = serwer.Folder();
    serwer.UtworzPlik(QStringLiteral("a.xml"), "<a/>");
    serwer.UtworzPlik(QStringLiteral("zażółć.XML"), "<ż/>");
    serwer.UtworzPlik(QStringLiteral("c.txt"), "c");
    // A folder whose name fits the mask *.xml, there to prove that listings leave folders out.
    QDir(folder).mkdir(QStringLiteral("podfolder.xml"));

    Sftp s;
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256());
    ASSERT_TRUE(s.Haslem(konto.user, konto.password)) << s.Blad().toStdString();

    // Files only, masked without regard to case, with the folder in front.
    EXPECT_EQ(folder + "/a.xml|" + folder + QStringLiteral("/zażółć.XML"), s.List(folder, QStringLiteral("*.xml")));
    // The folder's trailing slash must not be doubled in the result, and "?" has to match exactly
    // the one letter of c.txt.
    EXPECT_EQ(folder + "/c.txt", s.List(folder + "/", QStringLiteral("?.t*")));
    EXPECT_EQ(QString(), s.List(folder, QStringLiteral("*.csv")));
    EXPECT_EQ(QString(), s.Blad()) << "no files is no error";

    // The extra 17 bytes keep the size off any round block boundary, so the last block is a
    // partial one.
    const QByteArray duzy = Losowe(3 * 1024 * 1024 + 17);
    WriteFile(lokalny.filePath("duzy.bin"), duzy);
    ASSERT_TRUE(s.Put(lokalny.filePath("duzy.bin"), folder + "/duzy.tmp")) << s.Blad().toStdString();
    ASSERT_TRUE(s.Rename(folder + "/duzy.tmp", folder + "/duzy.bin")) << s.Blad().toStdString();
    // The server's folder is on this machine, so the uploaded bytes are read straight from disk
    // and not through the component under test.
    EXPECT_EQ(duzy, ReadFile(folder + "/duzy.bin"));

    // Longer than the "<a/>" that replaces it, so a download that overwrote the file without
    // shortening it would leave a visible tail.
    WriteFile(lokalny.filePath("a.xml"), "stara treść");
    ASSERT_TRUE(s.Get(folder + "/duzy.bin", lokalny.filePath("kopia.bin"))) << s.Blad().toStdString();
    ASSERT_TRUE(s.Get(folder + "/a.xml", lokalny.filePath("a.xml"))) << s.Blad().toStdString();
    EXPECT_EQ(duzy, ReadFile(lokalny.filePath("kopia.bin")));
    EXPECT_EQ("<a/>", ReadFile(lokalny.filePath("a.xml"))) << "a download replaces the local file";
    // Hidden files are included, so a temporary file left behind by either download would show up
    // here.
    EXPECT_EQ(QStringList({"a.xml", "duzy.bin", "kopia.bin"}),
              QDir(lokalny.path()).entryList(QDir::Files | QDir::Hidden));

    ASSERT_TRUE(s.Delete(folder + "/duzy.bin")) << s.Blad().toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/duzy.bin"));
    EXPECT_EQ(QString(), s.Blad());
}

TEST(KomponentSFTP, LogujeSieKluczemPrywatnymIUzywaFolderuBiezacego)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("x.xml"), "x");
    Sftp s;
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256());
    // The key file is protected by a password, so this login covers decrypting the key as well as
    // using it.
    ASSERT_TRUE(s.Kluczem(konto.user, serwer.KluczPrywatny(), QString::fromLatin1(SerwerSSH::HasloKlucza)))
        << s.Blad().toStdString();
    // The mask "*" must not bring in "." and "..", which would also match it.
    EXPECT_EQ(serwer.Folder() + "/x.xml", s.List(serwer.Folder(), QStringLiteral("*")));
    // An empty folder is the session's start folder (the account's home).
    EXPECT_EQ(QString(), s.List(QString(), QStringLiteral("*.nic-takiego")));
    // What the home folder holds is unknown, so the mask above is one that matches nothing; the
    // empty message, not the empty list, proves that the folder could be read.
    EXPECT_EQ(QString(), s.Blad());
}

TEST(KomponentSFTP, PrzyjmujeOdciskKluczaSerweraWKazdejPostaci)
{
    // Two host keys: index 0 below is the ed25519 one, index 1 the RSA one.
    QV_WYMAGA_SERWERA_SSH(serwer, {QStringLiteral("ed25519"), QStringLiteral("rsa")});
    const QString sha = serwer.OdciskSha256(0);
    const QString md5 = serwer.OdciskMd5(0);
    const QString rsaSha = serwer.OdciskSha256(1);
    // Spellings of a fingerprint that must be accepted: with padding, with spaces around it,
    // SHA-256 or MD5, in either letter case for MD5, and after a key type with or without a
    // length. mid(7) cuts off the seven characters of "SHA256:".
    const QString przypadki[] = {
        sha,
        sha + "=",  // with base64 padding
        "  " + sha + " ",
        md5,
        md5.toUpper(),
        "MD5:" + md5,
        "ssh-ed25519 256 " + sha,
        "ssh-ed25519 256 " + sha.mid(7),  // the bare digest after the key type
        "ssh-ed25519 " + md5,
        // An RSA fingerprint with its type makes the server show its RSA key,
        // though it prefers another.
        "ssh-rsa 2048 " + rsaSha,
        "ssh-rsa 2048 " + serwer.OdciskMd5(1),
    };
    // Every spelling gets a fresh object, so each one goes through a complete connection and host
    // key check.
    for (const QString& odcisk : przypadki) {
        Sftp s;
        s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), odcisk);
        EXPECT_TRUE(s.Haslem(konto.user, konto.password)) << odcisk.toStdString() << ": " << s.Blad().toStdString();
    }
    // Without the type the server shows its preferred key, whose fingerprint differs.
    Sftp s;
    // The fingerprint is a genuine one of this server and still fails, because the server shows
    // its ed25519 key. The message must quote that key's fingerprint, the one at index 0.
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), rsaSha);
    EXPECT_FALSE(s.Haslem(konto.user, konto.password));
    EXPECT_TRUE(s.Blad().contains(sha)) << s.Blad().toStdString();
}

TEST(KomponentSFTP, KazdyBladLogowaniaMaJasnyOpis)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    ProxyTestowy proxy(QStringLiteral("pan").toStdString(), QStringLiteral("tajne").toStdString());
    const QString serwera = serwer.OdciskSha256();
    const QString klucz = QString::fromLatin1(SerwerSSH::HasloKlucza);
    // A port with no listener, so connecting to it is refused at once and does not run into the
    // time-out.
    const int zamkniety = FreeLocalPort();
    // Zero and empty values mean the ordinary case: port 0 is the real server's port, an empty
    // sciezkaKlucza means a password login, and rodzajProxy 0 means no proxy. Each row then spoils
    // one setting only.
    struct Przypadek {
        const char* nazwa;
        QString odcisk;
        int port;
        QString haslo;
        QString sciezkaKlucza;  // key login when set
        QString hasloKlucza;
        int rodzajProxy;
        QString hasloProxy;
        QStringList oczekiwane;
    };
    // The wrong fingerprint has 43 characters after its prefix, the unpadded base64 length of a
    // 32-byte digest, so it is well formed and fails by comparison, while "ab:cd" fails as
    // unreadable. All three fingerprint rows also expect the server's real fingerprint in the
    // message.
    const Przypadek przypadki[] = {
        {"wrong fingerprint",
         "SHA256:" + QString(43, u'A'),
         0,
         konto.password,
         {},
         {},
         0,
         {},
         {"nie zgadza się z odciskiem", serwera}},
        {"empty fingerprint", QString(), 0, konto.password, {}, {}, 0, {}, {"Nie podano odcisku", serwera}},
        {"unreadable fingerprint",
         QStringLiteral("ab:cd"),
         0,
         konto.password,
         {},
         {},
         0,
         {},
         {"Niepoprawny odcisk klucza serwera SSH w konfiguracji: \"ab:cd\"", serwera}},
        {"wrong password",
         serwera,
         0,
         QStringLiteral("złe hasło"),
         {},
         {},
         0,
         {},
         {"odrzucił logowanie użytkownika dalkomtest hasłem", "libssh: "}},
        {"missing key file",
         serwera,
         0,
         {},
         QStringLiteral("/nie/ma/klucza"),
         klucz,
         0,
         {},
         {"Nie ma pliku klucza prywatnego /nie/ma/klucza."}},
        {"wrong key password",
         serwera,
         0,
         {},
         serwer.KluczPrywatny(),
         QStringLiteral("złe"),
         0,
         {},
         {"Nie można odczytać klucza prywatnego z pliku", "błędne hasło klucza"}},
        {"closed port",
         serwera,
         zamkniety,
         konto.password,
         {},
         {},
         0,
         {},
         {QStringLiteral("Nie można połączyć się z serwerem 127.0.0.1:%1: Connection refused").arg(zamkniety)}},
        {"unknown proxy kind", serwera, 0, konto.password, {}, {}, 7, {}, {"Nieobsługiwany rodzaj serwera proxy: 7"}},
        {"SOCKS5 proxy refuses the password",
         serwera,
         0,
         konto.password,
         {},
         {},
         2,
         QStringLiteral("złe"),
         {"Błąd połączenia przez serwer proxy 127.0.0.1:", "odrzucił użytkownika lub hasło"}},
        {"HTTP proxy refuses the password",
         serwera,
         0,
         konto.password,
         {},
         {},
         3,
         QStringLiteral("złe"),
         {"odpowiedź HTTP/1.1 407 Proxy Authentication Required"}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Sftp s;
        s.Init(QStringLiteral("127.0.0.1"), p.port ? p.port : serwer.Port(), p.odcisk);
        if (p.rodzajProxy) s.Proxy(p.rodzajProxy, proxy.Port(), QStringLiteral("pan"), p.hasloProxy);
        const bool ok = p.sciezkaKlucza.isEmpty() ? s.Haslem(konto.user, p.haslo)
                                                  : s.Kluczem(konto.user, p.sciezkaKlucza, p.hasloKlucza);
        EXPECT_FALSE(ok);
        // Copied before the Delete below, which replaces the message with its own.
        const QString blad = s.Blad();
        // Fragments are compared, not whole messages, since parts such as the proxy's port or the
        // libssh text vary.
        for (const QString& fragment : p.oczekiwane) EXPECT_TRUE(blad.contains(fragment)) << blad.toStdString();
        // Nothing works without a login, and says so.
        EXPECT_FALSE(s.Delete(serwer.Folder() + "/x"));
        EXPECT_TRUE(s.Blad().contains("nie zalogowano")) << s.Blad().toStdString();
    }
    // The proxy refused the login in both rows that reached it, so no tunnel to the server may
    // have been opened.
    EXPECT_EQ(0, proxy.Tunele());
}

TEST(KomponentSFTP, LaczySiePrzezProxy)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("p.xml"), "p");
    // Each proxy kind runs with and without credentials. For SOCKS4 only a user is in the row's
    // name, as that protocol has no password field.
    const struct {
        const char* nazwa;
        int rodzaj;
        bool zLogowaniem;
    } przypadki[] = {
        {"SOCKS4", 1, false},       {"SOCKS4 with a user", 1, true},
        {"SOCKS5", 2, false},       {"SOCKS5 with a password", 2, true},
        {"HTTP CONNECT", 3, false}, {"HTTP CONNECT with a password", 3, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // A new proxy for each row, so that its tunnel count starts from zero.
        ProxyTestowy proxy(p.zLogowaniem ? "pan" : "", p.zLogowaniem ? "tajne" : "");
        Sftp s;
        s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256());
        s.Proxy(p.rodzaj, proxy.Port(), p.zLogowaniem ? QStringLiteral("pan") : QString(),
                p.zLogowaniem ? QStringLiteral("tajne") : QString());
        ASSERT_TRUE(s.Haslem(konto.user, konto.password)) << s.Blad().toStdString();
        EXPECT_EQ(serwer.Folder() + "/p.xml", s.List(serwer.Folder(), QStringLiteral("*.xml")));
        // One tunnel for the login and the listing together: both went through the proxy, and over
        // the same connection. Without this check a component that ignored the proxy and connected
        // directly would pass.
        EXPECT_EQ(1, proxy.Tunele());
        EXPECT_EQ("127.0.0.1:" + std::to_string(serwer.Port()), proxy.OstatniCel());
    }
}

TEST(KomponentSFTP, NieudanePobranieZostawiaPlikLokalny)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    QTemporaryDir lokalny;
    // Gives the failing download something to destroy: the old content has to survive, and no
    // temporary file may stay beside it.
    WriteFile(lokalny.filePath("a.xml"), "poprzedni");
    Sftp s;
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256());
    ASSERT_TRUE(s.Haslem(konto.user, konto.password)) << s.Blad().toStdString();

    EXPECT_FALSE(s.Get(serwer.Folder() + "/brak.xml", lokalny.filePath("a.xml")));
    EXPECT_TRUE(s.Blad().contains("nie ma takiego pliku lub folderu (libssh: ")) << s.Blad().toStdString();
    EXPECT_EQ("poprzedni", ReadFile(lokalny.filePath("a.xml")));
    EXPECT_EQ(QStringList({"a.xml"}), QDir(lokalny.path()).entryList(QDir::Files | QDir::Hidden));

    // Here the local side is missing, so the message names the local file and not the remote one.
    EXPECT_FALSE(s.Put(lokalny.filePath("brak.xml"), serwer.Folder() + "/b.xml"));
    EXPECT_TRUE(s.Blad().startsWith("Nie można otworzyć pliku " + lokalny.filePath("brak.xml")));
    // A failed listing looks just like an empty folder; the message checked next is the only sign
    // of the error.
    EXPECT_EQ(QString(), s.List(serwer.Folder() + "/brak", QStringLiteral("*")));
    EXPECT_TRUE(s.Blad().startsWith("Nie można odczytać zawartości folderu")) << s.Blad().toStdString();
    EXPECT_FALSE(s.Rename(serwer.Folder() + "/brak.xml", serwer.Folder() + "/c.xml"));
    EXPECT_TRUE(s.Blad().startsWith("Nie można zmienić nazwy pliku")) << s.Blad().toStdString();
    EXPECT_FALSE(s.Delete(serwer.Folder() + "/brak.xml"));
    EXPECT_TRUE(s.Blad().startsWith("Nie można usunąć pliku")) << s.Blad().toStdString();
    // The session survives failed operations.
    EXPECT_TRUE(s.Put(lokalny.filePath("a.xml"), serwer.Folder() + "/a.xml")) << s.Blad().toStdString();
}

TEST(KomponentSFTP, NieCzekaDluzejNizCzasOdczytuNaMilczacySerwer)
{
    // A server that takes the connection and never speaks.
    uint16_t port = 0;
    // Nothing ever accepts on this socket. The kernel completes the TCP handshake from the listen
    // queue, so connecting succeeds and the wait is for the first bytes of the SSH exchange. The
    // call fills in port, which starts as 0.
    const int gniazdo = ListenOnLoopback(port, 4);
    ASSERT_GE(gniazdo, 0);

    Sftp s;
    // The fingerprint is well formed so that it is not refused beforehand; the server sends no key
    // to compare it with.
    s.Init(QStringLiteral("127.0.0.1"), port, QStringLiteral("SHA256:") + QString(43, u'A'), 500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Haslem(QStringLiteral("ktos"), QStringLiteral("cos")));
    // Ten times the 500 ms time-out, which leaves room for a busy machine but still catches a wait
    // without end.
    EXPECT_LT(Sekundy(start), 5.0);
    EXPECT_TRUE(s.Blad().contains("serwer nie odpowiedział w ciągu 0,5 s")) << s.Blad().toStdString();
    ::close(gniazdo);
}

TEST(KomponentSFTP, PrzerywaZawieszonaSesjeIPolaczaSieZNowa)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("a.xml"), "a");
    Sftp s;
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256(), 3000);
    ASSERT_TRUE(s.Haslem(konto.user, konto.password)) << s.Blad().toStdString();
    // An empty mask lists every file. Succeeding here first shows that the later empty result
    // comes from the frozen server and not from the mask.
    ASSERT_EQ(serwer.Folder() + "/a.xml", s.List(serwer.Folder(), QString()));

    serwer.ZatrzymajSesje();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QString(), s.List(serwer.Folder(), QString()));
    // Four times the 3 s time-out, enough for closing the broken session as well.
    EXPECT_LT(Sekundy(start), 12.0);
    EXPECT_TRUE(s.Blad().contains("połączenie z serwerem zostało przerwane: serwer nie odpowiedział w ciągu 3 s"))
        << s.Blad().toStdString();

    // The next operation connects again with the same settings.
    serwer.WznowSesje();
    EXPECT_EQ(serwer.Folder() + "/a.xml", s.List(serwer.Folder(), QString())) << s.Blad().toStdString();
}

// Abandoned from another thread (the service's stop whose time is up), an
// operation waiting on the server ends at once, whatever its read time-out,
// and the object connects no more: every later operation fails too.
TEST(KomponentSFTP, PrzerwanieZInnegoWatkuKonczyOperacjeIKolejne)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("a.xml"), "a");
    Sftp s;
    // The time-out of 60 s lies far above the 10 s bound below, so an early end can only come from
    // the interruption.
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256(), 60000);
    ASSERT_TRUE(s.Haslem(konto.user, konto.password)) << s.Blad().toStdString();
    serwer.ZatrzymajSesje();
    // The process number keeps test runs going on side by side from using the same file.
    const QString lokalny = QDir::temp().filePath(QStringLiteral("dalkom-przerwanie-%1.xml").arg(::getpid()));
    const auto start = std::chrono::steady_clock::now();
    std::thread przerwanie([&] {
        // Gives Get time to be waiting on the stopped server, so that the interruption hits a
        // running operation and not one still to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s.Przerwij();
    });
    EXPECT_FALSE(s.Get(serwer.Folder() + "/a.xml", lokalny));
    // The thread uses s by reference and must end before s does; a std::thread destroyed without a
    // join would also terminate the program.
    przerwanie.join();
    EXPECT_LT(Sekundy(start), 10.0) << "not the read time-out of 60 s";
    EXPECT_TRUE(s.Blad().contains("operację przerwano na żądanie programu")) << s.Blad().toStdString();
    EXPECT_FALSE(QFile::exists(lokalny));
    serwer.WznowSesje();
    // The server answers again by now, so this failure shows that the interruption is lasting and
    // not a second time-out.
    EXPECT_EQ(QString(), s.List(serwer.Folder(), QString()));
    EXPECT_TRUE(s.Blad().contains("operację przerwano na żądanie programu")) << s.Blad().toStdString();
}

// The watchdog's floor of the pace: a transfer re-arms it only once it has
// moved 1 KiB a second over the time-out, so a server that drips small
// answers is cut like a silent one, and said to be too slow.
TEST(StraznikCzasuSFTP, KropelkiNiePrzedluzajaCzasuAPostepTak)
{
    struct Przypadek {
        const char* opis;
        uint64_t co50ms;  // bytes moved every 50 ms
        bool przerwany;
    };
    // 10 bytes every 50 ms make 200 bytes in the 1 s time-out, below the 1024 needed, so the
    // watchdog fires. 4000 bytes pass that floor in a single step, so every step re-arms it.
    for (const Przypadek p : {Przypadek{"kropelki", 10, true}, Przypadek{"postęp", 4000, false}}) {
        SCOPED_TRACE(p.opis);
        int para[2];
        // A connected pair gives the watchdog a real socket to cut without any server.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, para), 0);
        {
            qv::StraznikCzasu straznik(para[0], 1000);
            straznik.Uzbroj();
            // Forty steps of 50 ms take 2 s, twice the time-out: a watchdog that ignored progress
            // would fire in the second case too. The loop ends early once it has fired.
            for (int i = 0; i < 40 && !straznik.Przekroczony(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                straznik.Postep(p.co50ms);
            }
            EXPECT_EQ(straznik.Przekroczony(), p.przerwany);
            EXPECT_EQ(straznik.ZaWolno(), p.przerwany);
            straznik.Rozbroj();
        }
        ::close(para[0]);
        ::close(para[1]);
    }
}

TEST(KomponentSFTP, ZachowujeTrescPlikowKazdejDlugosci)
{
    // Many requests are on their way at once: block edges, a file shorter
    // than one block and one longer than the whole window must all arrive
    // whole and in order.
    QV_WYMAGA_SERWERA_SSH(serwer);
    QTemporaryDir lokalny;
    Sftp s;
    s.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256());
    ASSERT_TRUE(s.Haslem(konto.user, konto.password)) << s.Blad().toStdString();
    // 65536 is one block, tested with one byte less and one more; 0 must still create an empty
    // file, and the last size runs past the window of requests with an uneven tail.
    for (const int rozmiar : {0, 1, 65535, 65536, 65537, 5 * 1024 * 1024 + 3}) {
        SCOPED_TRACE(rozmiar);
        const QByteArray tresc = Losowe(rozmiar);
        WriteFile(lokalny.filePath("wysylany"), tresc);
        ASSERT_TRUE(s.Put(lokalny.filePath("wysylany"), serwer.Folder() + "/plik")) << s.Blad().toStdString();
        // The upload is checked on the server's disk before the download starts, so two opposite
        // faults cannot cancel out in a round trip.
        EXPECT_EQ(tresc, ReadFile(serwer.Folder() + "/plik"));
        ASSERT_TRUE(s.Get(serwer.Folder() + "/plik", lokalny.filePath("pobrany"))) << s.Blad().toStdString();
        EXPECT_EQ(tresc, ReadFile(lokalny.filePath("pobrany")));
    }
}

TEST(KomponentSFTP, BladWTrakciePrzesylaniaNieZostawiaPlikuINiePsujeSesji)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    QTemporaryDir lokalny;
    const QString folder = serwer.Folder();
    // Well beyond both the 2 MiB after which the proxy breaks in and the 3 MiB file limit, so
    // those failures strike in the middle of a transfer.
    const QByteArray duzy = Losowe(16 * 1024 * 1024);
    serwer.UtworzPlik(QStringLiteral("duzy.bin"), duzy);
    serwer.UtworzPlik(QStringLiteral("maly.xml"), "<m/>");
    QDir(folder).mkdir(QStringLiteral("folder"));
    WriteFile(lokalny.filePath("duzy.bin"), duzy);

    // A silent server is cut by the read time-out, short here; the other
    // cases keep the usual one, so that a busy machine does not fail them.
    ProxyTestowy proxy;
    Sftp krotki, cierpliwy;
    krotki.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256(), 3000);
    cierpliwy.Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256(), 30000);
    // Both objects go through the same proxy and log in before the first row, so each row starts
    // with a live session and counts only the tunnels added after that.
    for (Sftp* k : {&krotki, &cierpliwy}) {
        k->Proxy(2, proxy.Port());
        ASSERT_TRUE(k->Haslem(konto.user, konto.password)) << k->Blad().toStdString();
    }

    // What goes wrong in a row: the connection is cut, it falls silent, nothing happens to it, or
    // the local disk refuses further writes.
    enum Co { Przerwij, Zawies, Nic, PelnyDysk };
    const struct {
        const char* nazwa;
        Co polaczenie;
        bool pobieranie;
        QString zdalny;
        QString blad;
        bool noweLaczenie;  // the session had to be made again
    } przypadki[] = {
        {"connection cut during a download", Przerwij, true, folder + "/duzy.bin",
         "Błąd pobierania pliku " + folder + "/duzy.bin: połączenie z serwerem zostało przerwane", true},
        {"connection cut during an upload", Przerwij, false, folder + "/wyslany.bin",
         "Błąd wysyłania pliku " + folder + "/wyslany.bin: połączenie z serwerem zostało przerwane", true},
        {"server falls silent during a download", Zawies, true, folder + "/duzy.bin",
         "Błąd pobierania pliku " + folder +
             "/duzy.bin: połączenie z serwerem zostało przerwane: serwer nie "
             "odpowiedział w ciągu 3 s",
         true},
        {"server falls silent during an upload", Zawies, false, folder + "/wyslany.bin",
         "Błąd wysyłania pliku " + folder +
             "/wyslany.bin: połączenie z serwerem zostało przerwane: serwer nie "
             "odpowiedział w ciągu 3 s",
         true},
        // The server opens a folder for reading but fails every read, and
        // fails every write to a full device: all answers of the requests on
        // their way are taken, so the same session goes on.
        {"server refuses the reads", Nic, true, folder + "/folder",
         "Błąd pobierania pliku " + folder + "/folder: serwer zgłosił niepowodzenie operacji", false},
        {"server refuses the writes", Nic, false, QStringLiteral("/dev/full"),
         "Błąd wysyłania pliku /dev/full: serwer zgłosił niepowodzenie operacji (serwer: ", false},
        // The local disk fills up with blocks still on their way: their data
        // are taken and dropped, so the same session goes on.
        {"local disk full during a download", PelnyDysk, true, folder + "/duzy.bin",
         "Nie można zapisać pliku " + lokalny.filePath("cel.bin") + ": ", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Only the silent rows have to wait out a time-out, so only they use the object with the
        // short one.
        Sftp& s = p.polaczenie == Zawies ? krotki : cierpliwy;
        // Written anew for every row, because each one must find the earlier content untouched
        // afterwards.
        WriteFile(lokalny.filePath("cel.bin"), "poprzedni");
        // Taken as a base before the failure, so that the check at the end of the row sees only
        // new tunnels.
        const int tunele = proxy.Tunele();
        // The proxy breaks in after passing 2 MiB; the second argument makes it fall silent
        // instead of closing the connection.
        if (p.polaczenie == Przerwij || p.polaczenie == Zawies)
            proxy.PrzerwijPo(2 * 1024 * 1024, p.polaczenie == Zawies);
        // A file size limit stands in for a full disk: writes past 3 MiB fail.
        rlimit bezLimitu{};
        getrlimit(RLIMIT_FSIZE, &bezLimitu);
        // By default this signal kills the process when a write passes the limit; ignored, it lets
        // the write fail with an error code, as on a full disk.
        const auto staryXfsz = std::signal(SIGXFSZ, SIG_IGN);
        if (p.polaczenie == PelnyDysk) {
            rlimit limit = bezLimitu;
            // Only the soft limit is lowered. A lowered hard limit could not be raised again
            // without privileges, and the limit covers the whole process.
            limit.rlim_cur = 3 * 1024 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(p.pobieranie ? s.Get(p.zdalny, lokalny.filePath("cel.bin"))
                                  : s.Put(lokalny.filePath("duzy.bin"), p.zdalny));
        // Limit and signal handler are put back before any check, so the remaining file work of
        // the test runs without them.
        setrlimit(RLIMIT_FSIZE, &bezLimitu);
        std::signal(SIGXFSZ, staryXfsz);
        if (p.polaczenie == Zawies) {
            EXPECT_LT(Sekundy(start), 12.0);
        }
        // Compared from the start only, because some messages go on with a reason from the system
        // or the server.
        EXPECT_TRUE(s.Blad().startsWith(p.blad)) << s.Blad().toStdString();
        // Nothing under the final name but the file that was there.
        EXPECT_EQ("poprzedni", ReadFile(lokalny.filePath("cel.bin")));
        // Exactly the target and the upload source: a partial or temporary file, even a hidden
        // one, would break the match.
        EXPECT_EQ(QStringList({"cel.bin", "duzy.bin"}), QDir(lokalny.path()).entryList(QDir::Files | QDir::Hidden));

        // A small download through the same object, without a new Init or login, shows that it
        // still works after the failure.
        ASSERT_TRUE(s.Get(folder + "/maly.xml", lokalny.filePath("maly.xml"))) << s.Blad().toStdString();
        EXPECT_EQ("<m/>", ReadFile(lokalny.filePath("maly.xml")));
        // Tells the two ways of recovery apart: a broken connection costs exactly one new tunnel,
        // while a refused or local failure must keep the old session and add none.
        EXPECT_EQ(tunele + (p.noweLaczenie ? 1 : 0), proxy.Tunele());
        // Removed so that the next row again finds only the two files it expects.
        QFile::remove(lokalny.filePath("maly.xml"));
    }
}
