/*
 * Checks the counted OLE initialisation, the thread class that wraps its run in it, and the
 * formatting of raw call stacks. Uses are counted both for the process and for the calling thread,
 * and releases that do not match are logged as errors. The process count is shared by all these
 * tests, so the fixture records it before a test and demands the same number afterwards. A test
 * that upsets the balance on purpose must therefore repair it before it ends.
 */
#include "BaseTestEnv.h"
#include "Exceptions.h"
#include "QVFunOLE.h"
#include "QVFunSledzenia.h"

#include <atomic>
#include <thread>

namespace {

const QString Kontakt = u"\rSkontaktuj się z Tobra Software."_qs;

class OleTest : public qv::test::StartedEnvTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so any initialisation made by the start-up is already part
        // of the recorded count.
        StartedEnvTest::SetUp();
        FCount = qv::OleCount();
    }
    void TearDown() override
    {
        // Removes a replacement initialiser left by a test, so that later threads are not made to
        // fail.
        qv::SetCoInitialize(nullptr);
        EXPECT_EQ(qv::OleCount(), FCount);
        StartedEnvTest::TearDown();
    }
    // Puts the process-wide count back after a test that unbalanced it.
    static void Rebalance(int32_t by)
    {
        // The uses are taken on a thread that ends without releasing them. The process count grows
        // by that number while the calling thread's own uses stay as they were.
        std::thread([by] {
            int32_t r;
            for (int i = 0; i < by; ++i) InicjujOLE(r);
        }).join();
    }
    int32_t FCount = 0;
};

class LambdaThread : public TQVOLEThread {
public:
    // The base is created suspended and started only in the body, because FBody is set after the
    // base and Execute needs it.
    explicit LambdaThread(std::function<void()> body, bool suspended = false)
        : TQVOLEThread(true, u"próbny"_qs), FBody(std::move(body))
    {
        if (!suspended) Start();
    }
    // Waits here because the run uses FBody and the overrides of this class, which are gone once
    // the destructor has finished.
    ~LambdaThread() override { CzekajNaKoniecRunu(); }
    std::atomic<bool> failCalled{false};

protected:
    void Execute() override { FBody(); }
    void CoInitializeFail(bool& doInvoke) override
    {
        // Records the flag as it was passed in, before the base handler gets a chance to change
        // it.
        failCalled = doInvoke;
        TQVOLEThread::CoInitializeFail(doInvoke);
    }

private:
    std::function<void()> FBody;
};

TEST_F(OleTest, EveryRunIsWrappedInOneCountedInitialisation)
{
    std::atomic<int32_t> inside{0};
    LambdaThread t([&] { inside = qv::OleCount(); });
    t.WaitFor();
    EXPECT_EQ(inside, FCount + 1);
    EXPECT_EQ(qv::OleCount(), FCount);
    EXPECT_NE(t.ThreadID(), 0u);
}

TEST_F(OleTest, AnExceptionLeavingTheRunIsKeptAndTheCountUndone)
{
    LambdaThread t([] { throw EConvertError(u"zły"_qs); });
    t.WaitFor();
    EXPECT_EQ(qv::OleCount(), FCount);
    ASSERT_TRUE(t.FatalException());
    EXPECT_THROW(std::rethrow_exception(t.FatalException()), EConvertError);

    // A thrown int must be kept as well, so the thread cannot rely on a common exception base
    // class.
    LambdaThread other([] { throw 42; });  // not even an exception class
    other.WaitFor();
    EXPECT_TRUE(other.FatalException());
}

TEST_F(OleTest, AFailedInitialisationSkipsTheRun)
{
    // The replacement makes initialisation fail on the new thread. The body must then be skipped,
    // and the code appears in the log as a signed decimal number.
    qv::SetCoInitialize([]() -> int32_t { return -2147467259; });  // E_FAIL
    std::atomic<bool> ran{false};
    LambdaThread t([&] { ran = true; });
    t.WaitFor();
    EXPECT_TRUE(t.failCalled);
    EXPECT_FALSE(ran);
    EXPECT_EQ(LoggedTexts(), QStringList{u"Błąd CoInitialize : -2147467259"_qs + Kontakt});
}

TEST_F(OleTest, UnpairedUninitialisationsAreReported)
{
    // The second initialisation on one thread returns S_FALSE but is counted too, so two releases
    // are due and the third has nothing to match.
    std::thread([] {
        int32_t r;
        InicjujOLE(r);
        EXPECT_EQ(r, S_OK);
        InicjujOLE(r);
        EXPECT_EQ(r, S_FALSE);
        ZwolnijOLE();
        ZwolnijOLE();
        ZwolnijOLE();  // one too many
    }).join();
    EXPECT_EQ(qv::OleCount(), FCount - 1);
    Rebalance(1);
    // With no other use in the process the extra release is reported as such. If another thread
    // still holds one, the message says that only this thread has none.
    if (FCount == 0) {
        EXPECT_EQ(LoggedTexts(), QStringList{u"Błąd CoUninitialize : nadmiarowe wywołanie"_qs + Kontakt});
    } else {
        EXPECT_EQ(LoggedTexts(), QStringList{u"Błąd CoUninitialize : nadmiarowe wywołanie w wątku"_qs + Kontakt});
    }
}

