/*
 * Turns a table of drawing states into lists of attribute and value pairs and applies a chosen
 * list to fixed-function GL. A number is looked up as a pointer to a static list; making that list
 * current records it, counts the change, copies its settings into the global shadow and then
 * issues the GL calls. The lists are built on the first lookup. The shadow object also hands out
 * texture and buffer entries from fixed arrays through free lists, which stay empty until Init has
 * run with a GL context. The size and vertex conversion helpers are plain arithmetic and touch
 * neither GL nor the shadow.
 */
#include "GLState.h"

#include "Graphics.h"
#include "MemoryMgr.h"

#include <GLES/glext.h>

_GLState gGLState;
_PerformanceStats sPerformanceStats;
bool sbCustomVectorLoaded[8] = {false, false, false, false, false, false, false, false};

namespace {

// What one texture unit of a built-in vector samples.
struct UnitDesc {
    GLenum format;  // 0: unit unused
    GLenum type;
    GLenum filter;
    bool compressed;
};

// What a built-in vector sets; its attribute list is made from this.
struct VectorDesc {
    bool blending, additive, depth, uniform, color;
    UnitDesc t0, t1;
};

// Format 0 makes AddUnit write nothing, so a lookup of any of that unit's attributes gives 0.
const UnitDesc kNone = {0, 0, 0, false};
constexpr UnitDesc Tex(GLenum format, GLenum type, GLenum filter) { return {format, type, filter, false}; }
constexpr UnitDesc Pal(GLenum format, GLenum filter) { return {format, GL_UNSIGNED_BYTE, filter, true}; }

const GLenum N = GL_NEAREST, L = GL_LINEAR;
const GLenum S4444 = GL_UNSIGNED_SHORT_4_4_4_4, S5551 = GL_UNSIGNED_SHORT_5_5_5_1, S565 = GL_UNSIGNED_SHORT_5_6_5;
const GLenum UB = GL_UNSIGNED_BYTE;

// Vectors 1 to 40, in the order of tKSLBuiltinStateVector (0 lists every
// attribute with value 0 and is made separately).
//                 blend  add    depth  unif   color
const VectorDesc kBuiltin[41] = {
    {false, false, false, false, false, kNone, kNone},                                // 0 EXPERIMENTAL
    {true, false, false, true, false, kNone, kNone},                                  // 1 UNIFORMBLENDING
    {false, false, false, false, true, kNone, kNone},                                 // 2 COLOR
    {true, false, false, false, true, kNone, kNone},                                  // 3 COLORBLENDING
    {false, false, true, false, true, kNone, kNone},                                  // 4 COLORDEPTH
    {false, false, false, true, false, Tex(GL_ALPHA, UB, N), kNone},                  // 5 A8NEARESTMODWITHUNIFORM
    {true, false, false, true, false, Tex(GL_ALPHA, UB, N), kNone},                   // 6 A8NEARESTMODWITHUNIFORMBLENDING
    {false, false, false, true, false, Tex(GL_ALPHA, UB, L), kNone},                  // 7 A8LINEARMODWITHUNIFORM
    {true, false, false, true, false, Tex(GL_ALPHA, UB, L), kNone},                   // 8 A8LINEARMODWITHUNIFORMBLENDING
    {true, false, false, false, true, Tex(GL_ALPHA, UB, N), kNone},                   // 9 A8NEARESTMODWITHCOLORBLENDING
    {true, false, false, false, true, Tex(GL_ALPHA, UB, L), kNone},                   // 10 A8LINEARMODWITHCOLORBLENDING
    {false, false, false, false, false, Tex(GL_RGBA, S4444, N), kNone},               // 11 4444NEAREST
    {false, false, false, false, false, Tex(GL_RGBA, S4444, L), kNone},               // 12 4444LINEAR
    {true, false, false, false, false, Tex(GL_RGBA, S4444, N), kNone},                // 13 4444NEARESTBLENDING
    {true, false, false, false, false, Tex(GL_RGBA, S4444, L), kNone},                // 14 4444LINEARBLENDING
    {true, false, false, true, false, Tex(GL_RGBA, S4444, N), kNone},                 // 15 4444NEARESTMODWITHUNIFORMBLENDING
    {true, false, false, true, false, Tex(GL_RGBA, S4444, L), kNone},                 // 16 4444LINEARMODWITHUNIFORMBLENDING
    {true, true, false, true, false, Tex(GL_RGBA, S4444, L), kNone},                  // 17 4444LINEARMODWITHUNIFORMADDITIVEBLENDING
    {false, false, false, false, false, Tex(GL_RGB, S565, N), kNone},                 // 18 565NEAREST
    {false, false, false, true, false, Tex(GL_RGB, S565, N), kNone},                  // 19 565NEARESTMODWITHUNIFORM
    {true, false, false, false, false, Tex(GL_RGB, S565, N), Tex(GL_ALPHA, UB, N)},   // 20 565NEARESTMASKWITHA8NEARESTBLENDING
    {false, false, false, false, false, Tex(GL_RGB, S565, L), kNone},                 // 21 565LINEAR
    {false, false, false, true, false, Tex(GL_RGB, S565, L), kNone},                  // 22 565LINEARMODWITHUNIFORM
    {false, false, false, false, true, Tex(GL_RGB, S565, L), kNone},                  // 23 565LINEARMODWITHCOLOR
    {false, false, false, false, false, Tex(GL_RGBA, S5551, N), kNone},               // 24 5551NEAREST
    {true, false, false, false, false, Tex(GL_RGBA, S5551, N), kNone},                // 25 5551NEARESTBLENDING
    {false, false, false, false, false, Tex(GL_RGBA, S5551, L), kNone},               // 26 5551LINEAR
    {true, false, false, false, false, Tex(GL_RGBA, S5551, L), kNone},                // 27 5551LINEARBLENDING
    {true, false, false, true, false, Tex(GL_RGBA, S5551, L), kNone},                 // 28 5551LINEARMODWITHUNIFORMBLENDING
    {false, false, false, false, false, Tex(GL_RGBA, UB, N), kNone},                  // 29 8888NEAREST
    {false, false, false, false, false, Tex(GL_RGBA, UB, L), kNone},                  // 30 8888LINEAR
    {true, false, false, false, false, Tex(GL_RGBA, UB, N), kNone},                   // 31 8888NEARESTBLENDING
    {true, false, false, true, false, Tex(GL_RGBA, UB, N), kNone},                    // 32 8888NEARESTMODWITHUNIFORMBLENDING
    {true, false, false, false, false, Tex(GL_RGBA, UB, L), kNone},                   // 33 8888LINEARBLENDING
    {true, false, false, true, false, Tex(GL_RGBA, UB, L), kNone},                    // 34 8888LINEARMODWITHUNIFORMBLENDING
    {true, false, false, false, true, Tex(GL_RGBA, UB, L), kNone},                    // 35 8888LINEARMODWITHCOLORBLENDING
    {true, true, false, true, false, Tex(GL_RGBA, UB, L), kNone},                     // 36 8888LINEARMODWITHUNIFORMADDITIVEBLENDING
    {true, false, false, false, true, Tex(GL_RGBA, UB, N), kNone},                    // 37 8888NEARESTMODWITHCOLORBLENDING
    {false, false, false, false, false, Pal(GL_PALETTE8_R5_G6_B5_OES, N), kNone},     // 38 P8_565NEAREST
    {true, false, false, false, false, Pal(GL_PALETTE8_RGBA8_OES, N), kNone},         // 39 P8_8888NEARESTBLENDING
    {true, false, false, false, false, Pal(GL_PALETTE8_RGBA8_OES, L), kNone},         // 40 P8_8888LINEARBLENDING
};

// Room for the number, a pair for each attribute and the terminator. The largest list holds
// attributes 1 to 18, so it takes 1 + 36 + 1 = 38 of the 40 ints.
const int kListInts = 1 + 2 * KSL_SA_NUM_PROPERTIES + 1;
// Static storage keeps the pointers given to callers valid for the whole run, and gives each
// vector one address, so vectors can be compared by pointer.
int sBuiltinVectors[KSL_BSV_NUM_VECTORS][kListInts];
int sCustomVectors[8][kListInts];

// Appends a unit's six pairs and moves the caller's write position past them. The attributes are
// consecutive from first: 7 to 12 for unit 0 and 13 to 18 for unit 1. The one filter of the
// description serves as both the min and the mag filter.
void AddUnit(int*& p, const UnitDesc& u, int first) {
    if (!u.format)
        return;
    const int pairs[][2] = {{first, 1},
                            {first + 1, u.compressed ? 1 : 0},
                            {first + 2, int(u.type)},
                            {first + 3, int(u.format)},
                            {first + 4, int(u.filter)},
                            {first + 5, int(u.filter)}};
    for (const auto& pair : pairs) {
        *p++ = pair[0];
        *p++ = pair[1];
    }
}

// Writes the number, the pairs and the ending 0. Vector 6, for example, becomes 6, then 1 1, 4 1,
// 7 1, 8 0, then the type, format and two filters under 9 to 12, then 0. A number above 40 gets no
// pairs, just the number and the terminator.
void BuildVector(int number, int* list) {
    int* p = list;
    *p++ = number;
    if (number == KSL_BSV_EXPERIMENTAL) {
        // Starts at 1 because a pair with attribute 0 would end the list at once.
        for (int a = 1; a < KSL_SA_NUM_PROPERTIES; ++a) {
            *p++ = a;
            *p++ = 0;
        }
    } else if (number <= 40) {
        const VectorDesc& d = kBuiltin[number];
        // The order must follow the attribute numbers 1 to 5, since the index is added to
        // KSL_SA_BLENDING. A false flag is left out, which a lookup reads as 0.
        const bool flags[] = {d.blending, d.additive, d.depth, d.uniform, d.color};
        for (int a = 0; a < 5; ++a)
            if (flags[a]) {
                *p++ = KSL_SA_BLENDING + a;
                *p++ = 1;
            }
        AddUnit(p, d.t0, KSL_SA_ATTRIB_TCOORD0);
        AddUnit(p, d.t1, KSL_SA_ATTRIB_TCOORD1);
    }
    *p = KSL_SA_NONE;
}

// Fills both tables on the first call and returns at once afterwards. Every lookup by number goes
// through here, so no list is handed out before it is filled.
void BuildOnce() {
    static bool built = false;
    if (built)
        return;
    built = true;
    for (int v = 0; v < KSL_BSV_NUM_VECTORS; ++v)
        BuildVector(v, sBuiltinVectors[v]);
    for (int c = 0; c < 8; ++c)
        BuildVector(KSL_BSV_CUSTOM_1 + c, sCustomVectors[c]);
}

// A null vector yields -1, which would count as set in a test against 0, so callers must rule out
// null first.
int Attrib(tKSLStateVector v, int a) {
    return KSLGLStateVector_GetAttribValueFromList(KSLGLStateVector_GetAttribList(v), a);
}

}  // namespace

