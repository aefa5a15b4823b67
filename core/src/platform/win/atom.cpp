#include "core/src/platform/win/atom.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/platform/sys/file.h"

namespace plat::win {
namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr size_t kMaxName = 255;

struct Entry {
  std::string name;  // empty: free slot
  UINT refs = 0;
};

struct AtomTable {
  std::mutex lock;
  std::vector<Entry> entries;  // index + 0xC000 is the atom
};

AtomTable& table() {
  static AtomTable* t = new AtomTable;  // outlives every static user
  return *t;
}

bool same(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// "#123" is the integer atom 123; 0 when the text is not that form.
ATOM integer_atom(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  if (name[0] != '#' || name[1] == 0) return 0;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
    if (v >= kFirstStringAtom) return 0;
  }
  return static_cast<ATOM>(v);
}

int find_l(AtomTable& t, LPCSTR name) {
  for (size_t i = 0; i < t.entries.size(); ++i)
    if (t.entries[i].refs && same(t.entries[i].name, name)) return static_cast<int>(i);
  return -1;
}

bool valid_name(LPCSTR name) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) return true;
  size_t n = std::strlen(name);
  return n > 0 && n <= kMaxName;
}

}  // namespace

ATOM GlobalAddAtomA(LPCSTR name) {
  if (!valid_name(name)) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (IS_INTRESOURCE(name)) {
    ATOM a = integer_atom(name);
    if (!a) sys::SetLastError(ERROR_INVALID_PARAMETER);
    return a;
  }
  // "#123" is the integer atom; "#abc" is an ordinary name.
  if (ATOM a = integer_atom(name)) return a;
  AtomTable& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  int i = find_l(t, name);
  if (i >= 0) {
    ++t.entries[static_cast<size_t>(i)].refs;
    return static_cast<ATOM>(kFirstStringAtom + i);
  }
  size_t slot = 0;
  while (slot < t.entries.size() && t.entries[slot].refs) ++slot;
  if (slot >= 0x10000u - kFirstStringAtom) {
    sys::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (slot == t.entries.size()) t.entries.emplace_back();
  t.entries[slot].name = name;
  t.entries[slot].refs = 1;
  return static_cast<ATOM>(kFirstStringAtom + slot);
}

ATOM GlobalFindAtomA(LPCSTR name) {
  if (!valid_name(name)) return 0;
  if (IS_INTRESOURCE(name)) return integer_atom(name);
  if (ATOM a = integer_atom(name)) return a;
  AtomTable& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  int i = find_l(t, name);
  if (i < 0) {
    sys::SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return static_cast<ATOM>(kFirstStringAtom + i);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom < kFirstStringAtom) return 0;
  AtomTable& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  size_t i = atom - kFirstStringAtom;
  if (i >= t.entries.size() || t.entries[i].refs == 0) {
    sys::SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  if (--t.entries[i].refs == 0) t.entries[i].name.clear();
  return 0;
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string name;
  if (atom == 0) return 0;
  if (atom < kFirstStringAtom) {
    name = "#" + std::to_string(atom);
  } else {
    AtomTable& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    size_t i = atom - kFirstStringAtom;
    if (i >= t.entries.size() || t.entries[i].refs == 0) {
      sys::SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    name = t.entries[i].name;
  }
  size_t n = name.size() < static_cast<size_t>(size) ? name.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name) || !*name) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Each registration holds a reference that is never dropped, so the
  // number stays the name's for the rest of the run.
  return GlobalAddAtomA(name);
}

}  // namespace plat::win
