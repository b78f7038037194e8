// A job for a detached worker thread, shared between the worker and the
// object that started it: each holds its own reference, so whichever lets
// go last frees it, and an object that goes first never leaves the worker a
// dangling job.
#pragma once

#include <pthread.h>

#include <memory>

namespace vqlive {

// Runs body on a detached thread; body's argument is a new reference to
// job, which body takes over with TakeDetachedJob. False when no thread
// could start.
template <class Job>
bool StartDetachedJob(const std::shared_ptr<Job>& job, void* (*body)(void*)) {
    auto* ref = new std::shared_ptr<Job>(job);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, body, ref);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        delete ref;
    return rc == 0;
}

// The job of a thread that StartDetachedJob started, from its argument.
template <class Job>
std::shared_ptr<Job> TakeDetachedJob(void* arg) {
    auto* ref = static_cast<std::shared_ptr<Job>*>(arg);
    std::shared_ptr<Job> job = std::move(*ref);
    delete ref;
    return job;
}

}  // namespace vqlive
