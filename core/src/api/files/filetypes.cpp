#include "core/src/api/files/filetypes.h"

#include <cstring>
#include <mutex>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

namespace {

// 8 bytes each, the extension with its point, in type order.
const char kBuiltin[FILE_TYPES_BUILTIN][8] = {
    "",     ".BGL", ".STN", ".MOD", ".R8",  ".R81",  ".R82",  ".0",     ".1",    ".PAL",  ".HAZ",  ".PCX",
    ".BMP", ".PIX", ".VIS", ".AIR", ".GAU", ".ICN",  ".BIN",  ".WAV",   ".MDL",  ".DLL",  ".Qz6",  ".BND",
    ".NDL", ".PNL", ".ADV", ".SIM", ".LOG", ".VID",  ".TMP",  ".TXR",   ".LES",  ".CHL",  ".DRV",  ".SC1",
    ".CFG", ".MIS", ".QCB", ".FLT", ".CMG", ".TXT",  ".PLN",  ".DP",    ".CDP",  ".DYN",  ".WX",   ".FX",
    ".GSL", ".ABL", ".QZR", ".XML", ".CAB", ".ZIP",  ".DAT",  ".MIP",   ".PDF",  ".BRF",  ".HTM",  ".WT",
    ".WTB", ".CLD", ".ANIM", ".XMLX", ".RWD", ".DDS", ".QzSAVE", ".SPB", ".JPG", ".PNG", ".TTF", ".FON",
    ".TTC"};

// Registered types. Folder listings on other threads register the
// extensions they meet, so the array is guarded; the texts themselves stay
// put until file_types_free.
struct Registered {
  std::mutex lock;
  char** texts = nullptr;
  int count = 0;
};

Registered& registered() {
  static Registered* r = new Registered;
  return *r;
}

void upper_in_place(char* s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}

// Caller holds the lock.
int lookup(const char* ext) {
  for (int i = 0; i < FILE_TYPES_BUILTIN; ++i)
    if (std::strcmp(kBuiltin[i], ext) == 0) return i;
  Registered& r = registered();
  for (int i = 0; i < r.count; ++i)
    if (std::strcmp(r.texts[i], ext) == 0) return FILE_TYPES_BUILTIN + i;
  return -1;
}

}  // namespace

const char* get_file_extension(int type) {
  if (type >= 0 && type < FILE_TYPES_BUILTIN) return kBuiltin[type];
  Registered& r = registered();
  std::lock_guard<std::mutex> g(r.lock);
  if (type >= FILE_TYPES_BUILTIN && type - FILE_TYPES_BUILTIN < r.count) return r.texts[type - FILE_TYPES_BUILTIN];
  return "";
}

int find_file_extension(int type, char* buffer, std::uint32_t size) {
  const char* ext = get_file_extension(type);
  const std::size_t n = std::strlen(ext);
  if (!buffer || size == 0 || n >= size) {
    ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__,
                    "(((HRESULT)(StringCchCopyA(ext, uNumChars, get_file_extension(filetype)))) >= 0)");
    // Like the bounded copy: an empty text when nothing fits.
    if (buffer && size) buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, ext, n + 1);
  return 0;
}

int file_type_from_extension(char* extension, int* type) {
  if (!extension || !type) return -1;
  upper_in_place(extension);
  Registered& r = registered();
  std::lock_guard<std::mutex> g(r.lock);
  const int t = lookup(extension);
  if (t < 0) return -1;
  *type = t;
  return 0;
}

int file_type_register_extension(char* extension, int* type) {
  if (!extension || !type) return -1;
  upper_in_place(extension);
  Registered& r = registered();
  std::lock_guard<std::mutex> g(r.lock);
  int t = lookup(extension);
  if (t < 0) {
    const std::size_t n = std::strlen(extension);
    void* text = nullptr;
    memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(n + 1), &text, 0);
    std::memcpy(text, extension, n + 1);
    void* array = r.texts;
    memory_realloc(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>((r.count + 1) * sizeof(char*)), &array);
    r.texts = static_cast<char**>(array);
    r.texts[r.count] = static_cast<char*>(text);
    t = FILE_TYPES_BUILTIN + r.count++;
  }
  *type = t;
  return 0;
}

void file_types_free() {
  Registered& r = registered();
  std::lock_guard<std::mutex> g(r.lock);
  for (int i = 0; i < r.count; ++i) memory_free_ptr(r.texts[i]);
  if (r.texts) memory_free_ptr(r.texts);
  r.texts = nullptr;
  r.count = 0;
}
