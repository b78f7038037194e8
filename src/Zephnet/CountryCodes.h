// The country codes of the online service: two letters each, and a player's
// flag id is the code's position counted from 1. Shared with the service
// program, which keeps flag ids and answers with codes.
#pragma once

const int COUNTRY_COUNT = 83;
extern const char k_country[COUNTRY_COUNT][3];

// The flag id (1..COUNTRY_COUNT) of a code, compared exactly; 1 for a null
// or unknown code.
int CountryToIndex(const char* code);
// The code of a flag id; "" outside 1..COUNTRY_COUNT.
const char* IndexToCountry(int index);
