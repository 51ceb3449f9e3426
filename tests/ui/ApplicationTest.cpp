#include "GuardedConnect.h"
#include "UiTest.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace {

class ApplicationTest : public qv::test::UiTest {};

TEST_F(ApplicationTest, AnExceptionInAClickHandlerReachesTheApplicationAndWorkGoesOn)
{
    QStringList caught;
    Application()->OnException = [&](TObject* sender, const Exception& e) {
        caught << dynamic_cast<TComponent*>(sender)->GetName() + u": "_qs + e.Message();
    };
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    TButton* b = qv::Create<TButton>(f.get(), f.get());
    b->SetName(u"butZapisz"_qs);
    b->SetBounds(10, 10, 80, 24);
    int clicks = 0;
    // One click per kind of throw: the library's own exception, a standard one, a silent abort,
    // and a fourth click that throws nothing. Reaching a count of 4 shows that a throw does not
    // stop later clicks, while caught holds two lines because Abort reports nothing.
    b->OnClick = [&](TObject*) {
        if (++clicks == 1) throw EConvertError(u"zła liczba"_qs);
        if (clicks == 2) throw std::runtime_error("std");
        if (clicks == 3) Abort();  // silent
    };
    ShowActive(f.get());
    for (int i = 0; i < 4; ++i) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(caught, (QStringList{u"butZapisz: zła liczba"_qs, u"butZapisz: std"_qs}));
}

TEST_F(ApplicationTest, ExceptionsFromQtConnectionsReachTheApplication)
{
    QStringList caught;
    Application()->OnException = [&](TObject*, const Exception& e) { caught << e.Message(); };
    QTimer timer;
    timer.setSingleShot(true);
    // Exceptions must not travel through Qt's signal dispatch, so the functor is connected with
    // qv::Connect, which hands what it throws to OnException.
    qv::Connect(&timer, &QTimer::timeout, &timer, [] { throw EConvertError(u"z zegara"_qs); });
    // A functor may take the signal's arguments, or fewer of them.
    int renames = 0;
    // Takes none of the signal's arguments, while the next connection takes the new name. Both
    // hang on the same signal, and the count must reach 1 even though the other functor throws.
    qv::Connect(&timer, &QObject::objectNameChanged, &timer, [&] { ++renames; });
    qv::Connect(&timer, &QObject::objectNameChanged, &timer,
                [](const QString& name) { throw std::runtime_error(name.toStdString()); });
    timer.start(0);
    // The timeout needs a running event loop, and this macro spins one until the message has
    // arrived. The rename below calls its functors directly, so its results can be read at once.
    QTRY_COMPARE(caught.size(), 1);
    timer.setObjectName(u"z sygnału"_qs);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(caught, (QStringList{u"z zegara"_qs, u"z sygnału"_qs}));
}

TEST_F(ApplicationTest, WithoutAHandlerTheExceptionIsShownWithAFullStop)
{
    // Records message boxes as title, bar and text, in place of showing a window that would wait
    // for a person.
    struct Boxes : IUslugiUI {
        QStringList shown;
        int PokazDialog(const QString&, TMsgDlgType) override { return mrOk; }
        void PokazOknoKomunikatu(const QString& t, const QString& title, TMsgDlgType) override
        {
            shown << title + u"|"_qs + t;
        }
        void PokazBalon(const TPodpowiedz&) override {}
        void Sygnal(int, int) override {}
    } boxes;
    qv::SetUserInterface(&boxes);
    Application()->SetTitle(u"Dalkom"_qs);
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    const UINT msg = RegisterWindowMessage(u"QVM_THROW"_qs);
    class TThrowing : public TForm {
    public:
        using TForm::TForm;
        // Throws for whatever message comes in, so the exception starts inside message handling
        // and not in an event handler.
        void WndProc(TMessage&) override { throw Exception(u"Brak pliku"_qs); }
    };
    qv::Owned<TThrowing> t(qv::Create<TThrowing>(nullptr));
    SendMessage(t.get(), msg);
    // The object is a local, so the pointer to it is cleared before the function ends.
    qv::SetUserInterface(nullptr);
    EXPECT_EQ(boxes.shown, QStringList{u"Dalkom|Brak pliku."_qs});
}

