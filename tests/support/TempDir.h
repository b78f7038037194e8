// A fresh temporary folder for a test, removed with everything in it when the
// object goes away.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing '/'.
    const std::string& Path() const { return mPath; }
    // Writes a file below the folder (creating sub-folders); returns its full path.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    // The whole content of a file below the folder (empty when missing).
    std::string Read(const std::string& name) const;

private:
    std::string mPath;
};
