#include "PomocZdalna.h"

#include "DownloadBrakujacychPlikow.h"
#include "PakietTestowy.h"
#include "PolaczenieHTTP.h"
#include "PrzesylaczPliku.h"
#include "QVFunIO.h"
#include "SerwerHTTP.h"
#include "SrodowiskoTestowe.h"
#include "TestServers.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <memory>

using namespace qv::test;

namespace {

const QString Podpisujacy = u"CN=Dalkom Remote Help,O=Tobra Software"_qs;

// Signers made at run time: one of the expected subject and one of another
// subject, both issued by the test authority, and one of the expected
// subject that signed itself.
struct Podpisujacy_ {
    QString dobryCert, dobryKlucz, obcyCert, obcyKlucz, wlasnyCert, wlasnyKlucz;
};

class PomocZdalnaTest : public TempDirTest {
protected:
    static std::unique_ptr<SerwerHTTP> s_serwer;
    static std::unique_ptr<QTemporaryDir> s_certy;
    static Podpisujacy_ s_p;
    static QString s_why;

    static bool Openssl(const QStringList& a)
    {
        QString blad;
        if (RunProgram(u"openssl"_qs, a, blad, nullptr, s_certy->path())) return true;
        s_why = blad;
        return false;
    }
    static bool Podpisz(const QString& nazwa, const QString& podmiot, bool zCA)
    {
        const QString d = s_certy->path() + u'/';
        const QStringList ec{u"-newkey"_qs, u"ec"_qs, u"-pkeyopt"_qs, u"ec_paramgen_curve:prime256v1"_qs, u"-nodes"_qs};
        if (!zCA)
            return Openssl(QStringList{u"req"_qs, u"-x509"_qs} + ec +
                           QStringList{u"-keyout"_qs, d + nazwa + u".key"_qs, u"-out"_qs, d + nazwa + u".pem"_qs,
                                       u"-days"_qs, u"2"_qs, u"-subj"_qs, podmiot, u"-addext"_qs,
                                       u"extendedKeyUsage=codeSigning"_qs});
        WriteFile(d + u"ext"_qs,
                  "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n");
        const QString ca = TestCertificatesOnce()->caCert;
        const QString caKey = QFileInfo(ca).path() + u"/ca.key"_qs;
        return Openssl(QStringList{u"req"_qs} + ec +
                       QStringList{u"-keyout"_qs, d + nazwa + u".key"_qs, u"-out"_qs, d + nazwa + u".csr"_qs,
                                   u"-subj"_qs, podmiot}) &&
               Openssl({u"x509"_qs, u"-req"_qs, u"-in"_qs, d + nazwa + u".csr"_qs, u"-CA"_qs, ca, u"-CAkey"_qs, caKey,
                        u"-CAcreateserial"_qs, u"-out"_qs, d + nazwa + u".pem"_qs, u"-days"_qs, u"2"_qs, u"-extfile"_qs,
                        d + u"ext"_qs});
    }

    static void SetUpTestSuite()
    {
        s_serwer = std::make_unique<SerwerHTTP>();
        s_certy = std::make_unique<QTemporaryDir>();
        if (!TestCertificatesOnce(&s_why) || !s_serwer->Start(true, &s_why) ||
            !Podpisz(u"dobry"_qs, u"/O=Tobra Software/CN=Dalkom Remote Help"_qs, true) ||
            !Podpisz(u"obcy"_qs, u"/O=Tobra Software/CN=Someone Else"_qs, true) ||
            !Podpisz(u"wlasny"_qs, u"/O=Tobra Software/CN=Dalkom Remote Help"_qs, false)) {
            s_serwer.reset();
            return;
        }
        const QString d = s_certy->path() + u'/';
        s_p = {d + u"dobry.pem"_qs, d + u"dobry.key"_qs,  d + u"obcy.pem"_qs,
               d + u"obcy.key"_qs,  d + u"wlasny.pem"_qs, d + u"wlasny.key"_qs};
    }
    static void TearDownTestSuite()
    {
        s_serwer.reset();
        s_certy.reset();
    }

