// The profile screen's avatar page and photo browser against the online
// service: downloads and their failures, the choice, delete mode, the
// folder list, and a photo uploaded as a 64 x 64 RGBA PNG, directly or in
// place of an own avatar.
#include "CGLImage.h"
#include "CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "Online/Web/VQZephnetUser.h"
#include "ProfileKit.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using Sub = VQLiveStateProfile;

namespace {

unsigned Gradient(int x, int y) { return 0xFF000000u | unsigned(x % 256) << 16 | unsigned(y % 256) << 8 | 0x40u; }

// Centre of avatar page item i (page 0) and of photo grid item i.
int AvatarX(int i) { return 58 + (i / 2) * 76 + 28; }
int AvatarY(int i) { return 101 + (i % 2) * 66 + 28; }
int PhotoX(int i) { return 197 + ((i - 1) / 2) * 76 + 28; }
int PhotoY(int i) { return 101 + ((i - 1) % 2) * 66 + 28; }

class ProfileAvatar : public ProfileTest {
protected:
    // The avatar page opened through the avatar button, its downloads done.
    VQLiveStateProfile* OpenAvatarPage() {
        VQLiveStateProfile* p = OpenProfile();
        Press(183, 93);
        EXPECT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_SEL_AVATAR && AllPictures(p); }));
        EXPECT_TRUE(Settle());
        return p;
    }
    static bool AllPictures(VQLiveStateProfile* p) {
        for (int i = 0; i < p->GetPictureCount(); ++i)
            if (!p->GetPicture(i))
                return false;
        return true;
    }
    // The confirm menu's button for id.
    void Confirm(VQLiveStateProfile* p, int id) {
        const vqlive::_TouchRect& r = p->GetConfirmMenu()->GetItemById(id)->GetRect();
        Press(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Photos in the browser's first folder: two that decode and one that does not.
    void WritePhotos() {
        media.Write("DCIM/100DOZA/beach.png", MakePng(200, 120, true, Gradient));
        media.Write("DCIM/100DOZA/dunes.bmp", MakeBmp(90, 150, Gradient));
        media.Write("DCIM/100DOZA/notes.png", "not a picture");
    }
    // From the avatar page: the browser, its loading, and photo item 2 picked.
    void PickSecondPhoto(VQLiveStateProfile* p) {
        Tap(AvatarX(0), AvatarY(0));  // the photo cell
        ASSERT_EQ(Sub::PROFILE_BROWSE_AVATAR, p->GetSubState());
        ASSERT_TRUE(Pump([&] { return !p->IsLoading(); }, 100));
        ASSERT_EQ(2, p->GetPictureCount());
        Tap(PhotoX(2), PhotoY(2));
        ASSERT_TRUE(Pump([&] { return p->GetPickedPhoto() == 1; }, 10));
        Frames(12);
    }
};

}  // namespace

