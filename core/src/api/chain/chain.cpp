#include "core/src/api/chain/chain.h"

#include <cstddef>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/chain/foregroundcallback.h"
#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/chain/jobschedulerstats.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/apimenu.h"

OZV_DBG_OBJ(0);

namespace {

struct CHAIN_TABLE {
  CHAIN_LIST* lists[CHAIN_COUNT];
  // Deleted entries wait to be removed somewhere.
  int marked;
  bool debugMenuAdded;
};

CHAIN_TABLE g_chains = {};

constexpr int kGrowth = 10;

std::uint32_t list_bytes(int capacity) {
  return static_cast<std::uint32_t>(offsetof(CHAIN_LIST, entries) + sizeof(CHAIN_ENTRY) * capacity);
}

CHAIN_LIST** slot_of(int chain) {
  OZV_ASSERT(chain >= 0 && chain < CHAIN_COUNT);
  if (chain < 0 || chain >= CHAIN_COUNT) return nullptr;
  return &g_chains.lists[chain];
}

// The entries lie past the header's one declared element.
CHAIN_ENTRY* entries_of(CHAIN_LIST* list) { return list->entries; }

void remove_entry(CHAIN_LIST* list, int index) {
  for (int i = index; i + 1 < list->count; ++i) entries_of(list)[i] = entries_of(list)[i + 1];
  --list->count;
  entries_of(list)[list->count] = CHAIN_ENTRY{};
}

int delete_entry(int chain, CHAIN_FUNCTION_ANY function, bool withData, void* userData, ULONGLONG userValue) {
  CHAIN_LIST** slot = slot_of(chain);
  if (!slot) return -1;
  CHAIN_LIST* list = *slot;
  if (!list) return 0;
  for (int i = 0; i < list->count; ++i) {
    CHAIN_ENTRY& e = entries_of(list)[i];
    if ((e.flags & CHAIN_ENTRY_DELETED) || e.function != function) continue;
    if (withData && (e.userData != userData || e.userValue != userValue)) continue;
    if (list->walkDepth > 0) {
      e.flags |= CHAIN_ENTRY_DELETED;
      list->hasMarkedEntries = 1;
      g_chains.marked = 1;
    } else {
      remove_entry(list, i);
    }
    return 0;
  }
  return -1;
}

}  // namespace

int chain_insert_addr(CHAIN_LIST** slot, CHAIN_FUNCTION_ANY function, int withData, void* userData,
                      ULONGLONG userValue) {
  if (!slot) return -1;
  if (!*slot) {
    void* block = nullptr;
    if (memory_alloc_new(MEMORY_KIND_DEFAULT, list_bytes(kGrowth), &block, 1) != 0 || !block) return -1;
    auto* list = static_cast<CHAIN_LIST*>(block);
    list->count = 0;
    list->capacity = kGrowth;
    list->walkDepth = 0;
    list->hasMarkedEntries = 0;
    *slot = list;
  }
  CHAIN_LIST* list = *slot;
  if (list->count >= list->capacity) {
    void* block = list;
    if (memory_realloc(MEMORY_KIND_DEFAULT, list_bytes(list->capacity + kGrowth), &block) != 0 || !block)
      return -1;
    list = static_cast<CHAIN_LIST*>(block);
    for (int i = list->capacity; i < list->capacity + kGrowth; ++i) entries_of(list)[i] = CHAIN_ENTRY{};
    list->capacity += kGrowth;
    *slot = list;
  }
  if (reinterpret_cast<std::uintptr_t>(function) == CHAIN_POISON_FUNCTION) {
    if (debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__,
                      "(uintptr_t)chain_function != 0xf570feed"))
      debugr_break();
  }
  CHAIN_ENTRY& e = entries_of(list)[list->count];
  e.function = function;
  e.flags = withData ? CHAIN_ENTRY_WITH_DATA : 0;
  e.userData = userData;
  e.userValue = userValue;
  ++list->count;
  return 0;
}

