/*
 * Produces sound files in two independent ways: WriteWav builds a complete WAV image in memory,
 * while EncodeOgg runs an external encoder on a WAV already on disk and waits for it to finish.
 */
#include "SoundWriter.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

Bytes WriteWav(const std::vector<int16_t>& samples, int rate) {
    ByteWriter w;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    w.Append("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data header, plus the samples.
    w.U32(36 + dataBytes);
    w.Append("WAVE", 4);
    w.Append("fmt ", 4);
    w.U32(16);
    w.U16(1); // PCM
    w.U16(1); // mono
    w.U32(uint32_t(rate));
    w.U32(uint32_t(rate) * 2);
    w.U16(2);  // block align
    w.U16(16); // bits per sample
    w.Append("data", 4);
    w.U32(dataBytes);
    for (int16_t s : samples) w.S16(s);
    return w.Take();
}

bool EncodeOgg(const std::string& wavPath, const std::string& oggPath, std::string* err) {
    std::vector<std::string> args = {"oggenc", "-Q", "-q", "1", "-o", oggPath, wavPath};
    std::vector<char*> argv;
    // These pointers borrow the strings in args, so args must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "oggenc", nullptr, nullptr, argv.data(), environ) != 0) {
        if (err) *err = "cannot start oggenc (package vorbis-tools)";
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (err) *err = "oggenc failed on " + wavPath;
        return false;
    }
    return true;
}
