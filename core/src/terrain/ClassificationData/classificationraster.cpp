#include "core/src/terrain/ClassificationData/classificationraster.h"

#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/include/tlrucache.h"
#include "core/src/include/tvector.h"
#include "core/src/terrain/mesh/elevation_services.h"
#include "core/src/terrain/terrainmodules_services.h"

namespace {

// Cells ordered by level, then row, then column.
struct CellKey {
  QMID cell;
  friend bool operator<(const CellKey& a, const CellKey& b) {
    if (a.cell.GetLevel() != b.cell.GetLevel()) return a.cell.GetLevel() < b.cell.GetLevel();
    if (a.cell.GetAdjV() != b.cell.GetAdjV()) return a.cell.GetAdjV() < b.cell.GetAdjV();
    return a.cell.GetAdjU() < b.cell.GetAdjU();
  }
};

// Takes a reference unless the count already reached 0 (the raster is on
// its way out and only waits for the index lock to leave the index).
bool try_add_ref(ClassificationRaster* raster) {
  LONG count = raster->m_cRef.load(std::memory_order_relaxed);
  while (count > 0)
    if (raster->m_cRef.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
  return false;
}

// A reference taken by try_add_ref, handed to a smart pointer.
TSmartPtr<ClassificationRaster> adopt(ClassificationRaster* raster) {
  TSmartPtr<ClassificationRaster> held(raster);
  raster->m_cRef.fetch_sub(1, std::memory_order_acq_rel);
  return held;
}

}  // namespace

// Everything the class shares: the manager, the lock pool, the index of live
// rasters (which holds no reference: a raster leaves it as it is destroyed),
// the cache and the month.
struct ClassificationRasterModule {
  ClassificationRasterModule() { indexLock = LFLockCreate(TRUE, TRUE); }

  bool LockIndex(bool exclusive) {
    return indexLock && LFLockAcquire(indexLock, exclusive ? LF_LOCK_EXCLUSIVE : LF_LOCK_SHARED, FALSE, LF_INFINITE,
                                      FALSE) == 0;
  }
  void UnlockIndex(bool exclusive) { LFLockRelease(indexLock, exclusive ? TRUE : FALSE, FALSE); }

  // Under the index lock: the live raster of a cell with a new reference.
  TSmartPtr<ClassificationRaster> FindLocked(const QMID& cell) {
    ClassificationRaster** found = index.Find(CellKey{cell});
    if (!found || !try_add_ref(*found)) return TSmartPtr<ClassificationRaster>();
    return adopt(*found);
  }

  // Empties the cache; the references go after the lock.
  void EmptyCache(TVector<TSmartPtr<ClassificationRaster>>* out) {
    if (!LockIndex(true)) return;
    for (auto& entry : cache.GetMap()) out->PushBack(entry.value.m_value);
    cache.GetMap().Clear();
    UnlockIndex(true);
  }

  std::atomic<IRasterQuadManager*> manager{nullptr};
  LFPool* lockPool = nullptr;
  LFLock* indexLock = nullptr;
  TVectorMap<CellKey, ClassificationRaster*> index;
  TLRUCache<CellKey, TSmartPtr<ClassificationRaster>> cache{ClassificationRaster::CACHE_CAPACITY};
  std::atomic<std::int32_t> month{0};
  std::atomic<std::uint32_t> nextId{0};
};

namespace {

// Never destroyed: rasters may still be let go while the program's statics
// (the raster pool among them) are taken apart.
ClassificationRasterModule& module() {
  static ClassificationRasterModule* s_module = new ClassificationRasterModule;
  return *s_module;
}

// Ids never 0, so an indexed raster is told from one that never got in.
std::uint32_t next_instance_id() {
  std::uint32_t id = 0;
  while (id == 0) id = module().nextId.fetch_add(1, std::memory_order_relaxed) + 1;
  return id;
}

}  // namespace

ClassificationRaster::ClassificationRaster(const QMID& key) : m_key(key) {
  const int shift = 30 - key.GetLevel();
  const std::int64_t u = static_cast<std::uint32_t>(key.GetAdjU());
  const std::int64_t v = static_cast<std::uint32_t>(key.GetAdjV());
  m_x0 = u << shift;
  m_y0 = v << shift;
  m_x1 = (u + 1) << shift;
  m_y1 = (v + 1) << shift;
  LFPool* pool = module().lockPool;
  if (!pool) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Must call ClassificationRaster::Init first!");
  } else if (!LFPoolObjectInit(pool, &m_lock)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFPoolObjectInit failed");
  } else {
    m_bLockReady = true;
  }
}

