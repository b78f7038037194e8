// One whole hand of a quick match over loopback, without painting: the rules
// server with three computer seats, client 0 and the device's table, seat 0
// played by a short script as the human's turn would. Prints the CPU time of
// a hand (set-up left out) and, as a rate, of one frame of the network pump.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "CCard.h"
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "Client.h"
#include "EndPoint.h"
#include "GameMessages.h"
#include "Server.h"
#include "support/HeadlessMatch.h"
#include "support/RoomTestSupport.h"

#include <benchmark/benchmark.h>

namespace {
// Upper bound on a hand's frames: a hand the server never declares over still leaves the loop in
// Play, and then counts as not ended.
const int kMaxFrames = 40000;

// One hand's objects, used in the order SetUp, Play, TearDown.
struct Hand {
    CGame* game = nullptr;
    CGameStateMatch* match = nullptr;
    Server* server = nullptr;
    // The card ID seat 0 last answered; -1 before its first move.
    int actedAt = -1;

    // Every request goes out through client 0, including those that configure the other seats.
    static void Send(const std::function<void(Message&)>& build) {
        Message m(true);
        build(m);
        Client::GetClientInstance(0)->SendMsg(m);
    }

    // The seed is set before the server is created, and the loopback is pumped between stages so
    // that each batch of messages is handled before the next step builds on it.
    void SetUp(unsigned seed) {
        Server::SetMatchSeed(seed);
        game = OpenTestGame("bench");
        game->meGameMode = CGame::eQuickPlay;
        NET_SetGamePort(0);
        server = Server::CreateServerInstance("Bench", CGame::eQuickPlay);
        Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
        PumpLoopback(3);
        for (int seat = 1; seat < 4; seat++)
            Send([&](Message& m) { MSG_BuildSeatType(m, {seat, CPlayer::eNPCPlayer}); });
        Send([](Message& m) { MSG_BuildRoomInfo(m, tRoomInfoMsg{true, "Bench", 3, {1, 1, 1, 1, 0}}); });
        Send([](Message& m) { MSG_Begin(m, eCMsgStartGame); });
        PumpLoopback(3);
        match = new CGameStateMatch(game, CGameState::GameStateMatch);
        match->Initialize();
        PumpLoopback(3);
        actedAt = -1;
    }

    // The match was built on the game, so it goes first.
    void TearDown() {
        delete match;
        CloseTestGame(game);
    }

    // Seat 0: take a penalty, else play the first legal card, else draw.
    void Drive() {
        int n = Client::miClientCardID;
        // Acts only when server and table both give the turn to seat 0, their card IDs agree and
        // no think time is left. Comparing with actedAt stops a second request for the same ID
        // while the first is still in transit.
        if (server->mbGameOver || Server::miServerTurn != 0 || match->meCrtTurn != eSouth ||
            n != Server::miServerCardID || n == actedAt || match->miMatchThinkTime > 0)
            return;
        actedAt = n;
        CCardList* hand = match->mpPlayerList[eSouth]->mpCardList;
        int owed = CGameStateMatch::miPunishNum;
        // A pending penalty asks for all the owed cards in one request; draw four wins if both
        // flags are set.
        if (match->mbPlayedDrawFour || match->mbPlayedDrawTwo) {
            int reason = match->mbPlayedDrawFour ? eReasonPlayerRequestDrawFour : eReasonPlayerRequestDrawTwo;
            Send([&](Message& m) { MSG_BuildDrawRequest(m, {n, 0, owed, reason}); });
            return;
        }
        int index = match->GetFirstPlay(hand);
        if (index < 0) {
            Send([&](Message& m) { MSG_BuildDrawRequest(m, {n, 0, 1, eReasonPlayerRequestDraw}); });
            return;
        }
        // With two cards held, this play leaves one, so the call is sent ahead of the card.
        if (hand->GetLength() == 2)
            Send([&](Message& m) { MSG_BuildCallZAXRequest(m, {n, 0, 1}); });
        const CCard* card = hand->CardAt(index);
        // Types from eTypeWild upwards need a colour named, and the script names blue; other cards
        // keep their own.
        int color = card->miType >= CCard::eTypeWild ? CCard::eColorBlue : card->miColor;
        int type = card->miType, target = match->GetNextCrtTurn(eSouth);
        Send([&](Message& m) { MSG_BuildPlayCard(m, {n, 0, index, type, color, 0, target}); });
    }

    // Returns the frames used, or kMaxFrames at the limit. Messages are pumped before Drive looks
    // at the table, so what it sends waits for a later pump.
    int Play() {
        int frames = 0;
        for (; frames < kMaxFrames && !server->mbGameOver; frames++) {
            PumpLoopback(1);
            MatchFrameBookkeeping(match);
            Drive();
        }
        return frames;
    }
};

void Prepare() {
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    OpenPoolsOnce();
    CCard::init_CardCoordConst();
}

// The handlers' diagnostic lines are kept off the report while a hand runs.
struct Quiet {
    Quiet() : saved(dup(1)) {
        // Text already buffered must reach the real stdout before descriptor 1 is redirected.
        fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    // Flushing first sends leftover diagnostics to /dev/null rather than into the report.
    ~Quiet() {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    int saved;
};
}  // namespace

static void BM_WholeHandOverLoopback(benchmark::State& state) {
    Prepare();
    Quiet quiet;
    // Seeds restart at 100 on each run, so the 20 iterations use seeds 100 to 119.
    unsigned seed = 100;
    int64_t frames = 0, hands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Hand hand;
        hand.SetUp(seed++);
        state.ResumeTiming();
        frames += hand.Play();
        // Hands cut off by the frame limit add nothing: 19 finished out of 20 shows as 0.95.
        hands += hand.server->mbGameOver ? 1 : 0;
        state.PauseTiming();
        hand.TearDown();
        state.ResumeTiming();
    }
    state.counters["frames_per_hand"] = benchmark::Counter((double)frames / state.iterations());
    state.counters["hands_ended"] = benchmark::Counter((double)hands / state.iterations());
    // An inverted rate is time divided by frames: 10000 frames in 2 s give 0.0002 s each.
    state.counters["time_per_frame"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeHandOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
