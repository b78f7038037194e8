/*
 * Reports unfinished content once when it is drawn or shown. Load and Parse mark placeholder
 * frames in a table by sprite; the other checks judge what the caller passes in. All of them end
 * in Report, which remembers each message and may stop the program.
 */
#include "ContentGaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kMaxSprites = 256;
// Lines with larger numbers are ignored, so the list cannot grow a sprite's entry past this.
const int kMaxFrames = 4096;
const size_t kMaxFileBytes = 1 << 20;

// Placeholder frames by sprite; a reported one is cleared.
std::vector<std::vector<bool>> g_frames(kMaxSprites);
// Holds the full message texts already printed.
std::set<std::string> g_reported;

bool Report(const std::string& what) {
    if (!g_reported.insert(what).second)
        return false;
    printf("\nunfinished: %s\n", what.c_str());
    fflush(stdout);
    // Being set is enough; the variable's value is not looked at.
    if (getenv("ZAX_STOP_ON_UNFINISHED"))
        _exit(3);
    return true;
}

bool Empty(const char* text) { return !text || !text[0]; }

}  // namespace

void ContentGaps::Clear() {
    for (std::vector<bool>& frames : g_frames)
        frames.clear();
    g_reported.clear();
}

void ContentGaps::Parse(const char* text) {
    for (const char* line = text; line && *line;) {
        int sprite = -1, frame = -1;
        if (sscanf(line, "frame %d %d", &sprite, &frame) == 2 && sprite >= 0 && sprite < kMaxSprites &&
            frame >= 0 && frame < kMaxFrames) {
            std::vector<bool>& frames = g_frames[size_t(sprite)];
            // Frame 5 grows an empty list to 6 entries, the new ones false.
            if (frames.size() <= size_t(frame))
                frames.resize(size_t(frame) + 1);
            frames[size_t(frame)] = true;
        }
        // A last line without a newline gives null here, which ends the loop.
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
}

// Adds to the marks already held; call Clear first for a fresh list.
void ContentGaps::Load(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return;
    // Read as it comes: a buffer of the whole bound, filled with zeros first,
    // cost the start more than the file's few kilobytes.
    std::string text;
    char chunk[4096];
    size_t got = 0;
    while (text.size() < kMaxFileBytes &&
           (got = fread(chunk, 1, std::min(sizeof chunk, kMaxFileBytes - text.size()), f)) > 0)
        text.append(chunk, got);
    fclose(f);
    Parse(text.c_str());
}

bool ContentGaps::FrameDrawn(int sprite, int frame) {
    if (sprite < 0 || sprite >= kMaxSprites || frame < 0)
        return false;
    std::vector<bool>& frames = g_frames[size_t(sprite)];
    if (size_t(frame) >= frames.size() || !frames[size_t(frame)])
        return false;
    // Later draws of this frame then stop at the test above, without building a message.
    frames[size_t(frame)] = false;
    return Report("sprite " + std::to_string(sprite) + " frame " + std::to_string(frame) + " is a placeholder");
}

bool ContentGaps::TextShown(int id, const char* text) {
    return Empty(text) && Report("text " + std::to_string(id) + " is empty");
}

bool ContentGaps::SocialFrameDrawn(const char* sprite, int frame, bool holdsPicture) {
    return !holdsPicture &&
           Report(std::string("social sprite ") + (sprite ? sprite : "?") + " frame " + std::to_string(frame) +
                  " holds no picture");
}

// The "social" prefix keeps these ids apart from those of TextShown, so id 5 can be reported by
// both.
bool ContentGaps::SocialTextShown(int id, const char* text) {
    return Empty(text) && Report("social text " + std::to_string(id) + " is empty");
}
