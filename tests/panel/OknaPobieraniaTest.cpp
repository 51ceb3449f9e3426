/*
 * Checks how a running transfer is shown to the user: in a progress window that appears after a
 * delay, and in a modal download window. The rules for showing, hiding and labelling are tested
 * first on TLogikaPostepuPrzesylania alone, fed with reports from Stan and a clock moved by hand.
 * The window tests then hand a transfer function to PrzeslijZOknemPostepu; its reports drive the
 * window, and a setup callback gives the test the window beforehand. Two tests run against a local
 * server, are skipped if it cannot start, and set a shared CA file that they clear at the end.
 */
#include "OknoPobraniaZInternetu.h"
#include "OknoPostepuPrzesylania.h"

#include "ComCtrls.h"
#include "PolaczenieHTTP.h"
#include "QVButtons.h"
#include "QVForm.h"
#include "SerwerHTTP.h"
#include "SrodowiskoTestowe.h"
#include "StdCtrls.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "UiTest.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

using namespace qv::test;

namespace {

// The target and the source carry different file names, so a label reveals which of the two it was
// made from. With the default counts the size is unknown.
TDaneStatusu Stan(TStatusPrzesylacza s, int64_t ile = 0, int64_t maks = 0)
{
    TDaneStatusu d;
    d.StatusPrzesylacza = s;
    d.WorkCount = ile;
    d.WorkCountMax = maks;
    d.Cel = u"/tmp/folder/Wertan.qvz"_qs;
    d.Zrodlo = u"/tmp/inny/Wysylany.txt"_qs;
    d.StatusText = u"Pobieram..."_qs;
    d.Transfer = 12.5;
    return d;
}

TEST(LogikaPostepu, ShownOnlyWhileATransferRunsPastItsDelay)
{
    uint64_t teraz = 1000;
    TLogikaPostepuPrzesylania l(true, 2000, [&] { return teraz; });
    EXPECT_FALSE(l.CzyPokazac());  // nothing started
    l.Postep(Stan(swInicjowany));
    // The delay runs from the first report at 1000 and its end is inclusive: at 2999 the window
    // stays hidden, at 3000 it is due.
    teraz += 1999;
    EXPECT_FALSE(l.CzyPokazac());
    teraz += 1;
    EXPECT_TRUE(l.CzyPokazac());
    l.Postep(Stan(swPrzesyla, 512, 2048));
    EXPECT_TRUE(l.CzyPokazac());
    // Each ending follows a new start and a wait of 5000, well past the delay, so it is the final
    // state that hides the window and not the clock.
    for (TStatusPrzesylacza koniec : {swKoniecSukces, swBlad, swPrzerwany}) {
        l.Postep(Stan(swInicjowany));
        teraz += 5000;
        l.Postep(Stan(koniec));
        EXPECT_FALSE(l.CzyPokazac()) << koniec;
        EXPECT_TRUE(l.CzyUkryc());
    }
}

TEST(LogikaPostepu, LabelsNameTheFileAndTheCounts)
{
    const struct {
        bool Pobieranie;
        const char* Plik;
        const char* Przedrostek;
    } przypadki[] = {{true, "Wertan.qvz", "Pobrano: "}, {false, "Wysylany.txt", "Wysłano: "}};
    for (const auto& p : przypadki) {
        TLogikaPostepuPrzesylania l(p.Pobieranie, 0, [] { return uint64_t(0); });
        l.Postep(Stan(swInicjowany));
        EXPECT_EQ(l.Widok().Pliki, QString::fromLatin1(p.Plik));
        EXPECT_EQ(l.Widok().Pasek, 0);
        EXPECT_EQ(l.Widok().StatusText, u"Pobieram..."_qs);
        l.Postep(Stan(swPrzesyla, 1536, 6144));
        // 1536 of 6144 bytes is a quarter, hence 25.
        EXPECT_EQ(l.Widok().Pasek, 25);
        EXPECT_EQ(l.Widok().OnWork, QString::fromUtf8(p.Przedrostek) + FormatujRozmiarTransferu(1536) + u" z "_qs +
                                        FormatujRozmiarTransferu(6144));
        EXPECT_TRUE(l.Widok().Transfer.startsWith(u"Prędkość transferu: "_qs));
        EXPECT_TRUE(l.Widok().Czas.startsWith(u"Szacowany czas do końca: "_qs));
        // An unknown size leaves the bar where it was, without dividing by zero.
        l.Postep(Stan(swPrzesyla, 100, 0));
        EXPECT_EQ(l.Widok().Pasek, 25);
    }
    // A download into a temporary file shows the file's own name, as the
    // address gives it.
    TLogikaPostepuPrzesylania l(true, 0, [] { return uint64_t(0); });
    TDaneStatusu s = Stan(swInicjowany);
    // Unlike the download row above, which is named after Cel, this one takes the last path
    // segment of the address and drops the query.
    s.Zrodlo = u"https://127.0.0.1:8443/instr/wertan.qvz?a%23b"_qs;
    s.Cel = u"/tmp/folder/Download Wertan.tmp"_qs;
    l.Postep(s);
    EXPECT_EQ(l.Widok().Pliki, u"wertan.qvz"_qs);
}

class OknaPobierania : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Exact window widths are compared below, so a remembered size must not reach these tests.
        qv::MagazynPolozenOkien().Clear();
    }
    void TearDown() override
    {
        qv::MagazynPolozenOkien().Clear();
        UiTest::TearDown();
    }
};

