#include "core/src/g2d/materialmanager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistbl.h"
#include "core/src/api/text/apistr.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/platform/gdi/gdi.h"

CMaterialManager* g_pMaterialManager = nullptr;

namespace {

OZV_DBG_OBJ(0);

constexpr std::uint32_t kBuckets = 1313;
constexpr std::int32_t kAgeLimit = 10001;
std::uint32_t s_tempCounter = 0;

CAssociation* EntryOf(STRTBL* table, const char* stored) {
  void* data = strtbl_get_data_ptr(table, stored);
  return data ? *static_cast<CAssociation**>(data) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hash names

int CreateHashName(DWORD pathId, const char* name, char* out, DWORD size) {
  if (!out || size == 0) return 0;
  DWORD used = 0;
  for (DWORD id = pathId; id != 0 && used + 1 < size; id >>= 4) out[used++] = "0123456789ABCDEF"[id & 0xF];
  if (used + 1 < size) out[used++] = ':';
  const DWORD nameLen = name ? static_cast<DWORD>(std::strlen(name)) : 0;
  if (nameLen >= size - used) {
    OZV_ASSERT_MSG(false, "uNameLen < uBufferLen - uBufferUsed");
  }
  const DWORD copy = std::min(nameLen, size - used - 1);
  if (copy) std::memcpy(out + used, name, copy);
  used += copy;
  out[used] = '\0';
  return static_cast<int>(used);
}

// ---------------------------------------------------------------------------
// Counted objects

ULONG CRefCount::AddRef() {
  OZV_ASSERT_MSG(m_dwRef != c_dwInvalidRefCount, "m_dwRef != c_dwInvalidRefCount");
  return ++m_dwRef;
}

ULONG CRefCount::Release() {
  OZV_ASSERT_MSG(m_dwRef != 0 && m_dwRef != c_dwInvalidRefCount, "m_dwRef != 0 && m_dwRef != c_dwInvalidRefCount");
  if (m_dwRef == 0 || m_dwRef == c_dwInvalidRefCount) return 0;
  const ULONG left = --m_dwRef;
  if (left == 0) delete this;
  return left;
}

// ---------------------------------------------------------------------------
// Materials

CMaterial::CMaterial(CMaterialManager* manager) : m_pManager(manager) {
  if (m_pManager) ++m_pManager->m_cMaterials;
}

CMaterial::~CMaterial() {
  OZV_ASSERT_MSG(m_cRefCount == 0, "m_cRefCount == 0");
  if (m_pszName) memory_free_ptr(m_pszName);
  if (m_pTexture) m_pTexture->Release();
  m_pTexture = nullptr;
  if (m_pManager && m_pManager->m_cMaterials) --m_pManager->m_cMaterials;
}

void CMaterial::Release() {
  if (--m_cRefCount == 0) delete this;
}

void CMaterial::SetTexture(CTexture* texture) {
  if (texture) texture->AddRef();
  if (m_pTexture) m_pTexture->Release();
  m_pTexture = texture;
}

void CMaterial::CheckForFinalizedTexture() {
  if (!m_pTexture) {
    OZV_ASSERT_MSG(false, "m_pTexture");
    return;
  }
  if ((m_pTexture->GetStatus() & (TEXTURE_STATUS_INVALID | TEXTURE_STATUS_LOAD_FAILED)) == 0) return;
  // Another entry of the same paths and name may hold a good texture; else
  // the file is asked for again.
  CAssociation* other = nullptr;
  if (m_pManager && m_pszName &&
      m_pManager->FindEntryByPaths(m_rgPathIds, m_cPathIds, m_pszName, &other) == 0 && other) {
    CMaterial* material = other->GetMaterial();
    if (material && material != this && material->m_pTexture) SetTexture(material->m_pTexture);
    if (material) material->Release();
    other->Release();
    if ((m_pTexture->GetStatus() & (TEXTURE_STATUS_INVALID | TEXTURE_STATUS_LOAD_FAILED)) == 0) return;
  }
  if (!g_pTextureManager || !m_pszName) return;
  CTexture* reloaded = nullptr;
  if (g_pTextureManager->LoadTexture(m_rgPathIds, m_cPathIds, m_pszName, 0, m_dwLoadFlags2, m_dwLoadFlags, &reloaded,
                                     nullptr) == 0 &&
      reloaded) {
    SetTexture(reloaded);
    reloaded->Release();
  }
}

CTexture* CMaterial::GetTexture() {
  if (!m_pTexture) return nullptr;
  CheckForFinalizedTexture();
  m_pTexture->AddRef();
  return m_pTexture;
}

// ---------------------------------------------------------------------------
// Associations

CAssociation::CAssociation(const char* hashName, STRTBL* table, CTextureHandleTable* handles, DWORD value)
    : m_pTable(table) {
  if (table && hashName) {
    if (strtbl_find(table, hashName)) OZV_ASSERT_MSG(false, "!sz");
    m_pszHashName = LookupItemInStringTable(table, hashName, STRTBL_ADD);
    if (m_pszHashName) {
      void* data = strtbl_get_data_ptr(table, m_pszHashName);
      if (data) *static_cast<CAssociation**>(data) = this;
    }
  }
  if (handles) {
    handles->InsertHandle(this, &m_uHandle, value);
    if (m_uHandle) m_pHandleTable = handles;
  }
  m_dwRef = 2;  // the table's and the caller's
}

CAssociation::~CAssociation() {
  if (m_pTable && m_pszHashName) {
    void* data = strtbl_get_data_ptr(m_pTable, m_pszHashName);
    if (data && *static_cast<CAssociation**>(data) == this) *static_cast<CAssociation**>(data) = nullptr;
    LookupItemInStringTable(m_pTable, m_pszHashName, STRTBL_RELEASE);
  }
  if (m_pHandleTable) m_pHandleTable->RemoveHandle(m_uHandle);
}

CMaterialAssociation::CMaterialAssociation(const char* hashName, STRTBL* table, CTextureHandleTable* handles,
                                           DWORD value, CMaterial* material)
    : CAssociation(hashName, table, handles, value), m_pMaterial(material) {
  if (m_pMaterial) m_pMaterial->AddRef();
}

CMaterialAssociation::~CMaterialAssociation() {
  if (m_pMaterial) m_pMaterial->Release();
}

CMaterial* CMaterialAssociation::GetMaterial(DWORD) {
  if (m_pMaterial) m_pMaterial->AddRef();
  return m_pMaterial;
}

CProducerAssociation::CProducerAssociation(const char* hashName, STRTBL* table, CTextureHandleTable* handles,
                                           CMaterialProducer* producer)
    : CAssociation(hashName, table, handles, TEXTURE_PRODUCER_DIRECTORY), m_pProducer(producer) {
  OZV_ASSERT_MSG(producer != nullptr, "pMaterialProducer");
  if (m_pProducer) m_pProducer->AddRef();
}

CProducerAssociation::~CProducerAssociation() {
  if (m_pProducer) m_pProducer->Release();
}

CMaterial* CProducerAssociation::GetMaterial(DWORD flags) {
  return m_pProducer ? m_pProducer->GetMaterial(m_pszHashName, flags, this) : nullptr;
}

// ---------------------------------------------------------------------------
// The manager

CMaterialManager::CMaterialManager() {
  if (strtbl_create(kBuckets, &m_pstHashTable) != 0) m_pstHashTable = nullptr;
}

namespace {

struct LeftEntries {
  std::vector<CAssociation*> associations;
};

void Collect(STRTBL* table, void* context, const char* string, std::uint64_t, void*) {
  if (CAssociation* a = EntryOf(table, string)) static_cast<LeftEntries*>(context)->associations.push_back(a);
}

}  // namespace

CMaterialManager::~CMaterialManager() {
  if (!m_pstHashTable) return;
  // Every entry loses one reference (FreeMaterialCallback); one its users
  // still hold outlives the table and the handles, and is reported.
  LeftEntries all;
  strtbl_enumerate(m_pstHashTable, &Collect, &all);
  for (CAssociation* a : all.associations) {
    const ULONG usage = a->GetRefCount();
    if (usage > 1) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "*** Material '%s' (usage=%d) not freed ***\n", a->m_pszHashName,
                   static_cast<int>(usage - 1));
      void* data = strtbl_get_data_ptr(m_pstHashTable, a->m_pszHashName);
      if (data) *static_cast<CAssociation**>(data) = nullptr;
      a->m_pTable = nullptr;
      a->m_pszHashName = nullptr;
      a->m_pHandleTable = nullptr;
      if (auto* stored = dynamic_cast<CMaterialAssociation*>(a)) {
        if (CMaterial* m = stored->GetMaterial()) {
          m->m_pManager = nullptr;
          m->Release();
        }
      }
    }
    a->Release();
  }
  strtbl_destroy(&m_pstHashTable);
}

