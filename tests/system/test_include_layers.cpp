// The low-level modules stand on their own: no file of theirs reaches the
// application object (CGame.h) or the frame loop (FrameLoop.h), directly or
// through the project headers it includes.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = ZAX_SOURCE_DIR;
// The library's include folders, in the build's order.
const char* const kIncludeDirs[] = {"src",         "src/system",  "src/gameStates", "src/match",
                                    "src/network", "src/Zephnet", "dozaPre/zax",    "social"};

std::vector<std::string> QuotedIncludes(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, 8, "#include") != 0)
            continue;
        size_t open = line.find('"', at);
        size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// The project file an include names, or empty for a system header.
fs::path Resolve(const std::string& name, const fs::path& from) {
    fs::path local = from.parent_path() / name;
    if (fs::exists(local))
        return local.lexically_normal();
    for (const char* dir : kIncludeDirs)
        if (fs::exists(kRoot / dir / name))
            return (kRoot / dir / name).lexically_normal();
    return {};
}

// The include chain from file to the application object or the frame loop,
// empty when there is none.
std::string ChainUp(const fs::path& file) {
    std::map<fs::path, fs::path> cameFrom{{file, {}}};
    std::deque<fs::path> open{file};
    while (!open.empty()) {
        fs::path at = open.front();
        open.pop_front();
        for (const std::string& name : QuotedIncludes(at)) {
            fs::path next = Resolve(name, at);
            if (next.empty() || cameFrom.count(next))
                continue;
            cameFrom[next] = at;
            std::string leaf = next.filename().string();
            if (leaf == "CGame.h" || leaf == "FrameLoop.h") {
                std::string chain = leaf;
                for (fs::path p = at; !p.empty(); p = cameFrom[p])
                    chain = p.lexically_relative(kRoot).string() + " -> " + chain;
                return chain;
            }
            open.push_back(next);
        }
    }
    return {};
}

std::vector<fs::path> LowLevelFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kRoot / "src/system"))
        files.push_back(entry.path());
    // Cards, card motions and the layout tables; the menu widget, the match
    // canvas and paint kit; sockets; the save files.
    const char* const named[] = {
        "src/CCard.h",           "src/CCard.cpp",           "src/CCardLayout.cpp",     "src/CCardPaint.cpp",
        "src/CardMotion.h",      "src/CardMotion.cpp",      "src/match/CCardManager.h", "src/match/CCardManager.cpp",
        "src/match/CMenu.h",     "src/match/CMenu.cpp",     "src/gameStates/CMatchCanvas.h",
        "src/gameStates/CMatchCanvas.cpp", "src/gameStates/MatchPaintKit.h", "src/network/CommonSocket.h",
        "src/network/CommonSocket.cpp", "src/network/Socket.h", "src/network/Socket.cpp",
        "src/CGameProfile.h",    "src/CGameProfile.cpp"};
    for (const char* name : named)
        files.push_back(kRoot / name);
    return files;
}

TEST(IncludeLayers, LowLevelModulesReachNeitherTheApplicationObjectNorTheFrameLoop) {
    std::vector<fs::path> files = LowLevelFiles();
    ASSERT_GT(files.size(), 40u);
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ("", ChainUp(file));
    }
}

// The scan finds a reach through a header, so the test above cannot pass by
// finding nothing.
TEST(IncludeLayers, TheScanFollowsHeadersUpToTheApplicationObject) {
    EXPECT_EQ("src/match/CPlayer.cpp -> src/match/CPlayer.h -> CGame.h", ChainUp(kRoot / "src/match/CPlayer.cpp"));
    EXPECT_EQ("dozaPre/zax/main.cpp -> FrameLoop.h", ChainUp(kRoot / "dozaPre/zax/main.cpp"));
}

}  // namespace
