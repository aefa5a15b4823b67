#include "core/src/scenery/frontend/texturedirs.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/text/apistr.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/scenery/frontend/filehandlecache.h"
#include "core/src/platform/sys/sync.h"

using namespace plat::sys;

namespace {

constexpr std::uint32_t kPathChars = 256;
constexpr std::uint32_t kMaxSlots = TEXTURE_PATH_MASK + 1;

struct TextureSlot {
  std::int32_t references;
  std::uint32_t id;
  char path[kPathChars];
};

struct Table {
  Table() { InitializeCriticalSectionAndSpinCount(&lock, 100); }
  CRITICAL_SECTION lock;
  TextureSlot* slots = nullptr;
  std::uint32_t count = 0;
  std::uint32_t used = 0;
};

Table& T() {
  static Table table;
  return table;
}

char s_texturePathDir[260] = "";

struct Lock {
  Lock() { EnterCriticalSection(&T().lock); }
  ~Lock() { LeaveCriticalSection(&T().lock); }
};

bool Grow() {
  Table& t = T();
  if (t.count >= kMaxSlots) return false;
  void* block = t.slots;
  const std::uint32_t bytes = (t.count + 1) * sizeof(TextureSlot);
  if (block) {
    memory_realloc(MEMORY_KIND_DEFAULT, bytes, &block);
  } else {
    memory_alloc_new(MEMORY_KIND_DEFAULT, bytes, &block, 1);
  }
  t.slots = static_cast<TextureSlot*>(block);
  std::memset(&t.slots[t.count], 0, sizeof(TextureSlot));
  ++t.count;
  return true;
}

void EnsureLocked() {
  Table& t = T();
  if (t.slots) return;
  for (int i = 0; i < DEFAULT_TEXTURE_PATHS; ++i) {
    Grow();
    string_copy_n(t.slots[i].path, s_texturePathDir, kPathChars);
    t.slots[i].references = 1;
    t.slots[i].id = 0;
  }
}

TextureSlot* ValidLocked(std::uint32_t id) {
  Table& t = T();
  const std::uint32_t index = id & TEXTURE_PATH_MASK;
  if (!t.slots || index >= t.count) return nullptr;
  TextureSlot& s = t.slots[index];
  return (s.path[0] != '\0' && s.id == id) ? &s : nullptr;
}

bool IsFolder(const char* path) {
  DWORD a = file_get_attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES) a = CabFile::GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class FeSearchPath final : public IFeSearchPath {
 public:
  static void* operator new(std::size_t size) { return Pool().Allocate(size); }
  static void operator delete(void* block) { Pool().Deallocate(block); }

  LONG AddRef() override { return m_refs.fetch_add(1) + 1; }
  LONG Release() override {
    const LONG n = m_refs.fetch_sub(1) - 1;
    if (n == 0) delete this;
    return n;
  }
  HRESULT AddDirectory(const char* path) override { return AddDirectoryByID(add_texture_directory(path, -1)); }
  HRESULT AddDirectoryByID(std::uint32_t id) override {
    if (m_count >= FE_SEARCH_PATH_MAX) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "FeSearchPath::AddDirectoryByID: Exceeded search path directory limit");
      return E_FAIL;
    }
    // A stale id is refused, and the caller hears of it.
    if (!fe_add_ref_texture_directory(id)) return E_FAIL;
    m_ids[m_count++] = id;
    return S_OK;
  }
  std::uint32_t GetDirectoryCount() override { return m_count; }
  HRESULT GetDirectory(std::uint32_t index, char* buffer, std::uint32_t size) override {
    if (index >= m_count) return E_FAIL;
    fe_get_texture_directory(m_ids[index], buffer, size);
    return S_OK;
  }
  HRESULT GetDirectoryID(std::uint32_t index, std::uint32_t* id) override {
    if (index >= m_count) return E_FAIL;
    if (!id) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "FeSearchPath::GetDirectoryID: Null directory ID pointer");
      return E_FAIL;
    }
    *id = m_ids[index];
    return S_OK;
  }

 private:
  ~FeSearchPath() override {
    for (std::uint32_t i = 0; i < m_count; ++i) fe_release_texture_directory(m_ids[i]);
  }
  static TMemoryPool<FeSearchPath, 64, 21>& Pool() {
    static TMemoryPool<FeSearchPath, 64, 21> pool;
    return pool;
  }

  std::atomic<LONG> m_refs{1};
  std::uint32_t m_count = 0;
  std::uint32_t m_ids[FE_SEARCH_PATH_MAX] = {};
};

}  // namespace

