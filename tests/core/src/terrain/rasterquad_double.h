// A raster database for tests: it keeps every raster-quad request it is
// asked for, and the test resolves them, with quads made from fixture text,
// as failed or as cancelled. Completions reach their callbacks through the
// foreground callback queue, on the main thread, as the real database's do.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/api/chain/foregroundcallback.h"
#include "core/src/terrain/mesh/elevation_services.h"
#include "core/src/terrain/mesh/rasterquad.h"
#include "tools/terrainfixture/terrainfixture.h"

namespace terrain_test {

class QuadRequest final : public RasterDB::RasterQuadRequest {
 public:
  QuadRequest(const RasterDB::RasterQuadKey& key, ICompletionCallback* callback) : m_key(key), m_callback(callback) {}

  std::int32_t GetState() const override { return m_state.load(std::memory_order_acquire); }
  const RasterDB::RasterQuadKey& GetKey() const override { return m_key; }
  TSmartPtr<RasterDB::RasterQuad>* Output() override { return &m_result; }

  // Sets the result and the state; the callback hears of it once the
  // foreground queue runs.
  void Resolve(std::int32_t state, const TSmartPtr<RasterDB::RasterQuad>& quad);

 private:
  class Notice;

  RasterDB::RasterQuadKey m_key;
  TSmartPtr<ICompletionCallback> m_callback;
  TSmartPtr<RasterDB::RasterQuad> m_result;
  std::atomic<std::int32_t> m_state{0};
};

class QuadRequest::Notice final : public IForegroundCallback {
 public:
  explicit Notice(QuadRequest* request) : m_request(request) {}
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    const LONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  void OnCallback() override {
    // The callback goes with its notice, as a finished request lets it go.
    TSmartPtr<ICompletionCallback> callback = m_request->m_callback;
    m_request->m_callback = nullptr;
    if (callback) callback->OnCompletion(m_request);
  }

 private:
  TSmartPtr<QuadRequest> m_request;
  std::atomic<LONG> m_refs{0};
};

inline void QuadRequest::Resolve(std::int32_t state, const TSmartPtr<RasterDB::RasterQuad>& quad) {
  m_result = quad;
  m_state.store(state, std::memory_order_release);
  Notice* notice = new Notice(this);
  notice->AddRef();
  if (ForegroundCallbackQueue* queue = GetForegroundCallbackQueue(); !queue || queue->Add(notice) != 0)
    m_callback = nullptr;  // no queue: nobody will hear of it
  notice->Release();
}

class RasterQuadManagerDouble final : public IRasterQuadManager {
 public:
  void SetDataSource(ILegacyTmfIO*) override {}
  void CancelAllRequests() override {}
  void ClearCache() override {}
  // Owned by its test.
  void Release() override {}
  TSmartPtr<RasterDB::RasterQuadRequest> RequestRasterQuad(
      const RasterDB::RasterQuadKey& key, RasterDB::RasterQuadRequest::ICompletionCallback* callback) override {
    TSmartPtr<QuadRequest> request(new QuadRequest(key, callback));
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.push_back(request);
    m_keys.push_back(key);
    return TSmartPtr<RasterDB::RasterQuadRequest>(request.Get());
  }

  // The requests not resolved yet, taken out.
  std::vector<TSmartPtr<QuadRequest>> Take() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<TSmartPtr<QuadRequest>> out;
    out.swap(m_pending);
    return out;
  }
  // Every key asked for, in order.
  std::vector<RasterDB::RasterQuadKey> Keys() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_keys;
  }
  void ClearKeys() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_keys.clear();
  }

  // Resolves every pending request: with the fixture layer of its type when
  // `layers` has one, else as `otherwise` (0 leaves it pending). Returns how
  // many it resolved.
  int ResolveAll(const std::vector<terrain_fixture::Layer>& layers, std::int32_t otherwise = 3) {
    std::vector<TSmartPtr<QuadRequest>> pending = Take();
    int resolved = 0;
    for (TSmartPtr<QuadRequest>& request : pending) {
      const terrain_fixture::Layer* layer = nullptr;
      for (const terrain_fixture::Layer& l : layers)
        if (l.type == request->GetKey().type) layer = &l;
      if (!layer && otherwise == 0) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pending.push_back(request);
        continue;
      }
      ++resolved;
      if (layer)
        request->Resolve(2, terrain_fixture::MakeQuad(*layer, request->GetKey()));
      else
        request->Resolve(otherwise, TSmartPtr<RasterDB::RasterQuad>());
    }
    return resolved;
  }

 private:
  std::mutex m_lock;
  std::vector<TSmartPtr<QuadRequest>> m_pending;
  std::vector<RasterDB::RasterQuadKey> m_keys;
};

// Runs what the foreground queue holds (the calling thread is the
// scheduler's own).
inline void pump_foreground() { GetForegroundCallbackQueue()->ProcessPendingCallbacks(1000000); }

}  // namespace terrain_test
