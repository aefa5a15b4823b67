// Occlusion queries: handles of the device's query records, read without
// waiting on the graphics processor.
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

std::uint32_t G2DBaseDevice::CreateOcclusionQuery(HOCCLUSIONQUERY* handle) {
  if (!handle) {
    OZV_ASSERT(handle);
    return G2D_REFUSED;
  }
  if (*handle == 0) {
    if (g_G2D.nextOcclusionId == 0xFFFFFFFFu) {
      OZV_ASSERT_MSG(false, "ms_uNextOcclusionID != 0xffffffff");
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "G2DBaseDevice::CreateOcclusionQuery: Occlusion handles wrapped...");
      return G2D_REFUSED;
    }
    *handle = g_G2D.nextOcclusionId++;
  }
  auto it = m_queries.find(*handle);
  if (it != m_queries.end()) return it->second.bNotAvailable ? G2D_FAILED : G2D_OK;
  IG2DOcclusionQuery* query = CreateG2DOcclusionQuery();
  m_queries.emplace(*handle, DeviceQuery{query, query == nullptr, 0, 0, 0, 0});
  return query ? G2D_OK : G2D_FAILED;
}

std::uint32_t G2DBaseDevice::StartOcclusionQuery(HOCCLUSIONQUERY handle) {
  auto it = m_queries.find(handle);
  if (it == m_queries.end()) return G2D_NOT_REGISTERED;
  DeviceQuery& q = it->second;
  if (q.bNotAvailable || !q.query) return G2D_FAILED;
  OZV_ASSERT_MSG(!q.bStarted, "Query.bStarted == FALSE");
  q.bStopped = 0;
  if (!q.query->Start()) return G2D_DEVICE_FAILED;
  q.bStarted = 1;
  return G2D_OK;
}

std::uint32_t G2DBaseDevice::StopOcclusionQuery(HOCCLUSIONQUERY handle) {
  auto it = m_queries.find(handle);
  if (it == m_queries.end()) return G2D_NOT_REGISTERED;
  DeviceQuery& q = it->second;
  if (q.bNotAvailable || !q.query) return G2D_FAILED;
  OZV_ASSERT_MSG(q.bStarted, "Query.bStarted == TRUE");
  OZV_ASSERT_MSG(!q.bStopped, "Query.bStopped == FALSE");
  OZV_ASSERT_MSG(!q.bCompleted, "Query.bCompleted == FALSE");
  q.bStarted = 0;
  if (!q.query->Stop()) return G2D_DEVICE_FAILED;
  q.bStopped = 1;
  return G2D_OK;
}

std::uint32_t G2DBaseDevice::GetOcclusionQueryResult(HOCCLUSIONQUERY handle, std::uint32_t* pending,
                                                     std::uint32_t* completed, std::uint32_t* samples) {
  std::uint32_t none[3];
  if (!pending) pending = &none[0];
  if (!completed) completed = &none[1];
  if (!samples) samples = &none[2];
  *pending = *completed = *samples = 0;
  auto it = m_queries.find(handle);
  if (it == m_queries.end()) return G2D_NOT_REGISTERED;
  DeviceQuery& q = it->second;
  if (q.bNotAvailable || !q.query) return G2D_FAILED;
  OZV_ASSERT_MSG(!q.bStarted, "Query.bStarted == FALSE");
  if (q.bCompleted || !q.bStopped) {
    *completed = q.bCompleted;
    *samples = q.result;
    return G2D_OK;
  }
  bool busy = false;
  std::uint32_t count = 0;
  if (!q.query->GetPixelsRendered(&busy, &count)) return G2D_DEVICE_FAILED;
  if (busy) {
    *pending = 1;
    *completed = q.bCompleted;
    *samples = q.result;
    return G2D_OK;
  }
  q.result = count;
  q.bCompleted = 1;
  q.bStopped = 0;
  *completed = 1;
  *samples = count;
  return G2D_OK;
}

std::uint32_t G2DBaseDevice::DestroyOcclusionQuery(HOCCLUSIONQUERY handle) {
  auto it = m_queries.find(handle);
  if (it == m_queries.end()) return G2D_REFUSED;
  OZV_ASSERT_MSG(it->second.bNotAvailable || it->second.query, "iter->second.bNotAvailable || pQuery");
  delete it->second.query;
  m_queries.erase(it);
  return G2D_OK;
}

void G2DBaseDevice::OcclusionQueryDeinit() {
  for (auto& [handle, q] : m_queries) {
    OZV_ASSERT_MSG(q.bNotAvailable || q.query, "iter->second.bNotAvailable || pQuery");
    if (!q.query) continue;
    if (!q.bCompleted) q.query->Flush();
    delete q.query;
  }
  m_queries.clear();
}