int CMaterialManager::EntryCount() {
  if (!m_pstHashTable) return 0;
  LeftEntries all;
  strtbl_enumerate(m_pstHashTable, &Collect, &all);
  return static_cast<int>(all.associations.size());
}

int CMaterialManager::FindEntry(const char* hashName, CAssociation** out) {
  if (out) *out = nullptr;
  if (!m_pstHashTable || !hashName || !out) return -1;
  const char* stored = strtbl_find(m_pstHashTable, hashName);
  CAssociation* a = stored ? EntryOf(m_pstHashTable, stored) : nullptr;
  if (!a) return -1;
  a->AddRef();
  *out = a;
  return 0;
}

int CMaterialManager::FindEntryByPaths(const DWORD* pathIds, DWORD pathCount, const char* name, CAssociation** out) {
  if (out) *out = nullptr;
  if (!pathIds) return -1;
  char hash[MATERIAL_HASH_NAME_SIZE];
  for (DWORD i = 0; i < pathCount; ++i) {
    CreateHashName(pathIds[i], name, hash, sizeof hash);
    if (FindEntry(hash, out) == 0) return 0;
  }
  return -1;
}

int CMaterialManager::GetMaterial(const DWORD* pathIds, DWORD pathCount, const char* name, DWORD flags,
                                  DWORD requestValue, CAssociation** out) {
  OZV_ASSERT_MSG(pathCount > 0, "uPathSize>0");
  if (!out) return -1;
  *out = nullptr;
  if (!name || !pathIds || pathCount == 0) return -1;
  if (FindEntryByPaths(pathIds, pathCount, name, out) == 0) return 0;
  char hash[MATERIAL_HASH_NAME_SIZE];
  CreateHashName(TEXTURE_PRODUCER_DIRECTORY, name, hash, sizeof hash);
  if (FindEntry(hash, out) == 0) return 0;
  const int result = RequestMaterial(pathIds, pathCount, name, flags, requestValue, out);
  if (result == 0) OZV_ASSERT_MSG(*out != nullptr, "NULL != pAssociation");
  return result;
}

