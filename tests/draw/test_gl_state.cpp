// GL state vectors, the GL state shadow's size helpers, the texture state
// choice and the free-list allocator.
#include "GLState.h"
#include "Graphics.h"
#include "MemoryMgr.h"
#include "TextureManager.h"
#include "support/EglTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins down fixed answers of the GL state layer: what the builtin vectors hold, how many bytes
// textures and arrays take, and which vector a texture row selects under a given transform.
// setStateVector reads the globals g2DCommRI.transform and g2DCustomShaderVector and leaves its
// choice in gGLState.currentVector, so the tests write those inputs first and read the result
// there. The last test builds a MemoryBank by hand to watch blocks being released and merged.
TEST(StateVectors, BuiltinListsSayWhatTheirNamesSay) {
    const struct { int vector, attrib, value; } cases[] = {
        {KSL_BSV_UNIFORMBLENDING, KSL_SA_BLENDING, 1},
        {KSL_BSV_UNIFORMBLENDING, KSL_SA_UNIFORM_COLOR, 1},
        {KSL_BSV_UNIFORMBLENDING, KSL_SA_ATTRIB_TCOORD0, 0},
        {KSL_BSV_COLORDEPTH, KSL_SA_DEPTH_TEST, 1},
        {KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING, KSL_SA_ADDITIVE_BLENDING, 1},
        {KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING, KSL_SA_TEXTURE0_TYPE, GL_UNSIGNED_SHORT_4_4_4_4},
        {KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING, KSL_SA_TEXTURE0_MIN_FILTER, GL_LINEAR},
        {KSL_BSV_565NEARESTMASKWITHA8NEARESTBLENDING, KSL_SA_TEXTURE1_FORMAT, GL_ALPHA},
        {KSL_BSV_565NEARESTMASKWITHA8NEARESTBLENDING, KSL_SA_TEXTURE0_MAG_FILTER, GL_NEAREST},
        {KSL_BSV_P8_565NEAREST, KSL_SA_TEXTURE0_COMPRESSED, 1},
        {KSL_BSV_P8_565NEAREST, KSL_SA_TEXTURE0_FORMAT, GL_PALETTE8_R5_G6_B5_OES},
        {KSL_BSV_EXPERIMENTAL, KSL_SA_BLENDING, 0},
    };
    for (const auto& c : cases) {
        tKSLStateVector v = KSLGLStateVector_GetVectorFromBuiltin(c.vector);
        ASSERT_NE(v, nullptr);
        // Element 0 of a vector is its own builtin id, which is how later tests recognise the
        // current vector.
        EXPECT_EQ(v[0], c.vector);
        EXPECT_EQ(KSLGLStateVector_GetAttribValueFromList(KSLGLStateVector_GetAttribList(v), c.attrib), c.value)
            << "vector " << c.vector << " attribute " << c.attrib;
    }
    EXPECT_EQ(KSLGLStateVector_GetVectorFromBuiltin(KSL_BSV_CUSTOM_1), nullptr);  // never loaded
    EXPECT_EQ(KSLGLStateVector_GetVectorFromBuiltin(-1), nullptr);
    EXPECT_EQ(KSLGLStateVector_GetAttribList(nullptr), nullptr);
    // A lookup without a list gives -1, distinct from the 0 the table expects for an attribute
    // that is switched off.
    EXPECT_EQ(KSLGLStateVector_GetAttribValueFromList(nullptr, KSL_SA_BLENDING), -1);
}

