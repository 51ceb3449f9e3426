/*
 * Drives the installed window services the way a program would: message dialogs, balloons, calls
 * from worker threads, cursors, edit controls and Qt's translated texts, then checks that
 * uninstalling brings the headless defaults back. The fixture installs the services after the base
 * set-up and removes them before the base tear-down, so its tests start with them in place. Modal
 * dialogs block the test body, so the code that reads and closes one is scheduled before the call
 * that opens it. Work from other threads shows up only after the main thread has run its event
 * loop. The last test runs without the fixture and expects the installation to be refused.
 */
#include "GuardedConnect.h"
#include "InsertTipWnd.h"
#include "QVDialogiPlikow.h"
#include "QVFunGUI.h"
#include "QVMemo.h"
#include "QVOknoPodpowiedzi.h"
#include "QVRichLabel.h"
#include "QVStdCtrls.h"
#include "TypyEdycjiObiektu.h"
#include "UiTest.h"
#include "UslugiUIOkienne.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <thread>

namespace {

class UslugiUIOkienneTest : public qv::test::UiTest {
protected:
    // The services go on top of what the base class sets up. A failed ASSERT here makes gtest skip
    // the test body, but TearDown still runs.
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(qv::InstallWindowServices());
    }
    // Takes things down in the reverse order of SetUp.
    void TearDown() override
    {
        qv::UninstallWindowServices();
        UiTest::TearDown();
    }
    // Once a modal form is up: what it shows, then the key that ends it.
    static void AnswerModal(QString* caption, QString* text, Qt::Key key)
    {
        // Captures by value, because the lambda runs after this function has returned. The two
        // pointers are copied, so the strings they point to must outlive the dialog.
        WithModal([=](TForm* f) {
            *caption = f->GetCaption();
            *text = dynamic_cast<TLabel*>(f->FindComponent(u"Tekst"_qs))->GetText();
            // Comes last: the key closes the form, and the caption and text must be read while it
            // still exists.
            Key(key);
        });
    }
};

TEST_F(UslugiUIOkienneTest, TheMessageDialogIsAModalFormWithAnOkButton)
{
    // Return and Escape are both tried, since either has to end in mrOk when OK is the only
    // answer.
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
        // Fresh strings for each case, so a dialog that never appears leaves them empty and fails
        // the comparisons instead of passing on the previous case's values.
        QString caption, text;
        AnswerModal(&caption, &text, c.key);
        // The text is given with a carriage return and must be shown with a line feed in its
        // place.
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
    // The closed dialogs must have left the screen's list, or later tests would find stale forms.
    EXPECT_EQ(Screen()->FormCount(), 0);
}

TEST_F(UslugiUIOkienneTest, TheBaseLibrarysBalloonIsTheFrameworksFromAnyThread)
{
    PokazPodpowiedz(u"Pobrano plik"_qs, 200, QString(), {}, 0, 7, PP_SRODEK, PP_SRODEK);
    // The join returns without the main thread running any events, so the worker's call may only
    // queue its balloon. If it waited for the main thread, this line would hang. That is also why
    // exactly one balloon is open just below.
    std::thread([] { PokazPodpowiedz(u"Z wątku"_qs, 200, QString(), {}, 0, 7, PP_SRODEK, 40); }).join();
    ASSERT_EQ(qv::OpenBalloons().size(), 1u);
    // A QPointer turns null when its widget is destroyed, which the end of the test relies on.
    QPointer<TOknoPodpowiedzi> balon(dynamic_cast<TOknoPodpowiedzi*>(qv::OpenBalloons()[0]));
    ASSERT_FALSE(balon.isNull());
    EXPECT_TRUE(balon->isVisible());
    EXPECT_EQ(balon->Tresc(), u"Pobrano plik"_qs);
    // A tool window that leaves the activation where it was.
    EXPECT_EQ(balon->windowType(), Qt::Tool);
    EXPECT_TRUE(balon->testAttribute(Qt::WA_ShowWithoutActivating));
    // The time is passed in seconds and kept in milliseconds: 7 becomes 7000.
    EXPECT_EQ(balon->MaxCzas(), 7000);
    // The worker's request comes when the main thread is idle: a loop that
    // waits for events.
    QEventLoop petla;
    // Polls every 5 ms for the second balloon and ends the loop as soon as it is there.
    QTimer krok;
    qv::Connect(&krok, &QTimer::timeout, &petla, [&] {
        if (qv::OpenBalloons().size() == 2u) petla.quit();
    });
    krok.start(5);
    // Ends the loop after five seconds at the latest, so a lost request fails the size check below
    // rather than hanging the run.
    QTimer::singleShot(5000, &petla, &QEventLoop::quit);
    petla.exec();
    ASSERT_EQ(qv::OpenBalloons().size(), 2u);
    auto* drugi = dynamic_cast<TOknoPodpowiedzi*>(qv::OpenBalloons()[1]);
    EXPECT_EQ(drugi->Tresc(), u"Z wątku"_qs);
    // The last argument, 40, is a distance from the left edge of the work area, not from the
    // screen's origin.
    EXPECT_EQ(drugi->geometry().left() - Screen()->GetWorkAreaRect().Left, 40);
    // Calls the timer handler directly instead of waiting out the seven seconds. The balloon may
    // go away later through the event loop, hence the retrying check.
    balon->ZegarTick();  // its time has come
    QTRY_VERIFY(balon.isNull());
}