int CMaterialManager::RequestMaterial(const DWORD* pathIds, DWORD pathCount, const char* name, DWORD flags,
                                      DWORD requestValue, CAssociation** out) {
  char hash[MATERIAL_HASH_NAME_SIZE];
  CreateHashName(pathIds[0], name, hash, sizeof hash);
  const int result = CreateEntry(hash, name, pathIds, pathCount, flags, requestValue, out);
  if (result != 0 && *out) {
    (*out)->Release();
    *out = nullptr;
  }
  return result;
}

int CMaterialManager::CreateEntry(const char* hashName, const char* name, const DWORD* pathIds, DWORD pathCount,
                                  DWORD flags, DWORD requestValue, CAssociation** out) {
  OZV_ASSERT_MSG(hashName && out && pathIds, "pszHashName && ppAssociation && pPathIds");
  if (!hashName || !out || !pathIds) return -1;
  *out = nullptr;
  auto* material = new CMaterial(this);
  OZV_ASSERT_MSG(pathCount <= TEXTURE_INDEX_SIZE, "uPathCount <= TEXTURE_INDEX_SIZE");
  material->m_cPathIds = std::min(pathCount, TEXTURE_INDEX_SIZE);
  std::memcpy(material->m_rgPathIds, pathIds, material->m_cPathIds * sizeof(DWORD));
  material->m_pszName = name ? string_duplicate(name) : nullptr;
  material->m_dwLoadFlags = flags;
  material->m_dwLoadFlags2 = requestValue;
  auto* association = new CMaterialAssociation(hashName, m_pstHashTable, &m_handles, pathIds[0], material);
  int result = 0;
  if (name) {
    OZV_ASSERT_MSG(g_pTextureManager != nullptr, "g_pTextureManager");
    CTexture* texture = nullptr;
    if (!g_pTextureManager ||
        g_pTextureManager->LoadTexture(pathIds, material->m_cPathIds, name, 0, requestValue, flags, &texture,
                                       nullptr) != 0) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "CMaterialManager::CreateEntry: '%s' did not load\n", name);
      // The entry stays, held by the table alone, and ages out.
      association->Release();
      association = nullptr;
      result = -1;
    } else {
      material->SetTexture(texture);
      texture->Release();
    }
  }
  material->Release();  // the association keeps it
  *out = association;
  return result;
}