void fe_set_texture_path_dir(const char* name) { string_copy_n(s_texturePathDir, name ? name : "", 260); }
const char* fe_texture_path_dir() { return s_texturePathDir; }

void fe_texture_directories_ensure() {
  {
    Lock lock;
    EnsureLocked();
  }
  fe_file_handle_cache_menu_once();
}

void fe_texture_directories_free() {
  Lock lock;
  Table& t = T();
  if (t.slots) memory_free_ptr(t.slots);
  t.count = t.used = 0;
}

std::uint32_t add_texture_directory(const char* path, int default_slot) {
  if (!path || !*path) {
    OZV_ASSERT(default_slot == -1);
    return 0;
  }
  OZV_ASSERT_MSG(string_compare_ignore_case(path, s_texturePathDir) != 0,
                 "string_compare_ignore_case(ppath, texture_path_dir) != 0");
  Lock lock;
  EnsureLocked();
  Table& t = T();
  // Qualified with the root kept, so a full path stays one.
  std::string qualifiedText;
  if (!file_qualify(path, 0, qualifiedText)) return 0;
  // A longer path would be cut to the name of another folder.
  if (qualifiedText.size() >= kPathChars) return 0;
  const char* qualified = qualifiedText.c_str();
  std::uint32_t index = 0;
  if (default_slot >= 0) {
    if (default_slot >= DEFAULT_TEXTURE_PATHS) {
      OZV_ASSERT(!(default_slot >= DEFAULT_TEXTURE_PATHS));
      return 0;
    }
    index = static_cast<std::uint32_t>(default_slot);
  } else {
    for (std::uint32_t i = 0; i < t.count; ++i) {
      if (t.slots[i].path[0] && string_compare_ignore_case(t.slots[i].path, qualified) == 0) {
        ++t.slots[i].references;
        return t.slots[i].id;
      }
    }
    if (!IsFolder(qualified)) return 0;
    index = DEFAULT_TEXTURE_PATHS;
    while (index < t.count && t.slots[index].path[0]) ++index;
    if (index >= t.count || t.used >= t.count) {
      // Past slot 4095 an index would spill into the generation.
      if (!Grow()) {
        OZV_ASSERT_MSG(false, "index <= TEXTURE_PATH_MASK");
        return 0;
      }
      index = t.count - 1;
    }
  }
  TextureSlot& s = t.slots[index];
  string_copy_n(s.path, qualified, kPathChars);
  s.id = (s.id & ~TEXTURE_PATH_MASK) | index;
  if (default_slot == -1) {
    ++t.used;
    ++s.references;
  }
  return s.id;
}

bool fe_add_ref_texture_directory(std::uint32_t id) {
  Lock lock;
  TextureSlot* s = ValidLocked(id);
  if (!s) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid Texture Index!");
    return false;
  }
  ++s->references;
  return true;
}

bool fe_release_texture_directory(std::uint32_t id) {
  Lock lock;
  TextureSlot* s = ValidLocked(id);
  if (!s) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid Texture Index!");
    return false;
  }
  if (--s->references <= 0) {
    s->references = 0;
    s->id += TEXTURE_PATH_MASK + 1;
    s->path[0] = '\0';
    --T().used;
  }
  return true;
}

int fe_get_texture_directory(std::uint32_t id, char* buffer, std::uint32_t size) {
  Lock lock;
  TextureSlot* s = ValidLocked(id);
  if (!s) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "fe_get_texture_directory: Invalid Texture Index!");
    if (buffer && size) buffer[0] = '\0';
    return 1;
  }
  const std::size_t length = std::strlen(s->path);
  if (buffer && length + 1 <= size) {
    std::memcpy(buffer, s->path, length + 1);
  } else {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "fe_get_texture_directory: Path buffer is not large enough!");
    if (buffer && size) buffer[0] = '\0';
  }
  return 1;
}

HRESULT fe_create_search_path(IFeSearchPath** out) {
  if (!out) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "fe_create_search_path: Null search path pointer");
    return E_FAIL;
  }
  *out = new FeSearchPath();
  return S_OK;
}

int fe_texture_directory_references(std::uint32_t id) {
  Lock lock;
  TextureSlot* s = ValidLocked(id);
  return s ? s->references : -1;
}