TEST_F(OknaPobierania, ProgressWindowStaysHiddenUnderItsDelay)
{
    for (bool poOpoznieniu : {false, true}) {
        SCOPED_TRACE(poOpoznieniu);
        uint64_t teraz = 0;
        TfrmPostepPrzesylania* okno = nullptr;
        bool widoczneWTrakcie = false;
        const QString wynik = PrzeslijZOknemPostepu(
            QString(), true, 2000,
            [&](const TPostepPrzesylacza& postep) {
                bool przerwij = false;
                postep(Stan(swInicjowany), przerwij);
                // Without this step the clock stays at 0 and the window never becomes due, which
                // is the first round.
                if (poOpoznieniu) teraz += 2000;
                postep(Stan(swPrzesyla, 10, 20), przerwij);
                // Visibility is sampled during the transfer, because the closing report hides the
                // window again.
                widoczneWTrakcie = okno->isVisible();
                if (widoczneWTrakcie) {
                    // "Przerwij" is the one stop of the keyboard.
                    EXPECT_TRUE(WaitForActive(okno));
                    qv::test::ExpectTabRounds(okno);
                    EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(okno).join(u'\n')), QStringList());
                }
                postep(Stan(swKoniecSukces, 20, 20), przerwij);
                EXPECT_FALSE(okno->isVisible());
                return QString();
            },
            [&] { return teraz; }, [&](TfrmPostepPrzesylania& o) { okno = &o; });
        EXPECT_EQ(wynik, QString());
        EXPECT_EQ(widoczneWTrakcie, poOpoznieniu);
    }
}

// The header's text decides the window's width; the window is painted as
// it appears, not a second later at the transfer's next report.
TEST_F(OknaPobierania, ProgressWindowFitsItsHeaderAndIsPaintedAtOnce)
{
    // Text is measured at 20 units a character, so the 28 characters of the default header need
    // 560, and with 40 more the window is 600 wide.
    qv::FixedTextMeasurer szeroki(20, 13, 10);
    qv::SetTextMeasurer(&szeroki);
    uint64_t teraz = 0;
    PaintCounter paints;
    int szerokosc = 0;
    PrzeslijZOknemPostepu(
        QString(), true, 1000,
        [&](const TPostepPrzesylacza& postep) {
            bool przerwij = false;
            postep(Stan(swInicjowany), przerwij);
            teraz += 1000;
            // The transfer ends right after the report that makes the window due, so a counted
            // paint cannot come from a later report.
            postep(Stan(swPrzesyla, 10, 20), przerwij);
            return QString();
        },
        [&] { return teraz; },
        [&](TfrmPostepPrzesylania& o) {
            szerokosc = o.GetWidth();
            paints.Watch(&o);
            paints.Watch(o.labOnWork);
        });
    // The measurer is a local object registered by pointer, so it must be withdrawn before it goes
    // out of scope. The second window below also needs the normal measurement for its width of
    // 366.
    qv::SetTextMeasurer(nullptr);
    EXPECT_EQ(szerokosc, 28 * 20 + 40);  // "Pobieranie pliku z Internetu"
    EXPECT_GT(paints.count, 0);
    // A short header keeps the window's own width.
    PrzeslijZOknemPostepu(
        u"Krótki"_qs, false, 0, [](const TPostepPrzesylacza&) { return QString(); }, {},
        [&](TfrmPostepPrzesylania& o) { szerokosc = o.GetWidth(); });
    EXPECT_EQ(szerokosc, 366);
}

TEST_F(OknaPobierania, ProgressWindowKeepsOtherWindowsDisabledWhileItRuns)
{
    qv::Owned<TForm> glowne(qv::Create<TForm>(nullptr));
    glowne->Show();
    // It starts as true, so the test also fails if the transfer function is never called. That
    // function sends no report: the other windows are disabled by the run itself.
    bool wTrakcie = true;
    PrzeslijZOknemPostepu(QString(), true, 0, [&](const TPostepPrzesylacza&) {
        wTrakcie = glowne->isEnabled();
        return QString();
    });
    EXPECT_FALSE(wTrakcie);
    EXPECT_TRUE(glowne->isEnabled());
}