int CMaterialManager::CreateMaterial(const char* name, const IMAGE_EX* image, DWORD paletteCount, DWORD flags,
                                     CAssociation** out) {
  if (!out) return -1;
  *out = nullptr;
  char temp[32];
  DWORD pathId = 0;
  if (!name) {
    std::snprintf(temp, sizeof temp, "$TEMP:%u$", static_cast<unsigned>(s_tempCounter++));
    name = temp;
    pathId = MATERIAL_TEMP_DIRECTORY;
  }
  char hash[MATERIAL_HASH_NAME_SIZE];
  CreateHashName(pathId, name, hash, sizeof hash);
  CAssociation* existing = nullptr;
  FindEntry(hash, &existing);
  CMaterial* material = nullptr;
  CAssociation* association = nullptr;
  if (existing) {
    if ((flags & MATERIAL_CREATE_REPLACE) == 0) {
      existing->Release();
      return -1;
    }
    material = existing->GetMaterial();
    association = existing;
  } else {
    material = new CMaterial(this);
    auto* made = new CMaterialAssociation(hash, m_pstHashTable, nullptr, pathId, material);
    // Not held by the table: it leaves when its caller lets go.
    made->Release();
    association = made;
    material->m_pszName = string_duplicate(name);
    material->m_cPathIds = 1;
    material->m_rgPathIds[0] = pathId;
  }
  if (!material) {
    association->Release();
    return -1;
  }
  CTexture* texture = nullptr;
  if (!g_pTextureManager || !image ||
      g_pTextureManager->CreateTextureFromImage(image, paletteCount, flags, &texture) != 0) {
    material->Release();
    association->Release();
    return -1;
  }
  texture->SetName(name);
  material->SetTexture(texture);
  texture->Release();
  material->Release();
  *out = association;
  return 0;
}

int CMaterialManager::UseMaterial(CAssociation* association, IG2D* device, std::uint32_t stage) {
  if (!association) {
    OZV_ASSERT_MSG(false, "pAssociation");
    return -1;
  }
  if (stage < G2DSTATE_TEXTURE0 || stage > G2DSTATE_TEXTURE7) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "uTextureStage >= G2DSTATE_TEXTURE0 && uTextureStage <= G2DSTATE_TEXTURE7 (%u)",
                 static_cast<unsigned>(stage));
    return -1;
  }
  if (association->m_uAge != kAgeLimit) association->m_uAge = 0;
  if (device) device->SetState(stage, reinterpret_cast<std::uintptr_t>(static_cast<G2DTextureHandle*>(association)));
  return 0;
}

