/*
 * Runs one web request at a time, from request text to observer callback. StartSend packs the
 * text, hands it to the HTTP exchange and marks the object busy; Update, called repeatedly, then
 * watches for a failed start, a time-out, an error or a finished reply. A finished reply is moved
 * into msReply and read token by token through mpParsePos, which ends at the payload when the
 * success or failure handler is called. The busy flag is dropped before Update's callbacks, so an
 * observer may send its next request from inside one.
 */
#include "VQZephnetWebComponent.h"

#include <sodium.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Online/Common/ConfigLines.h"
#include "Online/Common/SSEncDec.h"
#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {

// Serves the trace only; ReadConfigFile is given just the folder.
const char CONFIG_FILE[] = "oconf.bar";
// Largest request text a POST carries (pictures go this way).
const size_t POST_TEXT_MAX = 4 * 1024 * 1024;
const int DISPATCH_TOKEN_MAX = 1024;
// The decimal value of a token as atoi reads it, clamped to the int range.
int TokenValue(const char* text) {
    // Text without a leading number gives 0; "3000000000" gives INT_MAX.
    long long value = strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

void Wipe(std::string& text) {
    // clear() alone would leave the characters in memory, and sodium_memzero is not optimised away
    // as a plain memset can be.
    if (!text.empty())
        sodium_memzero(&text[0], text.size());
    text.clear();
}

}  // namespace

uint32_t VQZephnetMonotonicMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

VQZephnetComponent::~VQZephnetComponent() { delete[] mpUid; }

void VQZephnetComponent::SetUID(const char* uid) {
    delete[] mpUid;
    // The destructor and the next SetUID free this with delete[]; a null uid leaves no id.
    mpUid = uid ? ZN_API_STRNEW(uid) : nullptr;
}

VQZephnetWebComponent::VQZephnetWebComponent(const char* configFolder) {
    // Must come first: the exchange is built from the host, port and version read here.
    LoadConfig(configFolder);
    mpHttp = new VQZephnetHttp(msHost.c_str(), miPort, GetVersion());
}

VQZephnetWebComponent::~VQZephnetWebComponent() {
    delete mpHttp;
    miSendTime = 0;
    miFunctionId = -1;
}

void VQZephnetWebComponent::ApplyConfigLine(void* context, const char* key, const char* value) {
    // The reader calls a plain function, so the object travels as the context. Unknown keys are
    // ignored.
    VQZephnetWebComponent* self = static_cast<VQZephnetWebComponent*>(context);
    if (strcmp(key, "TGI") == 0)
        self->miGameId = uint32_t(TokenValue(value));
    else if (strcmp(key, "ZephnetURL") == 0)
        self->SetUrl(value);
    else if (strcmp(key, "ZNPHPVerNo") == 0) {
        self->msVersion = value;
        self->mbHasVersion = true;
    }
}

int VQZephnetWebComponent::LoadConfig(const char* folder) {
    if (!ReadConfigFile(folder, ApplyConfigLine, this)) {
        ZN_DEBUG_OUT("[VQZephnetUser] load config - %s not found \n", CONFIG_FILE);
        return 0;
    }
    return 1;
}

// "scheme://host[:port]/path": without a port the service listens on 80. A
// URL whose host or port cannot be read is not kept, so every send is
// refused.
void VQZephnetWebComponent::SetUrl(const std::string& url) {
    msUrl.clear();
    msHost.clear();
    msPath.clear();
    miPort = VQZEPHNET_DEFAULT_PORT;
    std::string hostAndPort, host;
    int port = VQZEPHNET_DEFAULT_PORT;
    if (!UrlHost(url.c_str(), hostAndPort) || !UrlHostPort(url.c_str(), host, port))
        return;
    size_t pathStart = url.find("//") + 2 + hostAndPort.size();
    miPort = port;
    msHost = host;
    msPath = url.substr(pathStart);
    msUrl = url;
}

void VQZephnetWebComponent::Refuse(int functionId) {
    if (mpObserver)
        mpObserver->OnRequestFailure(functionId, VQZEPHNET_REQUEST_REFUSED);
}

