// Helpers of the social layer's fuzz targets: a data folder of its own in
// which the input is written as a file.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern char* g_vqliveAdsolutePath;

inline char* FuzzFolder() {
    static char folder[] = "/tmp/zax_social_fuzzXXXXXX";
    return folder;
}

// Removes the folder and the one file written into it, at exit.
inline void RemoveFuzzFolder() {
    std::string file = std::string(FuzzFolder()) + "/fuzz.pak";
    remove(file.c_str());
    rmdir(FuzzFolder());
}

// Makes a fresh folder the social layer's data folder; false when it cannot.
inline bool UseFuzzFolder() {
    if (!mkdtemp(FuzzFolder()))
        return false;
    atexit(RemoveFuzzFolder);
    g_vqliveAdsolutePath = FuzzFolder();
    return true;
}

// Writes the bytes as `name` (the folder keeps only "fuzz.pak") in the data folder.
inline bool WriteFuzzFile(const char* name, const unsigned char* data, size_t size) {
    std::string path = std::string(g_vqliveAdsolutePath) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// A fresh data folder for targets that write files beside the input,
// removed with all it holds at exit.
inline char* OwnFuzzFolder() {
    static char folder[] = "/tmp/zax_social_fuzzXXXXXX";
    static const bool made = [] {
        if (!mkdtemp(folder))
            abort();
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return true;
    }();
    (void)made;
    return folder;
}
