// The online service's readers of outside bytes: a web request (HTTP head,
// query, blob text, request text), the chat server's password check and
// presence report, the game's catalogue file, a game
// link's frames, with an account
// store in memory, and the room board's request and relay bodies.
#include <sqlite3.h>

#include <cassert>
#include <cstdint>
#include <string>

#include "AccountStore.h"
#include "Catalogue.h"
#include "ChatAuth.h"
#include "support/QuickAccountStore.h"
#include "GameLink.h"
#include "PresenceBoard.h"
#include "RoomBoard.h"
#include "WebApi.h"
#include "WebRequest.h"

namespace {

// Two accounts, ann with a live session. A web request from the user "me"
// is ann's, so that the answers behind the session check are reached; each
// request's changes are rolled back, so every input meets the same store.
struct Service {
    QuickAccountStore store;
    std::string uid;
    WebApi* api = nullptr;

    Service() {
        int stamp = 0;
        bool ok = store.Open(":memory:") && store.CreateAccount("ann", "secret") &&
                  store.CreateAccount("bob", "secret") && store.Login("ann", "secret", uid) == AccountStore::eLoginOk &&
                  store.StartSession(uid, stamp);
        assert(ok);
        (void)ok;
        api = new WebApi(store, "1");
        // Every store makes its tables on first use: here, outside the rollback.
        for (const char* text : {"f|81|i|1|u|me|", "f|61|i|1|u|me|", "f|65|i|1|u|me|k|x|"})
            Answer(text);
    }
    std::string Answer(const std::string& text) {
        RequestText request;
        return ParseRequestText(text, request) ? Answer(request) : "";
    }
    std::string Answer(RequestText& request) {
        if (request.Field("u") == "me")
            request.fields["u"] = uid;
        sqlite3_exec(store.Handle(), "SAVEPOINT input", nullptr, nullptr, nullptr);
        std::string reply = api->Answer(request);
        sqlite3_exec(store.Handle(), "ROLLBACK TO input; RELEASE input", nullptr, nullptr, nullptr);
        return reply;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Service service;
    AccountStore& store = service.store;

    HttpRequest request;
    RequestText text;
    if (ParseHttpRequest(reinterpret_cast<const char*>(data), size, request) == eHttpOk &&
        DecodeWebRequest(request, text)) {
        std::string reply = service.Answer(text);
        // The social layer's lists end without '|', which would add an entry.
        assert(reply.compare(0, 2, "f|") == 0 && (reply.back() == '|' || UserApi::Handles(text.function)));
    }
    if (ParseHttpRequest(reinterpret_cast<const char*>(data), size, request) == eHttpOk &&
        request.path == CHAT_AUTH_PATH) {
        static ChatAuth chat(service.api->Gate());
        std::string answer = chat.Begin(request.query).Settle();
        assert(answer == "ok" || answer == "no");
    }
    if (ParseHttpRequest(reinterpret_cast<const char*>(data), size, request) == eHttpOk &&
        request.path == CHAT_PRESENCE_PATH) {
        std::vector<std::string> names;
        if (ParseChatPresence(request.query, names)) {
            assert(names.size() <= PresenceBoard::CHAT_NAMES_MAX);
            service.api->Presence().TakeChatReport(names);
        }
    }

    Catalogue catalogue;
    if (ParseCatalogue(std::string(reinterpret_cast<const char*>(data), size), catalogue))
        assert(!catalogue.gameName.empty() && !catalogue.gameIcon.empty());

    GameLink link;
    std::string out;
    link.Receive(data, size, store, out);

    // A started room of two, then the bytes as a member's relay and request
    // and as its creator's request.
    RoomBoard board;
    std::string create = "grc\3ann\30" + std::string(24, '\0');
    board.Request(1, "ann", reinterpret_cast<const unsigned char*>(create.data()), int(create.size()));
    const unsigned char join[] = "grj\3ann";
    board.Request(2, "bob", join, 7);
    board.Request(1, "ann", reinterpret_cast<const unsigned char*>("grs"), 3);
    int len = int(size < 255 ? size : 255);
    board.Relay(2, data, len);
    board.Request(2, "bob", data, len);
    board.Request(1, "ann", data, len);
    for (const auto& frame : board.TakeOutbox())
        assert(!frame.second.empty() && size_t(static_cast<unsigned char>(frame.second[0])) + 1 == frame.second.size());
    return 0;
}
