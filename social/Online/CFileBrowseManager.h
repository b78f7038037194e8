// Browses the device's media folder for pictures: the sub-folders of a
// folder (with the way up first) and its picture files by extension. Every
// listed entry is a full path; nothing is sorted, the order is the folder's
// own. No folder stays open between calls. Main thread only.
#pragma once

#include <string>
#include <vector>

// The media folder when the ZAX_MEDIA_FOLDER setting is not given.
extern const char FILE_BROWSE_DEFAULT_ROOT[];

class CFileBrowseManager {
public:
    // The root is the ZAX_MEDIA_FOLDER setting, else the default.
    CFileBrowseManager();

    std::string getRootFolder() const { return m_strRoot; }

    // The text before the last '/' (the path itself when it holds none).
    static std::string getParrentPath(const std::string& path);
    // The text after the last '/' (the path itself when it holds none).
    static std::string getFileName(const std::string& path);
    // The last three characters upper-cased, for names longer than five.
    static std::string getExtFile(const std::string& name);

    // Empties list, then the root and the root's sub-folders; 1, or 0 when
    // the root cannot be opened.
    int getChildsFolder(std::vector<std::string>& list);
    // As above for the root; else the folder's parent, then its sub-folders.
    int getChildsFolder(const std::string& folder, std::vector<std::string>& list);
    // Appends the picture files (PNG, JPG, BMP, TGA) of the root or of folder;
    // 1, or 0 when the folder cannot be opened.
    int getImageFiles(std::vector<std::string>& list);
    int getImageFiles(const std::string& folder, std::vector<std::string>& list);

private:
    static int ListEntries(const std::string& folder, bool folders, std::vector<std::string>& list);

    std::string m_strRoot;
};

// Upper-cases text in place.
void strupr(char* text);