int VQZephnetWebComponent::SendByGet(const char* text) {
    std::string request;
    // Room for the closing '|' is reserved up front, so the appends do not move the text and leave
    // an unwiped copy behind.
    request.reserve(text ? strlen(text) + 2 : 1);
    request.append(text ? text : "");
    if (!request.empty() && request.back() != '|')
        request += '|';
    bool ok = StartSend(request.c_str(), false);
    Wipe(request);
    return ok ? 1 : 0;
}

int VQZephnetWebComponent::SendByPost(const char* text) { return StartSend(text ? text : "", true) ? 1 : 0; }

bool VQZephnetWebComponent::StartSend(const char* text, bool post) {
    char number[16];
    ZN_API_PARSE_DATA(text, number, sizeof(number), 1, '|');
    int functionId = TokenValue(number);
    // This precedes the length check, so even a text refused as too long ends the request in
    // flight.
    if (mbEnable)
        Cancel();  // no queue: a late reply would reach a changed screen
    size_t length = strlen(text);
    // Six bits go into each symbol, rounded up: 765 bytes give (6120 + 5) / 6 = 1020 symbols. The
    // 2 added below is for "b=".
    size_t packed = (length * 8 + 5) / 6;
    bool tooLong = post ? length > POST_TEXT_MAX
                        : length > size_t(VQZEPHNET_GET_TEXT_MAX) ||
                              (!msUrl.empty() && !mpHttp->FitsGet(msUrl.c_str(), 2 + packed));
    if (tooLong) {
        ZN_DEBUG_OUT("Request %d refused: %d bytes\n", functionId, int(length));
        Refuse(functionId);
        return false;
    }
    std::unique_ptr<char[]> blob(SSEncDec_String2Blob(text));
    std::string parameter;
    parameter.reserve(packed + 3);
    parameter.append("b=").append(blob ? blob.get() : "");
    if (blob)
        sodium_memzero(blob.get(), strlen(blob.get()));
    // Set even if the start fails: the next Update needs the busy flag and mbStartFailed to report
    // the network error. A text that is too long never gets here and is reported at once.
    mbEnable = true;
    miFunctionId = functionId;
    miSendTime = Now();
    ZN_DEBUG_OUT(post ? "SendByPost request %d, %d bytes\n" : "SendByGet request %d, %d bytes\n", functionId,
                 int(parameter.size()));
    const char* url = msUrl.empty() ? nullptr : msUrl.c_str();
    bool started = blob && (post ? mpHttp->sendByPost(url, parameter.c_str()) : mpHttp->sendByGet(url, parameter.c_str()));
    mbStartFailed = !started;
    Wipe(parameter);
    return started;
}

void VQZephnetWebComponent::Finish() {
    // Unlike Cancel, this keeps miFunctionId, so GetFunctionId still names the request during the
    // callback.
    mbEnable = false;
    ZN_DEBUG_OUT("VQZephnetWebComponent::Update(): m_enable is changed to false!!\n");
}

int VQZephnetWebComponent::Update() {
    if (!mbEnable)
        return 0;
    if (mbStartFailed) {
        // The send never started: there is no reply to read.
        mbStartFailed = false;
        // Both flags are reset before the callback, because a send made there sets them for its
        // own request.
        Finish();
        if (mpObserver)
            mpObserver->OnNetworkError();
        return 1;
    }
    mpHttp->UpdateRequest();
    if (mpHttp->IsInProgress()) {
        // Unsigned subtraction survives the clock's wrap: sent at 0xFFFFFF00 and read at
        // 0x00000100 gives 512 ms. At exactly 18000 ms the request still waits.
        if (uint32_t(Now() - miSendTime) > VQZEPHNET_TIMEOUT_MS) {
            // Saved because Cancel resets it to -1.
            int functionId = miFunctionId;
            Cancel();
            if (mpObserver)
                mpObserver->OnRequestTimeout(functionId);
        }
        return 1;
    }
    Finish();
    if (mpHttp->IsErrorOccurred() || mpHttp->GetResponse() == nullptr) {
        ZN_DEBUG_OUT("VQZephnetWebComponent error report \n");
        if (mpObserver)
            mpObserver->OnNetworkError();
        return 1;
    }
    return OnUpdateParse();
}

