// The material manager: the named cache between texture names and loaded
// textures. A material is a named texture request (file name, search-path
// ids, load flags) with its texture once loaded; every material is stored
// under a hash name built from a path id and the name, in an association
// that counts its users, carries a checkable handle and ages while nobody
// holds it. The associations are the texture handles of the g2d_texture_
// functions and of the device's texture stages. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"
#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/g2d/texturehandletable.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/platform/sys/wintypes.h"

class CTexture;
class IG2D;
struct STRTBL;

// Search-path ids a material keeps at most.
constexpr DWORD TEXTURE_INDEX_SIZE = 16;
// Path id of materials made from a description under a temporary name.
constexpr DWORD MATERIAL_TEMP_DIRECTORY = 0xCAFE;
// Path id of the producer entries, tried after the caller's ids.
constexpr DWORD TEXTURE_PRODUCER_DIRECTORY = 0xFADE;
// Age of an entry that is never aged out.
constexpr std::int32_t TEXTURE_AGE_EXEMPT = 10001;
// CreateMaterial flag: an existing entry of the name is reused.
constexpr DWORD MATERIAL_CREATE_REPLACE = 0x4;
// Hash names are at most this many characters.
constexpr DWORD MATERIAL_HASH_NAME_SIZE = 256;

// Counted objects: associations and producers. Counts are plain integers.
class CRefCount : public G2DTextureHandle {
 public:
  static constexpr ULONG c_dwInvalidRefCount = 0xFFFFFFFF;
  ULONG AddRef() override;
  // The count left; at 0 the object is destroyed.
  ULONG Release() override;
  std::uint32_t RefCount() override { return m_dwRef; }

 protected:
  CRefCount() = default;
  virtual ~CRefCount() { m_dwRef = c_dwInvalidRefCount; }

  ULONG m_dwRef = 1;
};

class CMaterialManager;

class CMaterial {
  OZV_MEMORY_POOL(CMaterial, 512, 21);

 public:
  explicit CMaterial(CMaterialManager* manager);
  ~CMaterial();
  CMaterial(const CMaterial&) = delete;
  CMaterial& operator=(const CMaterial&) = delete;

  void AddRef() { ++m_cRefCount; }
  void Release();
  // The texture, with a reference added, after a failed or invalid one was
  // replaced; null when the material has none.
  CTexture* GetTexture();
  void SetTexture(CTexture* texture);
  void CheckForFinalizedTexture();

  CMaterialManager* m_pManager;
  DWORD m_dwKind = 0x10000000;
  DWORD m_dwLoadFlags = 0;
  DWORD m_dwLoadFlags2 = 0;  // the request value, handed to the load as its second parameter
  DWORD m_rgPathIds[TEXTURE_INDEX_SIZE] = {};
  DWORD m_cPathIds = 0;
  char* m_pszName = nullptr;
  std::uint8_t m_requestFlags[4] = {};
  CTexture* m_pTexture = nullptr;
  std::int32_t m_cRefCount = 1;
};

// A texture handle: one entry of the manager's table.
class CAssociation : public CRefCount {
 public:
  // The material with a reference added, or null.
  virtual CMaterial* GetMaterial(DWORD flags = 0) = 0;
  ULONG GetRefCount() const { return m_dwRef; }

  const char* m_pszHashName = nullptr;  // owned by the table
  STRTBL* m_pTable = nullptr;
  std::uint32_t m_uHandle = 0;  // hint of the handle table, 0 when not registered
  CTextureHandleTable* m_pHandleTable = nullptr;
  std::int32_t m_uAge = 0;

 protected:
  // Enters the hash name into the table with this association as its data
  // and, with a handle table, registers it with `value`.
  CAssociation(const char* hashName, STRTBL* table, CTextureHandleTable* handles, DWORD value);
  ~CAssociation() override;
};

class CMaterialAssociation final : public CAssociation {
 public:
  CMaterialAssociation(const char* hashName, STRTBL* table, CTextureHandleTable* handles, DWORD value,
                       CMaterial* material);
  CMaterial* GetMaterial(DWORD flags = 0) override;

