/*
 * Holds the last scripted socket and the test time that the web tests share, and turns the "b="
 * value of raw request bytes back into text, or "" when there is none.
 */
#include "WebFakes.h"

#include <memory>

#include "Online/Common/SSEncDec.h"

namespace webtest {

ScriptedSocket* ScriptedSocket::spLast = nullptr;
uint32_t g_testNow = 0;

std::string UnpackedRequest(const std::string& requestBytes) {
    size_t start = requestBytes.find("b=");
    if (start == std::string::npos)
        return "";
    start += 2;
    size_t end = requestBytes.find('&', start);
    std::string blob = requestBytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::unique_ptr<char[]> text(vqlive::SSEncDec_Blob2String(blob.c_str()));
    return text ? text.get() : "";
}

}  // namespace webtest
