/*
 * Tests where user messages end up: in the log, in a registered sink, in a message box, in a
 * dialog or in a balloon. Each test installs a recording user interface or sink, reports a message
 * and compares what was recorded with the log. The route depends on the calling thread, the start
 * switches and the flags, so tests restart the environment with other switches while the same
 * recorder stays in place.
 */
#include "BaseTestEnv.h"
#include "UslugiUI.h"

#include <QDir>
#include <thread>

namespace {

using qv::test::ReadFile;

class UslugiUITest : public qv::test::StartedEnvTest {};

TEST_F(UslugiUITest, ReportedMessagesGoToTheLog)
{
    qv::test::ScopedRecordingUI recording;
    // The join makes sure both messages are reported before the log is read. A title is put before
    // its text with a carriage return.
    std::thread([] {
        ZglosKomunikat(u"abc"_qs, true, QString(), false);  // another thread: nothing shown
        ZglosKomunikat(u"abc"_qs, false, u"T"_qs, false);
    }).join();
    EXPECT_EQ(LoggedTexts(), (QStringList{u"abc"_qs, u"T\rabc"_qs}));
    EXPECT_TRUE(recording.ui.boxes.isEmpty());

    // On the main thread, outside service mode, a message box follows.
    ZglosKomunikat(u"pokaż"_qs, true, QString(), false);
    EXPECT_EQ(recording.ui.boxes, QStringList{u"pokaż"_qs});
    RestartEnv({u"-(Service)"_qs});
    ZglosKomunikat(u"usługa"_qs, true, QString(), false);
    // The recorder outlives the restart, so the unchanged list proves that service mode added no
    // second box.
    EXPECT_EQ(recording.ui.boxes, QStringList{u"pokaż"_qs});
    EXPECT_EQ(LoggedTexts().last(), u"usługa"_qs);
}

TEST_F(UslugiUITest, ARegisteredSinkTakesTheMessageInsteadOfTheLog)
{
    struct Sink : IZapisWyjatku {
        QString got;
        void ZapiszWyjatek(const QString& t, bool show, const QString& title, bool stack) override
        {
            got = u"%1|%2|%3|%4"_qs.arg(t).arg(show).arg(title).arg(stack);
        }
    } sink;
    qv::SetExceptionSink(&sink);
    ZglosKomunikat(u"abc"_qs, true, u"T"_qs, true);
    // The sink is a local object, so it has to be unregistered before the test returns.
    qv::SetExceptionSink(nullptr);
    EXPECT_EQ(sink.got, u"abc|1|T|1"_qs);
    EXPECT_TRUE(LoggedTexts().isEmpty());
}

TEST_F(UslugiUITest, MessageDialogAnswersOkWithoutAUserInterface)
{
    // No user interface: nothing shown, the text logged, OK at once.
    EXPECT_EQ(PokazKomunikat(u"x"_qs, mtCustom), mrOk);
    EXPECT_EQ(LoggedTexts(), QStringList{u"x"_qs});

    qv::test::ScopedRecordingUI recording;
    EXPECT_EQ(PokazKomunikat(u"y"_qs, mtWarning), mrOk);
    EXPECT_EQ(recording.ui.dialogs, QStringList{u"y"_qs});

    // A handler takes precedence over the user interface: its 7 is returned and the recorder still
    // holds just y. The empty handler afterwards removes it for later tests.
    qv::SetMessageDialogHandler([](const QString&, TMsgDlgType) { return 7; });
    EXPECT_EQ(PokazKomunikat(u"z"_qs, mtError), 7);
    qv::SetMessageDialogHandler({});
    EXPECT_EQ(recording.ui.dialogs, QStringList{u"y"_qs});
}

TEST_F(UslugiUITest, BalloonFlagsDecideWhatIsShown)
{
    qv::test::ScopedRecordingUI recording;
    // PP_BEZ_POKAZU hides a balloon even without switches. Under -p a plain balloon and a warning
    // are hidden too, and an error still appears.
    const struct {
        QStringList switches;
        uint32_t flags;
        bool shown;
    } cases[] = {
        {{}, 0, true},          {{}, PP_BEZ_POKAZU, false},  {{u"-p"_qs}, PP_OSTRZEZENIE, false},
        {{u"-p"_qs}, 0, false}, {{u"-p"_qs}, PP_BLAD, true},
    };
    for (const auto& c : cases) {
        RestartEnv(c.switches);
        recording.ui.balloons.clear();
        PokazPodpowiedz(u"dymek"_qs, 450, QString(), {}, c.flags, 5, PP_SRODEK, PP_SRODEK);
        EXPECT_EQ(recording.ui.balloons.size(), c.shown ? 1u : 0u) << c.flags;
    }
    RestartEnv({});
    PokazPodpowiedz(u"pik"_qs, 450, QString(), {}, PP_SYGNAL, 5, PP_SRODEK, PP_SRODEK);
    EXPECT_EQ(recording.ui.beeps, std::vector<int>{400});

    // Service mode: nothing shown, the text logged.
    RestartEnv({u"-(Service)"_qs});
    recording.ui.balloons.clear();
    PokazPodpowiedz(u"usługa"_qs, 450, QString(), {}, PP_BLAD, 5, PP_SRODEK, PP_SRODEK);
    EXPECT_TRUE(recording.ui.balloons.empty());
    EXPECT_EQ(LoggedTexts().last(), u"usługa"_qs);
}

TEST_F(UslugiUITest, AModalBalloonOfAnotherThreadBecomesALongErrorBalloonAndAFile)
{
    qv::test::ScopedRecordingUI recording;
    const QString text = u"Uwaga: dysk pełny"_qs;
    std::thread([&] { PokazPodpowiedz(text, 450, QString(), {}, PP_OSTRZEZENIE | PP_MODALNA, 5, -3, -3); }).join();
    EXPECT_TRUE(recording.ui.balloons.empty());  // queued to the main thread
    // The worker's balloon waits in the queue until the main thread processes it here. By then the
    // warning has become an error and its 5 seconds have become 60.
    qv::DefaultQueueDispatcher().ProcessPending();
    // ASSERT, because the next statement reads the first element.
    ASSERT_EQ(recording.ui.balloons.size(), 1u);
    const TPodpowiedz& p = recording.ui.balloons[0];
    EXPECT_EQ(p.Flagi, PP_BLAD);
    EXPECT_EQ(p.Sekundy, 60);
    EXPECT_EQ(p.Tekst, text);

    bool found = false;
    const QDir tmp(DajKatalogTymczasowyProcesu());
    // The directory may hold several such files, so one with exactly this text is enough.
    for (const QString& f : tmp.entryList({u"PopZWatku*"_qs}, QDir::Files))
        found = found || QString::fromUtf8(ReadFile(tmp.filePath(f))) == text;
    EXPECT_TRUE(found);
}

}  // namespace
