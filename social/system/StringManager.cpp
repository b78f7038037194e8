/*
 * Keeps one pair of tables per language slot and looks texts up by id. load opens a slot's two
 * files and LoadTables copies them into an offset array and one block of zero-terminated texts;
 * getString then finds a text through Lookup and reports the outcome to ContentGaps. The free
 * functions go through one global manager pointer, which is not owned here and must be reset
 * before that manager dies.
 */
#include "StringManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CVQLiveStream.h"
#include "ContentGaps.h"

namespace vqlive {

namespace {
const char* const kCodes[StringManager::SLOT_COUNT] = {"EN", "EN", "DE", "FR", "IT", "SP"};
// Misses are recognised by this array's address, so a table text that happens to read "?" still
// counts as found.
const char kUnknown[] = "?";
StringManager* g_pStrings = nullptr;
}  // namespace

const char* GetString(int id, int slot) { return g_pStrings ? g_pStrings->getString(id, slot) : kUnknown; }

void SetStringManager(StringManager* manager) { g_pStrings = manager; }

const char* ReadersText(int id, const char* received) {
    if (!received)
        return "";
    // The sender's language is not known, so the text is compared in each slot.
    for (int slot = 0; slot < StringManager::SLOT_COUNT; ++slot) {
        if (strcmp(GetString(id, slot), received) == 0)
            return GetString(id, -1);
    }
    return received;
}

StringManager::StringManager() {
    // The pointers must be null before Clear, which deletes them.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        m_pOffsets[i] = nullptr;
        m_pTexts[i] = nullptr;
        Clear(i);
    }
}

StringManager::~StringManager() {
    for (int i = 0; i < SLOT_COUNT; ++i)
        Clear(i);
}

void StringManager::Clear(int slot) {
    delete[] m_pOffsets[slot];
    delete[] m_pTexts[slot];
    m_pOffsets[slot] = nullptr;
    m_pTexts[slot] = nullptr;
    m_iOffsetCount[slot] = 0;
    m_iTextLength[slot] = 0;
}

int StringManager::load(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT)
        return 0;
    char off[8], bin[8];
    snprintf(off, sizeof off, "%s.off", kCodes[slot]);
    snprintf(bin, sizeof bin, "%s.bin", kCodes[slot]);
    CVQLiveMemoryStream offsets(off);
    CVQLiveMemoryStream texts(bin);
    if (offsets.GetLength() < 2)
        printf("[StringManager] %s missing\n", off);
    return LoadTables(slot, offsets, texts);
}

int StringManager::LoadTables(int slot, CVQLiveStream& off, CVQLiveStream& bin) {
    if (slot < 0 || slot >= SLOT_COUNT)
        return 0;
    Clear(slot);
    // The count is a signed 16-bit value, so 0xFFFF reads as -1 and becomes 0. A 10-byte table has
    // room for (10 - 2) / 2 = 4 offsets, and a declared 6 is cut to 4.
    int count = off.GetLength() >= 2 ? (short)off.ReadUShortLE() : 0;
    int room = off.GetLength() >= 2 ? (off.GetLength() - 2) / 2 : 0;
    if (count < 0 || count > room) {
        printf("[StringManager] Table %d declares %d offsets\n", slot, count);
        count = count < 0 ? 0 : room;
    }
    m_iCount = count;
    m_pOffsets[slot] = new (std::nothrow) uint16_t[count + 1];
    if (!m_pOffsets[slot])
        return -3;
    for (int i = 0; i < count; ++i)
        m_pOffsets[slot][i] = (uint16_t)off.ReadUShortLE();
    m_iOffsetCount[slot] = count;

    int length = bin.GetLength();
    // One byte more than the block: a zero that ends its last text.
    m_pTexts[slot] = new (std::nothrow) char[length + 1];
    // Lookup tests the texts pointer, so a slot that failed at either allocation answers "?".
    if (!m_pTexts[slot])
        return -4;
    length = bin.Read(m_pTexts[slot], length);
    if (length < 0)
        length = 0;
    m_pTexts[slot][length] = 0;
    // The length actually read is kept, so offsets beyond a short read are refused.
    m_iTextLength[slot] = length;
    // The tables write a line break as '|'.
    for (int i = 0; i < length; ++i)
        if (m_pTexts[slot][i] == '|')
            m_pTexts[slot][i] = '\n';
    return 0;
}

int StringManager::load() {
    for (int i = 0; i < SLOT_COUNT; ++i)
        load(i);
    return 0;
}

const char* StringManager::getString(int id, int slot) const {
    const char* text = Lookup(id, slot);
    ContentGaps::SocialTextShown(id, text == kUnknown ? nullptr : text);
    return text;
}

const char* StringManager::Lookup(int id, int slot) const {
    if (slot == -1)
        slot = m_iLanguage;
    if (id < 0 || id >= STRING_COUNT || slot < 0 || slot >= SLOT_COUNT || !m_pTexts[slot])
        return kUnknown;
    if (id > m_iOffsetCount[slot])
        return kUnknown;
    // Text 0 starts at 0 and has no entry; id 5 uses entry 4. A table of N offsets therefore
    // serves ids 0 to N, which is why the check above lets id equal the count.
    int at = id == 0 ? 0 : m_pOffsets[slot][id - 1];
    if (at >= m_iTextLength[slot])
        return kUnknown;
    // This points into the slot's own block and is valid until the slot is reloaded or the manager
    // destroyed.
    return m_pTexts[slot] + at;
}

}  // namespace vqlive
