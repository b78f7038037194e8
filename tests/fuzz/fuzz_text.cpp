// Text over arbitrary bytes (text packs and player names are outside data):
// decoding, measuring, Latin line breaking, the Japanese and Korean page
// layouts and colour runs stay inside their tables and always end. Drawing
// runs without a GL context, where GL calls do nothing.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ASprite.h"
#include "FontCharTables.h"
#include "Utf8Text.h"
#include "fontManager.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void Put16(std::vector<char>& b, int v) {
    b.push_back(char(v & 0xFF));
    b.push_back(char((v >> 8) & 0xFF));
}

// A font of n glyph frames of one module each; widths vary from 0 to 24 so
// that breaking meets narrow, wide and over-wide glyphs.
ASprite* MakeFont(int spriteId, int frames, const std::vector<int>& map) {
    std::vector<char> f;
    Put16(f, 0);
    Put16(f, 0);
    Put16(f, 0); // version, flags
    Put16(f, frames);
    for (int i = 0; i < frames; i++) {
        f.push_back(0);
        Put16(f, i);
        Put16(f, 0);
        Put16(f, 1);
        Put16(f, 1);
    }
    Put16(f, frames);
    for (int i = 0; i < frames; i++) {
        f.push_back(char(i & 0xFF));
        Put16(f, 0);
        Put16(f, 0);
        f.push_back(char((i >> 8) << 6));
    }
    Put16(f, frames);
    for (int i = 0; i < frames; i++) {
        f.push_back(1);
        f.push_back(0);
        Put16(f, i);
    }
    for (int i = 0; i < frames; i++) {
        Put16(f, 0);
        Put16(f, 0);
        Put16(f, (i * 7) % 25);
        Put16(f, 10);
    }
    Put16(f, 0); // animation frames
    Put16(f, 0); // animations
    ASprite* s = new (POOL_DYNAMIC) ASprite(nullptr, POOL_DYNAMIC);
    Check(s->Load(f.data(), int(f.size()), 0));
    s->FontSpriteID = spriteId;
    if (map.empty()) {
        s->nFontCharNum = kFontCharCount;
        s->pFontCHarTable = FONT_CharTable;
        return s;
    }
    s->nFontCharNum = -1;
    s->BufferLength = 2 + 2 * int(map.size());
    s->MapFile = new (POOL_DYNAMIC) unsigned char[s->BufferLength];
    s->MapFile[0] = 0xFF;
    s->MapFile[1] = 0xFE;
    for (size_t i = 0; i < map.size(); i++) {
        s->MapFile[2 + 2 * i] = (unsigned char)(map[i] & 0xFF);
        s->MapFile[3 + 2 * i] = (unsigned char)(map[i] >> 8);
    }
    return s;
}

void CheckLatinBreaking(ASprite* font, const std::string& text, int width) {
    int off[ASprite::kMaxPageLines + 1];
    int lines = 0;
    const int length = int(text.size());
    font->updatePage(text.c_str(), length, width, off, &lines);
    Check(lines >= 1 && lines <= ASprite::kMaxPageLines);
    Check(off[0] == 0 && off[lines] <= length);
    for (int j = 0; j < lines; j++)
        Check(off[j] <= off[j + 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<int> kMap = {' ', 0x3042, 0x3044, 0xAC00, 0xB098, 'A', 'a', '|', '~', '#', 0x2122};
    static ASprite* latin = MakeFont(34, kFontCharCount, {});
    static ASprite* japanese = MakeFont(37, int(kMap.size()), kMap);
    static ASprite* korean = MakeFont(38, int(kMap.size()), kMap);
    if (size < 4)
        return 0;
    const int lang = data[0] % 7;
    const int width = data[1];
    static const int kAnchors[] = {0, 16, 32, 64, 512, 544, 1024, 1056};
    const int anchor = kAnchors[data[2] % 8];
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    const char* s = text.c_str(); // ends at the first zero byte, as the game's strings do
    const int length = int(strlen(s));

    g_LanguageInternalId = lang;
    ASprite::SetRotType(data[3] & 1 ? eStringRot90 : eStringRot0);
    ASprite* font = lang == 1 ? japanese : lang == 6 ? korean : latin;

    Check(utf8_strlen(s) <= length);
    // Names are shortened inside fields that may lack their terminator.
    const std::vector<char> field(s, s + length);
    char shortName[48];
    const int keep = data[1] % 8;
    const char* f = field.empty() ? "" : field.data();
    Check(UTF8_PrefixBytes(f, length, keep) <= length);
    UTF8_Shorten(f, length, keep, data[2] & 1, shortName, sizeof(shortName));
    Check(font->GetStringWidth(s, -1) >= 0);
    int lines = 0;
    font->GetPageLine(s, width, &lines);
    Check(lines >= 1);
    if (font == latin)
        CheckLatinBreaking(latin, std::string(s), width);

    // Colour runs at offsets taken from the text itself, in any order.
    font->ResetColorString();
    font->SetUseColorString(true);
    for (int k = 0; k < 12 && k < length; k++)
        font->SetColorString((unsigned char)s[k] % (length + 2), k % 2 ? (int)0xFF00F6FF : -1);
    font->DrawPage(s, 10, 10, width, -1, anchor);
    font->DrawStringDirect(s, 10, 300, anchor, -1);
    font->DrawStringPart(s, 10, 200, int(size));
    for (int i = 0; i < length; i++)
        ASprite::GetNextChar(s, i);

    ASprite::SetRotType(eStringRot0);
    g_LanguageInternalId = 0;
    return 0;
}