ClassificationRaster::~ClassificationRaster() {
  if (m_instanceId == 0) return;
  ClassificationRasterModule& m = module();
  if (!m.LockIndex(true)) return;
  // A newer raster may already hold the cell's entry.
  ClassificationRaster** entry = m.index.Find(CellKey{m_key});
  if (entry && *entry == this) m.index.Remove(CellKey{m_key});
  m.UnlockIndex(true);
}

bool ClassificationRaster::Init(IRasterQuadManager* manager) {
  ClassificationRasterModule& m = module();
  m.manager.store(manager, std::memory_order_release);
  if (!m.lockPool) {
    m.lockPool = LFPoolCreate(64, 1, 1);
    if (!m.lockPool) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFPoolCreate failed");
      return false;
    }
  }
  // A later engine starts with the capacity the program started with.
  m.cache.SetCapacity(CACHE_CAPACITY);
  return true;
}

void ClassificationRaster::Deinit() {
  ClassificationRasterModule& m = module();
  {
    TVector<TSmartPtr<ClassificationRaster>> dropped;
    m.EmptyCache(&dropped);
  }
  m.cache.SetCapacity(0);
  if (GetIndexCount() != 0) OZV_ASSERT_MSG(false, "ms_instanceIndex.Size() == 0");
  if (m.LockIndex(true)) {
    // Whatever is left is orphaned: it must not find its way back here.
    for (auto& entry : m.index) entry.value->m_instanceId = 0;
    m.index.Clear();
    m.index.GetVector().Compact();
    m.UnlockIndex(true);
  }
  if (m.lockPool) LFPoolDestroy(m.lockPool);
  m.lockPool = nullptr;
  m.manager.store(nullptr, std::memory_order_release);
}

void ClassificationRaster::FlushCache() {
  {
    TVector<TSmartPtr<ClassificationRaster>> dropped;
    module().EmptyCache(&dropped);
  }
  if (GetIndexCount() != 0) OZV_ASSERT_MSG(false, "ms_instanceIndex.Size() == 0");
}

int ClassificationRaster::GetIndexCount() {
  ClassificationRasterModule& m = module();
  if (!m.LockIndex(false)) return 0;
  const int count = m.index.GetCount();
  m.UnlockIndex(false);
  return count;
}

int ClassificationRaster::GetCacheCount() {
  ClassificationRasterModule& m = module();
  if (!m.LockIndex(false)) return 0;
  const int count = m.cache.GetCount();
  m.UnlockIndex(false);
  return count;
}

std::int32_t ClassificationRaster::GetMonth() { return module().month.load(std::memory_order_relaxed); }