TEST_F(OleTest, TheLastUninitialisationOnAnotherThreadIsReported)
{
    if (FCount != 0) GTEST_SKIP() << "the main thread holds an initialisation";
    std::thread([] {
        int32_t r;
        InicjujOLE(r);
    }).join();
    // This thread holds no use, and its release also brings the process count to zero, so both
    // errors are logged in that order.
    std::thread([] { ZwolnijOLE(); }).join();
    EXPECT_EQ(LoggedTexts(), (QStringList{u"Błąd CoUninitialize : nadmiarowe wywołanie w wątku"_qs + Kontakt,
                                          u"Błąd CoUninitialize : błędny wątek zamykający"_qs + Kontakt}));
}

TEST_F(OleTest, TrackingListsTheThreadsWhoseUseWasNeverUndone)
{
    qv::test::WriteFile(Path(u"p.ini"_qs), "[Params]\nSledzenieOLE=tak\n");
    RestartEnv({u"-(IniFile)"_qs + Path(u"p.ini"_qs)});
    qv::InitOle();  // the main thread's use, and the flag
    EXPECT_TRUE(qv::OleTracking());
    {
        LambdaThread clean([] {});
        LambdaThread leaking([] {
            int32_t r;
            InicjujOLE(r);  // never undone
        });
        clean.WaitFor();
        leaking.WaitFor();
    }
    qv::FinishOle();
    // The text is read directly from the log file, so pending entries must be written out first.
    // The section call drops the three tab-separated fields before the message.
    qv::FlushExceptionLog();
    // The report holds line breaks of its own.
    const QString logged = QString::fromUtf8(qv::test::ReadFile(GetDomyslnyPlikLogu())).section(u'\t', 3);
    std::thread([] { ZwolnijOLE(); }).join();  // the leaked use, written off
    LoggedTexts();
    EXPECT_TRUE(logged.startsWith(u"niezwolnione OLE - %1 raz(y)\r\nPobranie 1 :\r\n"_qs.arg(FCount + 1)))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(u"Pobranie 2"_qs));
    EXPECT_FALSE(qv::OleTracking());
}

TEST_F(OleTest, ATrackingValueThatIsNoBooleanFailsTheStartUp)
{
    const struct {
        const char* value;
        bool tracking;
    } good[] = {{"tak", true}, {"NIE", false}, {"1", true}, {"T", true}, {"F", false}, {"7", true}, {"0", false}};
    for (const auto& c : good) {
        qv::test::WriteFile(Path(u"p.ini"_qs), QByteArray("[Params]\nSledzenieOLE=") + c.value + "\n");
        RestartEnv({u"-(IniFile)"_qs + Path(u"p.ini"_qs)});
        qv::InitOle();
        EXPECT_EQ(qv::OleTracking(), c.tracking) << c.value;
        qv::FinishOle();
    }
    qv::test::WriteFile(Path(u"p.ini"_qs), "[Params]\nSledzenieOLE=xyz\n");
    RestartEnv({u"-(IniFile)"_qs + Path(u"p.ini"_qs)});
    try {
        qv::InitOle();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"błędna wartość boolean = \"xyz\""_qs);
    }
    // InitOle has already taken its use when it throws, so it is given back by hand to satisfy the
    // count check in TearDown.
    ZwolnijOLE();
}

TEST_F(OleTest, AnAnonymousThreadRunsAndFreesItself)
{
    std::atomic<bool> ran{false};
    TQVOLEThread* t = TQVOLEThread::CreateAnonymousThread([&] { ran = true; }, u"anonimowy"_qs);
    // The thread frees itself after its run, so the pointer must not be used after this call.
    t->Start();
    qv::InitOle();
    qv::FinishOle();  // waits for threads that free themselves
    EXPECT_TRUE(ran);
}

TEST(CallStackTest, RawStacksFormatOneLinePerFrame)
{
    const QByteArray raw = DajStosWywolan();
    ASSERT_GE(raw.size(), 12);
    // A raw stack is a 4-byte head followed by 8 bytes for a frame, so 28 bytes give (28 - 4) / 8
    // = 3 lines.
    EXPECT_EQ((raw.size() - 4) % 8, 0);
    TStringList lines;
    FormatujStosWywolan(raw, lines);
    EXPECT_EQ(lines.Count(), (raw.size() - 4) / 8);
    EXPECT_TRUE(lines[0].startsWith(u"test_base "_qs)) << lines[0].toStdString();
    TStringList kept;
    // The filter receives the frame index and keeps a frame by returning true, here only the
    // first.
    FormatujStosWywolan(raw, kept, [](int i, const TRamkaStosu&) { return i == 0; });
    EXPECT_EQ(kept.Count(), 1);
}

}  // namespace
