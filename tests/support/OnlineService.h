// The project's online service program (zaxservice) run by a test: started on
// free loopback ports with a database in the caller's folder, its printed
// ports read back, stopped with SIGTERM and waited for.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class OnlineService {
public:
    static const char* const PRODUCT_ID;

    explicit OnlineService(const std::string& dbPath) : msDbPath(dbPath) {}
    ~OnlineService() { Stop(); }
    OnlineService(const OnlineService&) = delete;
    OnlineService& operator=(const OnlineService&) = delete;

    // Flags given to the program after the test's own, from the next start on.
    void AddFlags(const std::vector<std::string>& flags) { mFlags.insert(mFlags.end(), flags.begin(), flags.end()); }
    // Starts the program and waits (at most 10 s) for both ports; false when
    // it does not come up.
    bool Start();
    // Ends the program and waits for it (a paused one too).
    void Stop();
    // Freezes the program (SIGSTOP): connections are still accepted by the
    // system, but nothing is answered.
    void Pause();
    bool Running() const { return mPid > 0; }

    // Makes an account through the program's --add-account; false on failure.
    // A run of accounts made on a fresh database is made once a test program:
    // a second service given the same run gets a copy of the first's database.
    bool AddAccount(const std::string& name, const std::string& password);

    int WebPort() const { return miWebPort; }
    int GamePort() const { return miGamePort; }
    // Everything the program printed so far (read while starting and stopping).
    const std::string& Output() const { return msOutput; }
    // Reads what the program prints until text has appeared count times in
    // all (at most rounds times 100 ms); false when it has not.
    bool WaitForOutput(const std::string& text, size_t count, int rounds = 100);
    // Reads what the program has printed so far, without waiting.
    void ReadPrinted();

private:
    void ReadOutput(int waitMs);
    bool RunAddAccount(const std::string& name, const std::string& password) const;

    std::string msDbPath;
    std::vector<std::string> mFlags;
    pid_t mPid = -1;
    int miOut = -1;
    int miWebPort = 0;
    int miGamePort = 0;
    std::string msOutput;
    // The names and passwords made on the fresh database, in order, while
    // the database holds nothing else.
    std::string msSeedKey;
};

// How often what appears in text.
size_t Occurrences(const std::string& text, const std::string& what);

// The program's path in the application folder.
std::string OnlineServicePath();

// Web requests to the service as the game sends them.
// The request text packed as the game packs it.
std::string ServiceBlob(const std::string& text);
// One HTTP exchange with the service: the whole response (bounded, 10 s
// unless waitMs says otherwise).
std::string ServiceHttpGet(int port, const std::string& target, int waitMs = 10000);
// The same for a whole request as given, from another loopback address when
// from names one.
std::string ServiceHttpExchange(int port, const std::string& request, const char* from = nullptr,
                                int waitMs = 10000);
// The web API's request target for a request text.
std::string ServiceApiTarget(const std::string& text);
// The body of a 200 answer whose Content-Length matches it (the reply line),
// or the whole response when it is not one.
std::string ServiceReplyLine(const std::string& response);
// The reply line of one request text sent to the web API on port.
std::string ServiceWebReply(int port, const std::string& text, int waitMs = 10000);

// Runs the game's online facade a frame at a time (1 ms apart, about 10 s at
// most) until done() holds; false when it never does.
bool ZephnetUpdateUntil(const std::function<bool()>& done);

// Sends the game's and the social layer's web requests to a service on
// loopback at webPort.
void PointWebAtLoopback(int webPort, int timeoutMs = 5000);