TSmartPtr<ClassificationRaster> ClassificationRaster::Request(const QMID& cell) {
  ClassificationRasterModule& m = module();
  // A coarser cell stands for its level-7 descendant at its minimum corner.
  const int level = cell.GetLevel();
  if (level < 0 || level > 31) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::Request: invalid QMID level %d", level);
    return TSmartPtr<ClassificationRaster>();
  }
  const int d = level - LEVEL;
  std::uint32_t u = static_cast<std::uint32_t>(cell.GetAdjU());
  std::uint32_t v = static_cast<std::uint32_t>(cell.GetAdjV());
  if (d >= 0) {
    u >>= d;
    v >>= d;
  } else {
    u <<= -d;
    v <<= -d;
  }
  const QMID key(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), LEVEL);

  if (m.LockIndex(false)) {
    TSmartPtr<ClassificationRaster> found = m.FindLocked(key);
    m.UnlockIndex(false);
    if (found) return found;
  }
  if (!m.manager.load(std::memory_order_acquire)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::Request: must call Init() first");
    return TSmartPtr<ClassificationRaster>();
  }
  if (!m.LockIndex(true)) return TSmartPtr<ClassificationRaster>();
  if (TSmartPtr<ClassificationRaster> found = m.FindLocked(key)) {
    m.UnlockIndex(true);
    return found;
  }

  TSmartPtr<ClassificationRaster> raster(new ClassificationRaster(key));
  TSmartPtr<ClassificationRaster> evicted;
  TSmartPtr<ClassificationRaster> refused;
  if (raster) {
    raster->m_instanceId = next_instance_id();
    // A raster whose count reached 0 may still sit in the entry: the new
    // one takes its place.
    if (!m.index.Add(CellKey{key}, raster.Get(), TVectorMap<CellKey, ClassificationRaster*>::ADD_REPLACE)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "hash bucket add failed (duplicate key?)");
      // Never handed out; it dies after the lock without touching the index.
      raster->m_instanceId = 0;
      refused = raster;
      raster = nullptr;
    } else {
      m.cache.Touch(CellKey{key}, raster, &evicted);
    }
  }
  m.UnlockIndex(true);
  evicted = nullptr;
  refused = nullptr;

  if (!raster) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "allocation failed");
    return TSmartPtr<ClassificationRaster>();
  }
  raster->Request();
  return raster;
}

void ClassificationRaster::Request() {
  IRasterQuadManager* manager = module().manager.load(std::memory_order_acquire);
  if (!manager) {
    OZV_ASSERT_MSG(false, "ms_pRasterQuadManager != NULL");
    return;
  }
  const auto u = static_cast<std::uint32_t>(m_key.GetAdjU());
  const auto v = static_cast<std::uint32_t>(m_key.GetAdjV());
  for (std::uint32_t type : {RasterDB::RASTER_QUAD_LAND_CLASS, RasterDB::RASTER_QUAD_WATER_CLASS,
                             RasterDB::RASTER_QUAD_REGION})
    manager->RequestRasterQuad(RasterDB::RasterQuadKey{type, u, v, LEVEL, 0}, this);
  RequestSeason(this);
}

void ClassificationRaster::RequestSeason(ClassificationRaster* raster) {
  IRasterQuadManager* manager = module().manager.load(std::memory_order_acquire);
  if (!manager) {
    OZV_ASSERT_MSG(false, "ms_pRasterQuadManager != NULL");
    return;
  }
  const std::uint32_t mask = 1u << module().month.load(std::memory_order_relaxed);
  manager->RequestRasterQuad(
      RasterDB::RasterQuadKey{RasterDB::RASTER_QUAD_SEASON, static_cast<std::uint32_t>(raster->m_key.GetAdjU()),
                              static_cast<std::uint32_t>(raster->m_key.GetAdjV()), LEVEL, mask},
      raster);
}

void ClassificationRaster::SetMonth(std::int32_t month) {
  ClassificationRasterModule& m = module();
  // `1 << month` needs a month the shift can take.
  if (month < 0 || month > 11) {
    OZV_ASSERT_MSG(false, "iMonth >= 0 && iMonth <= 11");
    return;
  }
  m.month.store(month, std::memory_order_relaxed);
  TVector<TSmartPtr<ClassificationRaster>> live;
  if (m.LockIndex(true)) {
    live.Reserve(m.index.GetCount());
    for (auto& entry : m.index)
      if (try_add_ref(entry.value)) live.PushBack(adopt(entry.value));
    m.UnlockIndex(true);
  }
  for (int i = 0; i < live.GetCount(); ++i) RequestSeason(live[i]);
}

