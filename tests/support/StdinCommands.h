// Commands to a headless device program of the whole-program checks: lines
// on standard input, read without waiting.
#pragma once

#include <functional>
#include <string>

// Hands every whole line waiting on standard input to onLine, keeping a
// started line in pending for the next call. False once the input has
// ended.
bool ReadStdinCommands(std::string& pending, const std::function<void(const std::string&)>& onLine);
