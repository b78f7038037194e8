/*
 * Parses sound descriptions and renders them to 16-bit samples. ParseSounds checks each line,
 * including its note names, and Synthesize then mixes voices into a buffer of doubles through
 * AddNote before ToPcm clamps and scales the sum. A tone is a single sweeping voice; a tune starts
 * one note per beat, doubled an octave below.
 */
#include "SoundSynth.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

const double kPi = 3.14159265358979;

// Frequency of a note name like A4 or C#5; 0 for a rest, -1 when malformed.
double NoteFrequency(const std::string& n) {
    if (n == "R") return 0;
    // Semitones count from C because octave numbers change there, not at A. A4 gives 12 * 5 + 9 =
    // 69, the reference note, hence 440 Hz.
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') return -1;
    int semi = kSemis[n[0] - 'A'];
    size_t i = 1;
    if (n[i] == '#') {
        ++semi;
        ++i;
    }
    if (i + 1 != n.size() || n[i] < '0' || n[i] > '8') return -1;
    int octave = n[i] - '0';
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A soft square-ish voice with a short attack and an exponential release.
void AddNote(std::vector<double>& buf, size_t at, size_t len, double f0, double f1, double gain) {
    double phase = 0;
    for (size_t i = 0; i < len && at + i < buf.size(); ++i) {
        double t = double(i) / len;
        double f = f0 + (f1 - f0) * t;
        // The phase is summed sample by sample so that a sweep stays continuous and follows f.
        // Computing it as f times elapsed time would bend the pitch past f1.
        phase += 2 * kPi * f / kSoundRate;
        double v = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.15 * std::sin(5 * phase);
        // The attack rises linearly over 0.01 s, about 220 samples, to avoid a click at the start.
        // The release falls to exp(-3), about 5 percent, at the end of the note.
        double env = std::min(1.0, i / (0.01 * kSoundRate)) * std::exp(-3.0 * t);
        buf[at + i] += gain * env * v;
    }
}

std::vector<int16_t> ToPcm(const std::vector<double>& buf) {
    std::vector<int16_t> out(buf.size());
    // Overlapping notes can add up beyond 1, so the sum is clamped before the cast, which would
    // otherwise overflow int16_t.
    for (size_t i = 0; i < buf.size(); ++i) out[i] = int16_t(std::max(-1.0, std::min(1.0, buf[i])) * 20000);
    return out;
}

} // namespace

bool ParseSounds(const std::string& text, std::vector<SoundSpec>* out, std::string* err) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        SoundSpec s;
        ls >> s.id >> s.file >> s.kind;
        bool ok = !ls.fail() && s.id >= 0;
        if (ok && s.kind == "tone") {
            ls >> s.f0 >> s.f1 >> s.seconds;
            ok = !ls.fail() && s.seconds > 0 && s.seconds < 10;
        } else if (ok && s.kind == "tune") {
            ls >> s.bpm;
            std::string note;
            while (ls >> note) s.notes.push_back(note);
            ok = s.bpm > 0 && !s.notes.empty();
            // A rest has frequency 0 and passes; a malformed name gives -1 and rejects the line.
            for (const std::string& nt : s.notes) ok = ok && NoteFrequency(nt) >= 0;
        } else {
            ok = false;
        }
        if (!ok) {
            if (err) *err = "line " + std::to_string(n) + ": malformed sound";
            return false;
        }
        // Sounds from lines before a bad one remain in *out when parsing fails.
        out->push_back(s);
    }
    return true;
}

std::vector<int16_t> Synthesize(const SoundSpec& s) {
    std::vector<double> buf;
    if (s.kind == "tone") {
        buf.assign(size_t(s.seconds * kSoundRate), 0.0);
        AddNote(buf, 0, buf.size(), s.f0, s.f1, 0.7);
        return ToPcm(buf);
    }
    size_t beat = size_t(60.0 / s.bpm * kSoundRate);
    // Notes last two beats and overlap the next one, so an extra beat lets the last note ring out.
    // At 120 bpm a beat is 11025 samples, and four notes need 55125.
    buf.assign(beat * (s.notes.size() + 1), 0.0);
    for (size_t i = 0; i < s.notes.size(); ++i) {
        double f = NoteFrequency(s.notes[i]);
        if (f < 0) return std::vector<int16_t>();
        if (f > 0) {
            AddNote(buf, i * beat, beat * 2, f, f, 0.45);
            AddNote(buf, i * beat, beat * 2, f / 2, f / 2, 0.25); // an octave below
        }
    }
    return ToPcm(buf);
}
