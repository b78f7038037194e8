// The web request objects of the social layer: a request text packed into
// one HTTP exchange, stepped once a frame, its reply dispatched to the
// observer. Main thread only; every callback comes from inside Update.
#pragma once

#include <cstdint>
#include <string>

#include "Online/Common/VQZephnetObserver.h"
#include "Online/Common/VQZephnetRequestId.h"
#include "VQZephnetHttp.h"

namespace vqlive {

// Milliseconds of a clock that never goes back; wraps in 32 bits.
typedef uint32_t (*VQZephnetClock)();
uint32_t VQZephnetMonotonicMs();

// A request still unanswered this long after its send has timed out.
const uint32_t VQZEPHNET_TIMEOUT_MS = 18000;
// Longest request text a GET carries: 1020 packed symbols after "b=".
const int VQZEPHNET_GET_TEXT_MAX = 765;
const int VQZEPHNET_TOKEN_MAX = 256;
const int VQZEPHNET_DEFAULT_PORT = 80;

// Failure codes of OnRequestFailure: made on the client, or sent by the
// service in an "e" reply.
enum VQZephnetErrorCode {
    eErrRefused = -100,
    eErrNetwork = -2,
    eErrBadLoginReply = 40,
    eErrTimeOut = 41,
    eErrNoUserName = 46,
    eErrNoPassword = 47,
    eErrNameTaken = 48,
    eErrInvalidUserNameOrPassword = 49,
    eErrNoEmail = 54,
    eErrInvalidEmail = 55,
    eErrAlreadyLoggedIn = 60,
    eErrStateUnknown = 61,
    eErrUserNameNotExists = 67,
};

class VQZephnetComponent {
public:
    VQZephnetComponent() = default;
    virtual ~VQZephnetComponent();
    VQZephnetComponent(const VQZephnetComponent&) = delete;
    VQZephnetComponent& operator=(const VQZephnetComponent&) = delete;

    virtual int Update() = 0;
    void RegisterObserver(VQZephnetObserver* observer) { mpObserver = observer; }
    void SetTGI(unsigned long id) { miGameId = uint32_t(id); }
    unsigned long GetTGI() const { return miGameId; }
    void SetUID(const char* uid);
    const char* GetUID() const { return mpUid; }

protected:
    VQZephnetObserver* mpObserver = nullptr;
    uint32_t miGameId = 0;
    char* mpUid = nullptr;
};

class VQZephnetWebComponent : public VQZephnetComponent {
public:
    // Reads "oconf.bar" in the folder (null: no configuration).
    explicit VQZephnetWebComponent(const char* configFolder);
    ~VQZephnetWebComponent() override;

    int LoadConfig(const char* folder);
    // Send a request text: 1 when handed to the exchange; 0 when refused
    // (too long, no configuration), reported from the next Update as a
    // network error. A send while busy cancels the request in flight.
    virtual int SendByGet(const char* text);
    virtual int SendByPost(const char* text);
    int Update() override;
    // Abandons the request in flight; no callback follows.
    virtual void Cancel();
    bool IsBusy() const { return mbEnable; }
    int GetFunctionId() const { return miFunctionId; }

    // The clock of time-outs and keep-alives; tests drive their own.
    void SetClock(VQZephnetClock clock) { mpClock = clock; }
    const char* GetHost() const { return msHost.c_str(); }
    int GetPort() const { return miPort; }
    const char* GetPath() const { return msPath.c_str(); }
    const char* GetVersion() const { return mbHasVersion ? msVersion.c_str() : nullptr; }
    VQZephnetHttp& Http() { return *mpHttp; }

    // Dispatches the reply text held by the exchange.
    virtual int OnUpdateParse();
    virtual int OnUpdateSuccess(int functionId);
    virtual int OnUpdateFailure(int functionId);

    // Token readers over the reply being dispatched; buffers hold size bytes
    // and a longer token is cut.
    void StartResponseParser(const char* text) { mpParsePos = text; }
    char* GetNextResponseToken(char* buffer, int size);
    bool IsNextResponseStringToken(const char* text);
    int GetNextResponseIntToken();
    bool IsNextResponseIntToken(int value);
    const char* ParsePosition() const { return mpParsePos; }
    static int GetFunctionID(char series, int number);

protected:
    uint32_t Now() const { return mpClock(); }
    // Reports a refused request to the observer.
    void Refuse(int functionId);

private:
    static void ApplyConfigLine(void* context, const char* key, const char* value);
    bool StartSend(const char* text, bool post);
    void Finish();
    void SetUrl(const std::string& url);

    std::string msUrl;
    std::string msHost;
    std::string msPath;
    std::string msVersion;
    bool mbHasVersion = false;
    int miPort = VQZEPHNET_DEFAULT_PORT;
    VQZephnetHttp* mpHttp = nullptr;
    // The reply being dispatched: kept here so that a payload stays valid
    // while a callback sends the next request.
    std::string msReply;
    const char* mpParsePos = nullptr;
    bool mbEnable = false;
    bool mbStartFailed = false;
    uint32_t miSendTime = 0;
    int miFunctionId = -1;
    VQZephnetClock mpClock = VQZephnetMonotonicMs;
};

}  // namespace vqlive
