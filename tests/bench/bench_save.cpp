// Time of one save (both files written, synced and renamed into place) and
// of reading both files back, in a temporary folder.
#include "AppPath.h"
#include "CGameProfile.h"
#include "CredentialStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct SaveFolder {
    SaveFolder() {
        char pattern[] = "/tmp/zaxbench.XXXXXX";
        path = std::string(mkdtemp(pattern)) + "/";
        strcpy(sav_path, path.c_str());
        CredentialStore::GetInstance()->SetFolder((path + "credentials/").c_str());
    }
    ~SaveFolder() {
        std::string cmd = "rm -rf '" + path + "'";
        if (system(cmd.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", path.c_str());
    }
    std::string path;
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
