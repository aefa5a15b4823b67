// TABLE: the C-style growable array of fixed-size records. A walk may delete
// entries of the table it walks; such deletions are parked until the
// outermost walk of that table ends.
#pragma once

#include <cstdint>

struct TABLE {
  std::int32_t Count;      // entries in use
  std::uint32_t Max;       // entries the data block holds
  std::uint32_t Grow;      // entries added when full
  std::uint32_t Size;      // bytes per entry
  std::int32_t Walking;    // running enumerations of this table
  std::int32_t Pending;    // non-zero while deletions are parked
  void* Data;
};

// A static table with no entries yet.
constexpr TABLE table_init(std::uint32_t grow, std::uint32_t entrySize) {
  return TABLE{0, 0, grow, entrySize, 0, 0, nullptr};
}

// Returns non-zero to end the walk; that value becomes the walk's result.
using TABLE_CALLBACK = int (*)(void* entry, void* context);

void* table_create_entry(TABLE* table);
void* table_find_entry(TABLE* table, std::uint32_t offset, const void* key, std::uint32_t keyLength);
int table_enumerate(TABLE* table, void* context, TABLE_CALLBACK callback, int reverse);
void table_delete_entry(TABLE* table, std::int32_t position);
// The entry at a position (no check beyond the table's bounds: null outside).
void* table_entry(TABLE* table, std::int32_t position);
// Frees the data block and empties the table (its owner's teardown).
void table_free(TABLE* table);

// Shutdown: frees the list of deletions waiting for walks to end.
void table_pending_free();
