// Random numbers of the match. Each use has its own stream, so the rules
// server's deals and its computer seats' choices repeat exactly for a seed
// whatever the painting draws for cosmetic offsets. Tests and tools can put
// their own source in place of the built-in generator.
#pragma once

class CRandom {
public:
    enum EStream {
        eStreamDeal = 0,      // deal positions of the rules server
        eStreamStrategy = 1,  // percentages and choices of computer seats
        eStreamCosmetic = 2,  // offsets that only change how the table looks
        eStreamCount = 3
    };
    // Every value lies in 0 .. RAND_LIMIT, the range of the C library's rand().
    static const int RAND_LIMIT = 0x7FFFFFFF;

    CRandom();
    virtual ~CRandom();

    // Next value of a stream, 0 .. RAND_LIMIT.
    virtual int Next(EStream stream);
    // Seeds every stream from one number; each stream gets its own sequence.
    void Seed(unsigned int seed);
    void SeedStream(EStream stream, unsigned long long seed);

    // The source in use: the built-in one unless another was injected.
    static CRandom* GetInstance();
    // Injects a source (not owned); null puts the built-in one back.
    static void SetInstance(CRandom* source);
    // Shorthand for GetInstance()->Next(stream).
    static int Rand(EStream stream);

private:
    unsigned long long mState[eStreamCount];
    unsigned long long mInc[eStreamCount];
};
