// The social HTTP exchange on any reply bytes, cut into chunks whose sizes
// the first input bytes give: it ends, and a body it delivers is never
// longer than what arrived.
#include <cstdint>
#include <string>

#include "Online/Web/VQZephnetHttp.h"
#include "support/WebFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static webtest::ScriptedFactory factory;
    static char version[] = "3";
    static vqlive::VQZephnetHttp http("h", 80, version);
    if (size < 4)
        return 0;
    const uint8_t* cuts = data;
    std::string reply(reinterpret_cast<const char*>(data + 4), size - 4);
    if (!http.sendByGet("scheme://h/p.php", "b=A"))
        __builtin_trap();
    webtest::ScriptedSocket& socket = *webtest::ScriptedSocket::spLast;
    socket.mChunks.clear();
    for (size_t at = 0, i = 0; at < reply.size(); i++) {
        size_t length = size_t(cuts[i % 4]) * 16 + 1;
        socket.mChunks.push_back(reply.substr(at, length));
        at += length;
    }
    socket.mbPeerClosed = true;
    // Start, connect, send, one step a chunk, close.
    size_t limit = socket.mChunks.size() + 8;
    for (size_t step = 0; step < limit && http.IsInProgress(); step++)
        http.UpdateRequest();
    if (http.IsInProgress())
        __builtin_trap();
    if (http.GetResponse() && size_t(http.GetResponseLength()) > reply.size())
        __builtin_trap();
    return 0;
}
