#include "GuardedConnect.h"
#include "InsertTipWnd.h"
#include "QVOknoPodpowiedzi.h"
#include "UiTest.h"
#include "UslugiUIOkienne.h"

#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace {

class UslugiUIOkienneTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(qv::InstallWindowServices());
    }
    void TearDown() override
    {
        qv::UninstallWindowServices();
        UiTest::TearDown();
    }
    // Once a modal form is up: what it shows, then the key that ends it.
    static void AnswerModal(QString* caption, QString* text, Qt::Key key)
    {
        WithModal([=](TForm* f) {
            *caption = f->GetCaption();
            *text = dynamic_cast<TLabel*>(f->FindComponent(u"Tekst"_qs))->GetText();
            Key(key);
        });
    }
};

TEST_F(UslugiUIOkienneTest, TheMessageDialogIsAModalFormWithAnOkButton)
{
    const struct {
        TMsgDlgType type;
        Qt::Key key;
        QString caption;
    } cases[] = {
        {mtWarning, Qt::Key_Return, u"Ostrzeżenie"_qs},
        {mtError, Qt::Key_Escape, u"Błąd"_qs},
        {mtInformation, Qt::Key_Return, u"Informacja"_qs},
        {mtConfirmation, Qt::Key_Return, u"Potwierdzenie"_qs},
    };
    for (const auto& c : cases) {
        QString caption, text;
        AnswerModal(&caption, &text, c.key);
        EXPECT_EQ(PokazKomunikat(u"Dysk pełny\rSpróbuj później"_qs, c.type), mrOk) << c.type;
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(text, u"Dysk pełny\nSpróbuj później"_qs);
    }
    // The message box carries the caption it is given.
    QString caption, text;
    AnswerModal(&caption, &text, Qt::Key_Return);
    qv::UserInterface().PokazOknoKomunikatu(u"abc"_qs, u"dalkom"_qs, mtCustom);
    EXPECT_EQ(caption, u"dalkom"_qs);
    EXPECT_EQ(text, u"abc"_qs);
    EXPECT_EQ(Screen()->FormCount(), 0);
}

TEST_F(UslugiUIOkienneTest, TheBaseLibrarysBalloonIsTheFrameworksFromAnyThread)
{
    PokazPodpowiedz(u"Pobrano plik"_qs, 200, QString(), {}, 0, 7, PP_SRODEK, PP_SRODEK);
    std::thread([] { PokazPodpowiedz(u"Z wątku"_qs, 200, QString(), {}, 0, 7, PP_SRODEK, 40); }).join();
    ASSERT_EQ(qv::OpenBalloons().size(), 1u);
    QPointer<TOknoPodpowiedzi> balon(dynamic_cast<TOknoPodpowiedzi*>(qv::OpenBalloons()[0]));
    ASSERT_FALSE(balon.isNull());
    EXPECT_TRUE(balon->isVisible());
    EXPECT_EQ(balon->Tresc(), u"Pobrano plik"_qs);
    // A tool window that leaves the activation where it was.
    EXPECT_EQ(balon->windowType(), Qt::Tool);
    EXPECT_TRUE(balon->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(balon->MaxCzas(), 7000);
    // The worker's request comes when the main thread is idle: a loop that
    // waits for events.
    QEventLoop petla;
    QTimer krok;
    qv::Connect(&krok, &QTimer::timeout, &petla, [&] {
        if (qv::OpenBalloons().size() == 2u) petla.quit();
    });
    krok.start(5);
    QTimer::singleShot(5000, &petla, &QEventLoop::quit);
    petla.exec();
    ASSERT_EQ(qv::OpenBalloons().size(), 2u);
    auto* drugi = dynamic_cast<TOknoPodpowiedzi*>(qv::OpenBalloons()[1]);
    EXPECT_EQ(drugi->Tresc(), u"Z wątku"_qs);
    EXPECT_EQ(drugi->geometry().left() - Screen()->GetWorkAreaRect().Left, 40);
    balon->ZegarTick();  // its time has come
    QTRY_VERIFY(balon.isNull());
}

TEST_F(UslugiUIOkienneTest, CallsFromOtherThreadsRunOnTheMainThreadThroughQtsLoop)
{
    std::thread::id ranOn;
    std::thread([&] { qv::PostToMainThread([&] { ranOn = std::this_thread::get_id(); }); }).join();
    EXPECT_EQ(ranOn, std::thread::id());
    QTRY_VERIFY(ranOn == std::this_thread::get_id());
}

TEST_F(UslugiUIOkienneTest, TheLibrarysCursorsAreInTheScreensTable)
{
    for (TCursor c = qv::crRaczka; c <= qv::crUsun; ++c) {
        Screen()->SetCursor(c);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor) << c;
    }
    Screen()->SetCursor(crDefault);
}

TEST(UslugiUIOkienneHeadless, NothingIsInstalledWithoutAUserInterface)
{
    qv::test::EnsureQApplication();
    ASSERT_TRUE(qv::NoUserInterface());
    EXPECT_FALSE(qv::InstallWindowServices());
    EXPECT_EQ(&qv::UserInterface(), &qv::HeadlessUserInterface());
    EXPECT_EQ(&qv::MainThreadDispatcher(), &qv::DefaultQueueDispatcher());
}

}  // namespace