tKSLStateVector KSLGLStateVector_GetVectorFromBuiltin(int builtin) {
    BuildOnce();
    if (builtin >= 0 && builtin <= 40)
        return sBuiltinVectors[builtin];
    // The flag is tested before a custom list is handed out, as an unloaded one holds no pairs.
    // The first custom number is subtracted to get the index, so 43 uses flag and list 2.
    if (builtin >= KSL_BSV_CUSTOM_1 && builtin <= KSL_BSV_CUSTOM_8 && sbCustomVectorLoaded[builtin - KSL_BSV_CUSTOM_1])
        return sCustomVectors[builtin - KSL_BSV_CUSTOM_1];
    return KSL_INVALID_STATE_VECTOR;
}

// Skips the leading number. Without that step the number would be read as an attribute and each
// later pair would be shifted by one.
const int* KSLGLStateVector_GetAttribList(tKSLStateVector vector) { return vector ? vector + 1 : nullptr; }

int KSLGLStateVector_GetAttribValueFromList(const int* list, int attrib) {
    if (!list)
        return -1;
    // Steps by whole pairs, so a value of 0 does not end the search; just an attribute of 0 does.
    // An attribute listed with value 0 looks the same to the caller as one that is absent.
    for (; *list != KSL_SA_NONE; list += 2)
        if (*list == attrib)
            return list[1];
    return 0;
}

