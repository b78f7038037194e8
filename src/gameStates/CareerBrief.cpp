/*
 * Finds the menu text of a career round and removes its '{' markers, noting which sentence the
 * first one highlights. The span's offsets refer to the stripped output.
 */
#include "CareerBrief.h"

#include <cassert>
#include <cstring>

#include "CLoadingScreen.h"

namespace {
const int kFirstBriefText = 125;
const char kMarker = '{';

// A sentence ends at '.', '!' or '?' (kept inside the highlight), at a line
// break, or at the end of the text.
bool EndsSentence(char c) { return c == '.' || c == '!' || c == '?'; }
}  // namespace

int CareerBriefTextId(int round) {
    assert(round >= 0 && round < CAREER_ROUNDS);
    return kFirstBriefText + round;
}

BriefSpan StripBriefMarkers(const char* text, char* out, int size) {
    assert(out != nullptr && size > 0);
    BriefSpan span;
    int n = 0;
    for (const char* p = text ? text : ""; *p != 0 && n < size - 1; ++p) {
        // "Go. {Win! Now" becomes "Go. Win! Now" with span 4 to 8. Later markers are removed
        // without opening another span.
        if (*p == kMarker) {
            if (span.start < 0)
                span.start = n;
            continue;
        }
        if (span.start >= 0 && span.end < 0 && *p == '\n')
            span.end = n;
        out[n++] = *p;
        if (span.start >= 0 && span.end < 0 && EndsSentence(*p))
            span.end = n;
    }
    out[n] = 0;
    if (span.start >= 0 && span.end < 0)
        span.end = n;
    // An empty highlight, such as a marker at the very end, counts as none.
    if (span.start == span.end)
        span = BriefSpan();
    return span;
}
