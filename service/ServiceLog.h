// The service's lines for its standard output, written only as fast as the
// reader takes them: a pipe nobody reads must not stop the service. Lines
// wait in a bounded queue; past its bound they are dropped and counted, and
// the count is said once there is room again.
#pragma once

#include <cstddef>
#include <string>

class ServiceLog {
public:
    explicit ServiceLog(int fd = 1, size_t limit = 64 * 1024);

    // Queues one line (its line end added) and writes what the output takes.
    void Line(const std::string& line);
    // Writes what the output takes now, without waiting.
    void Flush();
    bool Pending() const { return !mQueue.empty(); }
    int Fd() const { return miFd; }
    size_t Dropped() const { return mDropped; }

private:
    int miFd;
    size_t mLimit;
    size_t mDropped = 0;
    std::string mQueue;
};
