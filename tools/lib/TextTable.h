// Text tables kept in the repository, one file per language
// (tools/content/text/<code>.txt): lines "<id> <text>", '#' lines are
// comments; in a text, \n is a line break and \\ a backslash.
#pragma once
#include <map>
#include <string>
#include <vector>

typedef std::map<int, std::string> TextTable;

bool ParseTextTable(const std::string& text, TextTable* out, std::string* err);
bool LoadTextTable(const std::string& path, TextTable* out, std::string* err);

// The texts 0 to count-1 of a language: its own texts, and the English text
// where it has none. Line breaks become the language's own marks: the Japanese
// layout breaks at '~' (and may break at '|', which a long Japanese text gets
// after each space), the Korean layout at '|', the others at '\n'.
std::vector<std::string> LanguageTexts(const TextTable& english, const TextTable& own, const std::string& lang,
                                       int count);
