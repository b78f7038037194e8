#pragma once

// Languages of the game, by id (options, text packs, fonts).
enum Languages { LANG_EN = 0, LANG_JP = 1, LANG_DE = 2, LANG_FR = 3, LANG_IT = 4, LANG_SP = 5, LANG_KR = 6, LANG_COUNT = 7 };
