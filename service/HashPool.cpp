#include "HashPool.h"

#include <csignal>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

HashPool::HashPool(int workers, size_t queueLimit, size_t share, int niceness)
    : mQueueLimit(queueLimit), mShare(share), miNiceness(niceness) {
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

bool HashPool::Submit(int ticket, std::function<void()> work, const std::vector<std::string>& owners) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mQueue.size() >= mQueueLimit || mThreads.empty())
            return false;
        for (const std::string& owner : owners) {
            auto held = mHeld.find(owner);
            if (mShare > 0 && held != mHeld.end() && held->second >= mShare)
                return false;
        }
        for (const std::string& owner : owners)
            ++mHeld[owner];
        mQueue.push_back({ticket, std::move(work), owners});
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

// The first job of the owner with the fewest jobs running; among equals,
// the owner whose last job started first (one never served before all),
// then the job queued first. The queue is bounded, so is the search.
size_t HashPool::Next() const {
    size_t best = 0;
    std::pair<size_t, unsigned long long> bestRank{SIZE_MAX, 0};
    for (size_t i = 0; i < mQueue.size(); ++i) {
        std::pair<size_t, unsigned long long> rank{0, 0};
        if (!mQueue[i].owners.empty()) {
            const std::string& owner = mQueue[i].owners[0];
            auto running = mRunning.find(owner);
            auto last = mLastStart.find(owner);
            rank = {running == mRunning.end() ? 0 : running->second, last == mLastStart.end() ? 0 : last->second};
        }
        if (rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

void HashPool::Release(const std::vector<std::string>& owners) {
    for (size_t i = 0; i < owners.size(); ++i) {
        if (i == 0 && --mRunning[owners[0]] == 0)
            mRunning.erase(owners[0]);
        if (--mHeld[owners[i]] == 0) {
            mHeld.erase(owners[i]);
            mLastStart.erase(owners[i]);
        }
    }
}

void HashPool::Work() {
    // Raising a thread's own niceness needs no right.
    if (miNiceness > 0)
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), miNiceness);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mReady.wait(lock, [this] { return mbStop || !mQueue.empty(); });
            if (mbStop)
                return;
            const size_t next = Next();
            job = std::move(mQueue[next]);
            mQueue.erase(mQueue.begin() + long(next));
            if (!job.owners.empty()) {
                ++mRunning[job.owners[0]];
                mLastStart[job.owners[0]] = ++mullStarts;
            }
        }
        job.work();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            Release(job.owners);
            mDone.push_back(job.ticket);
        }
        uint64_t one = 1;
        if (write(miWake, &one, sizeof(one)) < 0) {
            // The counter cannot overflow at one a job: nothing to do.
        }
    }
}
