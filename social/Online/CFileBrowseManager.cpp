/*
 * Reads one folder entry by entry and appends each match to the caller's list as folder, "/" and
 * name. The public list calls all end in ListEntries: the folder calls empty the list and put a
 * way-up entry first, while the picture calls only append, so one list can gather several folders.
 * When a folder cannot be opened they return 0 and what is already in the list stays.
 */
#include "CFileBrowseManager.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

const char FILE_BROWSE_DEFAULT_ROOT[] = "/media/internal";

namespace {

const char* const kPictureExtensions[] = {"PNG", "JPG", "BMP", "TGA"};
// "a.png" has 5 characters and is passed over; "ab.png" has 6 and is listed.
const size_t kShortestPicture = 6;

bool IsPicture(const std::string& name) {
    std::string ext = CFileBrowseManager::getExtFile(name);
    for (const char* known : kPictureExtensions)
        if (ext == known)
            return true;
    return false;
}

}  // namespace

void strupr(char* text) {
    // toupper takes only unsigned char values and EOF, so a byte above 127 must not reach it as a
    // negative char.
    for (; *text; ++text)
        *text = static_cast<char>(toupper(static_cast<unsigned char>(*text)));
}

CFileBrowseManager::CFileBrowseManager() {
    const char* setting = getenv("ZAX_MEDIA_FOLDER");
    m_strRoot = setting && *setting ? setting : FILE_BROWSE_DEFAULT_ROOT;
    // Entries are the root, "/" and a name: no slash of its own at the end.
    while (m_strRoot.size() > 1 && m_strRoot.back() == '/')
        m_strRoot.pop_back();
}

std::string CFileBrowseManager::getParrentPath(const std::string& path) {
    size_t slash = path.rfind('/');
    // A path whose only slash comes first, such as "/media", gives an empty string.
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string CFileBrowseManager::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CFileBrowseManager::getExtFile(const std::string& name) {
    if (name.size() <= 5)
        return std::string();
    // "photo.jpeg" gives "PEG", which matches none of the known extensions.
    std::string ext = name.substr(name.size() - 3);
    strupr(&ext[0]);
    return ext;
}

// Appends the sub-folders (folders true) or the pictures of folder. Paths
// are built without a length limit, so no name is cut or skipped for its
// length; one the system cannot stat is skipped.
int CFileBrowseManager::ListEntries(const std::string& folder, bool folders, std::vector<std::string>& list) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        std::string path = folder + "/" + name;
        struct stat st;
        // stat follows links, so a link to a folder counts as a folder. The leading dot drops ".",
        // ".." and hidden entries.
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) != folders || name[0] == '.')
            continue;
        if (folders) {
            printf("\t\t\t+ Child folder in root: %s\n", name.c_str());
        } else if (name.size() < kShortestPicture || !IsPicture(name)) {
            continue;
        }
        list.push_back(path);
    }
    closedir(dir);
    return 1;
}

int CFileBrowseManager::getChildsFolder(std::vector<std::string>& list) {
    list.clear();
    // At the root the first entry is the root itself, in the place where other folders list their
    // parent.
    list.push_back(m_strRoot);
    return ListEntries(m_strRoot, true, list);
}

int CFileBrowseManager::getChildsFolder(const std::string& folder, std::vector<std::string>& list) {
    if (folder == m_strRoot)
        return getChildsFolder(list);
    list.clear();
    list.push_back(getParrentPath(folder));
    return ListEntries(folder, true, list);
}

int CFileBrowseManager::getImageFiles(std::vector<std::string>& list) {
    return ListEntries(m_strRoot, false, list);
}

int CFileBrowseManager::getImageFiles(const std::string& folder, std::vector<std::string>& list) {
    return ListEntries(folder, false, list);
}
