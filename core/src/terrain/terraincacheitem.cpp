#include "core/src/terrain/terraincacheitem.h"

#include "core/src/api/debugr.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/terrain/texturing/texturing_services.h"

namespace {

using ItemPool = TMemoryPool<CTerrainCacheItem, CTerrainCacheItem::POOL_BLOCKS_PER_PAGE, 0>;

// Never destroyed: items may still be let go while the program exits.
ItemPool& Pool() {
  static ItemPool* const pool = new ItemPool;
  return *pool;
}

void ReleaseVersion(CompositeTextureVersion*& version) {
  if (version) version->Release();
  version = nullptr;
}

}  // namespace

// Null when the pool has no block; the new expression then answers null.
void* CTerrainCacheItem::operator new(std::size_t size) noexcept { return Pool().Allocate(size); }

void CTerrainCacheItem::operator delete(void* block) { Pool().Deallocate(block); }

TSmartPtr<CTerrainCacheItem> CTerrainCacheItem::CreateCacheItem(const QMID& qmid) {
  return TSmartPtr<CTerrainCacheItem>(new CTerrainCacheItem(qmid));
}

CTerrainCacheItem::~CTerrainCacheItem() {
  for (TSmartPtr<CTerrainCacheItem>& child : m_apChildren) child = nullptr;
  m_pDemArrayContext = nullptr;
  m_pPendingGeometry = nullptr;
  m_pGeometry = nullptr;
  ReleaseVersion(m_pActiveTexture);
  ReleaseVersion(m_pPendingTexture);
  m_pPrimaryTexture = nullptr;
}

void CTerrainCacheItem::SetChild(std::uint32_t childBranch, CTerrainCacheItem* pChildItem) {
  if (childBranch >= 4) {
    OZV_ASSERT(childBranch < 4);
    return;
  }
  if (pChildItem) {
    OZV_ASSERT(pChildItem->GetQmid().GetParent() == GetQmid());
    OZV_ASSERT(pChildItem->GetQmid().GetBranch(pChildItem->GetQmid().GetLevel()) == static_cast<int>(childBranch));
  }
  m_apChildren[childBranch] = pChildItem;
  if (pChildItem) pChildItem->SetVisibility(m_visibility);
}

void CTerrainCacheItem::ReleaseOutgoingChildren() {
  for (TSmartPtr<CTerrainCacheItem>& child : m_apChildren)
    if (child && child->m_bOutgoing) child = nullptr;
}

void CTerrainCacheItem::SetPrimaryTexture(CompositeTexture* texture) {
  if (!texture) {
    OZV_ASSERT(texture != nullptr);
    return;
  }
  // A finer texture already here shields this subtree.
  if (m_pPrimaryTexture && m_pPrimaryTexture->GetKey().GetLevel() > texture->GetKey().GetLevel()) return;
  m_pPrimaryTexture = texture;
  m_textureWorkState = TEXTURE_WORK_SETTLED;
  for (TSmartPtr<CTerrainCacheItem>& child : m_apChildren)
    if (child) child->SetPrimaryTexture(texture);
}

void CTerrainCacheItem::SetPrimaryTextureToPending() {
  OZV_ASSERT(m_pPrimaryTexture != NULL);
  CompositeTextureVersion* version = m_pPrimaryTexture ? m_pPrimaryTexture->GetCurrentVersion() : nullptr;
  ReleaseVersion(m_pPendingTexture);
  m_pPendingTexture = version;
}

void CTerrainCacheItem::SetPendingTextureToActive() {
  OZV_ASSERT(m_pPendingTexture != NULL);
  if (m_pPendingTexture) m_pPendingTexture->AddRef();
  ReleaseVersion(m_pActiveTexture);
  m_pActiveTexture = m_pPendingTexture;
}

void CTerrainCacheItem::SetVisibility(std::uint32_t state) {
  if (state != m_visibility && (state == VISIBILITY_INSIDE || state == VISIBILITY_NONE))
    for (TSmartPtr<CTerrainCacheItem>& child : m_apChildren)
      if (child) child->SetVisibility(state);
  m_visibility = state;
}

bool CTerrainCacheItem::NeedsUpdate() const {
  if (!m_pDemArrayContext) return false;
  if (m_pPrimaryTexture && m_pPendingTexture) {
    std::int32_t u = 0, v = 0, level = 0;
    m_pPendingTexture->GetKey(&u, &v, &level);
    if (QMID(u, v, level) != m_pPrimaryTexture->GetKey()) return true;
  }
  if (m_pPrimaryTexture && !m_pPendingTexture) return true;
  const CTerrainGeometry* geometry = m_pPendingGeometry ? m_pPendingGeometry.Get() : m_pGeometry.Get();
  if (!geometry) return true;
  return geometry->GetElevationChangeCount() != m_pDemArrayContext->GetChangeCount();
}
