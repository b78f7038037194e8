// The online service facade: the per-frame entry, the teardown and the room
// calls. This build has no online service, so each of them does nothing.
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
