// Sprite files, sprite creation and destruction, and the global sprite table.
#include "ASprite.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>

#include "CResFile.h"
#include "CStream.h"
#include "FontCharTables.h"
#include "Graphics.h"
#include "TextureManager.h"
#include "fontManager.h"

// Builds sprites from .bsprite data and keeps the global table of shared ones. A constructor
// resets the object, picks its textures and reads its file; LoadFile passes the bytes to Load,
// which parses section by section and then checks all cross-references. Parsing either completes
// or leaves the sprite without layout, so the counts and tables match. Layout and slot arrays come
// from the pool named by _memType and go back in the destructor. The table functions create,
// delete or rebuild in place the sprites held in gSprite.
unsigned char gAutoLoadTex[256];

ASprite* ASprite::gSprite[ASprite::kSpriteCount];
bool ASprite::mbNeedRefresh = false;
bool ASprite::mbIsRefreshSprite = false;
bool mbNeedRefreshSprite = false;
bool ASprite::mbDEBUG = false;
bool ASprite::mbNoClip = false;

// Assembled byte by byte, so neither the alignment of p nor the machine's byte order matters.
// Bytes 0x34 0xFF give 0xFF34, which the cast to short turns into -204.
short GetShort(const char* p, int* offset) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p) + *offset;
    *offset += 2;
    return short(b[0] | (b[1] << 8));
}

namespace {
// Version (2), flags (4) and module count (2). Load requires these 8 bytes, which is why
// ReadModules reads its count without a check of its own.
const int kHeaderSize = 8;
const int kModuleSize = 9, kFModuleSize = 6, kAFrameSize = 5, kRunSize = 4;

bool Remains(const CMemoryStream& s, long bytes) { return long(s.getLength()) - s.getPosition() >= bytes; }
// The cast keeps counts in 0 to 65535; without it a stored 0xFFFF would become -1 and pass the
// size checks.
int ReadCount(CMemoryStream& s) { return (unsigned short)s.ReadShort(); }

template <class T>
void Free(T*& p) {
    ::operator delete[](p, 0);
    p = nullptr;
}
}  // namespace

// ---- creation

ASprite::ASprite(int spriteId, tMemoryType memType, std::initializer_list<int> images)
    : _memType(memType), FontSpriteID(spriteId) {
    assert(spriteId >= 0 && spriteId < kBSpriteCount);
    if (spriteId == 37 || spriteId == 38)
        LoadGlyphMap(spriteId == 37 ? "JFont.txt" : "KrFont.txt");
    // Sprites 34 to 40 are fonts. 37 and 38 find glyphs through MapFile and so have no character
    // table, marked by a count of -1; the others share FONT_CharTable.
    if (spriteId >= 34 && spriteId <= 40) {
        bool mapped = spriteId == 37 || spriteId == 38;
        nFontCharNum = mapped ? -1 : kFontCharCount;
        pFontCHarTable = mapped ? nullptr : FONT_CharTable;
    }
    // Must come before SetUpImages and Read, because it clears _img and frees the layout. It
    // already needs _memType for its arrays, which the initializer list has set.
    _ResetInit();
    _gfx = Graphics::getInstance();
    SetUpImages(spriteId, images);
    Read<ASprite>(kBSpriteFile[spriteId].file, this, nullptr, -1);
}

ASprite::ASprite(const char* fname, tMemoryType memType) : _memType(memType) {
    _ResetInit();
    _gfx = Graphics::getInstance();
    if (fname)
        Read<ASprite>(fname, this, nullptr, -1);
}

// The glyph map lies in the application folder, never in a pack.
void ASprite::LoadGlyphMap(const char* name) {
    char path[512];
    char* buf = nullptr;
    unsigned int len = 0;
    if (!CFileStream::ResourcePath(name, path, sizeof(path)) || !CFileStream::ReadWholeFile(path, &buf, &len))
        CFileStream::MissingResource(name);
    // The sprite owns the buffer from here on; the destructor frees it.
    MapFile = reinterpret_cast<unsigned char*>(buf);
    BufferLength = int(len);
}

