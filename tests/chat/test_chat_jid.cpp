// Names that become JIDs: lower-casing, cutting and refusing what would
// change the JID's shape.
#include <gtest/gtest.h>

#include "Online/Chat/ChatJid.h"
#include "Online/Chat/VQZephnetChat.h"

// Each row is one call to MakeUserJid: a null want means the call has to return false, any other
// want is the bare JID it has to produce.
TEST(ChatJid, RefusesNamesThatWouldReshapeTheJid) {
    const struct {
        const char* name;
        const char* domain;
        const char* want;  // null: refused
    } cases[] = {
        {"bob", "chat", "bob@chat"},
        {"Bob", "Chat", "bob@chat"},  // the library folds both parts
        {"eve@evil", "chat", nullptr},
        {"eve/x", "chat", nullptr},
        {"", "chat", nullptr},
        {nullptr, "chat", nullptr},
        {"bob", nullptr, nullptr},
        {"bob", "", nullptr},
        {"a b", "chat", nullptr},  // nodeprep refuses spaces
    };
    for (const auto& c : cases) {
        // A fresh JID for each row, so that no row can pass on an address left behind by the one
        // before.
        gloox::JID jid;
        bool ok = vqlive::MakeUserJid(jid, c.name, c.domain);
        EXPECT_EQ(c.want != nullptr, ok) << (c.name ? c.name : "(null)");
        // The JIDs are compared only when one is wanted and one was made; a null want must not
        // reach the string comparison.
        if (c.want && ok) {
            EXPECT_EQ(c.want, jid.bare());
        }
    }
}

TEST(ChatJid, ToLowerTouchesOnlyAsciiCapitals) {
    char out[32] = "unchanged";
    // The last two bytes are a capital E with acute in UTF-8. They stay as they are, since only A
    // to Z are folded.
    vqlive::VQZephnetChat::ToLower("Player_ONE-\xc3\x89", out);
    EXPECT_STREQ("player_one-\xc3\x89", out);
    // A null source leaves the buffer alone, so the text of the call before is still there.
    vqlive::VQZephnetChat::ToLower(nullptr, out);
    EXPECT_STREQ("player_one-\xc3\x89", out);
    char cut[8];
    // The limit counts letters without the terminator: seven of the ten letters plus the null byte
    // fill the eight bytes exactly.
    vqlive::CopyLowerCut("ABCDEFGHIJ", cut, 7);
    EXPECT_STREQ("abcdefg", cut);
}