// A picture the service refuses shows the placeholder and the next one is
// asked for; none is asked for twice.
TEST_F(ProfileAvatar, RefusedDownloadsShowThePlaceholderOnce) {
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    VQLiveState::m_vq_user->processUserAvatarList("s1^0901^0|u7^0902^1|u8^0903^2|");
    const size_t mark = Functions().size();
    p->OnRequestSuccess(vqlive::eGetAvatarList, nullptr, 0);
    ASSERT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
    ASSERT_TRUE(Pump([&] { return AllPictures(p); }));
    Frames(30);
    EXPECT_EQ((std::vector<int>{101, 101, 101}), FunctionsAfter(mark, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(p->GetPicture(i)->IsNull()) << i;

    // Avatars waiting for approval or refused say so and keep the highlight.
    struct Case {
        int item;
        int text;
    };
    for (Case c : {Case{2, 212}, Case{3, 213}}) {
        Tap(AvatarX(c.item), AvatarY(c.item));
        ASSERT_EQ(Sub::PROFILE_ERROR, p->GetSubState());
        EXPECT_STREQ(vqlive::GetString(c.text, -1), p->GetMessageBox()->GetText());
        Tap(200, 160);
        EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
        EXPECT_EQ(0, p->GetSelItem());
    }
    Tap(AvatarX(1), AvatarY(1));
    ASSERT_TRUE(Pump([&] { return p->GetSelItem() == 1; }, 10));
    EXPECT_STREQ("s1-0901", p->GetPickedAvatarId());
}

// A download that times out is asked for again a bounded number of times,
// then shows the placeholder.
TEST_F(ProfileAvatar, TimedOutDownloadsAreRetriedABoundedNumberOfTimes) {
    for (int i = 0; i < 9; ++i)
        AddOwnAvatar("dan");
    const std::string id = AddOwnAvatar("ann");
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenAvatarPage();
    ASSERT_EQ(1, p->GetPictureCount());
    ASSERT_FALSE(p->GetPicture(0)->IsNull());
    // Downloaded once, then read from the local store.
    ASSERT_EQ(0, unlink((data.Path() + id + ".png").c_str()));
    p->LoadAvatarListFromLocal();
    service->Pause();
    EXPECT_FALSE(p->CheckAvatarList());
    for (int i = 1; i < VQLiveStateProfile::kDownloadTries; ++i) {
        p->OnRequestTimeout(vqlive::eDownloadAvatar);
        EXPECT_EQ(nullptr, p->GetPicture(0)) << i;
        EXPECT_TRUE(VQLiveState::m_vq_user->IsBusy()) << i;
    }
    p->OnRequestTimeout(vqlive::eDownloadAvatar);
    ASSERT_NE(nullptr, p->GetPicture(0));
    EXPECT_TRUE(p->GetPicture(0)->IsNull());
    EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
}

TEST_F(ProfileAvatar, DeleteModeDeletesOnlyOwnAvatarsOtherThanTheCurrent) {
    for (int i = 0; i < 9; ++i)
        AddOwnAvatar("dan");
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(AddOwnAvatar("ann"));
    ASSERT_TRUE(LogIn("ann"));
    VQLiveState::m_vq_user->sendUploadUserPhoto(ids[0].c_str());  // the current avatar
    ASSERT_TRUE(Settle());
    VQLiveState::m_vq_user->sendGetUserInfo(nullptr);
    ASSERT_TRUE(Settle());
    VQLiveStateProfile* p = OpenAvatarPage();
    ASSERT_EQ(3, p->GetPictureCount());
    EXPECT_EQ(1, p->GetSelItem());
    EXPECT_FALSE(p->CanDeleteAvatar(0));
    EXPECT_TRUE(p->CanDeleteAvatar(1));

    // A finger held still on a cell for more than 20 frames.
    for (int i = 0; i < 23; ++i)
        Frame(AvatarX(2), AvatarY(2), true);
    EXPECT_TRUE(p->IsDeleteMode());
    Frame(AvatarX(2), AvatarY(2), false);
    Frames(8);
    EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
    Tap(AvatarX(1), AvatarY(1));  // the current avatar: nothing
    Frames(8);
    EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
    // A finger that slides into the grid area before lifting keeps the mode
    // (a held touch reports the previous frame's point).
    Frame(200, 60, true);
    Frame(200, 150, true);
    Frame(200, 150, true);
    Frame(200, 150, false);
    EXPECT_TRUE(p->IsDeleteMode());

    Tap(AvatarX(2), AvatarY(2));
    ASSERT_EQ(Sub::PROFILE_DEL_CONFIRM, p->GetSubState());
    EXPECT_STREQ(vqlive::GetString(214, -1), p->GetMessageBox()->GetText());
    Confirm(p, CVQLiveMessageBox::kConfirmNo);
    EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
    EXPECT_EQ(3u, OwnAvatars("ann").size());

    Tap(AvatarX(2), AvatarY(2));
    ASSERT_EQ(Sub::PROFILE_DEL_CONFIRM, p->GetSubState());
    const size_t mark = Functions().size();
    Confirm(p, CVQLiveMessageBox::kConfirmYes);
    ASSERT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_SEL_AVATAR && p->GetPictureCount() == 2; }));
    EXPECT_EQ((std::vector<int>{102, 103}), FunctionsAfter(mark, 2));
    EXPECT_FALSE(p->IsDeleteMode());
    EXPECT_EQ(1, p->GetSelItem());
    EXPECT_EQ((std::vector<std::string>{ids[0], ids[2]}), OwnAvatars("ann"));

    // A tap outside the grid area ends delete mode.
    for (int i = 0; i < 23; ++i)
        Frame(AvatarX(2), AvatarY(2), true);
    Frame(AvatarX(2), AvatarY(2), false);
    ASSERT_TRUE(p->IsDeleteMode());
    Tap(200, 60);
    EXPECT_FALSE(p->IsDeleteMode());
}

