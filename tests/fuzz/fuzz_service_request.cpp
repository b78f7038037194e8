// The online service's readers of outside bytes: a web request (HTTP head,
// query, blob text, request text) and a game link's frames, with an empty
// account store in memory.
#include <cassert>
#include <cstdint>
#include <string>

#include "AccountStore.h"
#include "GameLink.h"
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
        assert(reply.compare(0, 2, "f|") == 0 && reply.back() == '|');
    }

    GameLink link;
    std::string out;
    link.Receive(data, size, store, out);
    return 0;
}