TEST(GLStateShadow, SizeHelpers) {
    EXPECT_EQ(_GLState::NextPowerOfTwo(0), 0u);
    EXPECT_EQ(_GLState::NextPowerOfTwo(1), 1u);
    EXPECT_EQ(_GLState::NextPowerOfTwo(65), 128u);
    EXPECT_EQ(_GLState::NextPowerOfTwo(128), 128u);
    // Eight texels at 3, 4, 2 and 1 bytes give 24, 32, 16 and 8; the packed 4444 type counts 2
    // bytes for the whole texel, not per channel.
    EXPECT_EQ(_GLState::GetTextureSize(GL_RGB, GL_UNSIGNED_BYTE, 4, 2), 24);
    EXPECT_EQ(_GLState::GetTextureSize(GL_RGBA, GL_UNSIGNED_BYTE, 4, 2), 32);
    EXPECT_EQ(_GLState::GetTextureSize(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 4, 2), 16);
    EXPECT_EQ(_GLState::GetTextureSize(GL_ALPHA, GL_UNSIGNED_BYTE, 4, 2), 8);
    // The size is palette plus indices: 16 entries of 3 bytes with 64 half-byte indices here, then
    // 256 entries of 4 or 2 bytes with 64 one-byte indices.
    EXPECT_EQ(_GLState::GetCompressedTextureSize(GL_PALETTE4_RGB8_OES, 8, 8), 48 + 32);
    EXPECT_EQ(_GLState::GetCompressedTextureSize(GL_PALETTE8_RGBA8_OES, 8, 8), 1024 + 64);
    EXPECT_EQ(_GLState::GetCompressedTextureSize(GL_PALETTE8_R5_G6_B5_OES, 8, 8), 512 + 64);
    EXPECT_EQ(_GLState::GetPaletteNumEntries(GL_PALETTE4_RGBA4_OES), 16);
    // A stride of 0 means tightly packed, so 10 x 3 x 4 bytes make 120; the stride of 16 below
    // replaces the packed 12 bytes and gives 160.
    EXPECT_EQ(_GLState::GetArraySize(10, 3, GL_FIXED, 0), 120);
    EXPECT_EQ(_GLState::GetArraySize(10, 3, GL_SHORT, 0), 60);
    EXPECT_EQ(_GLState::GetArraySize(10, 3, GL_FLOAT, 16), 160);

    const GLfixed quad[8] = {0, 0, 0, 1, 1, 1, 1, 0};  // a b c d, two values each
    GLfixed tris[12];
    EXPECT_EQ(_GLState::ConvertQuadsToTris(quad, 1, 2, tris), 6);
    const GLfixed want[12] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};  // a b c, c d a
    EXPECT_EQ(std::vector<GLfixed>(tris, tris + 12), std::vector<GLfixed>(want, want + 12));

    const GLfixed src[4] = {1, 2, 3, 4}, def[4] = {0, 0, 0, 65536};
    GLfixed dst[8];
    // Widens two-value elements to four, filling the missing places from the same positions of
    // def; 65536 is 1.0 in GL_FIXED.
    _GLState::RebuildArray(src, 2, dst, 4, 2, def);
    const GLfixed rebuilt[8] = {1, 2, 0, 65536, 3, 4, 0, 65536};
    EXPECT_EQ(std::vector<GLfixed>(dst, dst + 8), std::vector<GLfixed>(rebuilt, rebuilt + 8));
}

class TextureStateTest : public EglTest {};

TEST_F(TextureStateTest, TransformAndTintPickTheRowOfTheSameFormat) {
    // The transform moves the choice within a texture format: id 5 stays with a 4444 vector, but a
    // tint swaps the nearest one for a linear one that modulates with the uniform colour.
    const struct { int id, transform, vector; } cases[] = {
        {5, IS_UNIFORMCOLOR, KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING},  // row 7
        {11, IS_ROT, KSL_BSV_5551LINEARBLENDING},                       // row 12
        {11, IS_UNIFORMCOLOR, KSL_BSV_5551NEARESTBLENDING},              // row 11 has no tint
        {5, 0, KSL_BSV_4444NEARESTBLENDING},
        {8, IS_SCALE | IS_UNIFORMCOLOR, KSL_BSV_565LINEARMODWITHUNIFORM},
    };
    for (const auto& c : cases) {
        g2DCommRI.transform = c.transform;
        setStateVector(c.id);
        ASSERT_NE(gGLState.currentVector, nullptr);
        EXPECT_EQ(gGLState.currentVector[0], c.vector) << "row " << c.id << " transform " << c.transform;
    }
    // A custom vector takes precedence over the row: id 5 would otherwise select a 4444 vector.
    g2DCustomShaderVector = KSL_BSV_COLOR;
    setStateVector(5);
    EXPECT_EQ(gGLState.currentVector[0], KSL_BSV_COLOR);
    // Both are globals that outlive the test body, so they go back to their neutral values.
    g2DCustomShaderVector = KSL_BSV_INVALID;
    g2DCommRI.transform = 0;
}

