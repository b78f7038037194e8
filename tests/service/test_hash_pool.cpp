// The hash workers' queue: a flood of jobs from one owner (a caller's
// address, an account) neither fills it nor keeps another owner's job from
// the next free worker.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <set>
#include <string>
#include <vector>

#include "HashPool.h"

namespace {

// Jobs that note when they start and may be held at a gate (1 or 2) until
// it is opened.
class PoolJobs {
public:
    std::function<void()> Job(const std::string& name, int gate = 0) {
        return [this, name, gate] {
            std::unique_lock<std::mutex> lock(mMutex);
            mStarted.push_back(name);
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return mOpen[gate]; });
        };
    }
    void WaitStarted(size_t count) {
        std::unique_lock<std::mutex> lock(mMutex);
        ASSERT_TRUE(mChanged.wait_for(lock, std::chrono::seconds(30), [&] { return mStarted.size() >= count; }));
    }
    void LetGo(int gate = 1) {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen[gate] = true;
        mChanged.notify_all();
    }
    std::vector<std::string> Started() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStarted;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mStarted;
    bool mOpen[3] = {true, false, false};
};

// The tickets of count finished jobs, taken as the loop takes them.
std::vector<int> PoolDone(HashPool& pool, size_t count) {
    std::vector<int> done;
    for (int i = 0; i < 300 && done.size() < count; ++i) {
        pollfd ready = {pool.WakeFd(), POLLIN, 0};
        poll(&ready, 1, 100);
        for (int ticket : pool.TakeDone())
            done.push_back(ticket);
    }
    return done;
}

}  // namespace

// One worker busy with a flood's first job: another owner's job, queued
// behind the rest of the flood, is the next to start.
TEST(HashPoolTest, AnotherOwnersJobTakesTheNextFreeWorker) {
    PoolJobs jobs;
    HashPool pool(1, 16, 8);
    ASSERT_TRUE(pool.Submit(1, jobs.Job("a1", 1), {"a flood"}));
    jobs.WaitStarted(1);
    for (int i = 2; i <= 5; ++i)
        ASSERT_TRUE(pool.Submit(i, jobs.Job("a" + std::to_string(i)), {"a flood"}));
    ASSERT_TRUE(pool.Submit(6, jobs.Job("b1"), {"a other"}));
    jobs.LetGo();
    EXPECT_EQ(PoolDone(pool, 6).size(), 6u);
    EXPECT_EQ(jobs.Started(), (std::vector<std::string>{"a1", "b1", "a2", "a3", "a4", "a5"}));
}

// Every worker busy with one owner's jobs: another owner's job goes before
// that owner's queued ones, and a third owner's after the second's. The
// second and third owners' jobs hold both workers once they are free, so a3
// can only start after them, whatever order the workers run in.
TEST(HashPoolTest, TheOwnerWithFewestAtWorkGoesFirst) {
    PoolJobs jobs;
    HashPool pool(2, 16, 8);
    ASSERT_TRUE(pool.Submit(1, jobs.Job("a1", 1), {"a flood"}));
    ASSERT_TRUE(pool.Submit(2, jobs.Job("a2", 1), {"a flood"}));
    jobs.WaitStarted(2);
    ASSERT_TRUE(pool.Submit(3, jobs.Job("a3"), {"a flood"}));
    ASSERT_TRUE(pool.Submit(4, jobs.Job("b1", 2), {"a other"}));
    ASSERT_TRUE(pool.Submit(5, jobs.Job("c1", 2), {"a third"}));
    jobs.LetGo(1);
    jobs.WaitStarted(4);
    std::vector<std::string> started = jobs.Started();
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(std::set<std::string>(started.begin() + 2, started.end()), (std::set<std::string>{"b1", "c1"}));
    jobs.LetGo(2);
    EXPECT_EQ(PoolDone(pool, 5).size(), 5u);
    EXPECT_EQ(jobs.Started().back(), "a3");
}

// An owner holds at most its share of the jobs queued and at work, under
// any of its names (an account asked from many addresses too); others are
// taken meanwhile, and a finished job gives its place back.
TEST(HashPoolTest, AnOwnerHoldsAtMostItsShare) {
    PoolJobs jobs;
    HashPool pool(1, 16, 2);
    ASSERT_TRUE(pool.Submit(1, jobs.Job("a1", 1), {"a x", "n ann"}));
    jobs.WaitStarted(1);
    ASSERT_TRUE(pool.Submit(2, jobs.Job("a2"), {"a x", "n bob"}));
    EXPECT_FALSE(pool.Submit(3, jobs.Job("a3"), {"a x", "n carl"}));  // the address's share
    ASSERT_TRUE(pool.Submit(4, jobs.Job("b1"), {"a y", "n ann"}));
    EXPECT_FALSE(pool.Submit(5, jobs.Job("c1"), {"a z", "n ann"}));  // the account's share
    ASSERT_TRUE(pool.Submit(6, jobs.Job("d1"), {"a z", "n dan"}));
    jobs.LetGo();
    EXPECT_EQ(PoolDone(pool, 4).size(), 4u);
    ASSERT_TRUE(pool.Submit(7, jobs.Job("a4"), {"a x", "n ann"}));
    EXPECT_EQ(PoolDone(pool, 1), std::vector<int>{7});
}

// The queue's own bound holds for all owners together.
TEST(HashPoolTest, AFullQueueRefusesEveryOwner) {
    PoolJobs jobs;
    HashPool pool(1, 2, 0);
    ASSERT_TRUE(pool.Submit(1, jobs.Job("a1", 1), {"a x"}));
    jobs.WaitStarted(1);
    ASSERT_TRUE(pool.Submit(2, jobs.Job("b1"), {"a y"}));
    ASSERT_TRUE(pool.Submit(3, jobs.Job("c1"), {"a z"}));
    EXPECT_FALSE(pool.Submit(4, jobs.Job("d1"), {"a w"}));
    jobs.LetGo();
    EXPECT_EQ(PoolDone(pool, 3).size(), 3u);
}
