#include "core/src/sim1/common/simvars.h"

#include <cstring>

namespace {

constexpr int kMaxName = 46;

}  // namespace

int simvar_lookup_name(const char* text, int* id, int* index) {
  if (!id) return 0;
  *id = 0;
  if (!text) return 0;
  char name[kMaxName + 1];
  unsigned hash = 0;
  int n = 0;
  for (const char* p = text; *p && *p != ':' && n < kMaxName; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    hash = ((hash * 33u) & 0xFFFFFFu) + (c % 32u);
    name[n++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  name[n] = '\0';
  // A longer name is cut at 46 characters, as every name fits in that.
  const unsigned start = hash % SIMVAR_HASH_SLOTS;

  for (unsigned k = 0, slot = start; k < SIMVAR_HASH_SLOTS; ++k, slot = (slot + 1) % SIMVAR_HASH_SLOTS) {
    const int found = g_SimVarNameSlots[slot];
    if (found < 0) break;
    if (std::strcmp(g_SimVarNames[found], name) != 0) continue;
    *id = found;
    if (index) {
      *index = 0;
      if (text[n] == ':') {
        // Digits saturate instead of overflowing; any other character
        // leaves the index 0 and fails the lookup, the id staying set.
        int value = 0;
        for (const char* d = text + n + 1; *d; ++d) {
          if (*d < '0' || *d > '9') return 0;
          value = value > (0x7FFFFFFF - 9) / 10 ? 0x7FFFFFFF : value * 10 + (*d - '0');
        }
        *index = value;
      }
    }
    return 1;
  }
  for (unsigned k = 0, slot = start; k < SIMVAR_HASH_SLOTS; ++k, slot = (slot + 1) % SIMVAR_HASH_SLOTS) {
    const int found = g_SimVarAliasSlots[slot];
    if (found < 0) break;
    const SimVarAlias& alias = g_SimVarAliases[found];
    if (std::strcmp(alias.name, name) != 0) continue;
    *id = alias.id;
    if (index) *index = alias.index;
    return 1;
  }
  return 0;
}

const char* simvar_name_get(int id, int index) {
  if (id < 0 || id >= NUM_SIMVAR) return nullptr;
  const char* name = g_SimVarNames[id];
  if (index <= 0) return name;
  static thread_local char buffer[kMaxName + 4];
  std::size_t n = std::strlen(name);
  std::memcpy(buffer, name, n);
  buffer[n++] = ':';
  // Only the last two digits are written.
  const int last = index % 100;
  if (index > 9) buffer[n++] = static_cast<char>('0' + last / 10);
  buffer[n++] = static_cast<char>('0' + last % 10);
  buffer[n] = '\0';
  return buffer;
}

SIMVAR_GUID_KIND simvar_guid_map(const GUID& guid, int* value) {
  static constexpr std::uint8_t kTail[8] = {0xb3, 0xcb, 0x00, 0x07, 0xe9, 0x39, 0xd3, 0xe5};
  if (value) *value = 0;
  if (guid.Data2 != 0xdcf8 || guid.Data3 != 0x11d9 || std::memcmp(guid.Data4, kTail, sizeof kTail) != 0)
    return SIMVAR_GUID_NONE;
  const std::uint32_t first = guid.Data1;
  int found = -1;
  SIMVAR_GUID_KIND kind = SIMVAR_GUID_VARIABLE;
  if (first >= 0x393bd000u && first <= 0x393bffffu) {
    if (first - 0x393bd000u < static_cast<std::uint32_t>(NUM_SIMVAR)) found = static_cast<int>(first - 0x393bd000u);
  } else if (first >= 0x393bc000u && first <= 0x393bc7ffu) {
    for (const SimVarOldGuid& old : g_SimVarOldGuids)
      if (old.first == first) found = old.id;
  } else if (first >= 0x393bc800u && first <= 0x393bcfffu) {
    const std::uint32_t display = first - 0x393bc800u;
    if (display >= 1 && display <= 18) found = static_cast<int>(display);
    kind = SIMVAR_GUID_DISPLAY;
  }
  if (found < 0) return SIMVAR_GUID_NONE;
  if (value) *value = found;
  return kind;
}