// A first tap highlights a folder line, a second opens it; a folder without
// sub-folders shows its photos and leaves the list where it was.
TEST_F(ProfileAvatar, FolderListOpensOnTheSecondTap) {
    WritePhotos();
    media.Write("DCIM/100DOZA/trip/cliff.png", MakePng(80, 80, false, Gradient));
    const std::string root = media.Path().substr(0, media.Path().size() - 1);
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenAvatarPage();
    Tap(AvatarX(0), AvatarY(0));
    ASSERT_TRUE(Pump([&] { return !p->IsLoading(); }, 100));
    EXPECT_EQ(root + "/DCIM/100DOZA", p->Folder());
    ASSERT_EQ(2u, p->Folders().size());  // the way up, then "trip"
    EXPECT_EQ(2, p->GetPictureCount());

    Tap(40, 90 + 22 + 11);
    EXPECT_EQ(1, p->GetFolderSel());
    EXPECT_EQ(root + "/DCIM/100DOZA", p->ShownFolder());
    Tap(40, 90 + 22 + 11);
    EXPECT_EQ(root + "/DCIM/100DOZA/trip", p->ShownFolder());
    EXPECT_EQ(root + "/DCIM/100DOZA", p->Folder());
    EXPECT_EQ(1, p->GetFolderSel());
    ASSERT_TRUE(Pump([&] { return !p->IsLoading(); }, 100));
    EXPECT_EQ(1, p->GetPictureCount());

    // Up to a folder with sub-folders: its listing, nothing highlighted.
    Tap(40, 90 + 11);
    Tap(40, 90 + 11);
    EXPECT_EQ(root + "/DCIM", p->Folder());
    EXPECT_EQ(-1, p->GetFolderSel());
    ASSERT_TRUE(Pump([&] { return !p->IsLoading(); }, 100));
    EXPECT_EQ(0, p->GetPictureCount());
    Press(40, 265);  // Back: the avatars again
    EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
}