int CMaterialManager::UseMaterial(const DWORD* pathIds, DWORD pathCount, const char* name, std::uint32_t stage,
                                  IG2D* device, std::uint32_t* handleHint, DWORD flags) {
  static const DWORD kDefault = 0;
  if (!pathIds || pathCount == 0) {
    pathIds = &kDefault;
    pathCount = 1;
  }
  if (handleHint && m_bHandleLookups && *handleHint) {
    if (const CTextureHandleTable::HandleEntry* e = m_handles.Resolve(*handleHint)) {
      if (e->value == pathIds[0]) return UseMaterial(static_cast<CAssociation*>(e->owner), device, stage);
    }
  }
  CAssociation* association = nullptr;
  if (GetMaterial(pathIds, pathCount, name, flags, 0, &association) != 0 || !association) {
    OZV_ASSERT_MSG(association != nullptr, "NULL != pAssociation");
    return -1;
  }
  const int result = UseMaterial(association, device, stage);
  if (handleHint) *handleHint = association->m_uHandle;
  association->Release();
  return result;
}

int CMaterialManager::RegisterProducer(const char* name, CMaterialProducer* producer, CAssociation** out) {
  if (!out) return -1;
  *out = nullptr;
  char hash[MATERIAL_HASH_NAME_SIZE];
  CreateHashName(TEXTURE_PRODUCER_DIRECTORY, name, hash, sizeof hash);
  if (FindEntry(hash, out) == 0) return -1;
  *out = new CProducerAssociation(hash, m_pstHashTable, &m_handles, producer);
  return 0;
}

void CMaterialManager::AgeAll(DWORD frameMilliseconds) {
  if (!m_pstHashTable) return;
  LeftEntries all;
  strtbl_enumerate(m_pstHashTable, &Collect, &all);
  std::vector<CAssociation*> expired;
  for (CAssociation* a : all.associations) {
    if (a->m_uAge == kAgeLimit) continue;
    if (a->m_pHandleTable && a->GetRefCount() == 1) {
      a->m_uAge = static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{a->m_uAge} + frameMilliseconds, 0x7FFFFFFF));
      if (a->m_uAge >= kAgeLimit && g_uTextureAlloc > g2d_texture_cache_bytes()) expired.push_back(a);
    } else {
      a->m_uAge = 0;
    }
  }
  for (CAssociation* a : expired) a->Release();
}

void CMaterialManager::FlushUnused() {
  if (!m_pstHashTable) return;
  LeftEntries all;
  strtbl_enumerate(m_pstHashTable, &Collect, &all);
  for (CAssociation* a : all.associations)
    if (a->m_pHandleTable && a->GetRefCount() == 1 && a->m_uAge != kAgeLimit) a->Release();
}

CTexture* g2d_texture_get_ctexture(CAssociation* handle) {
  if (!g_pMaterialManager || !handle) return nullptr;
  if (handle->m_uAge != kAgeLimit) handle->m_uAge = 0;
  CMaterial* material = handle->GetMaterial();
  if (!material) return nullptr;
  CTexture* texture = material->GetTexture();
  material->Release();
  if (texture && (!texture->IsOnAnyDevice() || (texture->GetStatus() & TEXTURE_STATUS_INVALID) ||
                  !texture->GetBits())) {
    texture->Release();
    texture = nullptr;
  }
  return texture;
}

// ---------------------------------------------------------------------------
// The registration-text producer

