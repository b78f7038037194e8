// A small table of objects under int keys, kept in ascending key order with
// the order of their arrival. It has a fixed capacity: a new key arriving at a
// full table empties it whole first, each object through the clear callback.
#pragma once

#include <vector>

typedef void (*HashClearFunc)(void* object);
// Orders two keys: below 0, 0 or above 0.
typedef int (*HashCompareFunc)(int a, int b);

struct HashTable {
    struct Entry {
        int key;
        void* object;
    };
    int capacity = 0;
    HashClearFunc clear = nullptr;
    HashCompareFunc compare = nullptr;
    std::vector<Entry> chain;   // ascending keys
    std::vector<int> visiting;  // keys in order of arrival
};

extern HashTable hashTable;

// Empties the table (through its clear callback) and sets it up anew. Null
// callbacks mean the C library's free and numeric order.
void hashTable_init(int capacity, HashClearFunc clear, HashCompareFunc compare);
// Files object under key; returns the object it replaced, or null.
void* hashTable_put(int key, void* object);
// The object under key, or null.
void* hashTable_find(int key);
