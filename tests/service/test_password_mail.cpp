// "Forgot password": the service mails a temporary password through the
// mail command it is given (here a fake one that keeps what it gets), which
// becomes the password at its first use; without a command it says that no
// mail can be sent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "MailSender.h"
#include "ServiceSettings.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

// A sendmail stand-in: its arguments, one a line, to NAME.args and the
// message to NAME.mail.
std::string FakeMailCommand(const TempDir& dir, const char* name = "sendmail") {
    const std::string path = dir.Path() + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\ncat > \"$0.mail.tmp\"\n"
                           "mv \"$0.args.tmp\" \"$0.args\"\nmv \"$0.mail.tmp\" \"$0.mail\"\n";
    chmod(path.c_str(), 0755);
    return path;
}

// The file's text once it exists (at most 10 s); empty when it never does.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 100; i++) {
        std::ifstream in(path);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
        timespec t{0, 100 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    return "";
}

std::string TemporaryPasswordIn(const std::string& mail) {
    const std::string mark = "temporary password: ";
    size_t at = mail.find(mark);
    return at == std::string::npos ? "" : mail.substr(at + mark.size(), mail.find('\n', at) - at - mark.size());
}

class PasswordMailTest : public ::testing::Test {
protected:
    std::string Web(const std::string& text) { return ServiceWebReply(service.WebPort(), text); }
    std::string Register(const std::string& name, const std::string& password, const std::string& email) {
        return Web("f|11|i|" + i + "|u|" + name + "|p|" + password + "|e|" + email + "|c|DE|ef|1|o|1|l|EN|");
    }
    std::string LogIn(const std::string& name, const std::string& password) {
        std::string reply = Web("f|15|i|" + i + "|u|" + name + "|p|" + password + "|n|0|t|0|");
        return reply.substr(0, 9);
    }
    TempDir dir;
    OnlineService service{dir.Path() + "service.db"};
    const std::string i = OnlineService::PRODUCT_ID;
};

}  // namespace

TEST_F(PasswordMailTest, MailsATemporaryPasswordThatBecomesThePassword) {
    const std::string command = FakeMailCommand(dir);
    service.AddFlags({"--mail-command", command, "--mail-from", "games@example.org"});
    ASSERT_TRUE(service.Start()) << service.Output();
    ASSERT_EQ(Register("Ida", "ida_pw", "ida@example.org"), "f|11|r|s|");
    ASSERT_EQ(Web("f|52|i|" + i + "|u|Ida|"), "f|52|r|s|");
    const std::string mail = WaitForFile(command + ".mail");
    EXPECT_EQ(WaitForFile(command + ".args"), "-i\n--\nida@example.org\n");
    EXPECT_NE(mail.find("From: games@example.org\nTo: ida@example.org\nSubject: "), std::string::npos) << mail;
    const std::string temporary = TemporaryPasswordIn(mail);
    ASSERT_EQ(temporary.size(), 10u) << mail;

    // The old password works until the temporary one is used, then only it.
    EXPECT_EQ(LogIn("Ida", "ida_pw"), "f|15|r|s|");
    EXPECT_EQ(LogIn("Ida", temporary), "f|15|r|s|");
    EXPECT_EQ(LogIn("Ida", "ida_pw"), "f|15|r|e|");
    EXPECT_EQ(LogIn("Ida", temporary), "f|15|r|s|");
}

// An unknown name is answered as a known one, and mails nothing; a changed
// password ends a temporary one not yet used.
TEST_F(PasswordMailTest, TellsNoOneWhichNamesExistAndAChangeEndsTheTemporaryPassword) {
    const std::string command = FakeMailCommand(dir);
    service.AddFlags({"--mail-command", command});
    ASSERT_TRUE(service.Start()) << service.Output();
    EXPECT_EQ(Web("f|52|i|" + i + "|u|Nobody|"), "f|52|r|s|");
    ASSERT_EQ(Register("Jo", "jo_pw", "jo@example.org"), "f|11|r|s|");
    ASSERT_EQ(Web("f|52|i|" + i + "|u|Jo|"), "f|52|r|s|");
    const std::string temporary = TemporaryPasswordIn(WaitForFile(command + ".mail"));
    EXPECT_EQ(WaitForFile(command + ".args"), "-i\n--\njo@example.org\n");  // Jo's, not Nobody's
    ASSERT_FALSE(temporary.empty());
    ASSERT_EQ(Web("f|50|i|" + i + "|u|Jo|p|jo_pw|np|jo_new|vp|jo_new|"), "f|50|r|s|");
    EXPECT_EQ(LogIn("Jo", temporary), "f|15|r|e|");
    EXPECT_EQ(LogIn("Jo", "jo_new"), "f|15|r|s|");
}