// Images of the entry, as texture numbers; wanted (loaded when first drawn)
// when gAutoLoadTex says so.
void ASprite::SetUpImages(int spriteId, std::initializer_list<int> images) {
    const char* pairs = kBSpriteFile[spriteId].images;
    // Two characters of the string name one image, so image a sits at 2 * a and 2 * a + 1.
    const int count = int(strlen(pairs)) / 2;
    _img_num = 0;
    // With a two-image entry, the list {0, 3, -1} takes image 0, skips 3 as beyond the entry and
    // stops at -1, leaving _img_num at 1.
    for (int a : images) {
        if (a < 0 || a >= kMaxImages)
            break;
        assert(_img_num < kMaxImages && "_img_num < 25");
        if (a < count)
            _img[_img_num++] = unsigned(ImagePairToTexture(pairs[2 * a], pairs[2 * a + 1]));
    }
    // A list starting with -1 ends up here and takes the whole entry; RefreshGSprite relies on
    // this.
    if (_img_num == 0) {
        assert(count <= kMaxImages && "an entry has at most 25 images");
        for (int a = 0; a < count; a++)
            _img[_img_num++] = unsigned(ImagePairToTexture(pairs[2 * a], pairs[2 * a + 1]));
    }
    for (int i = 0; i < _img_num && gAutoLoadTex[spriteId]; i++)
        TextureManager::getInstance()->Want(int(_img[i]));
}

void ASprite::_ResetInit() {
    _crt_img = 0;
    FreeLayout();
    memset(_img, 0, sizeof(_img));
    _current_animation = Alloc<int>(kAnimSlots);
    _current_frame = Alloc<int>(kAnimSlots);
    _current_frame_time = Alloc<int>(kAnimSlots);
    _is_looping = Alloc<bool>(kAnimSlots);
    _animState = ANIM_STOP;
    // Slot i plays animation i, looping, from its first animation frame.
    for (int i = 0; i < kAnimSlots; i++) {
        _current_animation[i] = i;
        _current_frame[i] = 0;
        _current_frame_time[i] = 0;
        _is_looping[i] = true;
    }
    _bNeedFixed = false;
    _f_ox_if = _m_x_if = _f_oy_if = _m_y_if = 0;
    _DrawObjSelectedCount = 4;
    _objSelected = -1;
    for (int i = 0; i < kColorRuns; i++)
        miPageColor[i] = miPageColorIndex[i] = miLineColor[i] = miLineColorIndex[i] = -1;
}

// A zeroed array of count entries from the sprite's memory; null for none.
template <class T>
T* ASprite::Alloc(int count) {
    if (count <= 0)
        return nullptr;
    T* p = static_cast<T*>(::operator new[](sizeof(T) * size_t(count), _memType));
    memset(static_cast<void*>(p), 0, sizeof(T) * size_t(count));
    return p;
}

ASprite::~ASprite() {
    Free(MapFile);
    Free(_current_animation);
    Free(_current_frame);
    Free(_current_frame_time);
    Free(_is_looping);
    FreeLayout();
    for (int i = 0; i < _img_num; i++) {
        TextureManager::getInstance()->Release(int(_img[i]));
        _img[i] = 0;
    }
}

// This form hides the global operator new, so creating a sprite has to name a memory type.
// Building one at a given address needs ::new, as in RefreshGSprite.
void* ASprite::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void ASprite::operator delete(void* ptr) { ::operator delete(ptr, 0); }

// _crt_img is set unchecked by SetCurrentPalette, so the range is tested here. A sprite made from
// a file name has no images and gives -1.
int ASprite::GetCurrentTexIndex() const {
    if (_crt_img < 0 || _crt_img >= _img_num)
        return -1;
    return int(_img[_crt_img]);
}

// ---- parsing

void ASprite::LoadFile(void* object, CFileStream* pFS) {
    const char* why = nullptr;
    if (!static_cast<ASprite*>(object)->Load(pFS->getData(), int(pFS->getLength()), 0, &why))
        printf("\nSprite %s refused: %s", pFS->mFilename, why);
}

// The old layout goes first, so a sprite can be loaded again. The index check runs only after all
// sections were read, since it compares tables with each other. A failure in either step frees
// whatever had been read by then.
bool ASprite::Load(const char* file, int length, int offset, const char** why) {
    const char* reason = nullptr;
    FreeLayout();
    if (!file || offset < 0 || length - offset < kHeaderSize) {
        reason = "shorter than its header";
    } else {
        CMemoryStream s(const_cast<char*>(file) + offset, unsigned(length - offset));
        if (ReadLayout(s, &reason))
            IndexesAreSound(&reason);
    }
    if (reason)
        FreeLayout();
    if (why)
        *why = reason;
    return reason == nullptr;
}

