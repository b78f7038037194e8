// The disk states a power cut could leave while a piece of saving runs.
// Every write, sync, rename and folder sync goes through the save steps;
// before each one (and when the work returns) the watched folder is copied.
// A cut leaves each folder's entries as they stood at some step since that
// folder's last sync (a filesystem keeps one folder's changes in order, but
// need not keep two folders' changes in step), and a file written but not
// yet synced may come back empty or cut short.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct SaveCutState {
    std::map<std::string, std::string> files;  // path below the folder -> bytes
    std::string what;                          // where the cut came, for messages
    bool afterReturn = false;                  // a cut after the work returned can leave this
};

// Runs work in this process with every save step recorded below folder
// (sub-folders included), and gives each state a cut could leave.
std::vector<SaveCutState> SaveCutStates(const std::string& folder, const std::function<void()>& work);

// Empties folder and puts state's files in it.
void PlaceSaveCutState(const std::string& folder, const SaveCutState& state);
