// Texture objects of materials (see g2dtexture.h).
#include "core/src/g2d/g2dtexture.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/util.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/platform/com/com.h"

std::atomic<std::int32_t> g_cG2DTextures{0};
std::atomic<std::int64_t> g_cbG2DTextureNames{0};

namespace {

HRESULT Answer(IG2DTexture* self, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (plat::com::IsEqualIID(riid, IID_IG2DTexture) || plat::com::IsEqualIID(riid, IID_IUnknown)) {
    *object = self;
    self->AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

void ReportNotImplemented() {
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Not implemented for textures created from a G2DTEXTURE handle");
}

}  // namespace

// ---------------------------------------------------------------------------
// CG2DTexture

CG2DTexture::CG2DTexture() { ++g_cG2DTextures; }

CG2DTexture::~CG2DTexture() {
  OZV_ASSERT_MSG(m_RefCount.load() == 0, "m_RefCount == 0");
  m_uPathCount = 0;
  --g_cG2DTextures;
  g_cbG2DTextureNames -= static_cast<std::int64_t>(m_name.size());
}

HRESULT CG2DTexture::QueryInterface(REFIID riid, void** object) { return Answer(this, riid, object); }

ULONG CG2DTexture::AddRef() { return static_cast<ULONG>(++m_RefCount); }

ULONG CG2DTexture::Release() {
  const std::int32_t left = --m_RefCount;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

bool CG2DTexture::SetTextureSearchPaths(const std::uint32_t* paths, std::uint32_t count) {
  // A count the array cannot hold is refused whole: the old paths stay.
  if (count == 0 || count > kMaxPaths || !paths) {
    OZV_ASSERT_MSG(count != 0, "uPathCount != 0");
    OZV_ASSERT_MSG(count <= kMaxPaths, "uPathCount <= LENGTHOF( m_pPathEntries )");
    OZV_ASSERT_MSG(paths != nullptr, "pPaths != NULL");
    return false;
  }
  std::memcpy(m_pPathEntries, paths, count * sizeof *paths);
  m_uPathCount = count;
  m_bHashValid = false;
  return true;
}

bool CG2DTexture::SetTextureName(const char* name) {
  if (!name) {
    OZV_ASSERT_MSG(false, "pszTexture != NULL");
    return false;
  }
  g_cbG2DTextureNames -= static_cast<std::int64_t>(m_name.size());
  m_name = name;
  g_cbG2DTextureNames += static_cast<std::int64_t>(m_name.size());
  m_bHashValid = false;
  return true;
}

void CG2DTexture::SetFallbackRGBA(std::uint32_t rgba) {
  m_uFallbackRGBA = rgba;
  m_bHashValid = false;
}

bool CG2DTexture::PrepareToRender(IG2D* device, std::uint32_t stage) {
  if (!device) {
    OZV_ASSERT_MSG(false, "pRenderer != NULL");
    return false;
  }
  return device->TextureUse(GetTextureName(), m_pPathEntries, m_uPathCount, GetFallbackRGBA(), stage,
                            &m_uHandleHint) == 0;
}

void CG2DTexture::GetTextureSearchPaths(const std::uint32_t** paths, std::uint32_t* count) {
  OZV_ASSERT_MSG(paths != nullptr, "ppuPaths != NULL");
  OZV_ASSERT_MSG(count != nullptr, "puPathCount != NULL");
  if (paths) *paths = m_pPathEntries;
  if (count) *count = m_uPathCount;
}

std::uint32_t CG2DTexture::GetHash() {
  if (m_bHashValid) return m_uHash;
  std::uint32_t hash = crc32_start(m_name.data(), static_cast<int>(m_name.size())) ^ m_uPathCount ^ m_uFallbackRGBA;
  for (std::uint32_t i = 0; i < m_uPathCount; ++i) hash ^= m_pPathEntries[i] << (i & 4);
  m_uHash = hash;
  m_bHashValid = true;
  return hash;
}

// ---------------------------------------------------------------------------
// G2DTextureHandleWrapper

G2DTextureHandleWrapper::G2DTextureHandleWrapper(CAssociation* texture) : m_hTexture(texture) {}

G2DTextureHandleWrapper::G2DTextureHandleWrapper(std::uint32_t renderTarget)
    : m_hRenderTarget(renderTarget), m_bIsRenderTarget(1) {}

G2DTextureHandleWrapper::~G2DTextureHandleWrapper() {
  OZV_ASSERT_MSG(m_RefCount.load() == 0, "m_RefCount == 0");
  if (!m_bIsRenderTarget && m_hTexture) g2d_texture_free(m_hTexture, 0);
  m_hTexture = nullptr;
}

HRESULT G2DTextureHandleWrapper::QueryInterface(REFIID riid, void** object) { return Answer(this, riid, object); }

ULONG G2DTextureHandleWrapper::AddRef() { return static_cast<ULONG>(++m_RefCount); }

ULONG G2DTextureHandleWrapper::Release() {
  const std::int32_t left = --m_RefCount;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

bool G2DTextureHandleWrapper::PrepareToRender(IG2D* device, std::uint32_t stage) {
  if (!device || stage < G2DSTATE_TEXTURE0 || stage > G2DSTATE_TEXTURE7) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid parameter");
    return false;
  }
  if (m_bIsRenderTarget)
    device->SetState(stage + (G2DSTATE_RENDERTARGET0 - G2DSTATE_TEXTURE0), m_hRenderTarget);
  else
    device->SetState(stage, reinterpret_cast<std::uintptr_t>(static_cast<G2DTextureHandle*>(m_hTexture)));
  return true;
}

bool G2DTextureHandleWrapper::SetTextureSearchPaths(const std::uint32_t*, std::uint32_t) {
  ReportNotImplemented();
  return false;
}
bool G2DTextureHandleWrapper::SetTextureName(const char*) {
  ReportNotImplemented();
  return false;
}
void G2DTextureHandleWrapper::SetFallbackRGBA(std::uint32_t) { ReportNotImplemented(); }
void G2DTextureHandleWrapper::GetTextureSearchPaths(const std::uint32_t**, std::uint32_t*) { ReportNotImplemented(); }
const char* G2DTextureHandleWrapper::GetTextureName() {
  ReportNotImplemented();
  return nullptr;
}
std::uint32_t G2DTextureHandleWrapper::GetFallbackRGBA() {
  ReportNotImplemented();
  return 0;
}
std::uint32_t G2DTextureHandleWrapper::GetHash() {
  ReportNotImplemented();
  return 0;
}
