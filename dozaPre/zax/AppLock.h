// One running copy of the game per application folder: the lock file
// "ZAX.lock" in the folder is held while the program runs.
#pragma once

extern const char* const APP_LOCK_FILE;

// Takes the folder's lock for the life of the process (the descriptor stays
// open). False when another process holds it; a folder where no lock file
// can be made is run unlocked, with a message.
bool LockApplicationFolder(const char* folder);