int chain_insert(int chain, CHAIN_FUNCTION function) {
  return chain_insert_addr(slot_of(chain), reinterpret_cast<CHAIN_FUNCTION_ANY>(function), 0, nullptr, 0);
}

int chain_insert_with_data(int chain, CHAIN_FUNCTION_WITH_DATA function, void* userData, ULONGLONG userValue) {
  return chain_insert_addr(slot_of(chain), reinterpret_cast<CHAIN_FUNCTION_ANY>(function), 1, userData, userValue);
}

int chain_delete(int chain, CHAIN_FUNCTION function) {
  return delete_entry(chain, reinterpret_cast<CHAIN_FUNCTION_ANY>(function), false, nullptr, 0);
}

int chain_delete_with_data(int chain, CHAIN_FUNCTION_WITH_DATA function, void* userData, ULONGLONG userValue) {
  return delete_entry(chain, reinterpret_cast<CHAIN_FUNCTION_ANY>(function), true, userData, userValue);
}

void chain_broadcast(int chain, DWORD code, void* data) {
  if (chain < 0 || chain >= CHAIN_COUNT) {
    OZV_ASSERT(chain >= 0 && chain < CHAIN_COUNT);
    return;
  }
  CHAIN_LIST* list = g_chains.lists[chain];
  if (!list || list->count == 0) return;
  ++list->walkDepth;
  // An insert during the walk may move the list, and its new entries are
  // called in this same walk: the list and its count are read afresh.
  for (int i = 0;; ++i) {
    list = g_chains.lists[chain];
    if (i >= list->count) break;
    const CHAIN_ENTRY e = entries_of(list)[i];
    if (e.flags & CHAIN_ENTRY_DELETED) continue;
    if (e.flags & CHAIN_ENTRY_WITH_DATA)
      reinterpret_cast<CHAIN_FUNCTION_WITH_DATA>(e.function)(code, data, e.userData, e.userValue);
    else
      reinterpret_cast<CHAIN_FUNCTION>(e.function)(code, data);
  }
  list = g_chains.lists[chain];
  --list->walkDepth;
  if (g_chains.marked && chain_delete_marked()) g_chains.marked = 0;
}

bool chain_delete_marked() {
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nchain_delete_marked:");
  bool clean = true;
  for (CHAIN_LIST* list : g_chains.lists) {
    if (!list || list->count == 0 || !list->hasMarkedEntries) continue;
    OZV_TRACE(DEBUGR_LEVEL_DETAIL, "[+ %08X]", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(list)));
    if (list->walkDepth > 0) {
      clean = false;
      continue;
    }
    for (int i = 0; i < list->count;) {
      if (entries_of(list)[i].flags & CHAIN_ENTRY_DELETED)
        remove_entry(list, i);
      else
        ++i;
    }
    list->hasMarkedEntries = 0;
  }
  return clean;
}

void chain_init(int startJobs) {
  for (CHAIN_LIST*& list : g_chains.lists) list = nullptr;
  g_chains.marked = 0;
  chain_start_background_thread();
  if (startJobs & 0xFF) {
    InitializeJobScheduler();
    StartJobScheduler();
  }
  GetForegroundCallbackQueue()->Enable();
  // The menu outlives a stop and a restart of the chains: add them once.
  if (!g_chains.debugMenuAdded) {
    g_chains.debugMenuAdded = true;
    menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, "Chain Fibers", &FiberDebugMenu);
    menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, "Chain Background Thread", &BackgroundThreadDebugMenu);
  }
}

int chain_deinit() {
  GetForegroundCallbackQueue()->Disable();
  for (CHAIN_LIST*& list : g_chains.lists) {
    if (list) memory_free(reinterpret_cast<void**>(&list));
    list = nullptr;
  }
  g_chains.marked = 0;
  DeinitializeJobScheduler();
  chain_stop_background_thread();
  return 0;
}

const CHAIN_LIST* chain_list_get(int chain) {
  if (chain < 0 || chain >= CHAIN_COUNT) return nullptr;
  return g_chains.lists[chain];
}
