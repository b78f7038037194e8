/*
 * Checks recorded plays against its own idea of the top card and any pending draw, adding a test
 * failure for each play that Legal rejects. Read may be called repeatedly as the record grows,
 * since mRead keeps the position reached.
 */
#include "support/PlayOracle.h"

#include "CCard.h"

PlayOracle::PlayOracle(bool stacking, const CCard* first, size_t from)
    : mStacking(stacking), mType(first->miType), mColor(first->miColor), mRead(from) {}

void PlayOracle::Read(const RecordingServer& server) {
    for (; mRead < server.sent.size(); mRead++) {
        const RecordingServer::Sent& s = server.sent[mRead];
        if (s.receiver != -1 && s.receiver != 0)
            continue;
        if (s.code() == eSMsgDrawCard)
            mDrawTwo = mDrawFour = false;
        if (s.code() != eSMsgPlayCard)
            continue;
        Message in = ReadBack(s.bytes);
        tPlayResultMsg v = {};
        if (!MSG_ReadPlayResult(in, v)) {
            ADD_FAILURE() << "an unreadable play result";
            continue;
        }
        EXPECT_TRUE(Legal(v)) << "seat " << v.seat << " played " << v.type << "/" << v.color << " on " << mType
                              << "/" << mColor << (mDrawTwo ? " +2" : "") << (mDrawFour ? " +4" : "")
                              << (v.jump ? " as a jump-in" : "");
        // Taken over even from an illegal play, so one bad play does not make the following ones
        // fail too.
        mType = v.type, mColor = v.color;
        mDrawTwo = v.drawTwo, mDrawFour = v.drawFour;
        mPlays++;
    }
}

bool PlayOracle::Legal(const tPlayResultMsg& v) const {
    bool wild = v.type == CCard::eTypeWild || v.type == CCard::eTypeWildDrawFour;
    // Tested before pending draws, so a jump-in needs just the same card: a red 5 on a red 5, or
    // the same wild type whatever its colour.
    if (v.jump)
        return v.type == mType && (wild || v.color == mColor);
    if (mDrawTwo)
        return mStacking && v.type == CCard::eTypeDrawTwo;
    if (mDrawFour)
        return mStacking && v.type == CCard::eTypeWildDrawFour;
    return wild || v.type == mType || v.color == mColor;
}