void ClassificationRaster::OnCompletion(RasterDB::RasterQuadRequest* request) {
  if (!request) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::OnCompletion: request failed");
    Finish(STATUS_FAILED);
    return;
  }
  const std::int32_t state = request->GetState();
  if (state == 3) {
    Finish(STATUS_ABORTED);
    return;
  }
  if (state != 2) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::OnCompletion: request failed");
    Finish(STATUS_FAILED);
    return;
  }
  TSmartPtr<RasterDB::RasterQuad> quad;
  if (TSmartPtr<RasterDB::RasterQuad>* output = request->Output()) quad = *output;
  if (!ValidateQuad(quad)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::OnCompletion: quad validation failed");
    Finish(STATUS_FAILED);
    return;
  }
  const std::uint32_t type = request->GetKey().type;
  if (type < RasterDB::RASTER_QUAD_LAND_CLASS || type > RasterDB::RASTER_QUAD_SEASON) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::OnCompletion: invalid case");
    Finish(STATUS_FAILED);
    return;
  }
  const std::uint32_t index = type - RasterDB::RASTER_QUAD_LAND_CLASS;
  Layer& layer = m_layers[index];
  const IMAGE& image = quad->GetImage();
  if (!AcquireLock(true)) return;
  layer.sx.store(static_cast<float>(image.dim.x - 1) / static_cast<float>(m_x1 - m_x0), std::memory_order_relaxed);
  layer.sy.store(static_cast<float>(image.dim.y - 1) / static_cast<float>(m_y1 - m_y0), std::memory_order_relaxed);
  if (index != LAYER_SEASON && layer.quad) m_retired.PushBack(layer.quad);
  layer.quad = quad;
  layer.published.store(quad.Get(), std::memory_order_release);
  const bool complete = m_layers[0].quad && m_layers[1].quad && m_layers[2].quad && m_layers[3].quad;
  ReleaseLock(true);
  if (complete) Finish(STATUS_READY);
}

void ClassificationRaster::Finish(std::int32_t status) {
  if (!AcquireLock(true)) return;
  m_status.store(status, std::memory_order_release);
  ReleaseLock(true);
}

bool ClassificationRaster::ValidateQuad(const RasterDB::RasterQuad* quad) {
  if (!quad) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: NULL image pointer");
    return false;
  }
  const RasterDB::RasterQuadKey& key = quad->GetKey();
  if (key.u != static_cast<std::uint32_t>(m_key.GetAdjU()) || key.v != static_cast<std::uint32_t>(m_key.GetAdjV()) ||
      key.level != static_cast<std::uint32_t>(m_key.GetLevel())) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: QMID mismatch");
    return false;
  }
  const IMAGE& image = quad->GetImage();
  if (!image.image) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: NULL image pointer");
    return false;
  }
  if (image.format != IMG_8_BIT_INDEXED) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: invalid image format");
    return false;
  }
  const RasterDB::RasterQuadImageProperties* props = RasterDB::RasterQuad::GetDefaultImageProperties(key.type);
  if (!props || image.dim.x != static_cast<std::int32_t>(props->width) ||
      image.dim.y != static_cast<std::int32_t>(props->height)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: invalid image size");
    return false;
  }
  // Every pixel a sample can reach must lie inside the bytes the quad
  // holds, in the image, the mask and the directory map alike.
  const auto fits = [](const IMAGE& record, std::uint64_t bytesPerPixel) {
    const std::uint64_t row = static_cast<std::uint64_t>(record.dim.x) * bytesPerPixel;
    return record.pitch >= 0 && static_cast<std::uint64_t>(record.pitch) >= row &&
           static_cast<std::uint64_t>(record.pitch) * static_cast<std::uint64_t>(record.dim.y - 1) + row <=
               record.len;
  };
  if (!fits(image, (quad->GetBitsPerPixel() + 7) / 8)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: invalid image pitch or length");
    return false;
  }
  if (const IMAGE* mask = quad->GetMask()) {
    if (mask->dim.x < image.dim.x || mask->dim.y < image.dim.y || !fits(*mask, 1)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: invalid mask");
      return false;
    }
  }
  if (quad->HasDirectoryMap() &&
      (quad->GetDirectoryMapWidth() < image.dim.x || quad->GetDirectoryMapHeight() < image.dim.y)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::ValidateQuad: invalid directory map");
    return false;
  }
  return true;
}

