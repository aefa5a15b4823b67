// Hashed, reference-counted tables of unique strings; each string may carry
// a small zero-filled data block (shared names such as texture files).
#pragma once

#include <cstdint>

struct STRTBL;

// Flags of a table.
constexpr std::uint32_t STRTBL_CASE_SENSITIVE = 1;
constexpr std::uint32_t STRTBL_LOCKED = 2;

// Modes of LookupItemInStringTable.
constexpr int STRTBL_FIND = 0;
constexpr int STRTBL_ADD = 1;
constexpr int STRTBL_RELEASE = 2;

// Item limits: counts and lengths are 16-bit.
constexpr std::uint32_t STRTBL_MAX_LENGTH = 0xFFFF;
constexpr std::uint32_t STRTBL_MAX_REFS = 0xFFFF;

// Receives every item: the table, the caller's context, the stored string,
// the item's word (reference count in bits 0-15, length in 16-31, hash in
// 32-63) and its data block (null without user data).
using STRTBL_ENUM_CALLBACK = void (*)(STRTBL* table, void* context, const char* string,
                                      std::uint64_t countLengthHash, void* data);

const char* LookupItemInStringTable(STRTBL* table, const char* name, int mode);
// Shorthand for mode 0.
const char* strtbl_find(STRTBL* table, const char* name);
int strtbl_create(std::uint32_t bucketCount, STRTBL** out);
void strtbl_destroy(STRTBL** holder);
void* strtbl_get_data_ptr(STRTBL* table, const char* stored);
void strtbl_enumerate(STRTBL* table, STRTBL_ENUM_CALLBACK callback, void* context);
