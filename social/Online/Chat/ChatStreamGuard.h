// Bounds what the chat stream may deliver before the XML library parses it:
// the XML library parses, copies and frees elements recursively, so a
// stanza nested some ten thousand deep froze the game and sixty thousand
// crashed it. The guard reads the stream's bytes as they come, in any
// pieces, and fails past a nesting depth or a stanza size; the chat then
// closes the stream as a protocol error and passes the library nothing more.
#pragma once

#include <cstddef>
#include <string>

namespace vqlive {

class ChatStreamGuard {
public:
    // The stream's root counts as one level. The chat's stanzas (rooms,
    // roster, discovery, invitations) nest at most about eight deep.
    static const int MAX_DEPTH = 32;
    // prosody's default stanza size limit (256 KiB); the bytes between two
    // stanzas count toward the next one.
    static const size_t MAX_STANZA_BYTES = 256 * 1024;

    // False once the stream passed a bound or holds what XMPP forbids
    // (comments, CDATA, document types, '<' inside markup, NUL); it stays
    // false.
    bool Feed(const char* data, size_t length);
    bool Feed(const std::string& data) { return Feed(data.data(), data.size()); }
    bool Failed() const { return mbFailed; }
    // A new stream (after STARTTLS) starts from its root again.
    void Reset() { *this = ChatStreamGuard(); }

private:
    enum State { Text, Open, InTag, InQuote, EndTag, Instruction };
    bool Step(char c);
    bool StepOpen(char c);
    bool StepInTag(char c);
    void TagEnded();

    State meState = Text;
    int miDepth = 0;
    size_t miStanzaBytes = 0;
    char mcQuote = 0;
    char mcLast = 0;
    bool mbFailed = false;
};

}  // namespace vqlive
