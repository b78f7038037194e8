// JIDs of the chat built through gloox's setters from names that arrive as
// plain text, never by formatting them together.
#pragma once

#include <gloox/jid.h>

namespace vqlive {

// Longest user or room name (and received room or inviter JID) kept.
const int CHAT_NAME_MAX = 63;

// Copies at most max chars of src into dst (max + 1 bytes), 'A'..'Z' lowered.
void CopyLowerCut(const char* src, char* dst, int max);

// As CopyLowerCut, but a resource after '/' keeps its case: it can be a
// room nickname, which the room service compares exactly.
void CopyLowerBareCut(const char* src, char* dst, int max);

// name@domain; false for an empty name or domain, a name holding '@' or
// '/', or parts the library refuses.
bool MakeUserJid(gloox::JID& out, const char* name, const char* domain);

}  // namespace vqlive
