// The HTTP side of a web request: the GET or POST bytes of a packed request
// parameter, one exchange on the component's socket, the reply body kept.
#pragma once

#include <string>

#include "VQZephnetSocket.h"

namespace vqlive {

// Longest request the exchange sends by GET (the request buffer's size
// less its terminator); a longer one is refused, never cut.
const int VQZEPHNET_GET_MAX = 1023;
const int VQZEPHNET_HOST_MAX = 255;

// The host of a URL: the text after its second '/' up to the next '/'. False
// when the URL has no two slashes or the host passes VQZEPHNET_HOST_MAX.
bool UrlHost(const char* url, std::string& host);
// The same host without its ":port", and the port (80 when none is given);
// false also when the port is not 1..65535.
bool UrlHostPort(const char* url, std::string& host, int& port);

class VQZephnetHttp : public VQZephnetSocketObserver {
public:
    // The texts stay the caller's and must outlive this object. The URL that
    // each send is given holds the path.
    VQZephnetHttp(const char* host, int port, const char* version);
    virtual ~VQZephnetHttp();
    VQZephnetHttp(const VQZephnetHttp&) = delete;
    VQZephnetHttp& operator=(const VQZephnetHttp&) = delete;

    // Build the request and start the exchange; false, with nothing started,
    // for a null or bad URL, a missing version or a GET that would not fit.
    bool sendByGet(const char* url, const char* parameter);
    bool sendByPost(const char* url, const char* parameter);
    // A GET without the "&v=" version part; the version may be missing.
    bool sendByGetWithNoVer(const char* url, const char* parameter);

    // Whether a GET of a parameter of this length fits the request buffer.
    bool FitsGet(const char* url, size_t parameterLength) const;

    void UpdateRequest() { mpSocket->Run(); }
    bool IsInProgress() const { return mpSocket->IsInProgress(); }
    bool IsErrorOccurred() const { return mpSocket->IsErrorOccurred(); }
    void Cancel();
    // The last reply's body, or null when none came since the last send.
    const char* GetResponse() const { return mbHasResponse ? msResponse.c_str() : nullptr; }
    int GetResponseLength() const { return int(msResponse.size()); }
    // Hands the body over (the object holds none afterwards).
    void TakeResponse(std::string& out);

    const char* GetRequestData() override { return msRequest.c_str(); }
    int GetRequestLength() override { return int(msRequest.size()); }
    void SetResponseData(const char* data, int length) override;

private:
    // Forgets the last request and reply; false when the arguments or the
    // configuration cannot make a request.
    bool Begin(const char* method, const char* url, const char* parameter, bool withVersion, std::string& host);
    bool StartGet(const char* method, const char* url, const char* parameter, bool withVersion);
    // Overwrites the request bytes (they may carry a packed password).
    void WipeRequest();

    VQZephnetSocket* mpSocket;
    std::string msRequest;
    std::string msResponse;
    bool mbHasResponse = false;
    const char* mpVersion;
};

}  // namespace vqlive
