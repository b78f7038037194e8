// Platform layer: the few device services the game asks of the phone
// (orientation, screen timeout, music notice, language, firewall ports, quit).
// On the desktop host they are kept in a record: the display emulation reads
// the orientation from it, and tests read what the game told the platform.
#pragma once

typedef int PDL_Err;
enum {
    PDL_NOERROR = 0,
    PDL_EINVALIDINPUT = 1
};

// Orientation of the device as the game holds it.
enum PDL_Orientation {
    PDL_ORIENTATION_0 = 0,    // portrait, upright
    PDL_ORIENTATION_90 = 1,   // landscape, the panel's top on the right
    PDL_ORIENTATION_180 = 2,  // portrait, upside down
    PDL_ORIENTATION_270 = 3   // landscape, the panel's top on the left
};

PDL_Err PDL_NotifyMusicPlaying(bool musicPlaying);
PDL_Err PDL_ScreenTimeoutEnable(bool enable);
PDL_Err PDL_SetOrientation(int orientation);
// Locale text of the environment such as "de_DE" (no encoding), at most
// bufferLen - 1 characters; "en_US" when the environment names no language.
PDL_Err PDL_GetLanguage(char* buffer, int bufferLen);
PDL_Err PDL_SetFirewallPortStatus(int port, bool open);
void PDL_Quit();

// What the platform has been told so far.
struct PDL_Record {
    int orientation = PDL_ORIENTATION_270;  // the game starts in landscape
    int orientationCalls = 0;
    bool screenTimeoutEnabled = true;
    int screenTimeoutCalls = 0;
    bool musicPlaying = false;
    int musicNoticeCalls = 0;
    int languageCalls = 0;
    int lastFirewallPort = -1;
    bool lastFirewallOpen = false;
    int firewallCalls = 0;
    int quitCalls = 0;
};

const PDL_Record& PDL_GetRecord();
void PDL_ResetRecord();