// The picked photo reaches the service as a 64 x 64 RGBA PNG, and the
// avatar page then lists it as the chosen avatar, which the service made it:
// the page's header, the user record and the shared picture all follow.
TEST_F(ProfileAvatar, APhotoIsUploadedAsA64PxRgbaPng) {
    WritePhotos();
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenAvatarPage();
    ASSERT_EQ(0, p->GetPictureCount());
    PickSecondPhoto(p);
    const std::string path = p->LoadedFiles()[1];
    std::string payload;
    ASSERT_TRUE(VQLiveStateProfile::MakeUploadPayload(path, payload));
    Press(360, 265);  // Go: back to the avatar page, then the notice
    Frames(1);
    ASSERT_EQ(Sub::PROFILE_ERROR, p->GetSubState());
    EXPECT_EQ(std::string("\n") + vqlive::GetString(211, -1), p->GetMessageBox()->GetText());
    const size_t mark = Functions().size();
    Tap(200, 160);
    ASSERT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_SEL_AVATAR && p->GetPictureCount() == 1 &&
                                  AllPictures(p) && !VQLiveState::m_vq_user->IsBusy(); }));
    EXPECT_EQ((std::vector<int>{71, 103, 101}), FunctionsAfter(mark, 3));

    const std::vector<std::string> own = OwnAvatars("ann");
    ASSERT_EQ(1u, own.size());
    const std::string stored = AvatarPicture(own[0]);
    EXPECT_EQ(payload.substr(1), stored);
    int w = 0, h = 0, type = -1;
    ASSERT_TRUE(PngHeader(FromBase64(stored), w, h, type));
    EXPECT_EQ(64, w);
    EXPECT_EQ(64, h);
    EXPECT_EQ(6, type);  // RGBA
    EXPECT_FALSE(p->GetPicture(0)->IsNull());
    EXPECT_EQ(1, p->GetSelItem());
    EXPECT_EQ(own[0], p->GetPickedAvatarId());
    EXPECT_EQ(own[0], VQLiveState::m_vq_user->getAvatarId());
    ASSERT_NE(nullptr, g_pAvatarImage);
    EXPECT_FALSE(g_pAvatarImage->IsNull());
}

// With ten own avatars the user first picks one to delete. A photo that
// can no longer be read sends nothing and loses no avatar; a readable one
// deletes the candidate, then uploads.
TEST_F(ProfileAvatar, ReplacePageDeletesOnlyWhenThePhotoIsReady) {
    WritePhotos();
    for (int i = 0; i < 10; ++i)
        AddOwnAvatar("ann");
    const std::vector<std::string> before = OwnAvatars("ann");
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenAvatarPage();
    ASSERT_EQ(10, p->GetPictureCount());

    for (bool readable : {false, true}) {
        SCOPED_TRACE(readable);
        WritePhotos();
        PickSecondPhoto(p);
        const std::string path = p->LoadedFiles()[1];
        Press(360, 265);
        Frames(1);
        ASSERT_EQ(Sub::PROFILE_DEL_CONFIRM, p->GetSubState());
        EXPECT_STREQ(vqlive::GetString(215, -1), p->GetMessageBox()->GetText());
        Confirm(p, CVQLiveMessageBox::kConfirmYes);
        ASSERT_EQ(Sub::PROFILE_REPLACE, p->GetSubState());
        EXPECT_EQ(10u, p->ReplaceCandidates().size());
        Tap(120, 100);  // between the first two columns
        EXPECT_EQ(Sub::PROFILE_REPLACE, p->GetSubState());
        if (!readable) {
            ASSERT_EQ(0, unlink(path.c_str()));
        }
        const size_t mark = Functions().size();
        Tap(138, 166);  // candidate 3
        if (!readable) {
            ASSERT_EQ(Sub::PROFILE_ERROR, p->GetSubState());
            Frames(20);
            EXPECT_EQ(mark, Functions().size());
            EXPECT_EQ(before, OwnAvatars("ann"));
            Tap(200, 160);
            EXPECT_EQ(Sub::PROFILE_SEL_AVATAR, p->GetSubState());
            continue;
        }
        ASSERT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_SEL_AVATAR && AllPictures(p) &&
                                      !VQLiveState::m_vq_user->IsBusy(); }));
        EXPECT_EQ((std::vector<int>{102, 71, 103, 101}), FunctionsAfter(mark, 4));
        const std::vector<std::string> after = OwnAvatars("ann");
        ASSERT_EQ(10u, after.size());
        EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), before[3]));
        EXPECT_EQ(before.end(), std::find(before.begin(), before.end(), after.back()));
        EXPECT_EQ(after.back(), p->GetPickedAvatarId());
        EXPECT_EQ(after.back(), VQLiveState::m_vq_user->getAvatarId());
    }
}
