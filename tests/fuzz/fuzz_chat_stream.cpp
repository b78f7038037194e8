// Any bytes from a chat server, in pieces of any size, through the chat's
// stream guard and on to the XML parser the client uses: whatever the guard
// lets through nests no deeper than its bound, and serialising it (as the
// client's log does for each stanza) stays within that bound too.
#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <cstdint>
#include <string>

#include "Online/Chat/ChatStreamGuard.h"

namespace {

int Depth(const gloox::Tag* tag) {
    int deepest = 0;
    for (const gloox::Tag* child : tag->children()) {
        int d = Depth(child);
        deepest = d > deepest ? d : deepest;
    }
    return deepest + 1;
}

struct Stanzas : gloox::TagHandler {
    void handleTag(gloox::Tag* tag) override {
        // A stanza sits below the stream's root; a nested "stream" element
        // hands on the whole open tree, root and all.
        if (Depth(tag) > vqlive::ChatStreamGuard::MAX_DEPTH)
            __builtin_trap();
        (void)tag->xml();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    const size_t piece = data[0] % 64 + 1;
    vqlive::ChatStreamGuard guard;
    Stanzas stanzas;
    gloox::Parser parser(&stanzas);
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        if (!guard.Feed(reinterpret_cast<const char*>(data) + at, n))
            return 0;
        std::string bytes(reinterpret_cast<const char*>(data) + at, n);
        if (parser.feed(bytes) >= 0)
            return 0;
    }
    return 0;
}
