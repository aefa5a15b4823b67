// What the terrain cache holds for one cell: references to what the view
// loads and builds for it, links to its four child cells, and the view's
// and renderer's small states. Counted; pooled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/include/tsmartptr.h"
#include "core/src/libraries/qmid/qmid.h"

class CompositeTextureVersion;

// A counted terrain resource with a load state.
class TerrainResource : public IRefCount {
 public:
  enum : std::uint32_t {
    STATE_LOADING = 1,
    STATE_READY = 2,
    STATE_FAILED = 3,
  };
  std::uint32_t GetResourceState() const { return m_resourceState; }
  void SetResourceState(std::uint32_t state) { m_resourceState = state; }

 private:
  std::uint32_t m_resourceState = 0;
};

// A terrain resource of one cell.
class TerrainSpatialResource : public TerrainResource {
 public:
  explicit TerrainSpatialResource(const QMID& qmid) : m_qmid(qmid) {}
  const QMID& GetQmid() const { return m_qmid; }

 private:
  QMID m_qmid;
};

// The elevation array of a cell; its data comes with the elevation
// subsystem.
class TerrainDemArray {
 public:
  virtual QMID GetKey() const = 0;

 protected:
  ~TerrainDemArray() = default;
};

// The elevation context of a cell, made by the elevation subsystem.
class CTerrainDemArrayContext : public TerrainSpatialResource {
 public:
  using TerrainSpatialResource::TerrainSpatialResource;
  // Its own change count plus those of the neighbouring arrays it links.
  virtual std::uint32_t GetChangeCount() const = 0;
  // Null while there is no array.
  virtual TerrainDemArray* GetDemArray() const = 0;
};

// A cell's mesh, made by the mesh builder.
class CTerrainGeometry : public TerrainSpatialResource {
 public:
  using TerrainSpatialResource::TerrainSpatialResource;
  // The elevation change count the mesh was built from.
  virtual std::uint32_t GetElevationChangeCount() const = 0;
};

// A composited texture data cell, made by the texture compositor.
class CompositeTexture : public IRefCount {
 public:
  virtual QMID GetKey() const = 0;
  // The current version with a reference for the caller, or null.
  virtual CompositeTextureVersion* GetCurrentVersion() = 0;
};

class CTerrainCacheItem final : public TerrainSpatialResource {
 public:
  static constexpr std::uint32_t POOL_BLOCKS_PER_PAGE = 256;
  enum : std::uint32_t {
    TEXTURE_WORK_REQUESTED = 0,
    TEXTURE_WORK_FAILED = 1,
    TEXTURE_WORK_SETTLED = 2,
  };
  enum : std::uint32_t {
    VISIBILITY_INSIDE = 0,
    VISIBILITY_PARTLY = 1,
    VISIBILITY_NONE = 2,
  };

  // A new item for a cell, from the pool.
  static TSmartPtr<CTerrainCacheItem> CreateCacheItem(const QMID& qmid);

  ~CTerrainCacheItem() override;
  CTerrainCacheItem(const CTerrainCacheItem&) = delete;
  CTerrainCacheItem& operator=(const CTerrainCacheItem&) = delete;

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block);

  // A child link by branch (0 north-west, 1 north-east, 2 south-west,
  // 3 south-east); a given child takes this item's visibility.
  void SetChild(std::uint32_t childBranch, CTerrainCacheItem* pChildItem);
  CTerrainCacheItem* GetChild(std::uint32_t branch) const { return branch < 4 ? m_apChildren[branch].Get() : nullptr; }
  // Drops the links to children that have left the cache.
  void ReleaseOutgoingChildren();

  // The texture of this item and of every descendant without a finer one.
  void SetPrimaryTexture(CompositeTexture* texture);
  CompositeTexture* GetPrimaryTexture() const { return m_pPrimaryTexture.Get(); }
  void SetPrimaryTextureToPending();
  void SetPendingTextureToActive();
  CompositeTextureVersion* GetPendingTexture() const { return m_pPendingTexture; }
  CompositeTextureVersion* GetActiveTexture() const { return m_pActiveTexture; }

  // Whole-subtree states (inside, not visible) go down to the children.
  void SetVisibility(std::uint32_t state);
  std::uint32_t GetVisibility() const { return m_visibility; }

  // Whether the mesh or the texture must be built again.
  bool NeedsUpdate() const;

  TSmartPtr<CTerrainDemArrayContext> m_pDemArrayContext;
  std::uint32_t m_textureWorkState = TEXTURE_WORK_SETTLED;
  TSmartPtr<CTerrainGeometry> m_pGeometry;
  TSmartPtr<CTerrainGeometry> m_pPendingGeometry;
  std::uint32_t m_bOutgoing = 0;

 private:
  explicit CTerrainCacheItem(const QMID& qmid) : TerrainSpatialResource(qmid) {}

  TSmartPtr<CompositeTexture> m_pPrimaryTexture;
  CompositeTextureVersion* m_pPendingTexture = nullptr;
  CompositeTextureVersion* m_pActiveTexture = nullptr;
  std::uint32_t m_visibility = VISIBILITY_NONE;
  TSmartPtr<CTerrainCacheItem> m_apChildren[4];
};
