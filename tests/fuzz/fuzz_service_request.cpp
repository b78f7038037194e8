// The online service's readers of outside bytes: a web request (HTTP head,
// query, blob text, request text), a game link's frames, with an empty
// account store in memory, and the room board's request and relay bodies.
#include <cassert>
#include <cstdint>
#include <string>

#include "AccountStore.h"
#include "GameLink.h"
#include "RoomBoard.h"
#include "WebApi.h"
#include "WebRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AccountStore store;
    static bool opened = store.Open(":memory:");
    assert(opened);

    HttpRequest request;
    RequestText text;
    if (ParseHttpRequest(reinterpret_cast<const char*>(data), size, request) == eHttpOk &&
        DecodeWebRequest(request, text)) {
        WebApi api(store, "1");
        std::string reply = api.Answer(text);
        // The social layer's lists end without '|', which would add an entry.
        assert(reply.compare(0, 2, "f|") == 0 && (reply.back() == '|' || UserApi::Handles(text.function)));
    }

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
