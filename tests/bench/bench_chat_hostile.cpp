// The worst frame gap another chat account can cause through a real
// prosody: the receiver's chat Update, the only chat work on the frame
// loop, is timed call by call while a hostile account sends it stanzas just
// under prosody's size limit (deep nesting, wide nesting, many attributes,
// long text), and while the receiver logs in to a roster that fills a
// whole stanza. TLS on, as the game runs it. Prints, for each case, the
// stanza's size, the slowest Update and whether the receiver's stream
// stayed up (a stream past the chat's bounds is closed).
//   bench_chat_hostile [--rounds N] [--roster ITEMS]
#include <gloox/client.h>
#include <gloox/tlsbase.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "chat/ChatTestSupport.h"
#include "support/ChatServer.h"

using vqlive::VQZephnetChat;

namespace {

using Clock = std::chrono::steady_clock;

// Each payload stays under prosody's default stanza size limit (256 KiB)
// and, with what prosody adds, under the chat's own bound.
const size_t kStanzaLimit = 250 * 1024;

struct Account {
    RecordingObserver observer;
    std::unique_ptr<VQZephnetChat> chat;
    double worstMs = 0;
};

// One Update, timed.
void Step(Account& a) {
    Clock::time_point t0 = Clock::now();
    a.chat->Update();
    a.worstMs = std::max(a.worstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
}

// Updates both until done() holds or the seconds pass; the receiver's gaps
// count.
bool Pump(Account& receiver, Account* sender, const std::function<bool()>& done, int seconds = 20) {
    Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        Step(receiver);
        if (sender)
            sender->chat->Update();
        if (done())
            return true;
        timespec t{0, 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    return false;
}

bool LogIn(ChatServer& server, Account& a, const char* user) {
    a.chat = std::make_unique<VQZephnetChat>();
    a.chat->SetServer("127.0.0.1");
    a.chat->SetServerPort(server.Port());
    a.chat->SetDomain(server.Domain());
    a.chat->SetConferenceDomain(server.RoomDomain());
    a.chat->SetCACertPath(server.CACertPath().c_str());
    a.chat->RegisterChatObserver(&a.observer);
    a.worstMs = 0;
    return a.chat->Login(user, "secret") &&
           Pump(a, nullptr, [&] { return a.observer.Count("connected") + a.observer.Count("disconnect") > 0; }) &&
           a.observer.Count("connected") > 0;
}

std::string Message(const std::string& extension) {
    return "<message to='alice@localhost' type='chat'><body>x</body>" + extension + "</message>";
}

std::string DeepNesting() {
    const size_t depth = (kStanzaLimit - 200) / 7;
    std::string open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return Message("<n xmlns='urn:bench:n'>" + open + close + "</n>");
}

std::string WideNesting() {
    std::string leaves;
    while (leaves.size() < kStanzaLimit - 200)
        leaves += "<a/>";
    return Message("<n xmlns='urn:bench:n'><b><c>" + leaves + "</c></b></n>");
}

std::string ManyAttributes() {
    std::string attributes;
    for (int i = 0; attributes.size() < kStanzaLimit - 200; ++i)
        attributes += " a" + std::to_string(i) + "=''";
    return Message("<n xmlns='urn:bench:n'" + attributes + "/>");
}

std::string LongText() { return Message("<n xmlns='urn:bench:n'>" + std::string(kStanzaLimit - 200, 'x') + "</n>"); }

// Alice's stored roster, read by prosody at her login.
bool WriteRoster(ChatServer& server, int items) {
    mkdir((server.DataFolder() + "localhost").c_str(), 0700);
    mkdir((server.DataFolder() + "localhost/roster").c_str(), 0700);
    std::ofstream out(server.DataFolder() + "localhost/roster/alice.dat");
    out << "return {\n\t[false] = { [\"version\"] = 1; };\n";
    for (int i = 0; i < items; ++i)
        out << "\t[\"friend" << i << "@localhost\"] = { [\"subscription\"] = \"both\"; [\"name\"] = \"friend" << i
            << "\"; [\"groups\"] = { [\"Friends\"] = true; }; };\n";
    out << "};\n";
    return static_cast<bool>(out.flush());
}

void Print(const char* name, size_t bytes, double worstMs, bool up) {
    printf("%-34s %8zu bytes  worst Update %8.2f ms  stream %s\n", name, bytes, worstMs, up ? "kept" : "closed");
    fflush(stdout);
}

// Mallory sends the stanza, then a plain line; alice is pumped until the
// line arrives or her stream ends.
void Attack(ChatServer& server, const char* name, const std::string& stanza) {
    Account alice, mallory;
    if (!LogIn(server, alice, "alice") || !LogIn(server, mallory, "mallory")) {
        printf("%s: login failed\n%s\n", name, server.Log().c_str());
        return;
    }
    alice.worstMs = 0;
    // Raw text on the TLS stream: the library would not build such stanzas.
    gloox::TLSBase* tls = mallory.chat->GetClient()->encryptionImpl();
    tls->encrypt(stanza);
    tls->encrypt(Message(""));
    Pump(alice, &mallory, [&] {
        return alice.observer.Count("message") > 0 || alice.observer.Count("disconnect") > 0;
    });
    Print(name, stanza.size(), alice.worstMs, alice.observer.Count("disconnect") == 0);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3, rosterItems = 250;
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--rounds") == 0)
            rounds = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--roster") == 0)
            rosterItems = atoi(argv[i + 1]);
    }
    ChatServer server;
    if (!server.UseTls() || !server.AddUser("alice", "secret") || !server.AddUser("mallory", "secret") ||
        !server.Start()) {
        fprintf(stderr, "prosody did not start\n%s\n", server.Log().c_str());
        return 1;
    }
    const struct {
        const char* name;
        std::string stanza;
    } cases[] = {
        {"plain message", Message("")},
        {"nesting to prosody's size limit", DeepNesting()},
        {"nesting 5 deep, 65000 siblings", WideNesting()},
        {"attributes to prosody's size limit", ManyAttributes()},
        {"text to prosody's size limit", LongText()},
    };
    for (int r = 0; r < rounds; ++r)
        for (const auto& c : cases)
            Attack(server, c.name, c.stanza);
    for (int r = 0; r < rounds; ++r) {
        server.Stop();
        if (!WriteRoster(server, rosterItems) || !server.Start()) {
            fprintf(stderr, "no roster written, or prosody did not start again\n");
            return 1;
        }
        Account alice;
        bool up = LogIn(server, alice, "alice");
        // The roster comes after the login: pumped until it is surely in.
        Pump(alice, nullptr, [&] { return alice.observer.Count("disconnect") > 0; }, 3);
        char name[64];
        snprintf(name, sizeof name, "login with %d roster items", rosterItems);
        Print(name, 0, alice.worstMs, up && alice.observer.Count("disconnect") == 0);
    }
    return 0;
}
