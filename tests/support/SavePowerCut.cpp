/*
 * Copies the watched folder at each save step and works out from the copies what a power cut could
 * have left. SaveCutStates hooks Record into the save steps while the work runs, then goes back
 * over the snapshots. FolderMixes combines the possible contents of the folders for one cut, and
 * files about to be synced are also tried cut short. The hook is a plain function, so the root and
 * the snapshot list are file-wide and serve one recording at a time.
 */
#include "SavePowerCut.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "SaveFile.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The files as they stood just before the named step ran, so the step's own effect first shows in
// the next snapshot.
struct Snapshot {
    Files files;
    std::string step, path, folder;  // the changed path below the root, and its folder
};

std::string sRoot;
std::vector<Snapshot>* spSnapshots = nullptr;

std::string FolderOf(const std::string& relative) { return fs::path(relative).parent_path().string(); }

Files CopyOf(const std::string& root) {
    Files files;
    std::error_code ec;
    // With ec, a root that does not exist yet gives an empty copy instead of an exception. Folders
    // without files leave no trace in the copy.
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void Record(const char* step, const char* path) {
    std::string relative = path ? fs::relative(path, sRoot).string() : "";
    spSnapshots->push_back({CopyOf(sRoot), step, relative, FolderOf(relative)});
}

// The entries of one folder in a copy.
Files InFolder(const Files& files, const std::string& folder) {
    Files part;
    for (const auto& [path, bytes] : files)
        if (FolderOf(path) == folder)
            part[path] = bytes;
    return part;
}

// Every mix, one entry set per folder, of the sets a cut before step t can
// leave: each folder as at any step since its last sync up to t.
std::set<Files> FolderMixes(const std::vector<Snapshot>& snapshots, size_t t, const std::set<std::string>& folders) {
    // Starts from one empty mix, so the first folder's choices are taken as they are. A folder
    // with two choices and one with three then give up to six mixes; the set drops equal ones.
    std::set<Files> mixes = {Files()};
    for (const std::string& folder : folders) {
        // A folder that was never synced can be as far back as the start. One last synced at step
        // 3 gives, for a cut at step 5, its contents at steps 3, 4 and 5.
        size_t from = 0;
        for (size_t i = 0; i <= t; ++i)
            if (snapshots[i].step == "sync folder" && snapshots[i].folder == folder)
                from = i;
        std::set<Files> choices;
        for (size_t i = from; i <= t; ++i)
            choices.insert(InFolder(snapshots[i].files, folder));
        std::set<Files> next;
        for (const Files& mix : mixes)
            for (const Files& choice : choices) {
                Files joined = mix;
                // No path belongs to two folders, so the insert never meets an entry that is
                // already there.
                joined.insert(choice.begin(), choice.end());
                next.insert(joined);
            }
        mixes.swap(next);
    }
    return mixes;
}

std::string Where(size_t index, const Snapshot& snapshot) {
    std::ostringstream text;
    text << "cut before step " << index << " (" << snapshot.step << ")";
    return text.str();
}

}  // namespace

std::vector<SaveCutState> SaveCutStates(const std::string& folder, const std::function<void()>& work) {
    std::vector<Snapshot> snapshots;
    sRoot = fs::path(folder).lexically_normal().string();
    spSnapshots = &snapshots;
    // Recorded by hand before the hook is set, so there is a copy from before the work's first
    // change. The one after the work makes sure that its last step is seen too.
    Record("start", nullptr);
    gpfnSaveStep = Record;
    work();
    gpfnSaveStep = nullptr;
    Record("returned", nullptr);
    // The list is a local of this call, so the pointer must not outlive it.
    spSnapshots = nullptr;

    // Gathered over all snapshots, since a folder may gain its first file midway or lose its last;
    // where it has none, its choice is an empty set.
    std::set<std::string> folders;
    for (const Snapshot& snapshot : snapshots)
        for (const auto& entry : snapshot.files)
            folders.insert(FolderOf(entry.first));

    std::vector<SaveCutState> states;
    std::set<Files> seen;
    const size_t last = snapshots.size() - 1;
    // The states a cut after the work returned can leave first, so that a
    // state reachable then is marked so.
    for (size_t t = last + 1; t-- > 0;) {
        // A state that several cuts can leave is kept once, under the latest of them, because t
        // runs downwards.
        for (const Files& mix : FolderMixes(snapshots, t, folders))
            if (seen.insert(mix).second)
                states.push_back({mix, Where(t, snapshots[t]), t == last});
        // A step of sync means the file is written and about to be synced, so its path should be
        // among the files just copied.
        const auto written = snapshots[t].files.find(snapshots[t].path);
        if (snapshots[t].step != "sync" || written == snapshots[t].files.end())
            continue;
        // Written, not yet synced: the data may not have reached the disk.
        for (size_t kept : {size_t(0), written->second.size() / 2}) {
            SaveCutState cut{snapshots[t].files, Where(t, snapshots[t]), false};
            cut.files[written->first] = written->second.substr(0, kept);
            cut.what += ", " + written->first + " cut to " + std::to_string(kept) + " bytes";
            if (seen.insert(cut.files).second)
                states.push_back(cut);
        }
    }
    return states;
}

void PlaceSaveCutState(const std::string& folder, const SaveCutState& state) {
    // Cleared first, so that files of a state placed earlier do not mix with this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [path, bytes] : state.files) {
        fs::path full = fs::path(folder) / path;
        fs::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
}