// Sections carry no offsets, so they must be read in exactly this order, each starting where the
// last one stopped. ReadFrameBoxes also depends on the _nFrames that ReadRuns has just set.
bool ASprite::ReadLayout(CMemoryStream& s, const char** why) {
    s.ReadShort();  // version
    unsigned int flags = s.ReadUIntLE();
    if (!ReadModules(s) || !ReadRecords(s, kFModuleSize, &_nFModules, &_fmodules)) {
        *why = "modules run past the end";
        return false;
    }
    if (!ReadRuns(s, &_nFrames, &_frames_nfm, &_frames_fm_start) || !ReadFrameBoxes(s, flags)) {
        *why = "frames run past the end";
        return false;
    }
    if (!ReadRecords(s, kAFrameSize, &_nAFrames, &_aframes) || !ReadRuns(s, &_nAnims, &_anims_naf, &_anims_af_start)) {
        *why = "animations run past the end";
        return false;
    }
    return true;
}

bool ASprite::ReadModules(CMemoryStream& s) {
    int count = ReadCount(s);
    if (!Remains(s, long(count) * kModuleSize))
        return false;
    _nModules = count;
    _modules_x = Alloc<short>(count);
    _modules_y = Alloc<short>(count);
    _modules_w = Alloc<short>(count);
    _modules_h = Alloc<short>(count);
    for (int i = 0; i < count; i++) {
        s.ReadUChar();
        _modules_x[i] = s.ReadShort();
        _modules_y[i] = s.ReadShort();
        _modules_w[i] = s.ReadShort();
        _modules_h[i] = s.ReadShort();
    }
    return true;
}

// A counted block of fixed-size records, kept as stored.
bool ASprite::ReadRecords(CMemoryStream& s, int recordSize, int* count, signed char** records) {
    if (!Remains(s, 2))
        return false;
    int n = ReadCount(s);
    // Size is checked before anything is allocated or stored: 10 frame-modules need 60 bytes left
    // in the stream.
    if (!Remains(s, long(n) * recordSize))
        return false;
    *count = n;
    *records = Alloc<signed char>(n * recordSize);
    if (n > 0)
        s.Read(*records, long(n) * recordSize);
    return true;
}

// A counted list of runs (frames or animations): a length byte, one byte
// ignored, and the run's first record.
bool ASprite::ReadRuns(CMemoryStream& s, int* count, unsigned char** lengths, short** starts) {
    if (!Remains(s, 2))
        return false;
    int n = ReadCount(s);
    if (!Remains(s, long(n) * kRunSize))
        return false;
    *count = n;
    *lengths = Alloc<unsigned char>(n);
    *starts = Alloc<short>(n);
    for (int i = 0; i < n; i++) {
        (*lengths)[i] = s.ReadUChar();
        s.ReadUChar();
        (*starts)[i] = s.ReadShort();
    }
    return true;
}

// The frame rectangles and collision boxes that follow the frames, if any.
bool ASprite::ReadFrameBoxes(CMemoryStream& s, unsigned int flags) {
    int count = _nFrames;
    bool rects = count > 0 && !(flags & kNoFrameRects);
    bool coll = count > 0 && (flags & kHasCollision);
    // A frame takes 8 bytes for its rectangle and 4 for its box. Flags 0x2000 give 12 bytes a
    // frame, 0x3000 give 4, and 0x1000 give none.
    if (!Remains(s, long(count) * ((rects ? 8 : 0) + (coll ? 4 : 0))))
        return false;
    if (rects) {
        _frames_rc = Alloc<short>(count * 4);
        for (int i = 0; i < count * 4; i++)
            _frames_rc[i] = s.ReadShort();
    }
    if (coll) {
        _frames_coll = Alloc<signed char>(count * 4);
        s.Read(_frames_coll, long(count) * 4);
    }
    return true;
}

