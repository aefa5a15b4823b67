// Jobs: reference-counted work items that the fiber job scheduler runs on
// the fiber of one of its queues. `GenericJob` runs a member function of an
// object; `FiberJob` forwards to a request object that owns it.
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/typename.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/wintypes.h"

// The job kinds: each selects one of a scheduler's 14 queues.
enum FiberID : int {
  FiberIDTerrainLoader = 0,
  FiberIDTerrainTexture = 1,
  FiberIDTerrainDEM = 2,
  FiberIDTerrainDecompression = 3,
  FiberIDMiscShortLivedJobs = 4,  // foreground callbacks
  FiberIDAutoGen = 5,
  FiberIDAsyncBatchRebuild = 6,
  FiberIDATC = 7,
  FiberIDTrafficDB = 8,
  FiberIDNavigationLog = 9,
  FiberIDWeather = 10,
  FiberIDMapLoading = 11,
  FiberIDMapDrawing = 12,
  FiberIDAirportProcessing = 13,
  FiberIDCount = 14,
};

// Job states.
constexpr LONG JOB_STATE_IDLE = 0;
constexpr LONG JOB_STATE_QUEUED = 1;
constexpr LONG JOB_STATE_RUNNING = 2;
constexpr LONG JOB_STATE_DONE = 3;
constexpr LONG JOB_STATE_CANCELED = 4;

// What RunJob returns to be queued again at the tail of its queue.
constexpr int JOB_RUN_AGAIN = 1;

class JobTemplate;
int chain_add_job(JobTemplate* job);
int chain_cancel_job(JobTemplate* job);

class JobTemplate : public IRefCount {
 public:
  // `worker` 1: any worker scheduler may run it; 0: only the main thread.
  JobTemplate(int queueId, int worker) : m_eQueueID(queueId), m_bWorker(worker) {}
  // A job still queued or running is canceled first.
  ~JobTemplate() override {
    if (IsBusy()) chain_cancel_job(this);
  }
  JobTemplate(const JobTemplate&) = delete;
  JobTemplate& operator=(const JobTemplate&) = delete;

  // Refuses a job that is queued or running ("Cannot submit job that is
  // already busy", -1); otherwise the result of chain_add_job.
  virtual int SubmitJob() {
    if (IsBusy()) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot submit job that is already busy");
      return -1;
    }
    return chain_add_job(this);
  }
  // The work; JOB_RUN_AGAIN to be queued again, anything else when done.
  virtual int RunJob() = 0;
  // Called on the job's fiber just before and just after RunJob, outside
  // the queue's lock: they may submit, cancel or wait on other work.
  virtual void OnBegin() {}
  virtual void OnEnd() {}

  // chain_cancel_job while queued or running; 0 otherwise.
  int CancelJob() { return IsBusy() ? chain_cancel_job(this) : 0; }

  LONG GetState() const { return plat::sys::ReadAcquire(&m_iState); }
  // Atomic exchange; the state before.
  LONG ExchangeState(LONG state) { return plat::sys::InterlockedExchange(&m_iState, state); }
  // Atomic compare-exchange; the state found.
  LONG CompareExchangeState(LONG state, LONG expected) {
    return plat::sys::InterlockedCompareExchange(&m_iState, state, expected);
  }
  bool IsBusy() const {
    const LONG s = GetState();
    return s == JOB_STATE_QUEUED || s == JOB_STATE_RUNNING;
  }
  int GetQueueID() const { return m_eQueueID; }
  int IsWorkerJob() const { return m_bWorker; }
  int GetSchedulerIndex() const { return plat::sys::ReadAcquire(&m_iSchedulerIndex); }
  void SetSchedulerIndex(int index) { plat::sys::WriteRelease(&m_iSchedulerIndex, index); }
  LONG GetRefCount() const { return plat::sys::ReadAcquire(&m_cRef); }

 private:
  std::atomic<LONG> m_iState{JOB_STATE_IDLE};
  int m_eQueueID;
  int m_bWorker;
  std::atomic<LONG> m_iSchedulerIndex{0};
};

// Runs a member function of T (no arguments, returns the RunJob result).
template <class T>
class GenericJob : public JobTemplate {
 public:
  using MemberFunc = int (T::*)();

  GenericJob(T* target, int queueId, int worker) : JobTemplate(queueId, worker), m_pTarget(target) {}

  int SubmitJob(MemberFunc pMemberFunc) {
    if (pMemberFunc == nullptr) {
      OZV_ASSERT(pMemberFunc != NULL);
      return -1;
    }
    m_pMemberFunc = pMemberFunc;
    const int result = JobTemplate::SubmitJob();
    if (result != 0) ReportFailure("SubmitJob: SubmitJob failed");
    return result;
  }
  int RunJob() override {
    if (!m_pTarget || !m_pMemberFunc) {
      ReportFailure("RunJob: can't execute job function");
      return 0;
    }
    return (m_pTarget->*m_pMemberFunc)();
  }

  T* GetTarget() const { return m_pTarget; }

 private:
  using JobTemplate::SubmitJob;

  void ReportFailure(const char* what) {
    const std::string_view name = ozv::type_name<GenericJob<T>>();
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%.*s::%s", static_cast<int>(name.size()), name.data(), what);
  }

  T* m_pTarget;
  MemberFunc m_pMemberFunc = nullptr;
};

// Keeps its target alive while it runs: OnBegin adds a reference to the
// target and OnEnd drops it (T counts references with AddRef/Release).
template <class T>
class GenericJobRefCount : public GenericJob<T> {
 public:
  using GenericJob<T>::GenericJob;
  void OnBegin() override {
    if (T* target = this->GetTarget()) target->AddRef();
  }
  void OnEnd() override {
    if (T* target = this->GetTarget()) target->Release();
  }
};

// The job a request object starts for itself: it holds a counted reference
// to the request and runs the request's RunJob. Jobs come from a pool of
// their own, 64 a page.
template <class TRequest>
class FiberJob : public JobTemplate {
 public:
  FiberJob(TRequest* request, int queueId, int worker) : JobTemplate(queueId, worker), m_pRequest(request) {
    OZV_ASSERT(m_pRequest != NULL);
  }
  int RunJob() override {
    if (!m_pRequest) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL request?");
      return 0;
    }
    return m_pRequest->RunJob();
  }
  TRequest* GetRequest() const { return m_pRequest; }

 private:
  TSmartPtr<TRequest> m_pRequest;

  OZV_MEMORY_POOL(FiberJob, 64, 21);
};
