// "Run this on the main thread": one dispatcher for the whole process. The
// desktop application installs one that posts to Qt's event loop; the
// service and the tests use the queue below, drained by their main loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

// The calling thread becomes the main thread (the start-up routine calls it).
void MarkMainThread();
bool IsMainThread();

// Process-wide "no user interface": set for the service and for any process
// without a display. Routines that would show a window write to the log and
// stderr instead, and never block.
bool NoUserInterface();
void SetNoUserInterface(bool value);

class IMainThreadDispatcher {
public:
    virtual ~IMainThreadDispatcher() = default;
    // Queues the call to run later on the main thread; never blocks.
    virtual void Post(std::function<void()> call) = 0;
};

// The default dispatcher: a queue that the main loop drains.
class QueueDispatcher : public IMainThreadDispatcher {
public:
    void Post(std::function<void()> call) override;
    // Runs every call queued so far; answers how many ran. Main thread only.
    int ProcessPending();
    // Waits up to the time-out for a call, then runs what is queued.
    int WaitAndProcess(std::chrono::milliseconds timeout);
    size_t PendingCount() const;

private:
    mutable std::mutex FLock;
    std::condition_variable FCond;
    std::deque<std::function<void()>> FQueue;
};

// The dispatcher in force (the queue unless another was installed).
IMainThreadDispatcher& MainThreadDispatcher();
QueueDispatcher& DefaultQueueDispatcher();
// nullptr restores the default queue. The caller keeps the object alive.
void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher);

void PostToMainThread(std::function<void()> call);
// Runs the call on the main thread and waits for it; on the main thread it
// runs at once. An exception of the call is raised again in the caller.
// The main loop must be draining the dispatcher, or this waits for ever.
void RunOnMainThread(const std::function<void()>& call);

}  // namespace qv