// Every run of records lies inside its table and every record names an
// existing module or frame, so drawing can follow them without checks.
bool ASprite::IndexesAreSound(const char** why) const {
    const unsigned char* fm = reinterpret_cast<const unsigned char*>(_fmodules);
    const unsigned char* af = reinterpret_cast<const unsigned char*>(_aframes);
    // A run may end exactly at the table's end: start 250 with 5 records fits a table of 255,
    // while 6 records are refused. Starts are signed in the file, hence the test for negatives.
    for (int i = 0; i < _nFrames; i++)
        if (_frames_fm_start[i] < 0 || _frames_fm_start[i] + _frames_nfm[i] > _nFModules)
            return Refuse(why, "a frame's frame-modules lie outside their table");
    // A module index has ten bits: byte 0 holds the low eight, the top two bits of byte 5 the
    // rest. Byte 0 = 5 and byte 5 = 0x40 give 5 + 256 = 261. The unsigned view matters, as a
    // signed byte of 200 would read as -56.
    for (int i = 0; i < _nFModules; i++)
        if ((fm[i * kFModuleSize] | ((fm[i * kFModuleSize + 5] & 0xC0) << 2)) >= _nModules)
            return Refuse(why, "a frame-module names a missing module");
    for (int i = 0; i < _nAnims; i++)
        if (_anims_af_start[i] < 0 || _anims_af_start[i] + _anims_naf[i] > _nAFrames)
            return Refuse(why, "an animation's frames lie outside their table");
    // Frame indexes are packed the same way, with the two high bits in byte 4 of the record.
    for (int i = 0; i < _nAFrames; i++)
        if ((af[i * kAFrameSize] | ((af[i * kAFrameSize + 4] & 0xC0) << 2)) >= _nFrames)
            return Refuse(why, "an animation frame names a missing frame");
    return true;
}

// Returns false so that a check can record its reason and fail in a single return statement.
bool ASprite::Refuse(const char** why, const char* reason) {
    *why = reason;
    return false;
}

// Counts drop to zero together with the tables, so loops bounded by them never touch a null table.
void ASprite::FreeLayout() {
    Free(_modules_x);
    Free(_modules_y);
    Free(_modules_w);
    Free(_modules_h);
    Free(_fmodules);
    Free(_frames_nfm);
    Free(_frames_fm_start);
    Free(_frames_rc);
    Free(_frames_coll);
    Free(_aframes);
    Free(_anims_naf);
    Free(_anims_af_start);
    _nModules = _nFModules = _nFrames = _nAFrames = _nAnims = 0;
}

// ---- the sprite table

void ASprite::LoadGSprite(int s, int palIdx, tMemoryType) {
    // An occupied slot is left as it is, even if palIdx asks for other images; unload it first to
    // change them.
    if (s < 0 || s >= kBSpriteCount || gSprite[s])
        return;
    gSprite[s] = new (POOL_DYNAMIC) ASprite(s, palIdx, POOL_DYNAMIC);
}

void ASprite::UnloadGSprite(int s) {
    if (s < 0 || s >= kSpriteCount || !gSprite[s])
        return;
    mbNeedRefresh = true;
    delete gSprite[s];
    // Cleared so that LoadGSprite can fill the slot again and RefreshGSprite passes over it.
    gSprite[s] = nullptr;
}

void ASprite::RefreshGSprite() {
    mbIsRefreshSprite = true;
    printf("\n---------------------refresh g sprite---------");
    // Only the destructors run here. The objects' addresses stay in gSprite, marking which ids to
    // rebuild and where. This has to precede the resets below, because the destructors still free
    // arrays and release textures.
    for (ASprite* sprite : gSprite)
        if (sprite)
            sprite->~ASprite();
    resetPool(0);
    TextureManager::getInstance()->DeleteTextureAll();
    fontManager::getInstance()->reset();
    // Each sprite is constructed again at its old address, which keeps pointers held elsewhere
    // valid. Passing -1 selects all images of the entry, and animation slots, current image and
    // colours return to their defaults.
    for (int id = 0; id < kSpriteCount; id++)
        if (gSprite[id])
            ::new (static_cast<void*>(gSprite[id])) ASprite(id, -1, POOL_DYNAMIC);
    mbNeedRefresh = false;
    mbIsRefreshSprite = false;
}

void ASprite::ReleaseAllAsprite() {
    for (int id = 0; id < kSpriteCount; id++)
        UnloadGSprite(id);
}
