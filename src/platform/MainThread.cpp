/*
 * Carries calls from other threads to the main thread. PostToMainThread queues a call and returns;
 * RunOnMainThread also waits for it and passes its exception back to the caller. With no
 * dispatcher set, calls go to the default queue and run only when ProcessPending or WaitAndProcess
 * is called. MarkMainThread must come first, on the main thread: until then IsMainThread is false
 * everywhere.
 */
#include "MainThread.h"

#include <atomic>
#include <exception>

namespace qv {

namespace {
std::atomic<std::thread::id> g_mainThread{};
std::atomic<bool> g_noUi{false};
std::atomic<IMainThreadDispatcher*> g_dispatcher{nullptr};
}  // namespace

void MarkMainThread() { g_mainThread.store(std::this_thread::get_id()); }
bool IsMainThread() { return std::this_thread::get_id() == g_mainThread.load(); }

bool NoUserInterface() { return g_noUi.load(); }
void SetNoUserInterface(bool value) { g_noUi.store(value); }

void QueueDispatcher::Post(std::function<void()> call)
{
    {
        std::lock_guard g(FLock);
        FQueue.push_back(std::move(call));
    }
    FCond.notify_all();
}

int QueueDispatcher::ProcessPending()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard g(FLock);
        // Calls run after the lock is released, so they may post again; such calls wait for the
        // next round.
        batch.swap(FQueue);
    }
    for (auto& call : batch) call();
    return static_cast<int>(batch.size());
}

int QueueDispatcher::WaitAndProcess(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock g(FLock);
        FCond.wait_for(g, timeout, [this] { return !FQueue.empty(); });
    }
    return ProcessPending();
}

size_t QueueDispatcher::PendingCount() const
{
    std::lock_guard g(FLock);
    return FQueue.size();
}

QueueDispatcher& DefaultQueueDispatcher()
{
    static QueueDispatcher queue;
    return queue;
}

IMainThreadDispatcher& MainThreadDispatcher()
{
    IMainThreadDispatcher* d = g_dispatcher.load();
    return d ? *d : DefaultQueueDispatcher();
}

void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher) { g_dispatcher.store(dispatcher); }

void PostToMainThread(std::function<void()> call) { MainThreadDispatcher().Post(std::move(call)); }

void RunOnMainThread(const std::function<void()>& call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    struct State {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    // The call can be captured by reference because the caller waits until it has finished; the
    // state is shared because the lambda may still use it after the caller has woken and left.
    PostToMainThread([state, &call] {
        try {
            call();
        } catch (...) {
            // Stored before finished is set, so the waiter sees it.
            state->error = std::current_exception();
        }
        std::lock_guard g(state->lock);
        state->finished = true;
        state->done.notify_all();
    });
    std::unique_lock g(state->lock);
    state->done.wait(g, [&] { return state->finished; });
    if (state->error) std::rethrow_exception(state->error);
}

}  // namespace qv
