#include "core/src/api/chain/foregroundcallback.h"

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/debugr.h"

namespace {
ForegroundCallbackQueue g_foregroundCallbackQueue;
}

ForegroundCallbackQueue* GetForegroundCallbackQueue() { return &g_foregroundCallbackQueue; }

ForegroundCallbackJob::ForegroundCallbackJob(IForegroundCallback* pCallback)
    : JobTemplate(FiberIDMiscShortLivedJobs, 0), m_pCallback(pCallback) {
  OZV_ASSERT(pCallback != NULL);
  if (m_pCallback) m_pCallback->AddRef();
}

ForegroundCallbackJob::~ForegroundCallbackJob() {
  if (m_pCallback) {
    m_pCallback->Release();
    m_pCallback = nullptr;
  }
}

int ForegroundCallbackJob::RunJob() {
  // A job that comes up after the queue was disabled at shutdown finishes
  // without its callback.
  if (m_pCallback && GetForegroundCallbackQueue()->IsEnabled()) m_pCallback->OnCallback();
  return 0;
}

int ForegroundCallbackQueue::Add(IForegroundCallback* callback) {
  if (!IsEnabled()) return -1;
  if (!callback) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Bad params");
    return -1;
  }
  auto* job = new ForegroundCallbackJob(callback);
  if (!job) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Allocation failed");
    return -1;
  }
  job->AddRef();
  const int result = job->SubmitJob();
  // On success the scheduler now holds the only reference; on failure the
  // job dies here and lets the callback go.
  job->Release();
  return result;
}

int ForegroundCallbackQueue::ProcessPendingCallbacks(int budgetMicroseconds) {
  if (!chain_is_foreground_thread()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Must be called on foreground thread only");
    return -1;
  }
  chain_execute_job_queue(FiberIDMiscShortLivedJobs, budgetMicroseconds);
  return 0;
}

int ForegroundCallbackQueue::Enable() {
  __atomic_store_n(&m_bEnabled, 1, __ATOMIC_RELEASE);
  return 0;
}

int ForegroundCallbackQueue::Disable() {
  __atomic_store_n(&m_bEnabled, 0, __ATOMIC_RELEASE);
  return 0;
}
