// Placeholder online service facade: the per-frame entry and the teardown,
// both safe while no facade exists. The service itself comes later.
#pragma once

class Zephnet {
public:
    static void ZephnetUpdate() {}
    static void release() {}
    // Leaves the current online room.
    static void ExitRoom() {}
    // Posting a finished online hand's points and leaving the joined room:
    // nothing to do while no service exists.
    static void EndAddScore(int) {}
    static void ExitRoomEx() {}
};
