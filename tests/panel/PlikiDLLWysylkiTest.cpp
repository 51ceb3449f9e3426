#include "PlikiDLLWysylki.h"
#include "SrodowiskoTestowe.h"
#include "TestSupport.h"

#include "MainThread.h"
#include "UslugiUI.h"

#include <QFile>
#include <dlfcn.h>
#include <link.h>
#include <thread>

using namespace qv::test;

namespace {

// The system's own copy of a library, found through the loader.
QString SystemLibrary(const char* soname)
{
    void* h = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (!h) h = ::dlopen(soname, RTLD_NOW);
    link_map* map = nullptr;
    if (!h || ::dlinfo(h, RTLD_DI_LINKMAP, &map) != 0) return {};
    return QFile::decodeName(map->l_name);
}

class Balloons : public IUslugiUI {
public:
    std::vector<TPodpowiedz> shown;
    int PokazDialog(const QString&, TMsgDlgType) override { return mrOk; }
    void PokazOknoKomunikatu(const QString&, const QString&, TMsgDlgType) override {}
    void PokazBalon(const TPodpowiedz& p) override { shown.push_back(p); }
    void Sygnal(int, int) override {}
};

class BibliotekiSSL : public TempDirTest {
protected:
    CapturedReports FReports;
    void SetUp() override
    {
        qv::ResetSslLibraries();
        qv::SetSslLibraryFolder(FDir.path());
    }
    void TearDown() override
    {
        qv::SetSslLibraryFolder(QString());
        qv::ResetSslLibraries();
    }
    void Link(const char* soname) { ASSERT_TRUE(QFile::link(SystemLibrary(soname), Path(QLatin1String(soname)))); }
    QString Report(const char* soname, const QString& reason, bool exists) const
    {
        return QStringLiteral("Błąd loadlibrary %1/%2 błąd =%3 Plik %4 istnieje [shown]")
            .arg(FDir.path(), QLatin1String(soname), reason, exists ? QString() : QStringLiteral(" nie"));
    }
};

TEST_F(BibliotekiSSL, MissingLibrariesAreReportedAndTriedAgain)
{
    EXPECT_FALSE(ZaladujBibliotekiSSL());
    ASSERT_EQ(FReports.lines.size(), 1);
    EXPECT_TRUE(
        FReports.lines[0].startsWith(QStringLiteral("Błąd loadlibrary %1/libcrypto.so.3 błąd =").arg(FDir.path())));
    EXPECT_TRUE(FReports.lines[0].endsWith(QStringLiteral(" Plik  nie istnieje [shown]")))
        << FReports.lines[0].toStdString();

    // Only libcrypto: libssl is reported, and the next call tries both again.
    Link(NazwaBibliotekiCrypto);
    FReports.lines.clear();
    const int before = qv::SslLoadAttempts();
    EXPECT_FALSE(ZaladujBibliotekiSSL());
    EXPECT_EQ(qv::SslLoadAttempts() - before, 2);
    ASSERT_EQ(FReports.lines.size(), 1);
    EXPECT_TRUE(
        FReports.lines[0].startsWith(QStringLiteral("Błąd loadlibrary %1/libssl.so.3 błąd =").arg(FDir.path())));
    EXPECT_TRUE(FReports.lines[0].endsWith(QStringLiteral(" Plik  nie istnieje [shown]")));

    Link(NazwaBibliotekiSSL);
    EXPECT_TRUE(ZaladujBibliotekiSSL());
    const int loaded = qv::SslLoadAttempts();
    EXPECT_TRUE(ZaladujBibliotekiSSL());
    EXPECT_FALSE(BrakBibliotekSSL(true));
    EXPECT_EQ(qv::SslLoadAttempts(), loaded);  // later calls load nothing
}

TEST_F(BibliotekiSSL, FolderOthersCanWriteIsRefused)
{
    Link(NazwaBibliotekiCrypto);
    Link(NazwaBibliotekiSSL);
    QFile::setPermissions(FDir.path(), QFile::permissions(FDir.path()) | QFileDevice::WriteOther);
    EXPECT_FALSE(ZaladujBibliotekiSSL());
    EXPECT_EQ(FReports.lines, QStringList{Report(NazwaBibliotekiCrypto,
                                                 QStringLiteral("katalog może zmieniać inny użytkownik"), true)});
}

TEST_F(BibliotekiSSL, SystemLibrariesBySoname)
{
    qv::SetSslLibraryFolder(QString());
    EXPECT_TRUE(ZaladujBibliotekiSSL());
    EXPECT_TRUE(FReports.lines.isEmpty());
}

// The balloon with the installer page as a link, on the main thread only.
TEST_F(BibliotekiSSL, BalloonOnlyOnTheMainThread)
{
    Balloons ui;
    qv::SetNoUserInterface(false);
    qv::SetUserInterface(&ui);
    bool zWatku = false;
    std::thread([&] { zWatku = BrakBibliotekSSL(true); }).join();
    EXPECT_TRUE(zWatku);
    EXPECT_TRUE(BrakBibliotekSSL(false));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(BrakBibliotekSSL(true));
    qv::SetUserInterface(nullptr);
    qv::SetNoUserInterface(true);
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString adres = QLatin1String(AdresInstalatoraBibliotek);
    EXPECT_EQ(ui.shown[0].Tekst,
              QStringLiteral("Do przesyłania plików przez internet wymagane są dodatkowe\rkomponenty w postaci plików "
                             "DLL. Aby je pobrać, wejdź na stronę\rTobra Software: {%1|%1}")
                  .arg(adres));
    EXPECT_EQ(ui.shown[0].MaksSzerokosc, 500);
    EXPECT_EQ(ui.shown[0].Flagi, PP_OSTRZEZENIE);
    EXPECT_EQ(ui.shown[0].Sekundy, 30);
    EXPECT_EQ(ui.shown[0].PozycjaPionowa, -3);
    EXPECT_EQ(ui.shown[0].PozycjaPozioma, -3);
}

}  // namespace
