// Bob Jenkins' public-domain lookup3 hash (hashlittle): the hash of the
// language table's keys.
#pragma once

#include <cstddef>
#include <cstdint>

// The hash of `length` bytes of `key`, as the little-endian reference gives
// it; bytes are read one at a time, so no alignment or over-read is needed.
std::uint32_t hashlittle(const void* key, std::size_t length, std::uint32_t initval);