TEST_F(ApplicationTest, ScreenListsFormsActiveFirst)
{
    qv::Owned<TForm> a(qv::Create<TForm>(nullptr));
    qv::Owned<TForm> b(qv::Create<TForm>(nullptr));
    EXPECT_EQ(Screen()->FormCount(), 2);
    // Before a form has been activated the first one created leads the list. Activating b moves it
    // to the front, and freeing b takes it out, so index 1 is then out of range.
    EXPECT_EQ(Screen()->Forms(0), a.get());
    ShowActive(b.get());
    EXPECT_EQ(Screen()->Forms(0), b.get());
    EXPECT_EQ(Screen()->GetActiveForm(), b.get());
    b.reset();
    EXPECT_EQ(Screen()->FormCount(), 1);
    EXPECT_THROW(Screen()->Forms(1), EListError);
}

TEST_F(ApplicationTest, MonitorsComeFromTheScreenInfo)
{
    // Two screens side by side: the primary one loses 40 pixels at the bottom of its work area,
    // the second is lower and ends at 1024.
    struct TwoMonitors : IScreenInfo {
        std::vector<TMonitor> Monitors() override
        {
            return {{0, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true},
                    {1, Rect(1920, 0, 3200, 1024), Rect(1920, 0, 3200, 1024), false}};
        }
    } two;
    qv::SetScreenInfo(&two);
    EXPECT_EQ(Screen()->MonitorCount(), 2);
    EXPECT_EQ(Screen()->GetWorkAreaRect(), Rect(0, 0, 1920, 1040));
    // The desktop is the rectangle around both monitors: 1920 + 1280 = 3200 wide and as high as
    // the taller one.
    EXPECT_EQ(Screen()->GetDesktopRect(), Rect(0, 0, 3200, 1080));
    // The monitor with the larger overlap wins. A rectangle from 1800 to 2200 has 120 pixels on
    // the first and 280 on the second; one from 1850 to 1950 has 70 and 30.
    const struct {
        TRect r;
        int monitor;
    } cases[] = {
        {Bounds(100, 100, 200, 100), 0},  {Bounds(1800, 100, 400, 100), 1},  // most of it on the second
        {Bounds(1850, 100, 100, 100), 0},                                    // most of it on the first
        {Bounds(4000, 2000, 10, 10), 1},                                     // outside: the nearest
        {Bounds(-500, 2000, 10, 10), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Screen()->MonitorFromRect(c.r).MonitorNum, c.monitor) << c.r.Left;
    // The point lies 26 pixels below the second monitor and so on neither of them; the nearer one
    // is taken.
    EXPECT_EQ(Screen()->MonitorFromPoint(Point(3000, 1050)).MonitorNum, 1);
    qv::SetScreenInfo(nullptr);
    EXPECT_GE(Screen()->MonitorCount(), 1);
}

TEST_F(ApplicationTest, TheCursorStackBringsBackTheCursorBefore)
{
    Screen()->PushCursor(crHourGlass);
    Screen()->PushCursor(crHandPoint);
    // A null pointer stops the test here, since the next line reads through it.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Screen()->PopCursor();
    EXPECT_EQ(Screen()->GetCursor(), crHourGlass);
    // Popping must restore the cursor in Qt as well as the value that GetCursor returns.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen()->PopCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Screen()->PopCursor();  // nothing left: nothing happens
    EXPECT_EQ(Screen()->GetCursor(), crDefault);
}

TEST_F(ApplicationTest, IdleUpdatesTheVisibleFormsAndCallsOnIdle)
{
    class TCounting : public TForm {
    public:
        using TForm::TForm;
        void UpdateActions() override { ++updates; }
        int updates = 0;
    };
    qv::Owned<TCounting> shown(qv::Create<TCounting>(nullptr));
    qv::Owned<TCounting> hidden(qv::Create<TCounting>(nullptr));
    shown->Show();
    int idles = 0;
    // A loop that waits for events: idle comes each time it would block.
    QEventLoop loop;
    // Leaving done false asks for another idle call. Calls one and two do so; the third sets it to
    // true and ends the loop.
    Application()->OnIdle = [&](TObject*, bool& done) {
        done = ++idles >= 3;  // asks for more until the third time
        if (done) loop.quit();
    };
    // If idle did not come, the loop would still end after five seconds and the checks below would
    // fail instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a safety net only
    loop.exec();
    EXPECT_GE(idles, 3);
    EXPECT_GT(shown->updates, 0);
    // This form was created but not shown, so idle must pass it by.
    EXPECT_EQ(hidden->updates, 0);
}

}  // namespace
