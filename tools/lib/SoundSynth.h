// Short generated sounds: sweeps for the effects and little tunes for the
// music, described in tools/content/sounds.txt.
#pragma once
#include <string>
#include <vector>

#include "ByteWriter.h"

const int kSoundRate = 22050;

struct SoundSpec {
    int id = -1;
    std::string file;               // name in the application folder
    std::string kind;               // "tone" or "tune"
    double f0 = 440, f1 = 440, seconds = 0.2; // tone: sweep from f0 to f1
    int bpm = 120;                  // tune: tempo, one note per beat
    std::vector<std::string> notes; // tune: C4, D#5, R (rest)
};

// Lines "<id> <file> tone <from Hz> <to Hz> <seconds>" or
// "<id> <file> tune <bpm> <notes...>"; '#' lines are comments.
bool ParseSounds(const std::string& text, std::vector<SoundSpec>* out, std::string* err);

// 16-bit mono samples at kSoundRate; empty for a malformed note.
std::vector<int16_t> Synthesize(const SoundSpec& s);
