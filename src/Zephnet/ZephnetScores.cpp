// The leaderboard and the online score: the ranking request and its reply
// (with the avatar and country requests the reply sets off), the score
// posted after an online match, and the points kept until the service
// confirms them (see KeptPoints).
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "API/DataPacket.h"
#include "ZephnetAvatars.h"
#include "ZephnetData.h"

namespace {

// A country batch is sent at every tenth row, so one holds at most the own
// nickname and ten row names.
const int COUNTRY_BATCH_ROWS = 10;

// One row or the own entry: rank, nickname and score; false when a field
// is missing.
bool ReadRankingEntry(DataPacket* packet, SLeaderBoardEntry& entry) {
    int rank = 0, score = 0;
    char name[LEADERBOARD_NAME_MAX + 1];
    if (!packet->getIntFromString(rank) || !packet->getString(name, sizeof name) || !packet->getIntFromString(score))
        return false;
    entry.iRank = rank;
    entry.SetNickName(name);
    entry.iScore = score;
    return true;
}

} // namespace

void TZephnetData::RequestRank() {
    m_httpResult = ZN_RESULT_DOING;
    m_hasRanking = false;
    SetPendingRequest(ZN_REQ_RANKING);
    m_connection.sendRequestScore(msUid);
}

void TZephnetData::PostScore(int score) {
    mLocalPlayer.iScore = std::max(score, 0);
    if (mHooks.setOnlineScore)
        mHooks.setOnlineScore(mLocalPlayer.iScore);
    mKeptPoints.Posting(mLocalPlayer.iScore, mHooks.keptPoints);
    m_connection.sendPostScore(mLocalPlayer.iScore, msUid);
}

void TZephnetData::BeginAddScore() { m_tempScore = mLocalPlayer.iScore; }

// At most one post a match: the start push arms it, this disarms it.
void TZephnetData::EndAddScore(int addScore) {
    if (m_tempScore < 0)
        return;
    long long total = (long long)m_tempScore + addScore;
    m_tempScore = -1;
    mKeptPoints.Add(addScore);
    PostScore(int(std::clamp<long long>(total, INT_MIN, INT_MAX)));
}

// Any answer but a success leaves the points kept.
void TZephnetData::ProcessPostScorePacket(DataPacket* packet) {
    uint8_t status = 0;
    bool confirmed = ReadWebStatus(packet, status) && status == 's';
    mKeptPoints.Answered(confirmed, mLocalPlayer.iScore, mHooks.keptPoints);
}

const SLeaderBoardEntry& TZephnetData::GetLeaderBoardEntry(int index) const {
    static const SLeaderBoardEntry none;
    return index >= 0 && index < LEADERBOARD_ROWS ? mLeaderBoard[index] : none;
}

void TZephnetData::PorcessRequestScore(DataPacket* packet) {
    SetPendingRequest(0);
    uint8_t status = 0;
    if (!ReadWebStatus(packet, status))
        return;
    if (status != 's') {
        m_httpResult = ZN_RESULT_ERROR;
        return;
    }
    bool login = mbLoginRequestScore;
    if (!login) {
        m_httpResult = ZN_RESULT_OK;
        if (mpNeighbours)
            mpNeighbours->clearAvatarData(true);
        else
            clearAvatarData(true);
    }
    m_hasRanking = true;
    uint8_t own = 0;
    if (!packet->getByte(own)) {
        m_httpResult = ZN_RESULT_ERROR;
        return;
    }
    const int ownScore = mLocalPlayer.iScore;
    if (own == 'y')
        ReadRankingEntry(packet, mLocalPlayer);
    else
        mLocalPlayer.iScore = 0;
    // While points are kept, the own score holds them and the service's
    // does not: the next post must still carry them.
    if (!login && mKeptPoints.Points() > 0)
        mLocalPlayer.iScore = ownScore;
    ReadRankingRows(packet, login);
    if (login) {
        int total = 0;
        if (mKeptPoints.AtLogin(mLocalPlayer.iScore, mHooks.keptPoints, total))
            PostScore(total);
        FinishLoginRanking();
    }
}

// The rows, each queued for its avatar and, without a known country, put in
// the country batch (outside the login, which asks for neither).
void TZephnetData::ReadRankingRows(DataPacket* packet, bool login) {
    std::vector<std::string> batch;
    if (msLocalNickName[0])
        batch.push_back(msLocalNickName);
    miTotalLeaderBoardCount = 0;
    for (int row = 0; row < LEADERBOARD_ROWS; row++) {
        SLeaderBoardEntry& entry = mLeaderBoard[row];
        if (!ReadRankingEntry(packet, entry)) {
            entry.iRank = -1;
            break;
        }
        miTotalLeaderBoardCount = row + 1;
        if (login)
            continue;
        if (mpNeighbours)
            mpNeighbours->addAvatarRequest(entry.sNickName, false);
        else
            addAvatarRequest(entry.sNickName, false);
        const int country = mpNeighbours ? mpNeighbours->GetCountry(entry.sNickName) : GetCountry(entry.sNickName);
        if (country == -1)
            batch.push_back(entry.sNickName);
        if (row % COUNTRY_BATCH_ROWS == 0)
            SendCountryBatch(batch);
    }
    if (login)
        return;
    if (mpNeighbours) {
        mpNeighbours->EnableAvatar();
        mpNeighbours->applyAvatarRequest();
    } else {
        EnableAvatar();
        applyAvatarRequest();
    }
    SendCountryBatch(batch);
}

// Sends the names, if any, and empties the batch.
void TZephnetData::SendCountryBatch(std::vector<std::string>& batch) {
    if (batch.empty())
        return;
    std::vector<const char*> names;
    std::string list;
    for (const std::string& name : batch) {
        names.push_back(name.c_str());
        list += name;
        list += '\0';
    }
    if (mpNeighbours)
        mpNeighbours->sendGetPlayersCountry(names.data(), int(names.size()));
    else
        m_connection.sendGetPlayersCountry(msUid, list.data(), int(names.size()));
    batch.clear();
}

// The login's ranking ends with the own avatar; its reply ends the login.
void TZephnetData::FinishLoginRanking() {
    mbLoginRequestScore = false;
    if (mpNeighbours) {
        mpNeighbours->clearAvatarRequest();
        mpNeighbours->EnableAvatar();
        mpNeighbours->addAvatarRequest(msLocalNickName, false);
        mpNeighbours->applyAvatarRequest();
        return;
    }
    clearAvatarRequest();
    EnableAvatar();
    addAvatarRequest(msLocalNickName, false);
    // An own avatar cached by an earlier login is not asked for again, so
    // its reply cannot end this login.
    int id = 0;
    vqlive::CGLImage* image = nullptr;
    if (getAvatarData(msLocalNickName, id, &image))
        m_httpResult = ZN_RESULT_OK;
    applyAvatarRequest();
}
