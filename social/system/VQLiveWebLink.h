// Web links found in texts that other people wrote: checked strictly and
// handed to the desktop's opener as one argument, never through a shell.
#pragma once

namespace vqlive {

// True for "http://" or "https://" (any letter case) followed by at least
// one character, all of them printable and none a space.
bool IsWebLink(const char* url);

// Starts opener (looked up in PATH) with the link as its only argument and
// does not wait for it. False for a link IsWebLink refuses or when the
// opener cannot be started.
bool OpenWebLink(const char* url, const char* opener = "xdg-open");

}  // namespace vqlive
