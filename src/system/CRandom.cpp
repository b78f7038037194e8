/*
 * Keeps an independent PCG32 generator for each stream and routes Rand through a replaceable
 * source. Until a caller seeds it, the built-in source runs from seed 1, so its sequences repeat
 * on each start.
 */
#include "CRandom.h"

#include <cassert>

namespace {

// Spreads one seed over the streams (splitmix64 step).
unsigned long long SplitMix(unsigned long long& x) {
    unsigned long long z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

CRandom gBuiltIn;
CRandom* gpSource = nullptr;

}  // namespace

CRandom::CRandom() { Seed(1); }

CRandom::~CRandom() {}

void CRandom::Seed(unsigned int seed) {
    unsigned long long x = seed;
    for (int s = 0; s < eStreamCount; ++s)
        SeedStream(static_cast<EStream>(s), SplitMix(x));
}

void CRandom::SeedStream(EStream stream, unsigned long long seed) {
    assert(stream >= 0 && stream < eStreamCount);
    // PCG32: the increment must be odd; deriving it from the stream number keeps
    // two streams apart even when given the same seed.
    mInc[stream] = (static_cast<unsigned long long>(stream) << 1) | 1u;
    mState[stream] = 0;
    // The discarded steps mix increment and seed into the state, so the first value handed out
    // already depends on both.
    Next(stream);
    mState[stream] += seed;
    Next(stream);
}

int CRandom::Next(EStream stream) {
    assert(stream >= 0 && stream < eStreamCount);
    unsigned long long old = mState[stream];
    mState[stream] = old * 6364136223846793005ULL + mInc[stream];
    unsigned int xorshifted = static_cast<unsigned int>(((old >> 18u) ^ old) >> 27u);
    unsigned int rot = static_cast<unsigned int>(old >> 59u);
    // Masking with 31 keeps the left shift defined when rot is 0, where 32 - 0 would be the full
    // width.
    unsigned int out = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    // Dropping the lowest bit keeps the result non-negative as an int.
    return static_cast<int>(out >> 1);
}

CRandom* CRandom::GetInstance() { return gpSource ? gpSource : &gBuiltIn; }

void CRandom::SetInstance(CRandom* source) { gpSource = source; }

int CRandom::Rand(EStream stream) {
    int r = GetInstance()->Next(stream);
    assert(r >= 0);
    return r;
}
