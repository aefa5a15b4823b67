// The registry: typed values under keys, kept per root in a file of the
// user's configuration folder ($XDG_CONFIG_HOME/ozv/registry). Each call
// reads the root's file afresh and every change rewrites it atomically, so
// two processes see each other's values (the last writer wins). Key paths
// and value names compare case-blind (ASCII); '/' or '\' separate keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/src/platform/sys/wintypes.h"

namespace plat::registry {

struct RegKey;
using HKEY = RegKey*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr LSTATUS ERROR_MORE_DATA = 234;

// A value is at most this many bytes; a longer write is refused.
constexpr DWORD REG_VALUE_MAX = 1 << 20;

// ERROR_FILE_NOT_FOUND when the key does not exist.
LSTATUS RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, REGSAM access, HKEY* out);
// Opens the key, making it (and the keys above it) when missing.
LSTATUS RegCreateKeyExA(HKEY root, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                        REGSAM access, const SECURITY_ATTRIBUTES* security, HKEY* out, DWORD* disposition);
// Win32's contract: with no data buffer only the size is reported; a buffer
// too small gives ERROR_MORE_DATA with the size needed.
LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValueA(HKEY key, const char* name);
LSTATUS RegCloseKey(HKEY key);

// The stored form of one root: keys (their paths, lower-cased) and values.
struct RegValue {
  std::string name;  // as first written
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
struct RegHive {
  // Key path (folded) -> values by folded name.
  std::map<std::string, std::map<std::string, RegValue>> keys;
};
// Parses a root's file text; false when it is not one (the hive is then
// whatever was read before the first bad line).
bool registry_hive_parse(const char* text, std::size_t size, RegHive* hive);
std::string registry_hive_format(const RegHive& hive);

// Tests: keeps the files in this real folder instead (empty: the default).
void registry_folder_set(const char* realFolder);

}  // namespace plat::registry
