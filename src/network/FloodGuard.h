// How many whole messages one connection may hand in per frame, and how long
// it may keep that limit full. A peer that sends without pause would
// otherwise hold the frame for as long as it keeps sending; past the limit
// the rest waits in the socket for the next frame, and a connection that
// fills the limit frame after frame is a flood, dropped like one that breaks
// the framing.
#pragma once

class CFloodGuard {
public:
    static constexpr int MESSAGES_PER_FRAME = 32;
    // About two seconds of frames; an honest peer catches up far sooner.
    static constexpr int FULL_FRAMES_LIMIT = 60;

    CFloodGuard() : miRead(0), miFullFrames(0) {}
    // A new connection starts with a clean record.
    void Reset();
    void StartFrame() { miRead = 0; }
    bool MayRead() const { return miRead < MESSAGES_PER_FRAME; }
    void Count() { ++miRead; }
    // Ends the frame's reading: true when the limit has been full for
    // FULL_FRAMES_LIMIT frames in a row.
    bool EndFrame();

private:
    int miRead;
    int miFullFrames;
};
