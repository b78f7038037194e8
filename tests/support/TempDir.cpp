/*
 * Makes a uniquely named folder under the system's temporary one and reads and writes whole files
 * in it as binary.
 */
#include "TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zaxtest.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(&pattern[0]))
        abort();
    mPath = pattern + "/";
}

TempDir::~TempDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    std::string full = mPath + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(full, std::ios::binary) << text;
    return full;
}

std::string TempDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(mPath + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
