// The 64 symbols of request blobs, in value order. The game packs with this
// table and the online service unpacks with it, so both include this one
// header. Every symbol is safe unescaped in a URL query and in a form body.
#pragma once

namespace vqlive {

constexpr char BLOB_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
static_assert(sizeof(BLOB_ALPHABET) == 65, "64 symbols and a terminator");

} // namespace vqlive
