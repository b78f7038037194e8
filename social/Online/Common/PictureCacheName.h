// File names of the local picture cache. The names come from service replies
// (avatar ids, trophy and game numbers), so a name that could leave the cache
// folder or hide a file is replaced by a hash of it.
#pragma once

#include <string>

namespace vqlive {

// "<name>.png" for a plain name (letters, digits and "@_-.", no leading dot,
// no ".."); otherwise "h<hash of the name>.png".
std::string PictureCacheFileName(const char* name);
// The cache file of a name inside folder.
std::string PictureCachePath(const char* folder, const char* name);

}  // namespace vqlive
