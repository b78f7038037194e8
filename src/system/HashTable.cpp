/*
 * Keeps one global table as a vector sorted by key, so that a lookup is a binary search. Put and
 * find both go through Place and Holds, which share the order set by hashTable_init; entries can
 * be found only while that order stays the same.
 */
#include "HashTable.h"

#include <algorithm>
#include <cstdlib>

HashTable hashTable;

namespace {

int NumericOrder(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

HashCompareFunc Order() { return hashTable.compare ? hashTable.compare : NumericOrder; }

void EmptyTable() {
    HashClearFunc clear = hashTable.clear ? hashTable.clear : free;
    for (HashTable::Entry& e : hashTable.chain)
        clear(e.object);
    hashTable.chain.clear();
    hashTable.visiting.clear();
}

// First entry whose key is not below key.
std::vector<HashTable::Entry>::iterator Place(int key) {
    HashCompareFunc order = Order();
    return std::lower_bound(hashTable.chain.begin(), hashTable.chain.end(), key,
                            [order](const HashTable::Entry& e, int k) { return order(e.key, k) < 0; });
}

// When key is absent, Place stops at the next larger one: among 2, 5 and 9, key 6 lands on 9 and
// is refused here.
bool Holds(std::vector<HashTable::Entry>::iterator it, int key) {
    return it != hashTable.chain.end() && Order()(it->key, key) == 0;
}

}  // namespace

void hashTable_init(int capacity, HashClearFunc clear, HashCompareFunc compare) {
    // Must precede the new settings, so that old entries go through their own clear callback.
    EmptyTable();
    hashTable.capacity = capacity;
    hashTable.clear = clear;
    hashTable.compare = compare;
}

void* hashTable_put(int key, void* object) {
    auto it = Place(key);
    if (Holds(it, key)) {
        // The replaced object is not cleared: it passes back to the caller, and the key keeps its
        // place in visiting.
        void* old = it->object;
        it->object = object;
        return old;
    }
    if (int(hashTable.chain.size()) >= hashTable.capacity) {
        EmptyTable();
        // Emptying the chain invalidated the iterator from Place.
        it = hashTable.chain.begin();
    }
    hashTable.chain.insert(it, HashTable::Entry{key, object});
    hashTable.visiting.push_back(key);
    return nullptr;
}

void* hashTable_find(int key) {
    auto it = Place(key);
    return Holds(it, key) ? it->object : nullptr;
}