TEST_F(UslugiUIOkienneTest, CallsFromOtherThreadsRunOnTheMainThreadThroughQtsLoop)
{
    std::thread::id ranOn;
    std::thread([&] { qv::PostToMainThread([&] { ranOn = std::this_thread::get_id(); }); }).join();
    // A default-constructed id stands for no thread: the posted call has not run yet, although the
    // worker has already ended.
    EXPECT_EQ(ranOn, std::thread::id());
    QTRY_VERIFY(ranOn == std::this_thread::get_id());
}

TEST_F(UslugiUIOkienneTest, TheLibrarysCursorsAreInTheScreensTable)
{
    // Walks the constants by value, so the library's cursors must stay numbered without gaps
    // between these two.
    for (TCursor c = qv::crRaczka; c <= qv::crUsun; ++c) {
        Screen()->SetCursor(c);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor) << c;
    }
    // Puts the default back, so the last override cursor does not carry over into later tests.
    Screen()->SetCursor(crDefault);
}

TEST_F(UslugiUIOkienneTest, InstallingTwiceChangesNothingAndUninstallingUndoesEveryStep)
{
    // Installed by the fixture; once more changes nothing.
    ASSERT_TRUE(qv::InstallWindowServices());
    // The checks for the installed state, used both after the double installation and after the
    // later reinstallation.
    auto installed = [](TForm* f) {
        EXPECT_NE(&qv::UserInterface(), &qv::HeadlessUserInterface());
        EXPECT_EQ(TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(tkeQVMemo).NazwaKlasy, u"TQVMemo"_qs);
        EXPECT_EQ(qv::LinkCursor().shape(), Qt::BitmapCursor);
        TQVMaskEdit* e = qv::Create<TQVMaskEdit>(f, f);
        EXPECT_NE(e->DajKontrolkeEdycji(), nullptr);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Anuluj"_qs);
    };
    {
        // The inner scope destroys the form and its edit before the services they were created
        // under are removed.
        qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
        installed(f.get());
    }
    qv::UninstallWindowServices();
    qv::InitApplication();
    {
        qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
        EXPECT_EQ(&qv::UserInterface(), &qv::HeadlessUserInterface());
        EXPECT_EQ(&qv::MainThreadDispatcher(), &qv::DefaultQueueDispatcher());
        EXPECT_THROW(TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(tkeQVMemo), Exception);
        EXPECT_EQ(qv::LinkCursor().shape(), Qt::PointingHandCursor);
        TQVMaskEdit* e = qv::Create<TQVMaskEdit>(f.get(), f.get());
        EXPECT_EQ(e->DajKontrolkeEdycji(), nullptr);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_qs);
    }
    // And once more, as the program after its end would (the fixture
    // uninstalls at the end).
    ASSERT_TRUE(qv::InstallWindowServices());
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    installed(f.get());
}

TEST_F(UslugiUIOkienneTest, QtsOwnDialogsAndMenusSpeakPolish)
{
    // The save dialog: Qt's own, with its buttons and labels.
    QStringList texts;
    QString title;
    // Scheduled beforehand, because the call that opens the dialog does not return until it is
    // closed. The lambda then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = QApplication::activeModalWidget()) != nullptr; });
        if (!d) return;
        title = d->windowTitle();
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) texts << b->text();
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
        // Cancelling ends the dialog, which is why the call below must return false.
        if (auto* box = d->findChild<QDialogButtonBox*>()) box->button(QDialogButtonBox::Cancel)->click();
    });
    QString name;
    EXPECT_FALSE(WybierzPlikDoZapisu(name, u"txt"_qs, QDir::tempPath(), QString(), QString(), true));
    EXPECT_EQ(title, u"Zachowaj jako"_qs);
    for (const QString& t : {u"Anuluj"_qs, u"&Zachowaj"_qs, u"Szukaj w:"_qs, u"Nazwa &pliku:"_qs, u"Pliki rodzaju:"_qs})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(u", "_qs).toStdString();
    for (const QString& t : {u"Cancel"_qs, u"&Save"_qs, u"Look in:"_qs, u"File &name:"_qs})
        EXPECT_FALSE(texts.contains(t)) << t.toStdString();

    // A memo's context menu: Qt's commands in Polish.
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    TQVMemo* memo = qv::Create<TQVMemo>(f.get(), f.get());
    memo->setPlainText(u"abc"_qs);
    // Qt hands ownership of this menu to the caller, so the unique_ptr has to delete it.
    std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
    QStringList items;
    // Qt appends the shortcut after a tab, so only the part before it is compared.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section(u'\t', 0, 0);
    EXPECT_EQ(items, QStringList({u"&Cofnij"_qs, u"&Przywróć"_qs, u"W&ytnij"_qs, u"S&kopiuj"_qs, u"&Wklej"_qs,
                                  u"Usuń"_qs, u"Zaznacz wszystko"_qs}));
}

TEST(UslugiUIOkienneHeadless, NothingIsInstalledWithoutAUserInterface)
{
    qv::test::EnsureQApplication();
    // A precondition: with a user interface present, the refusal below would prove nothing.
    ASSERT_TRUE(qv::NoUserInterface());
    EXPECT_FALSE(qv::InstallWindowServices());
    EXPECT_EQ(&qv::UserInterface(), &qv::HeadlessUserInterface());
    EXPECT_EQ(&qv::MainThreadDispatcher(), &qv::DefaultQueueDispatcher());
}

}  // namespace
