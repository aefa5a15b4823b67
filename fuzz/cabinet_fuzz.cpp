// Cabinet files: any bytes load without harm; every entry of a loaded
// directory can be looked up, listed and extracted, and extraction leaves
// no stream behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/memstream.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/core/src/api/files/test_streams.h"

namespace {

std::shared_ptr<std::string> g_cabinet;

DWORD attributes(const char* path) {
  return std::strcmp(path, "fuzz\\x.CAB") == 0 ? FILE_ATTRIBUTE_ARCHIVE : INVALID_FILE_ATTRIBUTES;
}
int qualify(char* buffer, int size, const char* name, int) {
  if (std::strlen(name) >= static_cast<std::size_t>(size)) return -1;
  std::strcpy(buffer, name);
  return 0;
}
LONGLONG now() { return 0; }
int open(IStream** out, const char* name, int, int, void*) {
  if (std::strcmp(name, "fuzz\\x.CAB") != 0) return -1;
  *out = new ozv_test::BytesStream(g_cabinet);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz_quiet_reporting();
    CAB_FILE_SERVICES services{attributes, qualify, now, open, MemStream_Create};
    cab_file_services_set(&services);
    return true;
  }();
  (void)ready;
  cab_file_init();
  const int streams = ozv_test::g_liveStreams.load();
  g_cabinet = std::make_shared<std::string>(reinterpret_cast<const char*>(data), size);

  char inner[MAX_PATH];
  CabFile* c = cab_file_get("fuzz\\x.cab", inner);
  if (c && c->FileCount() > 0) {
    // Every entry by its own name, then a listing of the root.
    BYTE* entry = CabFileGetFirstFile(const_cast<BYTE*>(c->Header()));
    for (int i = 0; i < c->FileCount() && i < 16; ++i, entry = CabFileGetNextFile(entry)) {
      const char* name = reinterpret_cast<const char*>(entry + 16);
      DWORD attr;
      if (c->FindFile(name, &attr) == nullptr) __builtin_trap();
      if (IStream* s = c->OpenFile(name, nullptr)) s->Release();
    }
    WIN32_FIND_DATAW find;
    HANDLE h = c->FindFirstFileW("*.*", &find);
    if (h != INVALID_HANDLE_VALUE) {
      while (c->FindNextFileW(h, &find)) {
      }
      c->FindClose(h);
    }
  }
  cab_file_deinit();
  if (ozv_test::g_liveStreams.load() != streams) __builtin_trap();
  return 0;
}