 private:
  ~CMaterialAssociation() override;
  CMaterial* m_pMaterial;
};

// Makes a material on demand for the hash name it is registered under.
class CMaterialProducer : public CRefCount {
 public:
  virtual CMaterial* GetMaterial(const char* hashName, DWORD flags, CAssociation* association) = 0;
};

class CProducerAssociation final : public CAssociation {
 public:
  CProducerAssociation(const char* hashName, STRTBL* table, CTextureHandleTable* handles,
                       CMaterialProducer* producer);
  CMaterial* GetMaterial(DWORD flags = 0) override;

 private:
  ~CProducerAssociation() override;
  CMaterialProducer* m_pProducer;
};

// The registration-text texture ("decal_nnumber.bmp"): text, font and colour
// from the aircraft container being drawn, else from [NNUMBER].
class CNNumberProducer final : public CMaterialProducer {
 public:
  CNNumberProducer();
  CMaterial* GetMaterial(const char* hashName, DWORD flags, CAssociation* association) override;
  // The produced name for the values in use: "text*font*RRGGBBAA".
  static void ProducedName(const char* text, const char* font, std::int32_t colour, char* out, int size);

  char m_szNNumber[40] = "N42MS";
  char m_szFont[40] = "";
  std::int32_t m_iColor = -1;
};

class CMaterialManager {
 public:
  CMaterialManager();
  ~CMaterialManager();
  CMaterialManager(const CMaterialManager&) = delete;
  CMaterialManager& operator=(const CMaterialManager&) = delete;

  bool IsValid() const { return m_pstHashTable != nullptr; }

  int GetMaterial(const DWORD* pathIds, DWORD pathCount, const char* name, DWORD flags, DWORD requestValue,
                  CAssociation** out);
  int RequestMaterial(const DWORD* pathIds, DWORD pathCount, const char* name, DWORD flags, DWORD requestValue,
                      CAssociation** out);
  int CreateEntry(const char* hashName, const char* name, const DWORD* pathIds, DWORD pathCount, DWORD flags,
                  DWORD requestValue, CAssociation** out);
  int CreateMaterial(const char* name, const IMAGE_EX* image, DWORD paletteCount, DWORD flags,
                     CAssociation** out);
  int FindEntry(const char* hashName, CAssociation** out);
  int FindEntryByPaths(const DWORD* pathIds, DWORD pathCount, const char* name, CAssociation** out);
  int UseMaterial(const DWORD* pathIds, DWORD pathCount, const char* name, std::uint32_t stage, IG2D* device,
                  std::uint32_t* handleHint, DWORD flags);
  int UseMaterial(CAssociation* association, IG2D* device, std::uint32_t stage);
  // Producer registration under the producer id; an existing entry fails
  // and is handed back referenced.
  int RegisterProducer(const char* name, CMaterialProducer* producer, CAssociation** out);

  // One ageing pass with the frame's time: unused entries over the budget
  // go after 10 s; one flush pass: every unexempt entry only the table
  // holds goes.
  void AgeAll(DWORD frameMilliseconds);
  void FlushUnused();
  // The number of entries in the table.
  int EntryCount();

  DWORD m_cMaterials = 0;
  bool m_bHandleLookups = true;
  STRTBL* m_pstHashTable = nullptr;
  CTextureHandleTable m_handles;
};

// Path id and name as a hash name: the id's hexadecimal digits least
// significant first (none for 0), ':' and the name, cut to 255 characters
// with a report. The length written.
int CreateHashName(DWORD pathId, const char* name, char* out, DWORD size);

// The manager of the texture functions; null outside start-up and shutdown.
extern CMaterialManager* g_pMaterialManager;

// The handle's texture with a reference added, or null when it has no
// device copy, is invalid or has no image.
CTexture* g2d_texture_get_ctexture(CAssociation* handle);
