// Rate of the service's answered writes on the disk under a temporary
// folder: a posted score (one commit) and a registration (account, profile
// and welcome mail in one commit; the password hash at its least cost). Each
// with the store's own journal (argument 0: the write-ahead log, synced at
// each commit) and with the rollback journal it used before (argument 1:
// synchronous FULL, the journal's removal not synced). Items per second is
// the rate. A sync's time on a shared disk varies from run to run: compare
// with --benchmark_enable_random_interleaving=true --benchmark_repetitions=8.
// The leaderboard's reads are timed among many scores.
#include "ProfileStore.h"
#include "WebApi.h"
#include "support/QuickAccountStore.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cassert>
#include <string>
#include <vector>

namespace {

struct BenchStore {
    explicit BenchStore(bool rollback) {
        bool opened = store.Open(dir.Path() + "bench.db");
        assert(opened);
        (void)opened;
        if (rollback)
            sqlite3_exec(store.Handle(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                         nullptr);
        store.CreateAccount("ann", "secret");
        store.Login("ann", "secret", uid);
    }
    TempDir dir;
    QuickAccountStore store;
    std::string uid;
};

const char* JournalName(int64_t arg) { return arg ? "rollback journal, as before" : "write-ahead log"; }

void BM_PostScore(benchmark::State& state) {
    BenchStore bench(state.range(0) != 0);
    int score = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store.PostScore(bench.uid, ++score));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(JournalName(state.range(0)));
}
BENCHMARK(BM_PostScore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Register(benchmark::State& state) {
    BenchStore bench(state.range(0) != 0);
    WebApi api{bench.store, "4711"};
    int n = 0;
    for (auto _ : state) {
        RequestText request;
        ParseRequestText("f|11|i|4711|u|u" + std::to_string(++n) + "|p|pw|e|a@b|c|DE|ef|1|o|1|l|EN|", request);
        if (api.Answer(request) != "f|11|r|s|") {
            state.SkipWithError("a registration was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(JournalName(state.range(0)));
}
BENCHMARK(BM_Register)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The leaderboard's fifty rows and one player's own rank among N scores
// (argument: N), as every login asks for them.
void BM_Leaderboard(benchmark::State& state) {
    TempDir dir;
    QuickAccountStore store;
    bool opened = store.Open(dir.Path() + "board.db");
    assert(opened);
    (void)opened;
    sqlite3* db = store.Handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) {
        std::string id = std::to_string(i);
        std::string sql = "INSERT INTO accounts VALUES ('u" + id + "', 'n" + id + "', '-');"
                          "INSERT INTO scores (uid, score) VALUES ('u" + id + "', " + std::to_string((i * 7919) % 100003) + ")";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::vector<AccountStore::ScoreRow> rows;
    AccountStore::ScoreRow own;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.TopScores(50, rows));
        benchmark::DoNotOptimize(store.OwnScore("u5", own));
    }
}
BENCHMARK(BM_Leaderboard)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