    ScopedEnv FEnv;
    void SetUp() override
    {
        if (!s_serwer) GTEST_SKIP() << s_why.toStdString();
        for (const char* z : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
            FEnv.Set(z, std::nullopt);
        FEnv.Set("XDG_CACHE_HOME", Path(u"cache"_qs));
        qv::SetHttpsCaFile(TestCertificatesOnce()->caCert);
        TUstawieniaProxy p;
        p.Proxy_Uzywaj = true;
        qv::SetSharedProxySettings(p);
        qv::ClearFetchedFiles();
        QDir().mkpath(Path(u"dane"_qs));
        qv::SetRemoteHelpSettings(TUstawieniaPomocyZdalnej{s_serwer->Url(u"instr/"_qs), u"Wertan.exe"_qs, Podpisujacy,
                                                           TestCertificatesOnce()->caCert});
        qv::TUslugiPobieraniaPliku u;
        u.Zapytaj = [this](const QString&) {
            ++pytania;
            return odpowiedz;
        };
        qv::SetMissingFileServices(u);
    }
    void TearDown() override
    {
        qv::SetRemoteHelpSettings(std::nullopt);
        qv::SetMissingFileServices({});
        qv::SetHttpsCaFile(QString());
    }
    int pytania = 0;
    bool odpowiedz = true;

    // The fixture program: a script that writes the marker.
    QByteArray Skrypt() const
    {
        return "#!/bin/sh\necho uruchomiono > '" + QFile::encodeName(Path(u"znacznik"_qs)) + "'\n";
    }
    // The detached DER signature of the bytes.
    static QByteArray Podpis(const QByteArray& dane, const QString& cert, const QString& klucz)
    {
        QTemporaryDir t;
        WriteFile(t.filePath(u"dane"_qs), dane);
        QString blad;
        if (!RunProgram(u"openssl"_qs,
                        {u"cms"_qs, u"-sign"_qs, u"-binary"_qs, u"-in"_qs, t.filePath(u"dane"_qs), u"-signer"_qs, cert,
                         u"-inkey"_qs, klucz, u"-outform"_qs, u"DER"_qs, u"-out"_qs, t.filePath(u"p7s"_qs)},
                        blad)) {
            ADD_FAILURE() << blad.toStdString();
            return {};
        }
        return ReadFile(t.filePath(u"p7s"_qs));
    }
    void Opublikuj(const QByteArray& program, const QByteArray& podpis)
    {
        std::vector<PlikWPakiecie> pliki{{"Wertan.exe", program}};
        if (!podpis.isNull()) pliki.emplace_back("Wertan.exe.p7s", podpis);
        QDir().mkpath(s_serwer->Root() + u"/instr"_qs);
        WriteFile(s_serwer->Root() + u"/instr/wertan.qvz"_qs, Pakiet(pliki));
    }
    bool CzekajNaZnacznik()
    {
        QDeadlineTimer t(20000);
        while (!QFileInfo::exists(Path(u"znacznik"_qs)) && !t.hasExpired()) QThread::msleep(10);
        return QFileInfo::exists(Path(u"znacznik"_qs));
    }
};
std::unique_ptr<SerwerHTTP> PomocZdalnaTest::s_serwer;
std::unique_ptr<QTemporaryDir> PomocZdalnaTest::s_certy;
Podpisujacy_ PomocZdalnaTest::s_p;
QString PomocZdalnaTest::s_why;

TEST_F(PomocZdalnaTest, AGoodSignatureStartsTheProgram)
{
    const QByteArray program = Skrypt();
    Opublikuj(program, Podpis(program, s_p.dobryCert, s_p.dobryKlucz));
    CapturedMessages komunikaty;
    UruchomPomocZdalna(Path(u"dane"_qs));
    EXPECT_EQ(komunikaty.lines, QStringList());
    EXPECT_TRUE(CzekajNaZnacznik());
    EXPECT_EQ(pytania, 1);  // the program was missing
    // The checked program is kept in the data folder, nothing else of the package.
    EXPECT_EQ(ReadFile(Path(u"dane/Wertan.exe"_qs)), program);
    EXPECT_EQ(QDir(Path(u"dane"_qs)).entryList(QDir::Files), QStringList{u"Wertan.exe"_qs});
    // The cache-busting query reached the server whole.
    bool get = false;
    for (const QString& r : s_serwer->Requests()) {
        if (!r.startsWith(u"GET /instr/wertan.qvz?"_qs)) continue;
        get = true;
        const QUrl url(u"https://h"_qs + r.section(u' ', 1, 1));
        EXPECT_EQ(url.query(QUrl::FullyDecoded).size(), 22) << r.toStdString();
    }
    EXPECT_TRUE(get);
}

TEST_F(PomocZdalnaTest, ContentWithoutAGoodSignatureIsNeitherKeptNorStarted)
{
    const QByteArray program = Skrypt();
    QByteArray zmieniony = program;
    zmieniony[zmieniony.size() - 2] = 'X';
    const struct {
        const char* Nazwa;
        QByteArray Program;
        QByteArray Podpis;
        const char* Powod;
    } przypadki[] = {
        {"a changed byte", zmieniony, Podpis(program, s_p.dobryCert, s_p.dobryKlucz), "podpis się nie zgadza"},
        {"another signer", program, Podpis(program, s_p.obcyCert, s_p.obcyKlucz),
         "podpisał \"CN=Someone Else,O=Tobra Software\", oczekiwano \"CN=Dalkom Remote Help,O=Tobra Software\""},
        {"the right name outside the authority", program, Podpis(program, s_p.wlasnyCert, s_p.wlasnyKlucz),
         "podpis się nie zgadza"},
        {"no signature", program, QByteArray(), "brak podpisu programu Wertan.exe"},
        {"not a signature", program, QByteArray("śmieci"), "podpis nie jest podpisem CMS"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        // A fresh download each time (the same minute and size would keep the package).
        QDir(Path(u"cache"_qs)).removeRecursively();
        Opublikuj(p.Program, p.Podpis);
        CapturedMessages komunikaty;
        UruchomPomocZdalna(Path(u"dane"_qs));
        ASSERT_EQ(komunikaty.lines.size(), 1);
        EXPECT_TRUE(
            komunikaty.lines[0].startsWith(u"%1|Nie udało się uruchomić zdalnej pomocy:\r"_qs.arg(int(mtWarning))))
            << komunikaty.lines[0].toStdString();
        EXPECT_TRUE(komunikaty.lines[0].contains(QString::fromUtf8(p.Powod))) << komunikaty.lines[0].toStdString();
        // Refused before any start: nothing ran, nothing reached the data folder.
        EXPECT_FALSE(QFileInfo::exists(Path(u"znacznik"_qs)));
        EXPECT_EQ(QDir(Path(u"dane"_qs)).entryList(QDir::Files), QStringList());
    }
}

TEST_F(PomocZdalnaTest, RefusalAndFailedDownloads)
{
    // Answering no: nothing shown, nothing fetched.
    odpowiedz = false;
    s_serwer->ClearRequests();
    {
        CapturedMessages komunikaty;
        UruchomPomocZdalna(Path(u"dane"_qs));
        EXPECT_EQ(komunikaty.lines, QStringList());
    }
    EXPECT_EQ(s_serwer->Requests(), QStringList());
    // No package on the server: the download's error, nothing started.
    odpowiedz = true;
    QFile::remove(s_serwer->Root() + u"/instr/wertan.qvz"_qs);
    CapturedMessages komunikaty;
    UruchomPomocZdalna(Path(u"dane"_qs));
    ASSERT_EQ(komunikaty.lines.size(), 1);
    EXPECT_TRUE(
        komunikaty.lines[0].startsWith(u"%1|Nie udało się uruchomić zdalnej pomocy:\rNie udało się pobrać pliku "
                                       u"wymaganego do uruchomienia zdalnej pomocy:\r"_qs.arg(int(mtWarning))))
        << komunikaty.lines[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(u"znacznik"_qs)));
}

// Without the authority's certificate (or a signer) nothing could be
// checked: refused before anything is asked or fetched, saying what is
// missing and where it belongs.
TEST_F(PomocZdalnaTest, WithoutTheAuthorityNothingIsFetched)
{
    const QByteArray program = Skrypt();
    Opublikuj(program, Podpis(program, s_p.dobryCert, s_p.dobryKlucz));
    const QString ini = QFileInfo(DajPlikIni()).fileName();
    const struct {
        const char* Nazwa;
        QString Podpisujacy;
        QString CA;
        QString Powod;
    } przypadki[] = {
        {"no authority file", Podpisujacy, Path(u"brak-ca.pem"_qs),
         u"pomoc zdalna nie jest przygotowana na tym komputerze: brak certyfikatu urzędu certyfikacji, który "
         u"poświadcza podpis jej programu.\rCertyfikat powinien być w pliku %1 (klucz PomocZdalnaCertyfikatCA w "
         u"sekcji [Params] pliku %2)."_qs.arg(Path(u"brak-ca.pem"_qs), ini)},
        {"no signer", QString(), TestCertificatesOnce()->caCert,
         u"pomoc zdalna nie jest przygotowana na tym komputerze: nie ustawiono, kto podpisuje jej program (klucz "
         u"PomocZdalnaPodpisujacy w sekcji [Params] pliku %1)."_qs.arg(ini)},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        qv::SetRemoteHelpSettings(
            TUstawieniaPomocyZdalnej{s_serwer->Url(u"instr/"_qs), u"Wertan.exe"_qs, p.Podpisujacy, p.CA});
        s_serwer->ClearRequests();
        pytania = 0;
        CapturedMessages komunikaty;
        UruchomPomocZdalna(Path(u"dane"_qs));
        EXPECT_EQ(komunikaty.lines,
                  QStringList{u"%1|Nie udało się uruchomić zdalnej pomocy:\r"_qs.arg(int(mtWarning)) + p.Powod});
        EXPECT_EQ(s_serwer->Requests(), QStringList());
        EXPECT_EQ(pytania, 0);
        EXPECT_FALSE(QFileInfo::exists(Path(u"znacznik"_qs)));
    }
}

TEST(PodpisCMS, NothingConfiguredIsNothingTrusted)
{
    QString powod;
    EXPECT_FALSE(SprawdzPodpisCMS("dane", "podpis", TestCertificatesOnce()->caCert, QString(), powod));
    EXPECT_EQ(powod, u"nie ustawiono oczekiwanego podpisującego"_qs);
    EXPECT_FALSE(SprawdzPodpisCMS("dane", "podpis", u"/nie/ma/ca.pem"_qs, Podpisujacy, powod));
    EXPECT_EQ(powod, u"brak certyfikatu urzędu certyfikacji /nie/ma/ca.pem"_qs);
}

}  // namespace
