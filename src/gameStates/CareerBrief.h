// The texts of the career rounds' briefs. A brief marks the start of its
// highlighted words with '{'; the highlight runs to the end of that sentence.
// The marker is never drawn: the page gets the text without it and the span
// to colour.
#pragma once

// Text id of a career round's brief (round 0 to CAREER_ROUNDS - 1).
int CareerBriefTextId(int round);

// The part of a brief drawn highlighted, as byte offsets [start, end) into
// the text without its marker; start is -1 when the brief has no marker.
struct BriefSpan {
    int start = -1;
    int end = -1;
};

// Copies text into out (size bytes, always ended) without its '{' markers and
// returns the span the first marker highlights.
BriefSpan StripBriefMarkers(const char* text, char* out, int size);
