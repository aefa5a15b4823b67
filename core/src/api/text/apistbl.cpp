#include "core/src/api/text/apistbl.h"

#include <cstring>
#include <mutex>
#include <new>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

namespace {

struct STRTBL_ITEM {
  STRTBL_ITEM* next;
  std::uint16_t count;
  std::uint16_t length;
  std::uint32_t hash;
  // The characters and their terminator follow.
  char* chars() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(STRTBL_ITEM) == 16);

}  // namespace

struct STRTBL {
  STRTBL* next;
  std::recursive_mutex lock;  // only in locked mode
  std::uint32_t buckets;
  std::uint32_t dataSize;
  std::uint32_t flags;
  // The bucket heads follow the record.
  STRTBL_ITEM** heads() { return reinterpret_cast<STRTBL_ITEM**>(this + 1); }
};

namespace {

// The list of every table, under its own lock.
struct TableList {
  std::mutex lock;
  STRTBL* head = nullptr;
};

TableList& table_list() {
  static TableList* l = new TableList;
  return *l;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_text(const char* a, const char* b, std::size_t n, bool caseSensitive) {
  if (caseSensitive) return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

STRTBL_ITEM* item_of(const char* stored) {
  return reinterpret_cast<STRTBL_ITEM*>(const_cast<char*>(stored)) - 1;
}

void* block_of(STRTBL* t, STRTBL_ITEM* item) { return reinterpret_cast<char*>(item) - t->dataSize; }

void free_item(STRTBL* t, STRTBL_ITEM* psi) {
  OZV_ASSERT(psi);
  if (!psi) return;
  void* block = block_of(t, psi);
  memory_free(&block);
}

// Entered for every operation: locked tables take their lock, the others
// belong to the main thread.
class Enter {
 public:
  explicit Enter(STRTBL* t) : m_t(t) {
    if (m_t->flags & STRTBL_LOCKED) {
      m_t->lock.lock();
    } else if (!is_primary_thread()) {
      OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
    }
  }
  ~Enter() {
    if (m_t->flags & STRTBL_LOCKED) m_t->lock.unlock();
  }
  Enter(const Enter&) = delete;
  Enter& operator=(const Enter&) = delete;

 private:
  STRTBL* m_t;
};

std::uint64_t item_word(const STRTBL_ITEM* i) {
  return i->count | (static_cast<std::uint64_t>(i->length) << 16) | (static_cast<std::uint64_t>(i->hash) << 32);
}

void enumerate_one(STRTBL* t, STRTBL_ENUM_CALLBACK callback, void* context) {
  Enter e(t);
  for (std::uint32_t b = 0; b < t->buckets; ++b) {
    for (STRTBL_ITEM* i = t->heads()[b]; i;) {
      STRTBL_ITEM* next = i->next;
      callback(t, context, i->chars(), item_word(i), t->dataSize ? block_of(t, i) : nullptr);
      i = next;
    }
  }
}

}  // namespace

const char* LookupItemInStringTable(STRTBL* t, const char* name, int mode) {
  OZV_ASSERT(t && name);
  if (!t || !name) return nullptr;
  const bool caseSensitive = (t->flags & STRTBL_CASE_SENSITIVE) != 0;
  std::uint32_t hash = 0;
  std::size_t length = 0;
  for (const char* p = name; *p; ++p, ++length) {
    const auto c = static_cast<unsigned char>(caseSensitive ? *p : upper(*p));
    hash += c / 2 + c * 3u;
  }
  // Lengths are 16-bit: a longer name cannot be stored or found.
  if (length > STRTBL_MAX_LENGTH) {
    OZV_ASSERT_MSG(false, "string too long for a string table");
    return nullptr;
  }

  Enter e(t);
  STRTBL_ITEM** link = &t->heads()[hash % t->buckets];
  STRTBL_ITEM* found = *link;
  for (; found; link = &found->next, found = found->next) {
    if (found->hash == hash && found->length == length && same_text(found->chars(), name, length, caseSensitive))
      break;
  }

  switch (mode) {
    case STRTBL_ADD:
      if (found) {
        // A count that has reached its limit stays there: the item is kept
        // for the table's life rather than freed while still in use.
        if (found->count < STRTBL_MAX_REFS) ++found->count;
        return found->chars();
      } else {
        void* block = nullptr;
        const std::uint32_t size = t->dataSize + static_cast<std::uint32_t>(sizeof(STRTBL_ITEM) + length + 1);
        memory_alloc_new(MEMORY_KIND_DEFAULT, size, &block, 1);
        auto* item = reinterpret_cast<STRTBL_ITEM*>(static_cast<char*>(block) + t->dataSize);
        item->count = 1;
        item->length = static_cast<std::uint16_t>(length);
        item->hash = hash;
        std::memcpy(item->chars(), name, length + 1);
        item->next = t->heads()[hash % t->buckets];
        t->heads()[hash % t->buckets] = item;
        return item->chars();
      }
    case STRTBL_RELEASE:
      if (!found) return nullptr;
      if (found->count == STRTBL_MAX_REFS) return found->chars();
      if (--found->count != 0) return found->chars();
      *link = found->next;
      free_item(t, found);
      return nullptr;
    default:
      return found ? found->chars() : nullptr;
  }
}

const char* strtbl_find(STRTBL* table, const char* name) { return LookupItemInStringTable(table, name, STRTBL_FIND); }

int strtbl_create(std::uint32_t bucketCount, STRTBL** out) {
  OZV_ASSERT(out && bucketCount);
  if (!out) return -1;
  *out = nullptr;
  if (bucketCount == 0 || bucketCount > (MEMORY_MAX_REQUEST - sizeof(STRTBL)) / sizeof(STRTBL_ITEM*)) return -1;
  void* block = nullptr;
  const auto size = static_cast<std::uint32_t>(sizeof(STRTBL) + bucketCount * sizeof(STRTBL_ITEM*));
  int r = memory_alloc_new(MEMORY_KIND_DEFAULT, size, &block, 1);
  if (r != 0) return r;
  auto* t = new (block) STRTBL;
  t->buckets = bucketCount;
  t->dataSize = 8;
  t->flags = 0;
  TableList& l = table_list();
  std::lock_guard<std::mutex> g(l.lock);
  t->next = l.head;
  l.head = t;
  *out = t;
  return 0;
}

void strtbl_destroy(STRTBL** holder) {
  if (!holder || !*holder) return;
  STRTBL* t = *holder;
  for (std::uint32_t b = 0; b < t->buckets; ++b) {
    for (STRTBL_ITEM* i = t->heads()[b]; i;) {
      STRTBL_ITEM* next = i->next;
      free_item(t, i);
      i = next;
    }
    t->heads()[b] = nullptr;
  }
  {
    TableList& l = table_list();
    std::lock_guard<std::mutex> g(l.lock);
    for (STRTBL** p = &l.head; *p; p = &(*p)->next) {
      if (*p == t) {
        *p = t->next;
        break;
      }
    }
  }
  t->~STRTBL();
  void* block = t;
  memory_free(&block);
  *holder = nullptr;
}

void* strtbl_get_data_ptr(STRTBL* t, const char* sz) {
  const bool stored = t && sz && strtbl_find(t, sz) == sz;
  if (!stored) {
    ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__,
                    "pst && strtbl_find(pst, sz) == sz");
    return nullptr;
  }
  return t->dataSize ? block_of(t, item_of(sz)) : nullptr;
}

void strtbl_enumerate(STRTBL* t, STRTBL_ENUM_CALLBACK callback, void* context) {
  if (!callback) return;
  if (t) {
    enumerate_one(t, callback, context);
    return;
  }
  TableList& l = table_list();
  std::lock_guard<std::mutex> g(l.lock);
  for (STRTBL* i = l.head; i; i = i->next) enumerate_one(i, callback, context);
}
