/*
 * Gives the chat tests their recording and waiting: observer callbacks become events kept in order
 * of arrival and searched by kind, logged traffic is sorted into keep-alives and stanzas, and a
 * polling loop updates the clients until a condition holds.
 */
#include "ChatTestSupport.h"

#include <time.h>

#include <chrono>

int RecordingObserver::Count(const std::string& kind) const {
    int n = 0;
    for (const ChatEvent& e : events)
        n += e.kind == kind;
    return n;
}

ChatEvent RecordingObserver::Last(const std::string& kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->kind == kind)
            return *it;
    return ChatEvent();
}

void RecordingObserver::Add(const char* kind, std::initializer_list<const char*> args, int number) {
    ChatEvent e;
    e.kind = kind;
    // A std::string must not be built from a null pointer, so null is recorded as a visible text.
    for (const char* a : args)
        e.args.push_back(a ? a : "(null)");
    e.number = number;
    events.push_back(e);
}

void SentCounter::handleLog(gloox::LogLevel, gloox::LogArea area, const std::string& message) {
    if (area == gloox::LogAreaXmlIncoming)
        ++received;
    if (area != gloox::LogAreaXmlOutgoing)
        return;
    if (message == " ")
        ++keepAlives;
    else
        sent.push_back(message);
}

bool PumpUntil(std::initializer_list<vqlive::VQZephnetChat*> chats, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (vqlive::VQZephnetChat* chat : chats)
            chat->Update();
        // Checked only after every chat has had its update, so a condition may span several
        // clients.
        if (done())
            return true;
        timespec t{0, 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    return false;
}
