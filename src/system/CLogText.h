// A text log in the save folder ("LogText.txt"), emptied at each start. Every
// line also goes to standard output. Not used by the game.
#pragma once

#include <cstdio>

class CLogText {
public:
    // The log, opened on first use.
    static CLogText* GetLogTextInstance();
    // Closes the log; the next GetLogTextInstance starts a new, empty one.
    static void ReleaseLogTextInstance();

    // Opens (and empties) the log file; the program stops when it cannot.
    void InitLog();
    // One line of at most 255 characters (longer text is cut).
    void RecordLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void EndLog();
    ~CLogText() { EndLog(); }

    static const char* LogName() { return logName; }

private:
    CLogText();

    static CLogText* mpLogText;
    static FILE* fpLogText;
    static char logName[512];
};
