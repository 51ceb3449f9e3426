// A letter asked for by a link of the framework (a balloon's "mailto")
// reaches the panel's e-mail sender with its attachments; the report link
// of a worker's balloon is addressed to the maker's support mailbox. The
// user's e-mail program is a stand-in on PATH that records its arguments.
#include "GuardedConnect.h"
#include "OknoKlientFTP.h"
#include "QVOknoPodpowiedzi.h"
#include "QVPodpowiedzi.h"
#include "SrodowiskoTestowe.h"
#include "TestSupport.h"
#include "UiTest.h"
#include "UslugiUIOkienne.h"
#include "WysylkaLogow.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>

using namespace qv::test;

namespace {

class PocztaLinkowTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        const QString bin = FDir.filePath(u"bin"_qs);
        QDir().mkpath(bin);
        WriteFile(bin + u"/xdg-email"_qs,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_XDG_ARGS.tmp\"\n"
                  "mv \"$FAKE_XDG_ARGS.tmp\" \"$FAKE_XDG_ARGS\"\n");
        QFile::setPermissions(bin + u"/xdg-email"_qs, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        FEnv.Set("PATH", bin + u":/usr/bin:/bin"_qs);
        FEnv.Set("FAKE_XDG_ARGS", Argumenty());
        ASSERT_TRUE(qv::InstallWindowServices());
        qv::PodlaczPocztePanelu();
    }
    void TearDown() override
    {
        qv::OdlaczPocztePanelu();
        qv::UninstallWindowServices();
        qv::InitApplication();
        UiTest::TearDown();
    }
    QString Argumenty() const { return FDir.filePath(u"args.txt"_qs); }
    QStringList Zapisane() const
    {
        QStringList l = QString::fromUtf8(ReadFile(Argumenty())).split(u'\n');
        l.removeLast();
        return l;
    }
    QTemporaryDir FDir;
    qv::test::ScopedEnv FEnv;
};

TEST_F(PocztaLinkowTest, TheReportLinkOfAWorkersBalloonOpensALetterToSupportWithItsFile)
{
    EXPECT_EQ(qv::SupportAddress(), QString::fromUtf8(AdresSkrzynkiPomocy));
    // A modal balloon asked for by a worker becomes an error balloon with a
    // report link; once up, the link is clicked, and the balloon closed when
    // the letter went out.
    bool koniec = false;
    QTimer krok;
    qv::Connect(&krok, &QTimer::timeout, &krok, [&] {
        auto* o = qv::OpenBalloons().empty() ? nullptr : dynamic_cast<TOknoPodpowiedzi*>(qv::OpenBalloons()[0]);
        if (!o || !o->isVisible()) return;
        if (!QFile::exists(Argumenty())) {
            const TTrescDymku& t = o->Uklad();
            if (t.ListaLinkow.empty()) return;
            QTest::mouseClick(o, Qt::LeftButton, {}, t.DispLista[t.ListaLinkow[0]].Obszar().ToQRect().center());
            return;
        }
        krok.stop();
        o->butOk->Click();
        koniec = true;
    });
    krok.start(20);
    std::thread([] { PokazPodpowiedz(u"Uwaga!\rzły stan"_qs, 300, QString(), -3, -3, 5, 0x40000000, nullptr); }).join();
    // The worker's request is shown when the main thread is idle: a loop
    // that waits for events.
    QEventLoop petla;
    QTimer koniecCzekania;
    qv::Connect(&koniecCzekania, &QTimer::timeout, &petla, [&] {
        if (koniec) petla.quit();
    });
    koniecCzekania.start(20);
    QTimer::singleShot(20000, &petla, &QEventLoop::quit);
    petla.exec();
    krok.stop();
    EXPECT_TRUE(koniec);

    const QStringList a = Zapisane();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.last(), QString::fromUtf8(AdresSkrzynkiPomocy));
    const qsizetype zal = a.indexOf(u"--attach"_qs);
    ASSERT_GE(zal, 0) << a.join(u' ').toStdString();
    const QString plik = a.value(zal + 1);
    EXPECT_TRUE(QFileInfo(plik).fileName().startsWith(u"PopZWatku_"_qs)) << plik.toStdString();
    EXPECT_TRUE(ReadFile(plik).contains("stan"));  // the caller's text
    EXPECT_EQ(a.value(a.indexOf(u"--subject"_qs) + 1), u"Podpowiedź modalna z wątku"_qs);
    EXPECT_EQ(a.value(a.indexOf(u"--body"_qs) + 1), u"Patrz zał."_qs);
    QFile::remove(plik);
}

}  // namespace
