// Mail through a mail transfer agent: a sendmail-style command, run without a
// shell as "COMMAND -i -- ADDRESS" with the message (headers and text) on its
// input. The loop never waits on it: the command is started, handed the
// message at once (it fits the pipe) and reaped later; one still running
// after MAX_SECONDS is killed, and at most MAX_RUNNING run at once.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class MailSender {
public:
    static constexpr int MAX_RUNNING = 8;
    static constexpr int MAX_SECONDS = 60;
    // The longest message handed over: it must fit an empty pipe.
    static constexpr size_t MESSAGE_MAX = 16 * 1024;

    MailSender() = default;
    ~MailSender();
    MailSender(const MailSender&) = delete;
    MailSender& operator=(const MailSender&) = delete;

    // The command (a path, run as it stands) and the sender's address; an
    // empty command sends nothing.
    void Configure(const std::string& command, const std::string& from);
    bool Configured() const { return !msCommand.empty(); }

    // Hands one mail to the command; false when none is configured, the
    // address or subject is not acceptable, too many run, or the command
    // cannot be started.
    bool Send(const std::string& to, const std::string& subject, const std::string& text);
    // Reaps the commands that have ended and kills the overdue ones; the
    // count of those that failed (a non-zero exit, a kill) since the last call.
    int Reap();
    int Running() const { return int(mRunning.size()); }

private:
    struct Job {
        pid_t pid;
        long long started;
    };
    std::string msCommand;
    std::string msFrom;
    std::vector<Job> mRunning;
};

// An address the service mails to: at most 254 bytes, one '@' between a
// local part of letters, digits and ".!#$%&'*+/=?^_`{}~-" (not starting with
// '-') and a domain of letters, digits, '.' and '-'. Nothing that could end a
// header or read as an option.
bool IsMailAddress(const std::string& address);