TEST_F(TextureStateTest, SwapsAreCountedOnlyOnChange) {
    KSLGLStateVector_SetCurrentToBuiltin(KSL_BSV_COLOR);
    const int before = sPerformanceStats.frame[1].shaderSwaps;
    KSLGLStateVector_SetCurrentToBuiltin(KSL_BSV_COLOR);
    EXPECT_EQ(sPerformanceStats.frame[1].shaderSwaps, before);
    tKSLStateVector previous = KSLGLStateVector_SetCurrentToBuiltin(KSL_BSV_UNIFORMBLENDING);
    EXPECT_EQ(sPerformanceStats.frame[1].shaderSwaps, before + 1);
    EXPECT_EQ(previous[0], KSL_BSV_COLOR);
    EXPECT_TRUE(gGLState.mbBlending);
    EXPECT_TRUE(gGLState.mbModWithUniform);
    EXPECT_FALSE(gGLState.mbModWithColor);
}

TEST_F(TextureStateTest, EntriesComeFromFreeLists) {
    gGLState.Init();
    _TextureEntry* a = gGLState.AllocateTextureEntry();
    _TextureEntry* b = gGLState.AllocateTextureEntry();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->internalName, 0u);
    gGLState.FreeTextureEntry(a);
    // A freed entry is the next one handed out, ahead of entries not yet used.
    EXPECT_EQ(gGLState.AllocateTextureEntry(), a);
    int n = 0;
    // Null marks an exhausted list. Init has run and the texture entries taken above do not count
    // against buffers, so the full capacity must come out.
    while (gGLState.AllocateBufferEntry())
        ++n;
    EXPECT_EQ(n, _GLState::kBufferEntries);
    gGLState.Shutdown();
}

TEST(FreeListAllocator, IgnoresForeignPointersAndMergesFreedBlocks) {
    KSLMemoryMgr_Init();
    EXPECT_EQ(KSLMemoryMgr_MaxMallocSize(), 524152u);
    int local = 0;
    KSLMemoryMgr_Free(&local);  // no bank owns it
    KSLMemoryMgr_Free(nullptr);
    KSLMemoryMgr_Cleanup();

    // A bank of our own: two allocated blocks freed and merged back into one.
    alignas(8) static uint8_t storage[256];
    MemoryBank bank;
    bank.mBank = storage;
    bank.mSz = sizeof(storage);
    bank.mIsStatic = true;
    auto* first = reinterpret_cast<alloc_hdr*>(storage);
    auto* second = reinterpret_cast<alloc_hdr*>(storage + 64);
    first->tag = second->tag = ALLOC_TAG;
    // Block sizes include the header, so 64 and 192 fill the 256 bytes without a gap and can merge
    // into one.
    first->sz = 64;
    second->sz = 192;
    bank.release(second);
    bank.release(first);
    EXPECT_TRUE(bank.mNeedsDefrag);
    bank.defrag();
    EXPECT_EQ(bank.mFreeBlk, reinterpret_cast<free_hdr*>(storage));
    EXPECT_EQ(bank.mFreeBlk->sz, 256u);
    EXPECT_EQ(bank.mFreeBlk->next, nullptr);
    // A block whose tag is not the allocation tag is left alone.
    auto* stray = reinterpret_cast<alloc_hdr*>(storage + 64);
    stray->tag = 0x12345678;
    // stray points inside the free block, so accepting it would put the same bytes on the list
    // twice.
    bank.release(stray);
    EXPECT_EQ(bank.mFreeBlk, reinterpret_cast<free_hdr*>(storage));
}

}  // namespace
