// The font cache: the font sprite of each kind of text.
#pragma once

class ASprite;

// The current language (0 English, 1 Japanese, 2 German, 3 French, 4 Italian,
// 5 Spanish, 6 Korean). Japanese and Korean switch fonts and page layout.
extern int g_LanguageInternalId;

class fontManager {
public:
    enum tFont { fontMenu = 0, fontMiddle = 1, fontInGame = 2, fontName = 3, fontSmall = 4, TOTAL_FONT = 5 };

    static fontManager* getInstance();

    // The font sprite of a kind; null while that sprite is not loaded.
    ASprite* obtain(int kind);
    // Forgets the cached sprites (sprites reloaded, language changed).
    void reset();

private:
    fontManager();

    ASprite* _fonts[TOTAL_FONT];
};
