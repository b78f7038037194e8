// The social layer's texts: ids 0 to 244 in six language slots, read from
// string tables <CODE>.off (offsets) and <CODE>.bin (the texts).
#pragma once

#include <cstdint>

namespace vqlive {

class CVQLiveStream;

class StringManager {
public:
    enum { SLOT_COUNT = 6, STRING_COUNT = 245 };

    StringManager();
    ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    // 0, or -3 / -4 when the offsets / texts cannot be allocated.
    int load(int slot);
    int load();
    // Loads a slot from the two tables' bytes.
    int LoadTables(int slot, CVQLiveStream& off, CVQLiveStream& bin);
    // The text, or "?" for an id outside 0 to 244 or outside what the slot's
    // table holds; slot -1 is the current language.
    const char* getString(int id, int slot) const;
    // The slot that -1 stands for: the application object's language.
    void SetCurrentLanguage(int slot) { m_iLanguage = slot; }

private:
    const char* Lookup(int id, int slot) const;
    void Clear(int slot);

    int m_iCount = 0;
    int m_iLanguage = 0;
    uint16_t* m_pOffsets[SLOT_COUNT];
    int m_iOffsetCount[SLOT_COUNT];
    char* m_pTexts[SLOT_COUNT];
    int m_iTextLength[SLOT_COUNT];
};

// The text of the application object's string manager (set with
// SetStringManager while it lives), "?" without one.
const char* GetString(int id, int slot);
void SetStringManager(StringManager* manager);
// What the reader sees of words another player's game sent: text `id` in the
// reader's language when `received` is that text in any language, else
// `received` as it came ("" for none).
const char* ReadersText(int id, const char* received);

}  // namespace vqlive