TEST_F(OknaPobierania, PrzerwijAbortsARealTransfer)
{
    QString why;
    SerwerHTTP serwer;
    if (!serwer.Start(true, &why)) GTEST_SKIP() << why.toStdString();
    qv::SetHttpsCaFile(TestCertificatesOnce()->caCert);
    TUstawieniaProxy bezProxy;
    // Default settings replace any proxy an earlier test may have shared, which could divert the
    // request from the local server.
    qv::SetSharedProxySettings(bezProxy);
    QTemporaryDir dir;
    const QString cel = dir.filePath(u"duzy.bin"_qs);
    // Once the window is up the user presses "Przerwij", or the frame's
    // close button, which does the same.
    for (const bool przycisk : {true, false}) {
        SCOPED_TRACE(przycisk);
        TfrmPostepPrzesylania* okno = nullptr;
        QTimer klik;
        // The timer fires only if events are processed while PobierzPlik runs, so the test also
        // shows that the window responds during a real transfer. It keeps pressing every 20 ms
        // until the transfer ends, so repeated requests to stop must do no harm.
        QObject::connect(&klik, &QTimer::timeout, [&] {
            if (!okno || !okno->isVisible()) return;
            if (przycisk)
                okno->butPrzerwij->click();
            else
                okno->Close();
            // The window stays until the transfer has ended.
            EXPECT_TRUE(okno->isVisible());
        });
        klik.start(20);
        const QString wynik = PrzeslijZOknemPostepu(
            QString(), true, 0,
            [&](const TPostepPrzesylacza& postep) {
                TPrzesylaczPlikow p;
                return p.PobierzPlik(serwer.Url(u"stall"_qs), cel, postep);
            },
            {}, [&](TfrmPostepPrzesylania& o) { okno = &o; });
        EXPECT_EQ(wynik, u"przerwano pobieranie"_qs);
        // The whole folder is listed, so a partial file under another name would be found as well.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
    qv::SetHttpsCaFile(QString());
}

// A download that reports progress until it is told to stop.
void DoPrzerwania(const QString&, const QString& cel, IStatusPobierania* status, QString& blad)
{
    // The partial target is written first, so that the window's function has something to remove
    // after the stop.
    WriteFile(cel, "część");
    while (status->OnProgress(10, 100)) std::this_thread::yield();
    // The download reports its own error, but the caller must get the text for a stop by the user,
    // as the test below expects.
    blad = u"przerwane przez wywołującego"_qs;
}

TEST_F(OknaPobierania, DownloadWindowPrzerwijLeavesNoTarget)
{
    QTemporaryDir dir;
    const QString cel = dir.filePath(u"plik.bin"_qs);
    // The handler is set up in advance because PobierzZInternetuZOknem blocks until its window
    // closes.
    WithModal([](TForm* f) {
        auto* okno = static_cast<TOknoPobierzZInternetu*>(f);
        EXPECT_EQ(okno->GetCaption(), u"Moje pobieranie"_qs);
        qv::test::ExpectTabRounds(okno);
        EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(okno).join(u'\n')), QStringList());
        okno->butPrzerwij->click();
    });
    QString blad;
    // Nothing connects to this address: DoPrzerwania ignores its first argument.
    EXPECT_FALSE(PobierzZInternetuZOknem(u"https://127.0.0.1:1/x"_qs, cel, blad, u"Moje pobieranie"_qs, DoPrzerwania));
    EXPECT_EQ(blad, u"przerwano pobieranie"_qs);
    EXPECT_FALSE(QFileInfo::exists(cel));
}

TEST_F(OknaPobierania, DownloadWindowEndsWithTheDownload)
{
    QString why;
    SerwerHTTP serwer;
    if (!serwer.Start(true, &why)) GTEST_SKIP() << why.toStdString();
    ScopedEnv env;
    QTemporaryDir dir;
    // The cache folder moves into the temporary one, so the run leaves the user's own cache alone.
    env.Set("XDG_CACHE_HOME", dir.filePath(u"cache"_qs));
    // libcurl reads these variables and would send the request through a proxy. Upper-case
    // HTTP_PROXY is absent because libcurl ignores it.
    for (const char* z : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
        env.Set(z, std::nullopt);
    qv::SetHttpsCaFile(TestCertificatesOnce()->caCert);
    WriteFile(serwer.Root() + u"/dane.bin"_qs, QByteArray(100000, 'd'));
    const QString cel = dir.filePath(u"dane.bin"_qs);
    QString blad;
    EXPECT_TRUE(PobierzZInternetuZOknem(serwer.Url(u"dane.bin"_qs), cel, blad));
    EXPECT_EQ(blad, QString());
    EXPECT_EQ(ReadFile(cel), QByteArray(100000, 'd'));
    // A failed download ends the window with the error and no target.
    EXPECT_FALSE(PobierzZInternetuZOknem(serwer.Url(u"brak.bin"_qs), dir.filePath(u"brak.bin"_qs), blad));
    // 22 is libcurl's code for an HTTP error status, here the 404 for a file that was never put in
    // the server's folder.
    EXPECT_EQ(blad, u"błąd pobierania: serwer odpowiedział błędem HTTP 404 (libcurl: 22)"_qs);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"brak.bin"_qs)));
    qv::SetHttpsCaFile(QString());
}

}  // namespace
