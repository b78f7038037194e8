// GL state vectors: named sets of drawing state (blending, colour source,
// texture units and their formats) applied in one call, with a shadow of the
// GL state they leave and a count of state changes. The game's own drawing
// sets its GL state itself; the batch and quad paths of the renderer use these.
#pragma once

#include <GLES/gl.h>

#include <cstddef>

enum tKSLShaderAttrib {
    KSL_SA_NONE = 0,
    KSL_SA_BLENDING = 1,
    KSL_SA_ADDITIVE_BLENDING = 2,
    KSL_SA_DEPTH_TEST = 3,
    KSL_SA_UNIFORM_COLOR = 4,
    KSL_SA_ATTRIB_COLOR = 5,
    KSL_SA_ATTRIB_NORMAL = 6,
    KSL_SA_ATTRIB_TCOORD0 = 7,
    KSL_SA_TEXTURE0_COMPRESSED = 8,
    KSL_SA_TEXTURE0_TYPE = 9,
    KSL_SA_TEXTURE0_FORMAT = 10,
    KSL_SA_TEXTURE0_MIN_FILTER = 11,
    KSL_SA_TEXTURE0_MAG_FILTER = 12,
    KSL_SA_ATTRIB_TCOORD1 = 13,
    KSL_SA_TEXTURE1_COMPRESSED = 14,
    KSL_SA_TEXTURE1_TYPE = 15,
    KSL_SA_TEXTURE1_FORMAT = 16,
    KSL_SA_TEXTURE1_MIN_FILTER = 17,
    KSL_SA_TEXTURE1_MAG_FILTER = 18,
    KSL_SA_NUM_PROPERTIES = 19
};

// A state vector: its own number, then (attribute, value) pairs ended by
// attribute 0. Null is the invalid vector.
typedef const int* tKSLStateVector;
const tKSLStateVector KSL_INVALID_STATE_VECTOR = nullptr;

// The built-in vector 0 to 40, a loaded custom vector 41 to 48, else invalid.
tKSLStateVector KSLGLStateVector_GetVectorFromBuiltin(int builtin);
// The pairs after the vector's number; null for the invalid vector.
const int* KSLGLStateVector_GetAttribList(tKSLStateVector vector);
// The first value of the attribute, 0 when absent, -1 for a null list.
int KSLGLStateVector_GetAttribValueFromList(const int* list, int attrib);
// Records the vector as current, counts the swap and applies it; returns the
// previous current vector.
tKSLStateVector KSLGLStateVector_SetCurrent(tKSLStateVector vector);
tKSLStateVector KSLGLStateVector_SetCurrentToBuiltin(int builtin);
// Applies a vector's blending, colour source and texture units to GL.
void __KSL_GL_SetStateVector(tKSLStateVector vector);

// Custom vectors 41 to 48 become valid only once loaded; nothing loads them.
extern bool sbCustomVectorLoaded[8];

struct _TextureEntry {
    GLuint internalName = 0;
    GLuint externalName = 0;
    int width = 0, height = 0;
    int texWidth = 0, texHeight = 0;
    GLenum internalFormat = 0;
    GLenum type = 0;
    GLenum wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR, magFilter = GL_LINEAR;
    int crop[4] = {0, 0, 0, 0};
    void* data = nullptr;
    int dataSize = 0;
    _TextureEntry* next = nullptr;
};

struct _BufferEntry {
    GLuint externalName = 0;
    GLenum usage = GL_STATIC_DRAW;
    GLenum access = 0;
    int size = 0;
    void* buffer = nullptr;
    _BufferEntry* next = nullptr;
};

struct _TextureUnitState {
    bool used = false;
    bool compressed = false;
    GLenum internalFormat = 0;
    GLenum type = 0;
    GLenum minFilter = 0, magFilter = 0;
    GLenum envMode = GL_MODULATE;
    GLfixed envColor[4] = {0, 0, 0, 0};
};