bool ClassificationRaster::GetSample(std::uint32_t layer, const QMIC& position, std::int32_t* value,
                                     std::int32_t* directoryId) {
  if (layer > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Layer out of range");
    return false;
  }
  const std::int64_t x = position.m_iU;
  const std::int64_t y = position.m_iV;
  if (x < m_x0 || y < m_y0 || x > m_x1 || y > m_y1) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::GetSample: sample out of bounds");
    return false;
  }
  const Layer& l = m_layers[layer];
  if (layer != LAYER_SEASON) return ReadSample(l, l.published.load(std::memory_order_acquire), x, y, value, directoryId);
  if (!AcquireLock(false)) return false;
  const bool ok = ReadSample(l, l.quad.Get(), x, y, value, directoryId);
  ReleaseLock(false);
  return ok;
}

bool ClassificationRaster::ReadSample(const Layer& l, const RasterDB::RasterQuad* quad, std::int64_t x, std::int64_t y,
                                      std::int32_t* value, std::int32_t* directoryId) {
  if (!quad) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Raster not ready");
    return false;
  }
  // Nearest pixel, ties to even (adding 1.5 x 2^23 rounds a float below
  // 2^22 in the default rounding mode).
  const auto nearest = [](float f) { return static_cast<std::int32_t>((f + 12582912.0f) - 12582912.0f); };
  const std::int32_t px =
      nearest(static_cast<float>(static_cast<std::int32_t>(x - m_x0)) * l.sx.load(std::memory_order_relaxed));
  const std::int32_t py =
      nearest(static_cast<float>(static_cast<std::int32_t>(y - m_y0)) * l.sy.load(std::memory_order_relaxed));
  const std::uint8_t* mask = quad->GetMaskPixelAddress(px, py);
  if (mask && *mask != 0xFF) return false;
  const void* pixel = quad->GetImagePixelAddress(px, py);
  if (!pixel) return false;
  if (value) {
    switch (quad->GetBitsPerPixel()) {
      case 8:
        *value = *static_cast<const std::uint8_t*>(pixel);
        break;
      case 16: {
        std::uint16_t wide = 0;
        std::memcpy(&wide, pixel, sizeof wide);
        *value = wide;
        break;
      }
      case 32:
        std::memcpy(value, pixel, sizeof *value);
        break;
      default:
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::GetSample: Unsupported number of bits per pixel");
        return false;
    }
  }
  if (directoryId) *directoryId = quad->GetDirectoryId(px, py);
  return true;
}

bool ClassificationRaster::AcquireLock(bool exclusive) {
  LFPool* pool = module().lockPool;
  if (!pool || !m_bLockReady) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL lock pool?");
    return false;
  }
  const DWORD result = LFPoolObjectAcquire(pool, &m_lock, exclusive ? LF_LOCK_EXCLUSIVE : LF_LOCK_SHARED, FALSE,
                                           LF_INFINITE, FALSE);
  if (result == 0) return true;
  if (result != LF_E_UPGRADE_PENDING && result != LF_E_UPGRADE_REFUSED)
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "LFPoolObjectAcquire failed with result %u", static_cast<unsigned>(result));
  return false;
}

bool ClassificationRaster::ReleaseLock(bool exclusive) {
  LFPool* pool = module().lockPool;
  if (!pool || !m_bLockReady) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL lock pool?");
    return false;
  }
  const DWORD result = LFPoolObjectLockRelease(pool, &m_lock, exclusive ? TRUE : FALSE, FALSE);
  if (result == 0) return true;
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "LFPoolObjectLockRelease failed with result %u", static_cast<unsigned>(result));
  return false;
}

void classificationraster_services_install() {
  TerrainModulesServices& s = g_TerrainModulesServices;
  s.ClassificationRasterInit = &ClassificationRaster::Init;
  s.ClassificationRasterSetMonth = &ClassificationRaster::SetMonth;
  s.ClassificationRasterFlushCache = &ClassificationRaster::FlushCache;
  s.ClassificationRasterDeinit = &ClassificationRaster::Deinit;
}

void classificationraster_services_remove() {
  TerrainModulesServices& s = g_TerrainModulesServices;
  s.ClassificationRasterInit = nullptr;
  s.ClassificationRasterSetMonth = nullptr;
  s.ClassificationRasterFlushCache = nullptr;
  s.ClassificationRasterDeinit = nullptr;
}