// Without a mail command the reply says that no mail can be sent, for any
// name; an address that could steer the command or a header is never mailed.
TEST_F(PasswordMailTest, WithoutAMailCommandNoMailCanBeSent) {
    ASSERT_TRUE(service.Start()) << service.Output();
    ASSERT_EQ(Register("Kim", "kim_pw", "kim@example.org"), "f|11|r|s|");
    EXPECT_EQ(Web("f|52|i|" + i + "|u|Kim|"), "f|52|r|e|71|");
    EXPECT_EQ(Web("f|52|i|" + i + "|u|Nobody|"), "f|52|r|e|71|");
}

TEST(MailAddress, TakesOnlyPlainAddresses) {
    const struct {
        std::string address;
        bool ok;
    } cases[] = {
        {"ann@example.org", true},
        {"a.b+c@mail-1.example.org", true},
        {"ann@localhost", true},
        {"", false},
        {"ann", false},
        {"@example.org", false},
        {"ann@", false},
        {"ann@b@c", false},
        {"-oQ/tmp/x@example.org", false},  // reads as an option
        {"ann@example.org\nBcc: eve@example.org", false},
        {"ann smith@example.org", false},
        {"ann@exa mple.org", false},
        {"\"ann\"@example.org", false},
        {std::string(65, 'a') + "@example.org", false},
        {"a@" + std::string(253, 'b'), false},
        {std::string(64, 'a') + "@example.org", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMailAddress(c.address), c.ok) << c.address;
}

// The mail command is a program's path, never a shell line; the sender a
// plain address.
TEST(MailSettings, TakeAProgramAndAPlainSender) {
    TempDir dir;
    const std::string command = FakeMailCommand(dir);
    const struct {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--mail-command", command}, true},
        {{"--mail-command", "sendmail -t"}, false},
        {{"--mail-command", dir.Path() + "missing"}, false},
        {{"--mail-from", "games@example.org"}, true},
        {{"--mail-from", "games@example.org\nBcc: eve@example.org"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"zaxservice"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        ServiceSettings settings;
        std::string error;
        EXPECT_EQ(ParseServiceSettings(int(argv.size()), argv.data(), settings, error), c.ok) << c.args[1];
    }
}

// A command that never ends is killed; one that fails is counted; at most
// MAX_RUNNING run at once.
TEST(MailSenderRuns, BoundsWhatItStarts) {
    TempDir dir;
    const std::string slow = dir.Path() + "slow";
    std::ofstream(slow) << "#!/bin/sh\nexec sleep 600\n";
    chmod(slow.c_str(), 0755);
    MailSender sender;
    EXPECT_FALSE(sender.Send("ann@example.org", "s", "t"));  // none configured
    sender.Configure(slow, "games@example.org");
    for (int n = 0; n < MailSender::MAX_RUNNING; n++)
        EXPECT_TRUE(sender.Send("ann@example.org", "s", "t")) << n;
    EXPECT_FALSE(sender.Send("ann@example.org", "s", "t"));
    EXPECT_EQ(sender.Running(), MailSender::MAX_RUNNING);
    EXPECT_FALSE(sender.Send("ann@example.org", "a\nBcc: eve@example.org", "t"));
    EXPECT_FALSE(sender.Send("ann@example.org", "s", std::string(MailSender::MESSAGE_MAX, 'x')));

    const std::string failing = dir.Path() + "failing";
    std::ofstream(failing) << "#!/bin/sh\ncat >/dev/null\nexit 75\n";
    chmod(failing.c_str(), 0755);
    MailSender other;
    other.Configure(failing, "games@example.org");
    ASSERT_TRUE(other.Send("ann@example.org", "s", "t"));
    int failed = 0;
    for (int i = 0; i < 100 && other.Running() > 0; i++) {
        failed += other.Reap();
        timespec t{0, 50 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    EXPECT_EQ(failed, 1);
}