// A shadow of the GL state that the state vectors and the texture and buffer
// entries leave.
class _GLState {
public:
    static constexpr int kTextureEntries = 64;
    static constexpr int kBufferEntries = 64;
    static constexpr int kUnits = 2;

    _GLState();
    // Binds texture 0 everywhere, makes unit 0 active, names the 64 texture
    // entries and chains the free lists. Needs a current GL context.
    void Init();
    // Deletes the entries' GL textures and frees their pixel data.
    void Shutdown();

    _TextureEntry* AllocateTextureEntry();
    void FreeTextureEntry(_TextureEntry* entry);
    _BufferEntry* AllocateBufferEntry();
    void FreeBufferEntry(_BufferEntry* entry);

    // Index of a binding target; -1 for targets GL ES 1.1 lacks.
    static int GetTextureTarget(GLenum target);
    static int GetBufferTarget(GLenum target);
    void SetActiveTextureUnit(GLenum unit);
    static int GetTextureUnitIndex(GLenum unit) { return int(unit) - GL_TEXTURE0; }

    static unsigned NextPowerOfTwo(unsigned x);
    static int GetTextureSize(GLenum format, GLenum type, int width, int height);
    static int GetCompressedTextureSize(GLenum format, int width, int height);
    static int GetPaletteSize(GLenum format);
    static int GetPaletteNumEntries(GLenum format);
    static int GetArraySize(int count, int components, GLenum type, int stride);
    // Copies count vertices of srcComps components into dstComps components,
    // filling the missing ones from def (4 values).
    static void RebuildArray(const GLfixed* src, int srcComps, GLfixed* dst, int dstComps, int count,
                             const GLfixed* def);
    // Each quad a b c d becomes the triangles a b c and c d a; out holds
    // 6 vertices a quad of comps values each. Returns the vertex count.
    static int ConvertQuadsToTris(const GLfixed* quads, int quadCount, int comps, GLfixed* out);
    // Copies the flags and the texture units' settings from a vector.
    void SetStateVector(tKSLStateVector vector);

    GLuint boundTexture[kUnits][1] = {{0}, {0}};
    GLenum activeUnit = GL_TEXTURE0;
    _TextureEntry textures[kTextureEntries];
    _TextureEntry* freeTextures = nullptr;
    _BufferEntry buffers[kBufferEntries];
    _BufferEntry* freeBuffers = nullptr;
    GLuint boundBuffer[2] = {0, 0};
    bool arrayEnabled[4] = {false, false, false, false};  // vertex, colour, normal, texture coordinate
    GLfixed color[4] = {65536, 65536, 65536, 65536};
    bool mbBlending = false, mbAdditiveBlending = false, mbDepthTest = false;
    bool mbModWithUniform = false, mbModWithColor = false, mbNormals = false;
    _TextureUnitState unit[kUnits];
    int scissor[4] = {0, 0, 0, 0};
    tKSLStateVector currentVector = KSL_INVALID_STATE_VECTOR;
    GLenum currentMinFilter = 0, currentMagFilter = 0;
    bool swapRB = false, swapXY = false;
};

extern _GLState gGLState;

struct _PerformanceFrame {
    unsigned frameStart = 0, frameEnd = 0;
    unsigned updateStart = 0, updateEnd = 0;
    unsigned renderStart = 0, renderEnd = 0;
    int shaderSwaps = 0, vertices = 0, triangles = 0, stripTriangles = 0, fanTriangles = 0;
    int quads = 0, blits = 0, pixels = 0, matrixUploads = 0;
};

struct _PerformanceStats {
    _PerformanceFrame frame[2];
    tKSLStateVector lastVector = KSL_INVALID_STATE_VECTOR;
};

extern _PerformanceStats sPerformanceStats;

void __KSLPerf_Init();
// Counts a swap in the second frame record when the vector changed.
void __KSLPerf_ShaderSwap(tKSLStateVector vector);