namespace {

// [NNUMBER] text values: "@key" language strings and the configuration's
// string lookup come through configuration_string_get; a doubled quote
// stands for one.
void ReadNNumberValue(const char* key, char* out, int size) {
  char value[256];
  string_copy_n(value, out, sizeof value);
  configuration_string_get("NNUMBER", key, value, sizeof value);
  std::string text;
  for (const char* p = value; *p; ++p) {
    text += *p;
    if (*p == '"' && p[1] == '"') ++p;
  }
  if (static_cast<int>(text.size()) >= size)
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "[NNUMBER] %s is longer than %d characters", key, size - 1);
  string_copy_n(out, text.c_str(), size);
}

}  // namespace

CNNumberProducer::CNNumberProducer() {
  ReadNNumberValue("NNUMBER", m_szNNumber, sizeof m_szNNumber);
  ReadNNumberValue("FONT", m_szFont, sizeof m_szFont);
  char colour[32] = "";
  configuration_string_get("NNUMBER", "COLOR", colour, sizeof colour);
  if (colour[0]) {
    char* end = nullptr;
    const long long v = std::strtoll(colour, &end, 10);
    if (end == colour || *end != '\0' || v < -2147483648LL || v > 0xFFFFFFFFLL) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "[NNUMBER] COLOR '%s' is not a colour", colour);
    } else {
      m_iColor = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
  }
}

void CNNumberProducer::ProducedName(const char* text, const char* font, std::int32_t colour, char* out, int size) {
  std::snprintf(out, static_cast<std::size_t>(size), "%s*%s*%08X", text, font, static_cast<std::uint32_t>(colour));
}

CMaterial* CNNumberProducer::GetMaterial(const char*, DWORD, CAssociation*) {
  char text[13];
  char font[41];
  std::int32_t colour = m_iColor;
  // Values the drawn container does not give come from the settings.
  auto configured = [](const char* value, char* out, int size) {
    if (static_cast<int>(std::strlen(value)) >= size) OZV_ASSERT_MSG(false, "hRes == S_OK");
    string_copy_n(out, value, size);
  };
  auto* query = g_ContainersServices.DrawnAircraftInfoQuery;
  if (!query || !query(14, text, sizeof text - 1)) configured(m_szNNumber, text, sizeof text);
  text[sizeof text - 1] = '\0';
  if (!query || !query(16, font, sizeof font - 1)) configured(m_szFont, font, sizeof font);
  font[sizeof font - 1] = '\0';
  std::int32_t fromContainer = 0;
  if (query && query(15, &fromContainer, sizeof fromContainer)) colour = fromContainer;

  char produced[MATERIAL_HASH_NAME_SIZE];
  ProducedName(text, font, colour, produced, sizeof produced);
  if (!g_pMaterialManager) return nullptr;
  char hash[MATERIAL_HASH_NAME_SIZE];
  CreateHashName(0, produced, hash, sizeof hash);
  CAssociation* found = nullptr;
  if (g_pMaterialManager->FindEntry(hash, &found) == 0 && found) {
    CMaterial* material = found->GetMaterial();
    found->Release();
    return material;
  }
  IMAGE_EX image;
  image.img.format = IMG_32_BIT;
  image.img.dim = IPOINT{512, 128};
  CAssociation* made = nullptr;
  if (g_pMaterialManager->CreateMaterial(produced, &image, 0, 6, &made) != 0 || !made) return nullptr;
  // The creation reference stays with the entry, so that the next request
  // finds it; the manager's teardown lets it go.
  CMaterial* material = made->GetMaterial();
  if (material && material->m_pTexture) {
    IMAGE_EX locked;
    if (material->m_pTexture->Lock(&locked, 0) == 0) {
      namespace gdi = plat::gdi;
      HFONT made_font = nullptr;
      if (font[0]) {
        made_font = gdi::CreateFontA(-96, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, font);
      } else {
        font[0] = '\0';  // the default font
      }
      // Drawing the text is left to the decal's user; the font goes again.
      if (made_font) gdi::DeleteObject(made_font);
      material->m_pTexture->Unlock(0);
    }
  }
  return material;
}
