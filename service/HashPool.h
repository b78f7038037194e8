// Worker threads for the password hashing that must not hold the service's
// loop: a bounded queue of jobs, each a piece of work that touches only what
// it owns (no database, no socket). The loop polls WakeFd() and takes the
// tickets of the finished jobs; a full queue refuses a job at once, and the
// caller answers busy.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HashPool {
public:
    HashPool(int workers, size_t queueLimit);
    ~HashPool();  // ends the running jobs' threads; queued jobs never run
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // Queues work under ticket; false (and nothing queued) when queueLimit
    // jobs already wait for a worker.
    bool Submit(int ticket, std::function<void()> work);
    // Readable while finished jobs wait to be taken.
    int WakeFd() const { return miWake; }
    // The tickets of the jobs finished since the last call, in the order
    // they finished.
    std::vector<int> TakeDone();

private:
    struct Job {
        int ticket;
        std::function<void()> work;
    };
    void Work();

    size_t mQueueLimit;
    int miWake = -1;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::deque<Job> mQueue;
    std::vector<int> mDone;
    bool mbStop = false;
    std::vector<std::thread> mThreads;
};
