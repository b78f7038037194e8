/*
 * Keeps what the game tells the phone in one record for the whole process, from which
 * PDL_GetRecord reads it back. Requests with a valid range are checked first, so a rejected one
 * changes neither the stored value nor its counter. The language is the one request answered from
 * outside the record: it comes from the locale variables of the environment.
 */
#include "PDL.h"

#include <cstdlib>
#include <cstring>

namespace {

PDL_Record sRecord;

// The first locale variable that is set, in the C library's order of precedence.
const char* LocaleFromEnvironment() {
    // LC_ALL overrides the others. A variable that is set but empty counts as unset, so the search
    // goes on to the next.
    static const char* const kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : kNames) {
        const char* value = getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

}  // namespace

PDL_Err PDL_NotifyMusicPlaying(bool musicPlaying) {
    sRecord.musicPlaying = musicPlaying;
    sRecord.musicNoticeCalls++;
    return PDL_NOERROR;
}

PDL_Err PDL_ScreenTimeoutEnable(bool enable) {
    sRecord.screenTimeoutEnabled = enable;
    sRecord.screenTimeoutCalls++;
    return PDL_NOERROR;
}

PDL_Err PDL_SetOrientation(int orientation) {
    if (orientation < PDL_ORIENTATION_0 || orientation > PDL_ORIENTATION_270)
        return PDL_EINVALIDINPUT;
    sRecord.orientation = orientation;
    sRecord.orientationCalls++;
    return PDL_NOERROR;
}

PDL_Err PDL_GetLanguage(char* buffer, int bufferLen) {
    if (!buffer || bufferLen <= 0)
        return PDL_EINVALIDINPUT;
    sRecord.languageCalls++;
    const char* locale = LocaleFromEnvironment();
    if (!locale || strcmp(locale, "C") == 0 || strcmp(locale, "POSIX") == 0)
        locale = "en_US";
    // "de_DE.UTF-8@euro" -> "de_DE": the game wants the language and region only.
    size_t len = strcspn(locale, ".@");
    // A short buffer cuts the text instead of failing: with bufferLen 3, "de_DE" becomes "de" and
    // its terminator.
    if (len > (size_t)bufferLen - 1)
        len = (size_t)bufferLen - 1;
    memcpy(buffer, locale, len);
    buffer[len] = '\0';
    return PDL_NOERROR;
}

PDL_Err PDL_SetFirewallPortStatus(int port, bool open) {
    if (port < 0 || port > 65535)
        return PDL_EINVALIDINPUT;
    sRecord.lastFirewallPort = port;
    sRecord.lastFirewallOpen = open;
    sRecord.firewallCalls++;
    return PDL_NOERROR;
}

void PDL_Quit() { sRecord.quitCalls++; }

const PDL_Record& PDL_GetRecord() { return sRecord; }

// The reset also restores the defaults, such as landscape and port -1, not only the counters.
void PDL_ResetRecord() { sRecord = PDL_Record(); }
