// Terrain data is produced asynchronously through one pattern: a consumer
// makes a request for a key, submits it to the producer of that kind of
// data and is told on completion. The producer keeps the pending requests,
// merges requests for the same key so that the work is done once, starts
// the work through the concrete producer's HandleRequest and resolves every
// waiting request when the work ends or is cancelled.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/src/api/debugr.h"
#include "core/src/include/tringbuffer.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"
#include "core/src/include/typename.h"
#include "core/src/platform/sys/sync.h"

namespace Pipeline {

// Request states.
constexpr std::int32_t REQUEST_PENDING = 0;
constexpr std::int32_t REQUEST_FAILED = 1;
constexpr std::int32_t REQUEST_COMPLETE = 2;
constexpr std::int32_t REQUEST_CANCELLED = 3;

// 1 while the terrain engine's data sources are attached; written on the
// primary thread only, read by every producer without a lock.
inline std::atomic<std::uint8_t> g_bPipelineAttached{0};

// What KeyDiffers answers.
constexpr std::int32_t KEY_SAME = 0;
constexpr std::int32_t KEY_UNRELATED = 1;
// Any other value: related; the request waits for the other one and is then
// produced on its own.

// A request for the value of one key. Value is normally a TSmartPtr to the
// produced object, so that merged requests share one result by reference.
template <class Key, class Value>
class TRequest : public IRefCount {
 public:
  explicit TRequest(const Key& key) : m_key(key) {}

  std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
  const Key& GetKey() const { return m_key; }
  const Value& GetResult() const { return m_result; }
  // Marks the result as set and returns its place.
  Value* GetResultForWrite() {
    m_bResultSet = true;
    return &m_result;
  }
  bool IsResultSet() const { return m_bResultSet; }
  // Returns once the request is resolved.
  void WaitForCompletion() const {
    std::int32_t state = GetState();
    while (state == REQUEST_PENDING) {
      m_state.wait(state, std::memory_order_acquire);
      state = GetState();
    }
  }
  // KEY_SAME, KEY_UNRELATED, or another value for a related key.
  virtual std::int32_t KeyDiffers(const TRequest& other) const {
    return m_key == other.m_key ? KEY_SAME : KEY_UNRELATED;
  }
  // The first resolution wins; true when this call resolved the request.
  bool Complete(std::int32_t status) {
    std::int32_t expected = REQUEST_PENDING;
    if (!m_state.compare_exchange_strong(expected, status, std::memory_order_acq_rel)) return false;
    m_state.notify_all();
    OnComplete(status);
    return true;
  }

  // The next request waiting behind this one; owned by the producer.
  TSmartPtr<TRequest> m_pNextWaiting;

 protected:
  // The consumer's notice (a callback, a foreground callback ...).
  virtual void OnComplete(std::int32_t /*status*/) {}

 private:
  Key m_key;
  Value m_result{};
  bool m_bResultSet = false;
  mutable std::atomic<std::int32_t> m_state{REQUEST_PENDING};
};

// The producer base. Key gives its bucket through HashSum() (the sum of the
// words of the key the producer's kind chooses); Request derives from
// TRequest<Key, Value>.
template <class Key, class Request>
class TProducer {
 public:
  static constexpr std::uint32_t kBucketCount = 32;
  static constexpr std::uint32_t kBucketCapacity = 32;

  TProducer() {
    for (auto& bucket : m_buckets) {
      bucket.SetGrowable(true);
      bucket.SetCapacity(kBucketCapacity);
    }
    plat::sys::InitializeCriticalSectionAndSpinCount(&m_lock, 100);
  }
  virtual ~TProducer() {
    // Closed first: a cancelled request never goes back to a producer that
    // is being taken apart.
    SetEnabled(false);
    CancelAllRequests();
    plat::sys::DeleteCriticalSection(&m_lock);
  }
  TProducer(const TProducer&) = delete;
  TProducer& operator=(const TProducer&) = delete;

  // Resolves every pending request, chained ones included, as cancelled.
  virtual void CancelAllRequests() {
    TVector<TSmartPtr<Request>> all;
    plat::sys::EnterCriticalSection(&m_lock);
    std::uint32_t total = 0;
    for (auto& bucket : m_buckets) total += bucket.GetCount();
    all.Reserve(static_cast<int>(total));
    for (auto& bucket : m_buckets) {
      while (bucket.GetCount() > 0) {
        TSmartPtr<Request> head = bucket.At(0);
        bucket.RemoveAt(0);
        TSmartPtr<Request> next = head;
        while (next) {
          all.PushBack(next);
          TSmartPtr<Request> after = AsRequest(next->m_pNextWaiting.Get());
          next->m_pNextWaiting = nullptr;
          next = after;
        }
      }
    }
    plat::sys::LeaveCriticalSection(&m_lock);
    for (int i = 0; i < all.GetCount(); ++i) ResolvePendingRequest(all[i], REQUEST_CANCELLED);
  }

  // The concrete producer starts the work for a newly pending request;
  // called outside the lock.
  virtual void HandleRequest(Request* request) = 0;

