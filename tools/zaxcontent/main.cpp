// The content tool: builds the game's data set (resource packs, text packs,
// glyph maps, sounds) from the sources in tools/content into the
// application folder.
#include <chrono>
#include <cstdio>
#include <string>

#include "ContentBuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: zaxcontent <content source folder> <output folder>\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    ContentBuilder builder;
    std::string err;
    if (!builder.Load(argv[1], &err) || !builder.BuildAll(argv[2], &err)) {
        fprintf(stderr, "zaxcontent: %s\n", err.c_str());
        return 1;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    printf("zaxcontent: game data written to %s in %.0f ms\n", argv[2], ms);
    return 0;
}
