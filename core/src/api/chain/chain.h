// The callback chains: 43 numbered event lists of the main thread. Modules
// insert functions (optionally with user data); a sender calls every live
// function of a chain in insertion order with an event code and a data
// pointer. chain_init and chain_deinit also start and end the background
// thread, the job scheduler and the foreground callback queue.
#pragma once

#include "core/src/platform/sys/wintypes.h"

constexpr int CHAIN_COUNT = 43;

// The chains that have names; the others are known by number.
constexpr int CHAIN_1HZ_SYNC = 3;
constexpr int CHAIN_MESSAGE = 16;
constexpr int CHAIN_USER_RADIO = 24;
constexpr int CHAIN_PRE_FRAME = 32;

using CHAIN_FUNCTION = void (*)(DWORD code, void* data);
using CHAIN_FUNCTION_WITH_DATA = void (*)(DWORD code, void* data, void* userData, ULONGLONG userValue);
// Either kind, as an entry stores it.
using CHAIN_FUNCTION_ANY = void (*)();

// Never a callback: what freed memory looks like.
constexpr std::uintptr_t CHAIN_POISON_FUNCTION = 0xf570feed;

struct CHAIN_ENTRY {
  CHAIN_FUNCTION_ANY function;
  DWORD flags;  // CHAIN_ENTRY_DELETED, CHAIN_ENTRY_WITH_DATA
  void* userData;
  ULONGLONG userValue;
};
constexpr DWORD CHAIN_ENTRY_DELETED = 1;
constexpr DWORD CHAIN_ENTRY_WITH_DATA = 2;

struct CHAIN_LIST {
  int walkDepth;
  int count;
  int capacity;
  int hasMarkedEntries;
  CHAIN_ENTRY entries[1];  // capacity entries
};

// 0, or -1 when the list cannot be made or grown (or the chain number is
// not one of 0..42).
int chain_insert(int chain, CHAIN_FUNCTION function);
int chain_insert_with_data(int chain, CHAIN_FUNCTION_WITH_DATA function, void* userData, ULONGLONG userValue);
int chain_insert_addr(CHAIN_LIST** slot, CHAIN_FUNCTION_ANY function, int withData, void* userData,
                      ULONGLONG userValue);
// 0 when a live entry was found (the first one goes) or the chain has no
// list; -1 otherwise. During a walk of its chain the entry is only marked.
int chain_delete(int chain, CHAIN_FUNCTION function);
int chain_delete_with_data(int chain, CHAIN_FUNCTION_WITH_DATA function, void* userData, ULONGLONG userValue);
void chain_broadcast(int chain, DWORD code, void* data);
// Removes marked entries of every list not being walked; true when none
// is left anywhere.
bool chain_delete_marked();

// Starts the background thread, the job scheduler (when the low byte of
// `startJobs` is not 0) and the foreground callback queue.
void chain_init(int startJobs);
int chain_deinit();

// For tests and the debug windows: a chain's list (null while it has none).
const CHAIN_LIST* chain_list_get(int chain);
