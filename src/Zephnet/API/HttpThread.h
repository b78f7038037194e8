// The online service's web worker: one thread that takes web requests in
// the order they were made, performs one exchange at a time and queues one
// reply per request; it also runs the one-shot job the facade stores (the
// game-server connect and login), so that nothing blocks a frame.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "HttpExchange.h"

class HttpThread {
public:
    using Job = void (*)();

    // Starts the worker, or empties its lists when it runs already.
    static void CrateThread();
    // Hosts, port and time-out of the exchanges that start from now on.
    static void SetSettings(const HttpSettings& settings);
    // The settings last given (the defaults before any).
    static HttpSettings Settings();
    // Queues a request text with its request-line template; dropped when no
    // worker exists.
    static void SendHttp(const char* text, const char* tmpl);
    // Takes the oldest reply; false when there is none or no worker.
    static bool GetReturnMsg(std::string& reply);
    // Empties both lists; the worker keeps running.
    static void ExitThread();
    // Stops the worker and waits for it: an exchange in progress gives up
    // with the failure reply, which stays in the reply list. Also run at
    // program exit.
    static void StopThread();

    // The one-shot job slot: the worker runs a stored job once, then
    // empties the slot (unless another job was stored meanwhile).
    static void SetJob(Job job) { fun.store(job); }
    // False while a job is pending or running.
    static bool JobSlotEmpty() { return fun.load() == nullptr; }

private:
    HttpThread() = default;
    void Start();
    void Run();
    bool GetSendMsg(std::string& text, std::string& tmpl);
    void AddReturnMsg(const std::string& reply);
    bool GetHttpReturnMsg(std::string& reply);
    // The class-wide lock of both lists.
    static void Lock() { mutex.lock(); }
    static void Unlock() { mutex.unlock(); }
    // The caller holds the lock.
    void AddHttpPackage(const char* entry) { m_msgList.push_back(entry); }
    void clearAll();
    void RunJob();

    static HttpThread* self;
    static std::mutex mutex;
    static std::atomic<Job> fun;

    std::thread m_pthread;
    std::atomic<bool> m_running{false};
    // Two entries a request: the text, then its template.
    std::deque<std::string> m_msgList;
    std::deque<std::string> m_msgReturnList;
    HttpSettings m_settings;
};