  // Called when the work for a request ends (2 done, 1 failed, 3
  // cancelled). A resolved request keeps its state, which is returned.
  virtual std::int32_t ResolvePendingRequest(Request* request, std::int32_t status) {
    if (!request) return REQUEST_FAILED;
    if (const std::int32_t state = request->GetState(); state != REQUEST_PENDING) return state;
    if (!IsOpen()) status = REQUEST_CANCELLED;
    TSmartPtr<Request> hold(request);
    // Out of its bucket and its waiting chain taken over in one step, so
    // no submission can join the chain after it has been read.
    TSmartPtr<Request> waiting;
    plat::sys::EnterCriticalSection(&m_lock);
    RemoveLocked(request);
    waiting = AsRequest(request->m_pNextWaiting.Get());
    request->m_pNextWaiting = nullptr;
    plat::sys::LeaveCriticalSection(&m_lock);
    if (!request->Complete(status)) status = request->GetState();

    TSmartPtr<Request> resubmitFirst;
    Request* resubmitLast = nullptr;
    while (waiting) {
      TSmartPtr<Request> w = waiting;
      waiting = AsRequest(w->m_pNextWaiting.Get());
      w->m_pNextWaiting = nullptr;
      if (request->KeyDiffers(*w) == KEY_SAME) {
        *w->GetResultForWrite() = request->GetResult();
        w->Complete(status);
      } else if (resubmitLast) {
        resubmitLast->m_pNextWaiting = w.Get();
        resubmitLast = w;
      } else {
        resubmitFirst = w;
        resubmitLast = w;
      }
    }
    if (resubmitFirst && SubmitRequest(resubmitFirst) == 0) {
      ReportFailure("ResolvePendingRequest: request failed");
      ResolvePendingRequest(resubmitFirst, REQUEST_FAILED);
    }
    return status;
  }

  // 1 when taken (queued, merged or cancelled at once), 0 for no request.
  std::int32_t SubmitRequest(Request* request) {
    if (!request) {
      ReportFailure("SubmitRequest: bad params");
      return 0;
    }
    if (!IsOpen()) {
      ResolvePendingRequest(request, REQUEST_CANCELLED);
      return 1;
    }
    TSmartPtr<Request> hold(request);
    plat::sys::EnterCriticalSection(&m_lock);
    auto& bucket = m_buckets[BucketOf(*request)];
    for (std::uint32_t i = 0; i < bucket.GetCount(); ++i) {
      Request* pending = bucket.At(i);
      if (pending->KeyDiffers(*request) != KEY_UNRELATED) {
        TRequestBase* tail = pending;
        while (tail->m_pNextWaiting) tail = tail->m_pNextWaiting.Get();
        tail->m_pNextWaiting = request;
        plat::sys::LeaveCriticalSection(&m_lock);
        return 1;
      }
    }
    bucket.Add(TSmartPtr<Request>(request));
    plat::sys::LeaveCriticalSection(&m_lock);
    HandleRequest(request);
    return 1;
  }

  // Takes one request out of its bucket; a request not there is left alone.
  void RemovePendingRequest(Request* request) {
    if (!request) return;
    plat::sys::EnterCriticalSection(&m_lock);
    RemoveLocked(request);
    plat::sys::LeaveCriticalSection(&m_lock);
  }

  void SetEnabled(bool enabled) { m_bEnabled.store(enabled ? 1 : 0, std::memory_order_relaxed); }
  bool IsEnabled() const { return m_bEnabled.load(std::memory_order_relaxed) != 0; }
  // Requests queued in buckets (chained ones not counted).
  std::uint32_t GetPendingCount() {
    plat::sys::EnterCriticalSection(&m_lock);
    std::uint32_t total = 0;
    for (auto& bucket : m_buckets) total += bucket.GetCount();
    plat::sys::LeaveCriticalSection(&m_lock);
    return total;
  }

 private:
  using TRequestBase = std::remove_reference_t<decltype(*std::declval<Request&>().m_pNextWaiting)>;

  static Request* AsRequest(TRequestBase* base) { return static_cast<Request*>(base); }

  bool IsOpen() const {
    return IsEnabled() && g_bPipelineAttached.load(std::memory_order_relaxed) != 0;
  }

  static std::uint32_t BucketOf(const Request& request) { return request.GetKey().HashSum() % kBucketCount; }

  void RemoveLocked(Request* request) {
    auto& bucket = m_buckets[BucketOf(*request)];
    for (std::uint32_t i = 0; i < bucket.GetCount(); ++i) {
      if (bucket.At(i).Get() == request) {
        bucket.RemoveAt(i);
        return;
      }
    }
  }

  void ReportFailure(const char* what) {
    const std::string_view name = ozv::type_name<TProducer>();
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%.*s::%s", static_cast<int>(name.size()), name.data(), what);
  }

  TRingBuffer<TSmartPtr<Request>> m_buckets[kBucketCount];
  std::atomic<std::uint8_t> m_bEnabled{1};
  plat::sys::CRITICAL_SECTION m_lock;
};

}  // namespace Pipeline
