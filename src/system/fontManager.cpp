/*
 * Picks the font sprite for a kind of text from the global sprite table. Japanese and Korean use
 * one sprite for all kinds and overwrite the cache entry on each call; other languages fill an
 * empty entry and then keep it.
 */
#include "fontManager.h"

#include "ASprite.h"

int g_LanguageInternalId = 0;

namespace {

const int kLangJapanese = 1;
const int kLangKorean = 6;
const int kJapaneseFontSprite = 37;
const int kKoreanFontSprite = 38;

// Sprite id of each font kind in the Latin-script languages.
const int kFontSprite[fontManager::TOTAL_FONT] = {36, 35, 34, 39, 40};

} // namespace

fontManager::fontManager() {
    reset();
}

fontManager* fontManager::getInstance() {
    static fontManager instance;
    return &instance;
}

ASprite* fontManager::obtain(int kind) {
    if (kind < 0 || kind >= TOTAL_FONT)
        kind = fontInGame;
    if (g_LanguageInternalId == kLangJapanese)
        return _fonts[kind] = ASprite::gSprite[kJapaneseFontSprite];
    if (g_LanguageInternalId == kLangKorean)
        return _fonts[kind] = ASprite::gSprite[kKoreanFontSprite];
    // Needs reset() after a language change: a kind last obtained in Japanese would otherwise keep
    // sprite 37 in German.
    if (_fonts[kind] == nullptr)
        _fonts[kind] = ASprite::gSprite[kFontSprite[kind]];
    return _fonts[kind];
}

void fontManager::reset() {
    for (ASprite*& font : _fonts)
        font = nullptr;
}
