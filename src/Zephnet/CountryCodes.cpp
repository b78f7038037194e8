/*
 * Maps country codes to flag ids and back through one table, where the id is the position plus
 * one: "US" is 1, "AR" is 2 and "VE" is 83. Reordering or inserting codes would change the meaning
 * of ids already kept.
 */
#include "CountryCodes.h"

#include <cstring>

const char k_country[COUNTRY_COUNT][3] = {
    "US", "AR", "AU", "AT", "BE", "BW", "BR", "BG", "CF", "CM", "CA", "CL", "CO", "HR", "CZ", "DK", "DO",
    "FI", "FR", "EC", "EG", "SV", "EE", "DE", "GR", "GT", "GN", "HN", "HK", "HU", "IN", "ID", "IE", "IT",
    "CI", "JM", "JP", "JO", "KE", "LV", "LI", "LT", "LU", "MO", "MK", "MG", "MY", "ML", "MT", "MU", "MX",
    "MD", "ME", "NL", "NZ", "NI", "NE", "NO", "PA", "PY", "PE", "PH", "PL", "PT", "PR", "RO", "RU", "AS",
    "SN", "SG", "ZA", "ES", "SI", "SE", "CH", "TW", "TH", "TR", "AE", "GB", "UY", "VG", "VE",
};

int CountryToIndex(const char* code) {
    if (!code)
        return 1;
    for (int i = 0; i < COUNTRY_COUNT; i++)
        if (strcmp(k_country[i], code) == 0)
            return i + 1;
    // An unknown code gives the same id as "US", so callers cannot tell the two apart.
    return 1;
}

const char* IndexToCountry(int index) { return index >= 1 && index <= COUNTRY_COUNT ? k_country[index - 1] : ""; }
