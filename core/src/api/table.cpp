#include "core/src/api/table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

namespace {

struct PENDING_DELETE {
  TABLE* table;
  std::int32_t position;
  std::int32_t pad;
};
static_assert(sizeof(PENDING_DELETE) == 16);

// Deletions that wait for the end of a walk, for every table.
TABLE g_pending = table_init(32, sizeof(PENDING_DELETE));

char* entry_at(TABLE* t, std::int32_t p) { return static_cast<char*>(t->Data) + static_cast<std::size_t>(p) * t->Size; }

void remove_at(TABLE* t, std::int32_t p) {
  char* at = entry_at(t, p);
  std::memmove(at, at + t->Size, static_cast<std::size_t>(t->Count - 1 - p) * t->Size);
  --t->Count;
}

bool is_parked(TABLE* t, std::int32_t p) {
  auto* e = static_cast<PENDING_DELETE*>(g_pending.Data);
  for (std::int32_t i = 0; i < g_pending.Count; ++i)
    if (e[i].table == t && e[i].position == p) return true;
  return false;
}

// Parked positions all refer to the table as it stood during the walk, so
// they are removed from the highest down, each once: every removal then
// takes the entry that stood at its position, whatever order they were
// parked in.
void apply_parked(TABLE* t) {
  std::vector<std::int32_t> positions;
  for (std::int32_t i = g_pending.Count - 1; i >= 0; --i) {
    auto* e = static_cast<PENDING_DELETE*>(g_pending.Data) + i;
    if (e->table != t) continue;
    positions.push_back(e->position);
    table_delete_entry(&g_pending, i);
  }
  std::sort(positions.begin(), positions.end(), std::greater<>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (std::int32_t p : positions)
    if (p >= 0 && p < t->Count) remove_at(t, p);
  t->Pending = 0;
}

}  // namespace

void* table_create_entry(TABLE* table) {
  if (!table) return nullptr;
  if (static_cast<std::uint32_t>(table->Count) >= table->Max) {
    // Checked in 64 bits: a 32-bit product wraps without warning for most
    // sizes that overflow.
    const std::uint32_t grow = table->Grow ? table->Grow : 1;
    const std::uint64_t newMax = static_cast<std::uint64_t>(table->Max) + grow;
    const std::uint64_t bytes = newMax * table->Size;
    if (newMax > 0x7FFFFFFF || bytes > MEMORY_MAX_REQUEST) {
      OZV_ASSERT_MSG(false, "Memory allocation problem, table size is way too large");
      return nullptr;
    }
    void* data = table->Data;
    if (data) {
      memory_realloc(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &data);
    } else {
      memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &data, 0);
    }
    table->Data = data;
    table->Max = static_cast<std::uint32_t>(newMax);
  }
  const std::int32_t at = table->Count++;
  OZV_ASSERT(table->Data != NULL);
  OZV_ASSERT(static_cast<std::uint32_t>(table->Count) <= table->Max);
  if (!table->Data) {
    --table->Count;
    return nullptr;
  }
  char* e = entry_at(table, at);
  std::memset(e, 0, table->Size);
  return e;
}

void* table_find_entry(TABLE* table, std::uint32_t offset, const void* key, std::uint32_t keyLength) {
  if (!table || !key || static_cast<std::uint64_t>(offset) + keyLength > table->Size) return nullptr;
  for (std::int32_t i = 0; i < table->Count; ++i) {
    char* e = entry_at(table, i);
    if (std::memcmp(e + offset, key, keyLength) == 0) return e;
  }
  return nullptr;
}

int table_enumerate(TABLE* table, void* context, TABLE_CALLBACK callback, int reverse) {
  if (!table || !callback) return 0;
  ++table->Walking;
  int result = 0;
  // The count is read again on every step, so entries that a callback adds
  // are visited too.
  for (std::int32_t i = 0; i < table->Count; ++i) {
    const std::int32_t p = reverse ? table->Count - 1 - i : i;
    if (table->Pending && is_parked(table, p)) continue;
    result = callback(entry_at(table, p), context);
    if (result) break;
  }
  if (--table->Walking == 0 && table->Pending) apply_parked(table);
  return result;
}

void table_delete_entry(TABLE* table, std::int32_t position) {
  if (!table) return;
  OZV_ASSERT(position >= 0 && position < table->Count);
  if (position < 0 || position >= table->Count) return;
  if (table->Walking) {
    auto* e = static_cast<PENDING_DELETE*>(table_create_entry(&g_pending));
    if (!e) return;
    e->table = table;
    e->position = position;
    table->Pending = 1;
    return;
  }
  remove_at(table, position);
}

void* table_entry(TABLE* table, std::int32_t position) {
  if (!table || position < 0 || position >= table->Count) return nullptr;
  return entry_at(table, position);
}

void table_free(TABLE* table) {
  if (!table) return;
  if (table->Data) memory_free(&table->Data);
  table->Data = nullptr;
  table->Count = 0;
  table->Max = 0;
}

void table_pending_free() { table_free(&g_pending); }
