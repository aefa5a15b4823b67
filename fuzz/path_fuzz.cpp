// Path texts: splitting, qualifying, joining, checking, natural order and
// resolution of any text, with the order checked for consistency.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/platform/shell/paths.h"

namespace {

std::string part(const uint8_t*& data, size_t& size) {
  // Parts are separated by NUL bytes.
  const void* end = std::memchr(data, 0, size);
  const size_t n = end ? static_cast<const uint8_t*>(end) - data : size;
  std::string s(reinterpret_cast<const char*>(data), n);
  data += n < size ? n + 1 : n;
  size -= n < size ? n + 1 : n;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string a = part(data, size), b = part(data, size), c = part(data, size);

  char buf[260], drive[260], folder[260], name[260];
  int type = 0;
  file_path_split(a.c_str(), drive, sizeof drive, folder, sizeof folder, name, sizeof name, &type);
  for (int t : {TYPE_NONE, TYPE_BGL, TYPE_ALL, TYPE_FOLDER, type})
    if (file_path_qualify(buf, sizeof buf, a.c_str(), t) == 0 && std::strlen(buf) >= sizeof buf) __builtin_trap();
  std::string canonical;
  if (path_canonicalize(a, canonical) && canonical.size() >= 260) __builtin_trap();
  if (file_path_make(buf, b.c_str(), a.c_str(), c.c_str(), sizeof buf) == 0 && std::strlen(buf) >= sizeof buf)
    __builtin_trap();
  int length = 0;
  file_path_normalize(a.c_str(), TYPE_XML, &length);

  std::string joined;
  path_join(joined, a, b);
  try {
    path_join_strict(joined, a, b);
  } catch (const std::invalid_argument&) {
  }
  std::string v = a;
  file_name_validate(v.data(), static_cast<int>(v.size()), 1);

  // A strict weak order on any three texts.
  const bool ab = name_less_natural(a, b), ba = name_less_natural(b, a);
  const bool bc = name_less_natural(b, c), cb = name_less_natural(c, b);
  const bool ac = name_less_natural(a, c), ca = name_less_natural(c, a);
  if (name_less_natural(a, a)) __builtin_trap();
  if (ab && ba) __builtin_trap();
  if (ab && bc && !ac) __builtin_trap();
  if (!ab && !ba && !bc && !cb && (ac || ca)) __builtin_trap();

  // Resolution inside a folder of its own: nothing found, nothing made.
  plat::shell::ResolvedPath r;
  const std::string scoped = "\\tmp\\ozv-path-fuzz-none\\" + a;
  if (plat::shell::path_resolve(scoped.c_str(), r) && r.program.size() != scoped.size()) __builtin_trap();
  path_fix_case(joined, a.size() < 64 ? "\\tmp\\" + a : a.substr(0, 64));
  file_types_free();
  return 0;
}