// The returned vector can be passed back in later to restore the earlier state. A null vector
// becomes current and may count as a swap, but GL and the shadowed settings stay as they were.
tKSLStateVector KSLGLStateVector_SetCurrent(tKSLStateVector vector) {
    tKSLStateVector previous = gGLState.currentVector;
    gGLState.currentVector = vector;
    __KSLPerf_ShaderSwap(vector);
    __KSL_GL_SetStateVector(vector);
    return previous;
}

tKSLStateVector KSLGLStateVector_SetCurrentToBuiltin(int builtin) {
    return KSLGLStateVector_SetCurrent(KSLGLStateVector_GetVectorFromBuiltin(builtin));
}

// Updates the shadow first, then GL. Formats, types and filters reach just the shadow; GL is told
// whether each unit is on. The current vector and the swap count are not touched here, so callers
// who want them kept go through KSLGLStateVector_SetCurrent. The vertex array is left to the
// caller.
void __KSL_GL_SetStateVector(tKSLStateVector v) {
    if (!v)
        return;
    gGLState.SetStateVector(v);
    if (Attrib(v, KSL_SA_BLENDING)) {
        glEnable(GL_BLEND);
        // Both modes scale the source by its alpha. At alpha 0.5 normal blending keeps half of
        // what is already drawn, while additive blending keeps it in full and so can only
        // brighten.
        glBlendFunc(GL_SRC_ALPHA, Attrib(v, KSL_SA_ADDITIVE_BLENDING) ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDisable(GL_DEPTH_TEST);
    const bool color = Attrib(v, KSL_SA_ATTRIB_COLOR) != 0;
    GLint env = GL_REPLACE;
    // A uniform colour multiplies the texture by the current GL colour, which is not set here, so
    // the caller must set it. It takes precedence if a vector asks for both colour sources.
    if (Attrib(v, KSL_SA_UNIFORM_COLOR)) {
        env = GL_MODULATE;
    } else if (color) {
        // 65536 is 1.0 in 16.16 fixed point, so this is opaque white.
        glColor4x(65536, 65536, 65536, 65536);
        env = GL_MODULATE;
    }
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
    if (color)
        glEnableClientState(GL_COLOR_ARRAY);
    else
        glDisableClientState(GL_COLOR_ARRAY);
    const int used[2] = {Attrib(v, KSL_SA_ATTRIB_TCOORD0), Attrib(v, KSL_SA_ATTRIB_TCOORD1)};
    for (int u = 0; u < 2; ++u) {
        // Two selectors are needed: the client one decides which coordinate array is switched, the
        // other which unit's GL_TEXTURE_2D is.
        glClientActiveTexture(GL_TEXTURE0 + u);
        glActiveTexture(GL_TEXTURE0 + u);
        if (used[u]) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
        }
    }
    // The loop ends on unit 1. Going back to the recorded unit keeps the shadow true, so later
    // texture binds reach the unit the caller expects.
    glClientActiveTexture(gGLState.activeUnit);
    glActiveTexture(gGLState.activeUnit);
}

// ---- the GL state shadow

_GLState::_GLState() {
    // Makes no GL calls, because the global instance is constructed before a context exists.
    for (auto& e : buffers)
        e.access = GL_WRITE_ONLY_OES;
}

// Texture entries are overwritten without releasing what they held, so Shutdown must come before a
// second Init.
void _GLState::Init() {
    for (int u = 0; u < kUnits; ++u) {
        glActiveTexture(GL_TEXTURE0 + u);
        glBindTexture(GL_TEXTURE_2D, 0);
        boundTexture[u][0] = 0;
    }
    // The loop above leaves unit 1 active; this sets GL and the recorded unit back to 0 together.
    SetActiveTextureUnit(GL_TEXTURE0);
    GLuint names[kTextureEntries];
    glGenTextures(kTextureEntries, names);
    for (int i = 0; i < kTextureEntries; ++i) {
        textures[i] = _TextureEntry();
        textures[i].internalName = names[i];
        textures[i].externalName = i;
        // Chains the entries in array order, 0 to 1 and so on, with null after entry 63.
        textures[i].next = i + 1 < kTextureEntries ? &textures[i + 1] : nullptr;
    }
    for (int i = 0; i < kBufferEntries; ++i) {
        buffers[i] = _BufferEntry();
        // The assignment above resets access to 0, so the value from the constructor has to be set
        // again.
        buffers[i].access = GL_WRITE_ONLY_OES;
        buffers[i].next = i + 1 < kBufferEntries ? &buffers[i + 1] : nullptr;
    }
    freeTextures = &textures[0];
    freeBuffers = &buffers[0];
    currentVector = KSL_INVALID_STATE_VECTOR;
}

void _GLState::Shutdown() {
    // Walks the array rather than the free list, so entries still in use are released too.
    // Clearing the name keeps a second call from deleting it again. Needs a current GL context.
    for (auto& e : textures) {
        if (e.internalName)
            glDeleteTextures(1, &e.internalName);
        e.internalName = 0;
        KSLMemoryMgr_Free(e.data);
        e.data = nullptr;
    }
}

// Takes the head of the free list, or returns null when all 64 entries are out. The entry keeps
// its GL name, and also the size, format and filters of its last user, so the caller must set
// those.
_TextureEntry* _GLState::AllocateTextureEntry() {
    _TextureEntry* e = freeTextures;
    if (e) {
        freeTextures = e->next;
        e->next = nullptr;
    }
    return e;
}

// Puts the entry at the head, so it is the next one handed out. Its GL texture name stays with it
// for reuse. An entry must be freed once per allocation: a second push in a row would link it to
// itself.
void _GLState::FreeTextureEntry(_TextureEntry* e) {
    if (!e)
        return;
    KSLMemoryMgr_Free(e->data);
    e->data = nullptr;
    e->dataSize = 0;
    e->next = freeTextures;
    freeTextures = e;
}

// Works like the texture list: null when no entry is left, and usage, access and external name
// carry over from the last user.
_BufferEntry* _GLState::AllocateBufferEntry() {
    _BufferEntry* e = freeBuffers;
    if (e) {
        freeBuffers = e->next;
        e->next = nullptr;
    }
    return e;
}

void _GLState::FreeBufferEntry(_BufferEntry* e) {
    if (!e)
        return;
    KSLMemoryMgr_Free(e->buffer);
    e->buffer = nullptr;
    e->size = 0;
    e->next = freeBuffers;
    freeBuffers = e;
}

int _GLState::GetTextureTarget(GLenum target) { return target == GL_TEXTURE_2D ? 0 : -1; }

// The result matches the slots of boundBuffer, so -1 must be ruled out before indexing.
int _GLState::GetBufferTarget(GLenum target) {
    if (target == GL_ARRAY_BUFFER)
        return 0;
    return target == GL_ELEMENT_ARRAY_BUFFER ? 1 : -1;
}

// Takes the GL enum, GL_TEXTURE0 plus the unit, not a plain index.
void _GLState::SetActiveTextureUnit(GLenum u) {
    activeUnit = u;
    glActiveTexture(u);
}

// Gives 128 for both 100 and 128, and 0 for 0.
unsigned _GLState::NextPowerOfTwo(unsigned x) {
    if (x == 0)
        return 0;
    unsigned p = 1;
    // The upper limit stops the loop for inputs above 0x80000000, where another shift would turn p
    // into 0 and never end.
    while (p < x && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Size of one level without row padding: a 64 by 32 image in 5_6_5 takes 4096 bytes. Pairs not
// matched below, such as GL_ALPHA with bytes, count one byte a texel.
int _GLState::GetTextureSize(GLenum format, GLenum type, int width, int height) {
    int bytes = 1;
    if (type == GL_UNSIGNED_BYTE && format == GL_RGB)
        bytes = 3;
    else if (type == GL_UNSIGNED_BYTE && format == GL_RGBA)
        bytes = 4;
    else if (format == GL_LUMINANCE_ALPHA || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1 ||
             type == GL_UNSIGNED_SHORT_5_6_5)
        bytes = 2;
    return bytes * width * height;
}

namespace {
// Relies on the five 8-bit palette formats having consecutive enum values.
bool Palette8(GLenum f) { return f >= GL_PALETTE8_RGB8_OES && f <= GL_PALETTE8_RGB5_A1_OES; }
}  // namespace

int _GLState::GetPaletteSize(GLenum format) {
    // Entries times bytes per entry: 16 * 3 = 48, 16 * 4 = 64, 256 * 3 = 768, 256 * 4 = 1024. The
    // other palette formats use 2 bytes, giving 512 or 32.
    switch (format) {
    case GL_PALETTE4_RGB8_OES: return 48;
    case GL_PALETTE4_RGBA8_OES: return 64;
    case GL_PALETTE8_RGB8_OES: return 768;
    case GL_PALETTE8_RGBA8_OES: return 1024;
    default: return Palette8(format) ? 512 : 32;
    }
}

int _GLState::GetPaletteNumEntries(GLenum format) { return Palette8(format) ? 256 : 16; }

int _GLState::GetCompressedTextureSize(GLenum format, int width, int height) {
    // One byte a texel with 8-bit indices, two texels a byte with 4-bit ones. A 64 by 64 image
    // takes 512 + 4096 = 4608 bytes as PALETTE8_R5_G6_B5 and 64 + 2048 = 2112 as PALETTE4_RGBA8.
    const int indices = Palette8(format) ? width * height : width / 2 * height;
    return GetPaletteSize(format) + indices;
}

int _GLState::GetArraySize(int count, int components, GLenum type, int stride) {
    // As in GL, stride 0 means tightly packed: 4 vertices of 3 floats take 48 bytes. A given
    // stride already covers the whole vertex, so components and type are ignored.
    if (stride)
        return count * stride;
    int bytes = 1;
    if (type == GL_FLOAT || type == GL_FIXED)
        bytes = 4;
    else if (type == GL_SHORT || type == GL_UNSIGNED_SHORT)
        bytes = 2;
    return count * components * bytes;
}

void _GLState::RebuildArray(const GLfixed* src, int srcComps, GLfixed* dst, int dstComps, int count,
                            const GLfixed* def) {
    // def is indexed by the target component, so going from 2 to 3 components fills z from def[2].
    // With fewer target components the surplus source values are dropped. Both arrays are tightly
    // packed.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < dstComps; ++c)
            dst[i * dstComps + c] = c < srcComps ? src[i * srcComps + c] : def[c];
}

int _GLState::ConvertQuadsToTris(const GLfixed* quads, int quadCount, int comps, GLfixed* out) {
    // Both triangles share the diagonal from corner 0 to corner 2 and keep the quad's winding. For
    // quad 1, step 4 reads source vertex 7 and writes output vertex 10. The output outgrows the
    // input, so out must be a separate array.
    static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int q = 0; q < quadCount; ++q)
        for (int k = 0; k < 6; ++k)
            for (int c = 0; c < comps; ++c)
                out[(q * 6 + k) * comps + c] = quads[(q * 4 + kOrder[k]) * comps + c];
    return quadCount * 6;
}

void _GLState::SetStateVector(tKSLStateVector v) {
    const int* list = KSLGLStateVector_GetAttribList(v);
    if (!list)
        return;
    // The order must follow attributes 1 to 6, as the loop adds the index to KSL_SA_BLENDING.
    // Attributes missing from the list clear their flag, so nothing carries over from the vector
    // before.
    bool* flags[] = {&mbBlending, &mbAdditiveBlending, &mbDepthTest, &mbModWithUniform, &mbModWithColor, &mbNormals};
    for (int a = 0; a < 6; ++a)
        *flags[a] = KSLGLStateVector_GetAttribValueFromList(list, KSL_SA_BLENDING + a) != 0;
    for (int u = 0; u < kUnits; ++u) {
        // The offsets from first must match those AddUnit writes. An unused unit ends up with 0
        // for its type, format and filters, while its environment mode and colour are left alone.
        const int first = u == 0 ? KSL_SA_ATTRIB_TCOORD0 : KSL_SA_ATTRIB_TCOORD1;
        _TextureUnitState& s = unit[u];
        s.used = KSLGLStateVector_GetAttribValueFromList(list, first) != 0;
        s.compressed = KSLGLStateVector_GetAttribValueFromList(list, first + 1) != 0;
        s.type = GLenum(KSLGLStateVector_GetAttribValueFromList(list, first + 2));
        s.internalFormat = GLenum(KSLGLStateVector_GetAttribValueFromList(list, first + 3));
        s.minFilter = GLenum(KSLGLStateVector_GetAttribValueFromList(list, first + 4));
        s.magFilter = GLenum(KSLGLStateVector_GetAttribValueFromList(list, first + 5));
    }
    // The current filters follow unit 0, even when unit 1 is in use too.
    currentMinFilter = unit[0].minFilter;
    currentMagFilter = unit[0].magFilter;
}

// ---- performance counter

void __KSLPerf_Init() {}

// Compares addresses, so setting the same vector twice in a row counts once. The last vector
// starts as null, so a null one set first is not counted.
void __KSLPerf_ShaderSwap(tKSLStateVector vector) {
    if (vector != sPerformanceStats.lastVector)
        ++sPerformanceStats.frame[1].shaderSwaps;
    sPerformanceStats.lastVector = vector;
}
