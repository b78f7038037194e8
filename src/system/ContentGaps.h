// What the build's data left unfinished, told when a screen draws it. The
// content tool lists the placeholder frames it drew in content_gaps.txt
// beside the data, one "frame <sprite> <frame>" a line. A screen that draws
// one of them, a social screen that draws a frame holding no picture, or a
// screen that shows a text that is empty is reported once on the output
// ("unfinished: ..."). With ZAX_STOP_ON_UNFINISHED set the program ends at the
// first with exit code 3, so that a whole-program check fails on it.
#pragma once

class ContentGaps {
public:
    // Reads the list; without the file nothing is known to be unfinished.
    static void Load(const char* path);
    // Takes the list from text; malformed lines are skipped.
    static void Parse(const char* text);
    static void Clear();
    // Each returns true when it reported what was drawn (once per gap).
    static bool FrameDrawn(int sprite, int frame);
    static bool TextShown(int id, const char* text);
    static bool SocialFrameDrawn(const char* sprite, int frame, bool holdsPicture);
    static bool SocialTextShown(int id, const char* text);
};
