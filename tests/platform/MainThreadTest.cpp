/*
 * Checks how calls cross from a worker thread to the main one: a blocking call, an exception
 * thrown inside it, a call made on the main thread itself, and a replaced dispatcher. The test
 * body is the main thread here, so it has to pump the default queue itself until the worker sets
 * its flag.
 */
#include "Exceptions.h"
#include "MainThread.h"
#include "TestSupport.h"

#include <atomic>
#include <thread>

namespace {

TEST(MainThreadTest, RunOnMainThreadWaitsForTheMainLoop)
{
    ASSERT_TRUE(qv::IsMainThread());
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_FALSE(qv::IsMainThread());
        // Blocks until the loop below has run the lambda, so ranOnMain is written before done ends
        // that loop.
        qv::RunOnMainThread([&] { ranOnMain = qv::IsMainThread(); });
        done = true;
    });
    while (!done) qv::DefaultQueueDispatcher().WaitAndProcess(std::chrono::milliseconds(50));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThreadTest, ExceptionsReachTheWaitingThread)
{
    std::atomic<bool> done{false};
    QString message;
    std::thread worker([&] {
        try {
            qv::RunOnMainThread([] { throw EConvertError(u"zły tekst"_qs); });
        } catch (const EConvertError& e) {
            message = e.Message();
        }
        done = true;
    });
    while (!done) qv::DefaultQueueDispatcher().WaitAndProcess(std::chrono::milliseconds(50));
    // message is a plain QString written by the worker; the join orders that write before the read
    // below.
    worker.join();
    EXPECT_EQ(message, u"zły tekst"_qs);
}

TEST(MainThreadTest, OnTheMainThreadItRunsAtOnce)
{
    int n = 0;
    qv::RunOnMainThread([&] { ++n; });
    EXPECT_EQ(n, 1);
    // Unlike RunOnMainThread, a post is queued even from the main thread: n stays 1 until
    // ProcessPending runs the one waiting call and returns 1.
    qv::PostToMainThread([&] { ++n; });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(qv::DefaultQueueDispatcher().ProcessPending(), 1);
    EXPECT_EQ(n, 2);
}

TEST(MainThreadTest, AnInstalledDispatcherTakesThePosts)
{
    struct Recorder : qv::IMainThreadDispatcher {
        int posts = 0;
        void Post(std::function<void()> call) override
        {
            ++posts;
            call();
        }
    } recorder;
    qv::SetMainThreadDispatcher(&recorder);
    int n = 0;
    qv::PostToMainThread([&] { ++n; });
    // Taken out before recorder leaves scope, or the installed pointer would outlive the object.
    qv::SetMainThreadDispatcher(nullptr);
    EXPECT_EQ(recorder.posts, 1);
    EXPECT_EQ(n, 1);
}

}  // namespace
