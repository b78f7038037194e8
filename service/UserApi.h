// The web API's answers for the social layer's user service: registration,
// names and passwords, profiles, ratings, games, trophies and pictures. Every
// request but registration, password retrieval and the terms needs the
// asker's live session (or, to change a name, password, e-mail address or
// country, the password).
#pragma once

#include <string>
#include <vector>

#include "MailSender.h"
#include "PasswordGate.h"
#include "PresenceBoard.h"
#include "ServiceStore.h"
#include "WebRequest.h"

class UserApi {
public:
    // Passwords are checked and hashed through gate.
    // Others are on line while presence says so; mail goes through mail.
    UserApi(ServiceStore& store, const std::string& productId, PasswordGate& gate, const PresenceBoard& presence,
            MailSender& mail)
        : mStore(store), mProductId(productId), mGate(gate), mPresence(presence), mMail(mail) {}

    // True for the function numbers this answers.
    static bool Handles(int function);
    // The reply line to one request text of a function it handles, from
    // address; one that checks or sets a password waits on its hash work.
    PendingAnswer Begin(const RequestText& request, const PeerAddress& address);
    // Makes the tables when the database has none; false on failure.
    bool Prepare() { return mStore.PrepareTables(); }

private:
    std::string Answer(const RequestText& request);
    PendingAnswer Register(const RequestText& request);
    std::string NameTaken(const std::string& name);
    std::string ChangeName(const RequestText& request, const std::string& uid);
    PendingAnswer ChangePassword(const RequestText& request, const PeerAddress& address);
    std::string ChangeEmail(const RequestText& request, const std::string& uid);
    PendingAnswer RetrievePassword(const RequestText& request);
    std::string Terms(const RequestText& request);
    std::string WithSession(const RequestText& request, const std::string& uid);
    std::string GameList(const RequestText& request, const std::string& uid);
    std::string UsedApps(const std::string& uid);
    bool GameRecords(const std::string& uid, size_t start, size_t count, std::vector<std::string>& records);
    std::string Country(const RequestText& request, const std::string& uid);
    std::string ChangeCountry(const RequestText& request, const std::string& uid);
    std::string UserNumber(const RequestText& request, const std::string& uid);
    std::string StoreData(const RequestText& request, const std::string& uid);
    std::string SetStoreData(const RequestText& request, const std::string& uid);
    std::string DeleteStoreData(const RequestText& request, const std::string& uid);
    std::string SetTrophyNumber(const RequestText& request, const std::string& uid);
    std::string AdvertPicture(const RequestText& request);
    std::string State(const RequestText& request, const std::string& uid);
    std::string Reputation(const RequestText& request, const std::string& uid);
    std::string Rate(const RequestText& request, const std::string& uid);
    std::string Photo(const RequestText& request, const std::string& uid);
    std::string UploadPhoto(const RequestText& request, const std::string& uid);
    bool OwnAvatar(const std::string& uid, const std::string& id, ServiceStore::CustomAvatar& found);
    std::string Info(const RequestText& request, const std::string& uid);
    std::string UpdateInfo(const RequestText& request, const std::string& uid);
    std::string TrophyIcon(const RequestText& request);
    std::string Award(const RequestText& request, const std::string& uid);
    std::string TrophyList(const RequestText& request, const std::string& uid);
    std::string GameIcon(const RequestText& request);
    std::string DownloadAvatar(const RequestText& request);
    std::string DeleteAvatar(const RequestText& request, const std::string& uid);
    std::string AvatarList(const std::string& uid);
    std::string ScoreOrTrophy(const RequestText& request, const std::string& uid);
    // The account a request names ("n"), or the asker's own; with the prefix
    // "n|<name>|" that a reply about someone else begins with.
    bool Target(const RequestText& request, const std::string& uid, std::string& target, std::string& prefix);
    std::string Product(const RequestText& request) const;

    ServiceStore& mStore;
    std::string mProductId;
    PasswordGate& mGate;
    const PresenceBoard& mPresence;
    MailSender& mMail;
};

// The service-text key of an advert's picture (request 89).
std::string AdvertPictureKey(int id);
