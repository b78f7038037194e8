// Time of one save (both files written, synced and renamed into place) and
// of reading both files back, in a temporary folder.
#include "AppPath.h"
#include "CGameProfile.h"
#include "CredentialStore.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The save files and the credential store go to a folder of their own.
struct SaveFolder {
    SaveFolder() {
        strcpy(sav_path, dir.Path().c_str());
        CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
    }
    TempDir dir;
};

void BM_Flush(benchmark::State& state) {
    SaveFolder folder;
    CGameProfile profile;
    profile.msProfile.miUserCount = 5;
    strcpy(profile.msProfile.msUserData[0].onlinePassword, "bench-password");
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.Flush());
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMillisecond);

void BM_LoadBothFiles(benchmark::State& state) {
    SaveFolder folder;
    CGameProfile profile;
    profile.msProfile.miUserCount = 5;
    profile.Flush();
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.LoadSettingFile());
        benchmark::DoNotOptimize(profile.LoadMatchFile());
    }
}
BENCHMARK(BM_LoadBothFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
