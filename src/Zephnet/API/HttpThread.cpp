/*
 * Carries web requests from the calling thread to one worker thread and the replies back. SendHttp
 * queues a text and its template, Run takes the pair, performs the exchange and queues the reply,
 * and GetReturnMsg hands replies out oldest first. One mutex guards both lists and the settings,
 * while the run flag and the job slot are atomics. CrateThread must come before SendHttp, which
 * drops requests while the worker is not running.
 */
#include "HttpThread.h"

#include <chrono>
#include <cstdlib>

HttpThread* HttpThread::self = nullptr;
std::mutex HttpThread::mutex;
std::atomic<HttpThread::Job> HttpThread::fun{nullptr};

namespace {
void StopAtExit() {
    HttpThread::StopThread();
}
} // namespace

void HttpThread::CrateThread() {
    if (self == nullptr) {
        self = new HttpThread;
        std::atexit(StopAtExit);
    }
    {
        std::lock_guard<std::mutex> hold(mutex);
        self->clearAll();
    }
    if (!self->m_running.load())
        self->Start();
}

void HttpThread::Start() {
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined first.
    if (m_pthread.joinable())
        m_pthread.join();
    // Set before the thread exists: Run tests the flag first and would return at once if it were
    // still false.
    m_running.store(true);
    m_pthread = std::thread(&HttpThread::Run, this);
}

void HttpThread::SetSettings(const HttpSettings& settings) {
    if (self == nullptr)
        self = new HttpThread;
    std::lock_guard<std::mutex> hold(mutex);
    self->m_settings = settings;
}

HttpSettings HttpThread::Settings() {
    std::lock_guard<std::mutex> hold(mutex);
    return self ? self->m_settings : HttpSettings();
}

void HttpThread::SendHttp(const char* text, const char* tmpl) {
    if (self == nullptr || !self->m_running.load() || text == nullptr || tmpl == nullptr)
        return;
    // Both entries under one hold: the worker always takes a text with its
    // template.
    Lock();
    self->AddHttpPackage(text);
    self->AddHttpPackage(tmpl);
    Unlock();
}

bool HttpThread::GetReturnMsg(std::string& reply) {
    return self != nullptr && self->GetHttpReturnMsg(reply);
}

void HttpThread::ExitThread() {
    if (self == nullptr)
        return;
    std::lock_guard<std::mutex> hold(mutex);
    // A request the worker has already taken is no longer in the list, so its reply can still be
    // queued after this.
    self->clearAll();
}

void HttpThread::StopThread() {
    if (self == nullptr)
        return;
    // The flag must fall before the join, since Run loops until it does.
    self->m_running.store(false);
    if (self->m_pthread.joinable())
        self->m_pthread.join();
}

void HttpThread::Run() {
    while (m_running.load()) {
        std::string text;
        std::string tmpl;
        if (GetSendMsg(text, tmpl)) {
            HttpSettings settings;
            {
                // The settings are copied so that the exchange runs without the lock; otherwise a
                // slow server would block SendHttp and GetReturnMsg for as long as it lasts.
                std::lock_guard<std::mutex> hold(mutex);
                settings = m_settings;
            }
            AddReturnMsg(DealHttpSendMsg(text, tmpl, settings, m_running));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunJob();
    }
}

void HttpThread::RunJob() {
    Job job = fun.load();
    if (job == nullptr)
        return;
    // The slot keeps the job until it has returned, which is why JobSlotEmpty stays false during
    // the run.
    job();
    // A job stored while this one ran stays for the next pass.
    fun.compare_exchange_strong(job, nullptr);
}

bool HttpThread::GetSendMsg(std::string& text, std::string& tmpl) {
    std::lock_guard<std::mutex> hold(mutex);
    if (m_msgList.size() < 2)
        return false;
    text = std::move(m_msgList.front());
    m_msgList.pop_front();
    tmpl = std::move(m_msgList.front());
    m_msgList.pop_front();
    return true;
}

void HttpThread::AddReturnMsg(const std::string& reply) {
    std::lock_guard<std::mutex> hold(mutex);
    m_msgReturnList.push_back(reply);
}

bool HttpThread::GetHttpReturnMsg(std::string& reply) {
    std::lock_guard<std::mutex> hold(mutex);
    if (m_msgReturnList.empty())
        return false;
    reply = std::move(m_msgReturnList.front());
    m_msgReturnList.pop_front();
    return true;
}

void HttpThread::clearAll() {
    m_msgList.clear();
    m_msgReturnList.clear();
}
