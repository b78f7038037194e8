#include "HashPool.h"

#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

HashPool::HashPool(int workers, size_t queueLimit) : mQueueLimit(queueLimit) {
    miWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The workers take no signal: a stop signal must reach the loop's thread
    // and end its wait, or the loop would serve what came in before seeing it.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    for (int i = 0; i < workers; ++i)
        mThreads.emplace_back(&HashPool::Work, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

HashPool::~HashPool() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbStop = true;
        mQueue.clear();
    }
    mReady.notify_all();
    for (auto& thread : mThreads)
        thread.join();
    if (miWake >= 0)
        close(miWake);
}

bool HashPool::Submit(int ticket, std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mQueue.size() >= mQueueLimit || mThreads.empty())
            return false;
        mQueue.push_back({ticket, std::move(work)});
    }
    mReady.notify_one();
    return true;
}

std::vector<int> HashPool::TakeDone() {
    uint64_t count = 0;
    // Emptied before the list is taken: a job done after this wakes the loop again.
    if (read(miWake, &count, sizeof(count)) < 0)
        count = 0;
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<int> done;
    done.swap(mDone);
    return done;
}

void HashPool::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mReady.wait(lock, [this] { return mbStop || !mQueue.empty(); });
            if (mbStop)
                return;
            job = std::move(mQueue.front());
            mQueue.pop_front();
        }
        job.work();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone.push_back(job.ticket);
        }
        uint64_t one = 1;
        if (write(miWake, &one, sizeof(one)) < 0) {
            // The counter cannot overflow at one a job: nothing to do.
        }
    }
}
