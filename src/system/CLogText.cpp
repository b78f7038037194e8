/*
 * Writes formatted lines to a file and to standard output through one shared instance.
 * GetLogTextInstance creates the object and opens the file whenever the handle is null, so calling
 * it after EndLog starts an empty file again.
 */
#include "CLogText.h"

#include "AppPath.h"

#include <cassert>
#include <cstdarg>
#include <string>

CLogText* CLogText::mpLogText = nullptr;
FILE* CLogText::fpLogText = nullptr;
char CLogText::logName[512] = {0};

CLogText::CLogText() {
    const std::string path = std::string(sav_path) + "LogText.txt";
    snprintf(logName, sizeof(logName), "%s", path.c_str());
    fpLogText = nullptr;
    mpLogText = nullptr;
}

CLogText* CLogText::GetLogTextInstance() {
    if (!mpLogText)
        mpLogText = new CLogText();
    if (!fpLogText)
        mpLogText->InitLog();
    return mpLogText;
}

void CLogText::ReleaseLogTextInstance() {
    delete mpLogText;
    mpLogText = nullptr;
}

void CLogText::InitLog() {
    printf("init log file [%s]", logName);
    fpLogText = fopen(logName, "wb+");
    if (!fpLogText)
        assert(false);
}

void CLogText::RecordLog(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Without an open file the line still reaches standard output.
    if (fpLogText)
        fprintf(fpLogText, "%s\n", text);
    printf("\nLOG_TXT: %s\n", text);
}

void CLogText::EndLog() {
    if (fpLogText)
        fclose(fpLogText);
    // A cleared handle makes a repeated EndLog, such as the destructor's, do nothing.
    fpLogText = nullptr;
}
