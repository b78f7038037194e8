#include "ChatStreamGuard.h"

namespace vqlive {

bool ChatStreamGuard::Feed(const char* data, size_t length) {
    for (size_t i = 0; i < length && !mbFailed; ++i) {
        if (++miStanzaBytes > MAX_STANZA_BYTES || !Step(data[i]))
            mbFailed = true;
    }
    return !mbFailed;
}

// A '<' inside markup or a NUL byte is no XML: the library's parser reads
// such bytes its own way, so the guard refuses them rather than guess.
bool ChatStreamGuard::Step(char c) {
    if (c == '\0' || (c == '<' && meState != Text))
        return false;
    switch (meState) {
    case Text:
        if (c == '<')
            meState = Open;
        return true;
    case Open: return StepOpen(c);
    case InTag: return StepInTag(c);
    case InQuote:
        if (c == mcQuote)
            meState = InTag;
        return true;
    case EndTag:
        if (c == '>') {
            --miDepth;
            TagEnded();
        }
        return true;
    case Instruction:
        if (c == '>' && mcLast == '?')
            meState = Text;
        mcLast = c;
        return true;
    }
    return false;
}

// At the root (its start tag just read, or a stanza just ended) the next
// stanza counts its own bytes.
void ChatStreamGuard::TagEnded() {
    meState = Text;
    if (miDepth <= 1)
        miStanzaBytes = 0;
}

bool ChatStreamGuard::StepOpen(char c) {
    if (c == '/') {
        meState = EndTag;
        return true;
    }
    if (c == '?') {
        meState = Instruction;
        mcLast = 0;
        return true;
    }
    if (c == '!')
        return false;
    meState = InTag;
    mcLast = c;
    return ++miDepth <= MAX_DEPTH;
}

bool ChatStreamGuard::StepInTag(char c) {
    if (c == '"' || c == '\'') {
        meState = InQuote;
        mcQuote = c;
    } else if (c == '>') {
        // An empty element closes where it opens.
        if (mcLast == '/')
            --miDepth;
        TagEnded();
    }
    mcLast = c;
    return true;
}

}  // namespace vqlive
