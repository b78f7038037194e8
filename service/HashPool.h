// Worker threads for the password hashing that must not hold the service's
// loop: a bounded queue of jobs, each a piece of work that touches only what
// it owns (no database, no socket). The loop polls WakeFd() and takes the
// tickets of the finished jobs; a full queue refuses a job at once, and the
// caller answers busy.
//
// Jobs name their owners (a caller's address, an account): no owner holds
// more than its share of the jobs queued and running, and a free worker
// takes the waiting job whose first owner has the fewest jobs running
// (among equals, the one served least lately), so that a flood from one
// caller delays another's job by about one job.
// Workers may run at a lower priority than the loop (niceness), so that
// on a busy machine hashes do not slow every other request down.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HashPool {
public:
    // share: jobs (queued and running) one owner may hold; 0: no limit.
    // niceness: added to the workers' (Linux keeps one a thread).
    HashPool(int workers, size_t queueLimit, size_t share = 0, int niceness = 0);
    ~HashPool();  // ends the running jobs' threads; queued jobs never run
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // Queues work under ticket for its owners (the first one orders the
    // turns); false (and nothing queued) when queueLimit jobs already wait
    // for a worker or an owner holds its share.
    bool Submit(int ticket, std::function<void()> work, const std::vector<std::string>& owners = {});
    // Readable while finished jobs wait to be taken.
    int WakeFd() const { return miWake; }
    // The tickets of the jobs finished since the last call, in the order
    // they finished.
    std::vector<int> TakeDone();

private:
    struct Job {
        int ticket;
        std::function<void()> work;
        std::vector<std::string> owners;
    };
    void Work();
    // The index of the job a free worker takes next (the queue not empty).
    size_t Next() const;
    void Release(const std::vector<std::string>& owners);

    size_t mQueueLimit;
    size_t mShare;
    int miNiceness;
    int miWake = -1;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::deque<Job> mQueue;
    std::map<std::string, size_t> mHeld;     // jobs queued and running, by owner
    std::map<std::string, size_t> mRunning;  // jobs running, by first owner
    // When a first owner's job last started, while it holds jobs.
    std::map<std::string, unsigned long long> mLastStart;
    unsigned long long mullStarts = 0;
    std::vector<int> mDone;
    bool mbStop = false;
    std::vector<std::thread> mThreads;
};
