/*
 * Copies names into fixed buffers with ASCII letters lowered, and builds a JID that reaches the
 * caller only when each part was accepted. A null source gives an empty string.
 */
#include "ChatJid.h"

#include <cstring>

namespace vqlive {

void CopyLowerCut(const char* src, char* dst, int max) {
    int n = 0;
    for (; src && src[n] && n < max; ++n)
        dst[n] = (src[n] >= 'A' && src[n] <= 'Z') ? static_cast<char>(src[n] - 'A' + 'a') : src[n];
    dst[n] = '\0';
}

void CopyLowerBareCut(const char* src, char* dst, int max) {
    CopyLowerCut(src, dst, max);
    // "Room@Host/Nick" becomes "room@host/Nick": everything is lowered first, then the part from
    // the slash on is copied again from the source.
    const char* slash = src ? strchr(src, '/') : nullptr;
    int from = slash ? static_cast<int>(slash - src) : max;
    for (int i = from; i < max && dst[i]; ++i)
        dst[i] = src[i];
}

bool MakeUserJid(gloox::JID& out, const char* name, const char* domain) {
    if (!name || !*name || !domain || !*domain || strpbrk(name, "@/"))
        return false;
    gloox::JID jid;
    if (!jid.setUsername(name) || !jid.setServer(domain))
        return false;
    out = jid;
    return true;
}

}  // namespace vqlive
