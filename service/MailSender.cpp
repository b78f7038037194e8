/*
 * Turns each mail into one short-lived child process. Send checks its input, builds the whole
 * message, spawns the command with a pipe as its input, writes the message in one go and records
 * the process in mRunning. Reap goes through that list, and Send calls it first so that ended
 * commands free their places. mRunning has no lock, so calls must not overlap.
 */
#include "MailSender.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Monotonic, so that setting the wall clock cannot make a job look overdue.
long long NowSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec;
}

bool IsLocalChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           strchr(".!#$%&'*+/=?^_`{}~-", c) != nullptr;
}

bool IsDomainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A header value: printable ASCII only, so that it cannot end the header.
bool IsHeaderText(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

}  // namespace

bool IsMailAddress(const std::string& address) {
    const size_t at = address.find('@');
    if (address.size() > 254 || at == std::string::npos || at == 0 || at > 64 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string::npos || address[0] == '-')
        return false;
    for (size_t i = 0; i < address.size(); i++)
        if (i != at && !(i < at ? IsLocalChar(address[i]) : IsDomainChar(address[i])))
            return false;
    return true;
}

MailSender::~MailSender() {
    for (const Job& job : mRunning) {
        // The wait after the kill collects the process, which would otherwise stay a zombie.
        kill(job.pid, SIGKILL);
        waitpid(job.pid, nullptr, 0);
    }
}

void MailSender::Configure(const std::string& command, const std::string& from) {
    msCommand = command;
    msFrom = from;
}

bool MailSender::Send(const std::string& to, const std::string& subject, const std::string& text) {
    Reap();
    if (!Configured() || !IsMailAddress(to) || !IsHeaderText(subject) || int(mRunning.size()) >= MAX_RUNNING)
        return false;
    const std::string message = "From: " + msFrom + "\nTo: " + to + "\nSubject: " + subject +
                                "\nContent-Type: text/plain; charset=UTF-8\n\n" + text;
    if (message.size() > MESSAGE_MAX)
        return false;
    int fds[2];
    // Close-on-exec keeps both ends out of other children; the copy made as descriptor 0 does not
    // carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The service's sockets and database stay with the service.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // argv needs writable strings, hence the copies.
    std::string command = msCommand, dashI = "-i", dashes = "--", address = to;
    char* argv[] = {&command[0], &dashI[0], &dashes[0], &address[0], nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, msCommand.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's read end closed, a write fails once the command has gone.
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        return false;
    }
    mRunning.push_back({pid, NowSeconds()});
    // The message fits an empty pipe, so this never waits; a command that has
    // already gone takes nothing and counts as failed at its reaping.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    ssize_t written = write(fds[1], message.data(), message.size());
    // Closing the write end is what gives the command its end of input.
    close(fds[1]);
    if (written != ssize_t(message.size())) {
        // The job stays in mRunning, so a later Reap still collects it.
        kill(pid, SIGKILL);
        return false;
    }
    return true;
}

int MailSender::Reap() {
    int failed = 0;
    const long long now = NowSeconds();
    // No step here: erasing moves the next job into place i.
    for (size_t i = 0; i < mRunning.size();) {
        int status = 0;
        pid_t done = waitpid(mRunning[i].pid, &status, WNOHANG);
        // A job started at 100 is left alone at 160 and killed at 161.
        if (done == 0 && now - mRunning[i].started > MAX_SECONDS) {
            kill(mRunning[i].pid, SIGKILL);
            done = waitpid(mRunning[i].pid, &status, 0);
            // Counts as failed even if the command ended well just before the kill.
            status = -1;
        }
        if (done == 0) {
            i++;
            continue;
        }
        if (done < 0 || status != 0)
            failed++;
        mRunning.erase(mRunning.begin() + long(i));
    }
    return failed;
}
