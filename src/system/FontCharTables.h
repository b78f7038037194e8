// Character tables of the Latin-script font sprites: entry i is the byte code
// (ISO 8859-1 position) that frame i of the font draws. The four fonts share
// one table. The game's text drawing and the content tool both include this.
#pragma once

const int kFontCharCount = 122;

inline const char FONT_CharTable[kFontCharCount] = {
    // space ! " % & ' ( ) + , - . /
    '\x20', '\x21', '\x22', '\x25', '\x26', '\x27', '\x28', '\x29', '\x2B', '\x2C', '\x2D', '\x2E', '\x2F',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '?',
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
    'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}',
    // accented letters and signs
    '\xA1', '\xA9', '\xA4', '\xBF', '\xC0', '\xC1', '\xC4', '\xC8', '\xCD', '\xD3', '\xDA', '\xDC', '\xDF',
    '\xE0', '\xE1', '\xE2', '\xE4', '\xE8', '\xE9', '\xEA', '\xEC', '\xED', '\xF1', '\xF2', '\xF3', '\xF4',
    '\xF6', '\xF9', '\xFA', '\xFB', '\xFC',
    // a second hyphen, the trademark glyph, @ _ *
    '\x2D', '\xFE', '\x40', '\x5F', '\x2A',
    // French letters: c cedilla, capital e acute, i circumflex, i diaeresis
    '\xE7', '\xC9', '\xEE', '\xEF',
};

inline const char* const FONT_SMALL_CharTable = FONT_CharTable;
inline const char* const FONT_MIDDLE_CharTable = FONT_CharTable;
inline const char* const FONT_MENU_CharTable = FONT_CharTable;
inline const char* const FONT_NAME_CharTable = FONT_CharTable;