void VQZephnetWebComponent::Cancel() {
    ZN_DEBUG_OUT("VQZephnetWebComponent::Update(): Cancel!!\n");
    mbEnable = false;
    mbStartFailed = false;
    mpHttp->Cancel();
    miSendTime = 0;
    miFunctionId = -1;
}

int VQZephnetWebComponent::OnUpdateParse() {
    mpHttp->TakeResponse(msReply);
    StartResponseParser(msReply.c_str());
    char token[DISPATCH_TOKEN_MAX];
    GetNextResponseToken(token, sizeof(token));
    // "f|98|r|s|data" is read as series f, number 98, reply, success; the parse position then
    // stands at "data".
    char series = strcmp(token, "f") == 0 ? 'f' : strcmp(token, "g") == 0 ? 'g' : 0;
    if (series == 0) {
        if (mpObserver)
            mpObserver->OnNetworkError();
        return 1;
    }
    int functionId = GetFunctionID(series, TokenValue(GetNextResponseToken(token, sizeof(token))));
    bool isReply = strcmp(GetNextResponseToken(token, sizeof(token)), "r") == 0;
    GetNextResponseToken(token, sizeof(token));
    if (isReply && strcmp(token, "s") == 0)
        return OnUpdateSuccess(functionId);
    if (isReply && strcmp(token, "e") == 0)
        return OnUpdateFailure(functionId);
    // Not a reply, or one that is neither success nor failure: a waiting
    // screen must still hear that its request ended.
    if (mpObserver)
        mpObserver->OnNetworkError();
    return 1;
}

int VQZephnetWebComponent::OnUpdateSuccess(int functionId) {
    // The payload is the whole rest of the reply, further '|' included, and points into msReply.
    // Overrides that parse it call this afterwards to notify the observer.
    const char* payload = mpParsePos ? mpParsePos : "";
    if (mpObserver)
        mpObserver->OnRequestSuccess(functionId, const_cast<char*>(payload), int(strlen(payload)));
    return 1;
}

int VQZephnetWebComponent::OnUpdateFailure(int functionId) {
    // A missing or non-numeric code is reported as 0.
    int code = GetNextResponseIntToken();
    if (mpObserver)
        mpObserver->OnRequestFailure(functionId, code);
    return 1;
}

char* VQZephnetWebComponent::GetNextResponseToken(char* buffer, int size) {
    const char* p = mpParsePos ? mpParsePos : "";
    size_t length = strcspn(p, "|");
    // size must be at least 1, for the terminator. With size 3, "abc|def" yields "ab", yet the
    // position still moves on to "def". At the end of the reply further calls yield empty tokens.
    size_t copied = length < size_t(size - 1) ? length : size_t(size - 1);
    memcpy(buffer, p, copied);
    buffer[copied] = '\0';
    if (mpParsePos)
        mpParsePos = p[length] == '|' ? p + length + 1 : p + length;
    return buffer;
}

bool VQZephnetWebComponent::IsNextResponseStringToken(const char* text) {
    char token[VQZEPHNET_TOKEN_MAX];
    // The token is consumed whether it matches or not.
    return strcmp(GetNextResponseToken(token, sizeof(token)), text) == 0;
}

int VQZephnetWebComponent::GetNextResponseIntToken() {
    char token[VQZEPHNET_TOKEN_MAX];
    return TokenValue(GetNextResponseToken(token, sizeof(token)));
}

bool VQZephnetWebComponent::IsNextResponseIntToken(int value) { return GetNextResponseIntToken() == value; }

int VQZephnetWebComponent::GetFunctionID(char series, int number) {
    if (series == 'f')
        return number;
    // The g series is shifted to keep its ids apart: g 12 becomes 512. A number too large to shift
    // without overflow gives -1.
    if (series == 'g')
        return number > INT_MAX - 500 ? -1 : number + 500;
    return -1;
}

}  // namespace vqlive
