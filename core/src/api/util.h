// Small utilities of the core: the program's pseudo-random numbers, CRC-32,
// the intrusive doubly linked list, Morse text, circle tables, message
// texts, ANSI-to-BSTR, the recursive folder search and the world's service
// query; and the utility module's start and end.
#pragma once

#include <cstdint>

#include "core/src/api/files/apifile.h"
#include "core/src/api/table.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/com/oleauto.h"

// Start-up of the library's global state: random seeds, the CRC table and
// the lat/lon display settings. The application shell calls both.
void module_init_UTIL();
void module_deinit_UTIL();

// Pseudo-random numbers. The state is global and unlocked: primary thread,
// or callers that never run at the same time.
// A number in [min, max); min when max <= min.
int GetRandomNumber(int min, int max);
// The next fraction in [0, 1).
double GetRandomFraction();
double GetRandomNumberFloat(double from, double to);
// 0..count-1 shuffled into a single cycle by a generator seeded with
// `seed`; a new private-heap block the caller frees. Null for count <= 0.
int* random_permutation_create(int count, int seed);
// Replaces both seeds (reproducible runs and tests); a zero fraction seed
// stays zero forever.
void random_seeds_set(std::uint32_t integerSeed, double fractionSeed);

// CRC-32 of IEEE 802.3 (as zlib computes it).
std::uint32_t crc32_start(const void* data, int length);

// Intrusive doubly linked list. Elements belong to whoever inserted them,
// except that DeleteAll deletes them.
class ListElement {
 public:
  ListElement() = default;
  virtual ~ListElement() = default;
  ListElement(const ListElement&) = delete;
  ListElement& operator=(const ListElement&) = delete;

  ListElement* _pPrev = nullptr;
  ListElement* _pNext = nullptr;
};

class List {
 public:
  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  void Insert(ListElement* e);                        // at the front
  void Add(ListElement* e);                           // at the end
  void InsertAfter(ListElement* e, ListElement* prev);  // null prev: Insert
  // 1 when unlinked (the element is not deleted), 0 otherwise.
  int UnhookFromList(ListElement* e);
  void DeleteAll();

  ListElement* _pFirst = nullptr;
  ListElement* _pLast = nullptr;
  std::int32_t _nElements = 0;
};

// Morse codes separated by one blank; 0, or -1 when a character has no code
// or the text does not fit into `size` bytes (the output is then cut).
int ascii_to_morse(const char* ascii, char* buf, int size);

// |n| + 1 points of a circle (or half circle) from angle 0; both vectors end
// where they started for a full circle, at (0, -1) for a half.
void circle_table_build(TVector<float>& sines, TVector<float>& cosines, int n, bool half);

// The texts (or string ids below 0x10000) joined by "\n" or " " into a new
// private-heap block; text0 is required. Null when memory runs out.
char* build_string(const char* text0, const char* text1, const char* text2, const char* text3, int newlines);

// Null for an empty conversion or when memory runs out.
BSTR string_to_bstr(const char* text);

// One entry of the found-files table.
struct FOUND_FILE {
  char path[MAX_PATH];  // folder + "\" + name (files without their extension)
  FILE_FIND_ENTRY find;
};
// The table that directory_enumerate_recursive appends to; the caller takes
// the entries out and empties it (table_free) after each search.
TABLE* directory_enumerate_table();
// Appends every match of `pattern` and file type in `folder` (text or
// string id) to the found-files table; folders only with includeFolders;
// with recurse, the same in every sub-folder not beginning with ".".
void directory_enumerate_recursive(const char* folder, const char* pattern, int fileType, int recurse,
                                   int includeFolders);

// The world's service: the object itself when service == iid and it has
// the interface, else its IServiceProvider's answer.
HRESULT world_query_service(IUnknown* world, const GUID& service, const GUID& iid, void** out);
