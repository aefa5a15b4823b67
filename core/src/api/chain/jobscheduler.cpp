#include "core/src/api/chain/jobscheduler.h"

#include <cmath>
#include <cstdio>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/chain/processorutil.h"
#include "core/src/api/debugr.h"
#include "core/src/platform/fiber/fiber.h"
#include "core/src/platform/sys/apc.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/processor.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/sys/thread_sys.h"

// An assertion whose report names a condition other than the code's own.
#define OZV_ASSERT_AS(cond, text)                                                       \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      if (::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__,     \
                          __PRETTY_FUNCTION__, (text)))                                 \
        ::debugr_break();                                                               \
    }                                                                                   \
  } while (0)

#define ASSERT_PRIMARY_THREAD() OZV_ASSERT_MSG(is_primary_thread(), "NOT PRIMARY THREAD!")

const char* g_aszTimerNames[FiberIDCount] = {
    "*Fiber Terrain Loader",     "*Fiber Terrain Texture",       "*Fiber Terrain DEM",
    "*Fiber Terrain Decompression", "*Fiber Misc Short-Lived Jobs", "*Fiber AutoGen",
    "*Fiber Async Batch Rebuild", "*Fiber ATC",                   "*Fiber Traffic DB",
    "*Navigation Log",           "*Fiber Weather",               "*Fiber Map Loading",
    "*Fiber Map Drawing",        "*Fiber Airport Processing",
};

std::atomic<JobScheduler**> g_apSchedulers{nullptr};
std::atomic<int> g_nSchedulers{0};
DWORD g_dwTLSIndex = 0xFFFFFFFFu;
DWORD g_nSchedulersToUse = 0xFFFFFFFFu;

namespace {

// How often a canceled job is looked at while the canceler waits for it.
constexpr DWORD kCancelPollMilliseconds = 50;
// A cancel that took this many looks is reported as slow.
constexpr int kSlowCancelPolls = 20;

std::atomic<DWORD> g_cancelLimitMs{JOB_SCHEDULER_DEFAULT_WAIT_LIMITS.cancelMilliseconds};
std::atomic<DWORD> g_stopLimitMs{JOB_SCHEDULER_DEFAULT_WAIT_LIMITS.stopMilliseconds};

// The calling thread's scheduler (the thread-local slot).
thread_local JobScheduler* t_pScheduler = nullptr;
DWORD g_dwForegroundThreadId = 0;

LONGLONG processor_tsc(void*) { return plat::sys::ReadTimeStampCounter(); }
void processor_qpc(void*, LONGLONG* count, LONGLONG* frequency) {
  LARGE_INTEGER c, f;
  plat::sys::QueryPerformanceCounter(&c);
  plat::sys::QueryPerformanceFrequency(&f);
  *count = c.QuadPart;
  *frequency = f.QuadPart;
}

const JOB_SCHEDULER_CLOCK kProcessorClock = {processor_tsc, processor_qpc, nullptr};
JOB_SCHEDULER_CLOCK g_clock = kProcessorClock;
ULONGLONG (*g_usableMaskSource)() = nullptr;

LONGLONG read_tsc() { return g_clock.timeStampCounter(g_clock.context); }

void* queue_alloc(void*, SIZE_T bytes) {
  void* block = nullptr;
  if (bytes > MEMORY_MAX_REQUEST) return nullptr;
  if (memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &block, 0) != 0) return nullptr;
  return block;
}

void queue_free(void*, void* block) { memory_free(&block); }

// An LFQueue item: the job pointer in the first 8 of 16 bytes.
struct QueueItem {
  JobTemplate* job;
  void* unused;
};
static_assert(sizeof(QueueItem) == 16);

// Runs on the background thread: scheduler 0's processor is lent to it in
// start-up mode and taken back afterwards.
void ModifyBackgroundThreadAffinity(void* arg1, void* arg2) {
  const bool startupMode = reinterpret_cast<std::intptr_t>(arg1) != 0;
  const int processor = static_cast<int>(reinterpret_cast<std::intptr_t>(arg2));
  HANDLE self = plat::sys::GetCurrentThread();
  ULONG_PTR mask = plat::sys::SetThreadAffinityMask(self, 1);
  if (mask == 0) {
    // Processor 0 is not ours to use: start from the process's mask.
    ULONG_PTR systemMask = 0;
    plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &mask, &systemMask);
  }
  const ULONG_PTR bit = ULONG_PTR{1} << (processor % 64);
  mask = startupMode ? (mask | bit) : (mask & ~bit);
  if (mask) plat::sys::SetThreadAffinityMask(self, mask);
  plat::sys::Sleep(0);
}

JobScheduler* calling_scheduler() {
  OZV_ASSERT(g_dwTLSIndex != 0xFFFFFFFFu);
  return t_pScheduler;
}

}  // namespace

// ---------------------------------------------------------------- JobQueue

JobQueue::JobQueue() { plat::sys::InitializeCriticalSectionAndSpinCount(&m_lock, 100); }

JobQueue::~JobQueue() {
  DestroyQueue();
  plat::sys::DeleteCriticalSection(&m_lock);
}

void JobQueue::DestroyQueue() {
  if (!m_queue) return;
  // Anything still queued loses the queue's reference.
  QueueItem item;
  while (LFQueueGet(m_queue, &item) == 0) {
    if (item.job) {
      item.job->CompareExchangeState(JOB_STATE_CANCELED, JOB_STATE_QUEUED);
      item.job->Release();
    }
  }
  LFQueueDestroy(m_queue);
  m_queue = nullptr;
}

int JobQueue::Init(JobScheduler* scheduler, int queueId, void* fiber, int primaryQueue) {
  OZV_ASSERT(!m_fiber);
  m_pScheduler = scheduler;
  m_eQueueID = queueId;
  m_fiber = fiber;
  m_bPrimaryQueue = primaryQueue;
  m_queue = LFQueueCreateEx(256, 0, nullptr, 4, queue_alloc, queue_free);
  if (!m_queue) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "LFQueueCreateEx failed");
    return -1;
  }
  return 0;
}

LONG JobQueue::GetCount() const { return m_nCount.load(std::memory_order_acquire); }

bool JobQueue::IsCurrentJob(JobTemplate* job) {
  plat::sys::CriticalSectionLock lock(&m_lock);
  return m_pCurrentJob.load(std::memory_order_relaxed) == job;
}

int JobQueue::Append(JobTemplate* job) {
  if (!job) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL job?");
    return 0;
  }
  if (!m_pScheduler) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL scheduler?");
    return 0;
  }
  if (!m_queue) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL queue?");
    return 0;
  }
  job->ExchangeState(JOB_STATE_QUEUED);
  job->AddRef();
  const QueueItem item{job, nullptr};
  if (!LFQueuePut(m_queue, &item)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "LFQueuePut failed");
    job->ExchangeState(JOB_STATE_CANCELED);
    job->Release();
    return 0;
  }
  m_pScheduler->AddCurrentJobs(1);
  m_nCount.fetch_add(1);
  return 1;
}

JobTemplate* JobQueue::Remove() {
  if (!m_queue) return nullptr;
  QueueItem item;
  if (LFQueueGet(m_queue, &item) != 0) return nullptr;
  m_nCount.fetch_sub(1);
  return item.job;
}

void JobQueue::DecrementCurrentJobCount() {
  if (!m_pScheduler) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL scheduler?");
    return;
  }
  m_pScheduler->AddCurrentJobs(-1);
}

int JobQueue::CancelJob(JobTemplate* job) {
  if (!job) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "bad params");
    return -1;
  }
  if (job->GetQueueID() != m_eQueueID) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Job doesn't belong to this queue");
    return -1;
  }
  if (m_fiber && plat::fiber::GetCurrentFiber() == m_fiber) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot cancel job running on the current fiber");
    return -1;
  }
  JobScheduler* scheduler = m_pScheduler;
  if (!scheduler) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "No job scheduler?");
    return -1;
  }
  bool current;
  {
    plat::sys::CriticalSectionLock lock(&m_lock);
    job->ExchangeState(JOB_STATE_CANCELED);
    current = m_pCurrentJob.load(std::memory_order_relaxed) == job;
    if (current) m_bCancel.store(1, std::memory_order_release);
  }
  if (!current) return 0;

  // The job is running, or suspended in chain_yield: it has to come back
  // from RunJob before it counts as canceled. The wait is bounded so a job
  // that never looks at its cancel flag is reported instead of holding up
  // the canceler (at shutdown, for minutes).
  const DWORD limit = g_cancelLimitMs.load(std::memory_order_relaxed);
  const int polls = static_cast<int>(limit / kCancelPollMilliseconds) + 1;
  int iRetries = polls;
  while (iRetries > 0 && IsCurrentJob(job)) {
    if (scheduler->IsOwnThread()) {
      // Its fiber can only be resumed from the scheduler's own fiber; from
      // inside another job of that thread there is no waiting for it.
      if (!scheduler->IsOnPrimaryFiber()) break;
      const int result = scheduler->ExecuteQueue(m_eQueueID, 1000000);
      OZV_ASSERT(result == 0);
    } else {
      plat::sys::Sleep(kCancelPollMilliseconds);
    }
    --iRetries;
  }
  if (IsCurrentJob(job)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Job couldn't be canceled");
    return -1;
  }
  OZV_ASSERT_AS(iRetries > polls - kSlowCancelPolls, "iRetries > NUM_RETRIES - 20");
  return 0;
}

void JobQueue::FiberRoutine(void* param) {
  auto* queue = static_cast<JobQueue*>(param);
  if (!queue) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid Paramter to FiberRoutine.");
    for (;;) plat::sys::Sleep(plat::sys::INFINITE);
  }
  queue->Execute();
}

void JobQueue::Execute() {
  OZV_ASSERT(plat::fiber::GetCurrentFiber() == m_fiber);
  JobScheduler* scheduler = m_pScheduler;
  for (;;) {
    const LONG n = GetCount();
    bool movedBack = false;
    for (LONG i = 0; i < n; ++i) {
      JobTemplate* job;
      {
        plat::sys::CriticalSectionLock lock(&m_lock);
        job = Remove();
        if (!job) break;
        if (job->GetState() == JOB_STATE_QUEUED) {
          job->ExchangeState(JOB_STATE_RUNNING);
          m_pCurrentJob.store(job, std::memory_order_release);
        } else {
          // Canceled while it waited.
          lock.Unlock();
          DecrementCurrentJobCount();
          job->Release();
          continue;
        }
      }
      // OnBegin and OnEnd run outside the lock: a job's hooks may submit or
      // cancel jobs, or wait for a thread that is itself waiting for this
      // queue's lock (to cancel or look at the current job).
      job->OnBegin();

      int result = 0;
      if (job->GetState() == JOB_STATE_RUNNING) result = job->RunJob();
      scheduler->JobYield(0, 0);

      {
        plat::sys::CriticalSectionLock lock(&m_lock);
        m_pCurrentJob.store(nullptr, std::memory_order_release);
        m_bCancel.store(0, std::memory_order_release);
      }

      // A job canceled while it ran is not queued again, whatever it asked.
      if (result == JOB_RUN_AGAIN && job->GetState() == JOB_STATE_RUNNING) {
        Append(job);
        movedBack = true;
      } else {
        plat::sys::CriticalSectionLock lock(&m_lock);
        job->CompareExchangeState(JOB_STATE_DONE, JOB_STATE_RUNNING);
      }
      job->OnEnd();
      DecrementCurrentJobCount();
      job->Release();
    }
    scheduler->JobYield(GetCount() <= 0 || movedBack, 0);
  }
}

// ------------------------------------------------------------- JobScheduler

JobScheduler::JobScheduler(int processor, int worker, int index)
    : m_iProcessor(processor), m_bWorker(worker), m_iIndex(index) {
  ASSERT_PRIMARY_THREAD();
  m_hWakeEvent = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_hStartedEvent = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_pCurrentQueue = &m_queues[0];
  std::snprintf(m_szName, sizeof m_szName, "Fiber JobScheduler %p", static_cast<void*>(this));
  DebugResetStats();
}

JobScheduler::~JobScheduler() {
  if (IsAcceptingJobs()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Must call Stop() first");
    Stop();
  }
  if (m_hThread) plat::sys::CloseHandle(m_hThread);
  if (m_hWakeEvent) plat::sys::CloseHandle(m_hWakeEvent);
  if (m_hStartedEvent) plat::sys::CloseHandle(m_hStartedEvent);
  DebugCloseOverrunLog();
  DebugCloseWindows();
  void* running = plat::fiber::GetCurrentFiber();
  for (JobQueue& q : m_queues) {
    q.DestroyQueue();
    // A worker that never ended may still be on one of its fibers.
    if (q.m_fiber && q.m_fiber != running && m_bThreadEnded) plat::fiber::DeleteFiber(q.m_fiber);
    q.m_fiber = nullptr;
  }
  if (!m_bWorker && m_bConvertedThread && IsOwnThread()) {
    plat::fiber::ConvertFiberToThread();
    // Give the main thread back the processors it had before.
    if (m_previousAffinity) plat::sys::SetThreadAffinityMask(plat::sys::GetCurrentThread(), m_previousAffinity);
  }
}

LONG JobScheduler::GetCurrentJobs() const { return m_nCurrentJobs.load(std::memory_order_acquire); }
int JobScheduler::IsAcceptingJobs() const { return m_bAcceptJobs.load(std::memory_order_acquire); }
void JobScheduler::AddCurrentJobs(LONG delta) { m_nCurrentJobs.fetch_add(delta); }
bool JobScheduler::IsOwnThread() const {
  return m_dwThreadId != 0 && plat::sys::GetCurrentThreadId() == m_dwThreadId;
}
bool JobScheduler::IsOnPrimaryFiber() const {
  return m_primaryFiber != nullptr && plat::fiber::GetCurrentFiber() == m_primaryFiber;
}

bool JobScheduler::HasWork() {
  for (JobQueue& q : m_queues)
    if (q.GetCount() > 0 || q.GetCurrentJob()) return true;
  return false;
}

int JobScheduler::Initialize() {
  if (m_primaryFiber) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot initialize the Job Scheduler more than once.");
    return -1;
  }
  HANDLE self = plat::sys::GetCurrentThread();
  m_dwThreadId = plat::sys::GetCurrentThreadId();
  const ULONG_PTR mask = ULONG_PTR{1} << (m_iProcessor % 64);
  plat::sys::SetThreadIdealProcessor(self, static_cast<DWORD>(m_iProcessor));
  const ULONG_PTR before = plat::sys::SetThreadAffinityMask(self, mask);
  plat::sys::Sleep(0);
  if (!m_bWorker) {
    ASSERT_PRIMARY_THREAD();
    m_previousAffinity = before;
    LONGLONG frequency = 0;
    g_clock.performanceCounter(g_clock.context, &m_qpcOld, &frequency);
    m_tscOld = read_tsc();
    g_dwForegroundThreadId = m_dwThreadId;
  }
  m_affinity = plat::sys::SetThreadAffinityMask(self, mask);
  if (m_affinity == 0) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "SetThreadAffinityMask failed: dwThreadId=%u (0x%x), hThread=0x%x, GetLastError=%u",
                 m_dwThreadId, m_dwThreadId, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_hThread)),
                 plat::sys::GetLastError());
  }
  m_iIdealProcessor = static_cast<int>(plat::sys::SetThreadIdealProcessor(self, static_cast<DWORD>(m_iProcessor)));
  if (m_iIdealProcessor == -1) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR,
                 "SetThreadIdealProcessor failed: dwThreadId=%u (0x%x), hThread=0x%x, GetLastError=%u", m_dwThreadId,
                 m_dwThreadId, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_hThread)),
                 plat::sys::GetLastError());
  }

  int ready = 0;
  for (int id = 0; id < FiberIDCount; ++id) {
    if (!m_primaryFiber) {
      m_primaryFiber = plat::fiber::ConvertThreadToFiber(this);
      if (m_primaryFiber) {
        m_bConvertedThread = true;
      } else {
        // Already a fiber: the one it runs on serves.
        m_primaryFiber = plat::fiber::GetCurrentFiber();
      }
      if (!m_primaryFiber) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to create a fiber.");
        return -1;
      }
    }
    void* fiber = plat::fiber::CreateFiber(0, &JobQueue::FiberRoutine, &m_queues[id]);
    if (!fiber) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to create a fiber.");
      return -1;
    }
    if (m_queues[id].Init(this, id, fiber, !m_bWorker) != 0) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "JobQueue::Init failed");
      if (!m_queues[id].m_fiber) plat::fiber::DeleteFiber(fiber);
      continue;
    }
    ++ready;
  }
  if (ready != FiberIDCount) return -1;
  m_bAcceptJobs.store(1, std::memory_order_release);
  return 0;
}

DWORD JobScheduler::WorkerThreadProc(void* param) {
  static_cast<JobScheduler*>(param)->WorkerLoop();
  return 0;
}

void JobScheduler::WorkerLoop() {
  t_pScheduler = this;
  const int initialized = Initialize();
  // Start waits for this, so a job submitted right after start finds the
  // scheduler accepting.
  plat::sys::SetEvent(m_hStartedEvent);
  if (initialized == 0) {
    while (m_bRunning.load(std::memory_order_acquire)) {
      Execute(0);
      if (HasWork())
        plat::sys::SleepEx(0, TRUE);
      else
        plat::sys::WaitForSingleObject(m_hWakeEvent, plat::sys::INFINITE);
    }
    CancelAllJobs();
  }
  if (m_bConvertedThread) {
    plat::fiber::ConvertFiberToThread();
    m_bConvertedThread = false;
  }
  t_pScheduler = nullptr;
}

int JobScheduler::Start() {
  if (!m_bWorker) {
    t_pScheduler = this;
    return Initialize();
  }
  m_bRunning.store(1, std::memory_order_release);
  m_hThread = plat::sys::CreateThread(nullptr, 0, &JobScheduler::WorkerThreadProc, this, 0, &m_dwWorkerThreadId);
  if (!m_hThread) {
    m_bRunning.store(0, std::memory_order_release);
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "CreateThread failed");
    return -1;
  }
  m_bThreadEnded = false;
  plat::sys::WaitForSingleObject(m_hStartedEvent, plat::sys::INFINITE);
  return IsAcceptingJobs() ? 0 : -1;
}

int JobScheduler::Stop() {
  ASSERT_PRIMARY_THREAD();
  m_bAcceptJobs.store(0, std::memory_order_release);
  if (m_bWorker) {
    if (m_hThread) {
      m_bRunning.store(0, std::memory_order_release);
      plat::sys::SetEvent(m_hWakeEvent);
      const DWORD limit = g_stopLimitMs.load(std::memory_order_relaxed);
      if (plat::sys::WaitForSingleObject(m_hThread, limit) != plat::sys::WAIT_OBJECT_0) {
        // A job that never gives its thread back: say which scheduler and
        // go on with shutdown. The handle stays, so a later Stop may still
        // see the thread end; until then its fibers stay allocated, as it
        // may still run on one.
        OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%s: worker thread did not end within %u ms", m_szName,
                     static_cast<unsigned>(limit));
        DebugCloseOverrunLog();
        return -1;
      }
      m_bThreadEnded = true;
    }
  } else {
    CancelAllJobs();
  }
  DebugCloseOverrunLog();
  return 0;
}

int JobScheduler::ScheduleJob(JobTemplate* job) {
  if (!IsAcceptingJobs()) return -1;
  const int id = job->GetQueueID();
  if (id < 0 || id >= FiberIDCount) return -1;
  if (job->IsBusy()) OZV_REPORT(DEBUGR_LEVEL_ERROR, "A queued or running job is being queued again!");
  if (!m_queues[id].Append(job)) return -1;
  plat::sys::InterlockedIncrement(&m_stats.queues[id].totalJobs);
  plat::sys::InterlockedIncrement(&m_nTotalJobs);
  plat::sys::SetEvent(m_hWakeEvent);
  return 0;
}

int JobScheduler::CancelJob(JobTemplate* job) {
  const int id = job->GetQueueID();
  if (id < 0 || id >= FiberIDCount) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid queue identifier");
    return -1;
  }
  return m_queues[id].CancelJob(job);
}

void JobScheduler::CancelAllJobs() {
  LONG removed = 0;
  for (JobQueue& q : m_queues) {
    JobTemplate* current;
    {
      plat::sys::CriticalSectionLock lock(&q.m_lock);
      current = q.m_pCurrentJob.load(std::memory_order_relaxed);
      if (current) current->AddRef();
      const LONG n = q.GetCount();
      for (LONG i = 0; i < n; ++i) {
        JobTemplate* job = q.Remove();
        if (!job) break;
        job->ExchangeState(JOB_STATE_CANCELED);
        job->Release();
        ++removed;
      }
    }
    if (current) {
      q.CancelJob(current);
      current->Release();
    }
  }
  AddCurrentJobs(-removed);
  OZV_ASSERT(m_nCurrentJobs.load() == 0);
}

void JobScheduler::SwitchToQueue(JobQueue* queue) {
  m_pCurrentQueue = queue;
  m_iExecutingIndex = queue->m_eQueueID;
  plat::fiber::SwitchToFiber(queue->m_fiber);
  m_bYieldRequest.store(0, std::memory_order_release);
}

int JobScheduler::Execute(int budgetMicroseconds) {
  OZV_ASSERT_AS(IsOnPrimaryFiber(), "m_primaryFiber.IsCurrentFiber()");
  // From inside a job the queues cannot be entered: their fibers give the
  // processor back to the scheduler's own fiber, not to the caller.
  if (!IsOnPrimaryFiber()) return -1;
  for (JobQueue& q : m_queues) q.m_bForcedYield = 0;
  const int start = m_iCursor;
  int firstSkipped = -1;
  bool firstPass = true;
  bool ranInPass = false;
  bool firstOfCall = true;
  LONGLONG slice = 0;
  if (!m_bWorker) {
    CalculateQPCToRDTSC();
    if (budgetMicroseconds < 1000) budgetMicroseconds = 1000;
    slice = static_cast<LONGLONG>(budgetMicroseconds * m_dTicksPerUSec);
    const LONGLONG now = read_tsc();
    m_sliceStart = m_lastMark = now;
    m_sliceEnd = now + slice;
    m_overrunCheckTime = now + 2 * slice;
    m_budgetEnd = now + slice;
    const int count = chain_get_scheduler_count();
    for (int i = 0; i < count; ++i) {
      JobScheduler* other = chain_get_scheduler(i);
      if (other && other->m_bWorker) other->m_bYieldRequest.store(1, std::memory_order_release);
    }
  }
  for (;;) {
    JobQueue* q = &m_queues[m_iCursor];
    const bool run = firstOfCall || (!q->m_bForcedYield && (!q->m_bPrimaryQueue || q->m_lastRunTicks < slice));
    firstOfCall = false;
    if (run) {
      SwitchToQueue(q);
      ranInPass = true;
    } else if (firstSkipped < 0) {
      firstSkipped = m_iCursor;
    }
    m_iCursor = (m_iCursor + 1) % FiberIDCount;
    if (m_iCursor == start) {
      if (!(m_bUseAllFiberTime && ranInPass)) break;
      firstPass = false;
      ranInPass = false;
    }
    if (m_bWorker) {
      if (firstPass) break;
      continue;
    }
    const LONGLONG now = read_tsc();
    m_sliceStart = m_lastMark = now;
    if (!firstPass) {
      m_sliceEnd = m_budgetEnd;
      m_overrunCheckTime = m_budgetEnd + slice;
      if (now >= m_budgetEnd) break;
    } else {
      m_sliceEnd = now + slice;
      m_overrunCheckTime = now + 2 * slice;
      if (m_sliceEnd > m_budgetEnd) {
        if (now >= m_budgetEnd) break;
        m_sliceEnd = m_budgetEnd;
      }
    }
  }
  if (firstSkipped >= 0) m_iCursor = firstSkipped;
  return 0;
}

int JobScheduler::ExecuteQueue(int queueId, int budgetMicroseconds) {
  if (queueId < 0 || queueId >= FiberIDCount) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid QueueID.");
    return -1;
  }
  OZV_ASSERT_AS(IsOnPrimaryFiber(), "m_primaryFiber.IsCurrentFiber()");
  if (!IsOnPrimaryFiber()) return -1;
  if (!m_bWorker) {
    const LONGLONG now = read_tsc();
    const LONGLONG slice = static_cast<LONGLONG>(budgetMicroseconds * m_dTicksPerUSec);
    m_sliceStart = m_lastMark = now;
    m_sliceEnd = now + slice;
    m_overrunCheckTime = m_sliceEnd + slice;
  }
  SwitchToQueue(&m_queues[queueId]);
  return 0;
}

int JobScheduler::JobYield(int force, int checkCancel) {
  // Outside a job there is nothing to give back.
  if (!m_primaryFiber || IsOnPrimaryFiber()) return 1;
  if (checkCancel && m_pCurrentQueue && m_pCurrentQueue->m_bCancel.load(std::memory_order_acquire)) return 0;
  if (m_bStartupMode && !force) return 1;
  const LONGLONG now = read_tsc();
  if (m_bWorker) {
    if (!force && !m_bYieldRequest.load(std::memory_order_acquire)) return 1;
  } else if (!force && now < m_sliceEnd) {
    m_lastMark = now;
    return 1;
  }
  OZV_ASSERT_AS(IsOwnThread(), m_bWorker ? "GetCurrentThreadId() == m_Thread.GetThreadId()" : "is_primary_thread()");
  RecordCurrentJobTime(force, now, checkCancel);
  plat::fiber::SwitchToFiber(m_primaryFiber);
  return 1;
}

bool JobScheduler::IsCurrentFiber(JobTemplate* job) {
  const int id = job->GetQueueID();
  if (id < 0 || id >= FiberIDCount) return false;
  return m_queues[id].m_fiber && plat::fiber::GetCurrentFiber() == m_queues[id].m_fiber;
}

void JobScheduler::RecordCurrentJobTime(int force, LONGLONG now, int fromJob) {
  if (!m_pCurrentQueue) return;
  m_pCurrentQueue->m_bForcedYield = force;
  if (!m_bWorker) {
    ASSERT_PRIMARY_THREAD();
    m_pCurrentQueue->m_lastRunTicks = now - m_lastMark;
    m_lastMark = now;
  }
  RecordJobStats(force, now, fromJob);
}

void JobScheduler::CalculateQPCToRDTSC() {
  ASSERT_PRIMARY_THREAD();
  LONGLONG qpc = 0, frequency = 0;
  g_clock.performanceCounter(g_clock.context, &qpc, &frequency);
  const LONGLONG tsc = read_tsc();
  const LONGLONG qpcDelta = qpc - m_qpcOld;
  const LONGLONG tscDelta = tsc - m_tscOld;
  if (qpcDelta > 0 && tscDelta > 0 && m_qpcOld != 0 && m_tscOld != 0 && frequency > 0) {
    const double dRdtscPerUSec = static_cast<double>(frequency) * 1e-6 * static_cast<double>(tscDelta) /
                                 static_cast<double>(qpcDelta);
    OZV_ASSERT_AS(std::isfinite(dRdtscPerUSec), "_finite(dRdtscPerUSec)");
    if (std::isfinite(dRdtscPerUSec) && dRdtscPerUSec > 0) {
      m_dTicksPerUSec += 0.05 * (dRdtscPerUSec - m_dTicksPerUSec);
      m_dUSecPerTick = 1.0 / m_dTicksPerUSec;
    }
  } else {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR,
                 "JobScheduler::CalculateQPCToRDTSC: Bogus condition: QPC_old=%lld, QPC_new=%lld, QPC_delta=%lld, "
                 "QPC_freq=%lld, RDTSC_old=%lld, RDTSC_new=%lld, RDTSC_delta=%lld",
                 static_cast<long long>(m_qpcOld), static_cast<long long>(qpc), static_cast<long long>(qpcDelta),
                 static_cast<long long>(frequency), static_cast<long long>(m_tscOld), static_cast<long long>(tsc),
                 static_cast<long long>(tscDelta));
  }
  m_qpcOld = qpc;
  m_tscOld = tsc;
}

void JobScheduler::SetMode(int startupMode) {
  OZV_ASSERT(startupMode != m_bStartupMode);
  m_bStartupMode = startupMode;
}

// ------------------------------------------------------------ the C-style API

int InitializeJobScheduler() {
  ASSERT_PRIMARY_THREAD();
  if (g_dwTLSIndex != 0xFFFFFFFFu) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot Initialize the Job Scheduler more than once.");
    return -1;
  }
  for (const char* name : g_aszTimerNames)
    OZV_ASSERT_MSG(name && *name, "You need to update g_aszTimerNames in chain\\Jobscheduler.cpp!");
  g_dwTLSIndex = 0;
  ULONGLONG mask = g_usableMaskSource ? g_usableMaskSource() : GetUsableProcessorMask();
  if (mask == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "No usable processors? Falling to back to using only processor 0");
    mask = 1;
  }
  const int count = __builtin_popcountll(mask);
  auto** schedulers = new JobScheduler*[count];
  int index = 0;
  for (int processor = 0; processor < 64; ++processor) {
    if (!(mask & (ULONGLONG{1} << processor))) continue;
    schedulers[index] = new JobScheduler(processor, index == 0 ? 0 : 1, index);
    ++index;
  }
  g_nSchedulers.store(count, std::memory_order_release);
  g_apSchedulers.store(schedulers, std::memory_order_release);
  return 0;
}

int StartJobScheduler() {
  ASSERT_PRIMARY_THREAD();
  const int count = chain_get_scheduler_count();
  if (count == 0) return -1;
  for (int i = 0; i < count; ++i)
    if (JobScheduler* s = chain_get_scheduler(i)) s->Start();
  return 0;
}

int StopJobScheduler() {
  ASSERT_PRIMARY_THREAD();
  const int count = chain_get_scheduler_count();
  if (count == 0) return -1;
  for (int i = 0; i < count; ++i)
    if (JobScheduler* s = chain_get_scheduler(i)) s->Stop();
  return 0;
}

int DeinitializeJobScheduler() {
  ASSERT_PRIMARY_THREAD();
  if (g_dwTLSIndex == 0xFFFFFFFFu) return 0;
  StopJobScheduler();
  const int count = g_nSchedulers.load(std::memory_order_acquire);
  JobScheduler** schedulers = g_apSchedulers.exchange(nullptr, std::memory_order_acq_rel);
  g_nSchedulers.store(0, std::memory_order_release);
  for (int i = 0; i < count; ++i) {
    // A worker that did not stop in time (reported by Stop) still runs on
    // its scheduler: that one is left allocated rather than freed under it.
    if (schedulers[i] && !schedulers[i]->ThreadEnded()) continue;
    delete schedulers[i];
  }
  delete[] schedulers;
  t_pScheduler = nullptr;
  g_dwForegroundThreadId = 0;
  g_dwTLSIndex = 0xFFFFFFFFu;
  return 0;
}

int chain_add_job(JobTemplate* job) { return chain_add_job_internal(job); }

int chain_add_job_internal(JobTemplate* job) {
  if (!job) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL job");
    return -1;
  }
  JobScheduler** schedulers = g_apSchedulers.load(std::memory_order_acquire);
  const int count = g_nSchedulers.load(std::memory_order_acquire);
  if (!schedulers || count == 0) return CHAIN_ERROR_NO_SCHEDULER;
  const int n = static_cast<int>(static_cast<DWORD>(count) < g_nSchedulersToUse ? static_cast<DWORD>(count)
                                                                                  : g_nSchedulersToUse);
  int chosen = 0;
  if (job->IsWorkerJob() == 1 && n >= 2) {
    LONG fewest = 0;
    for (int i = 1; i < n; ++i) {
      if (!schedulers[i]) continue;
      const LONG jobs = schedulers[i]->GetCurrentJobs();
      if (chosen == 0 || jobs < fewest) {
        chosen = i;
        fewest = jobs;
      }
      if (jobs == 0) break;
    }
  }
  JobScheduler* scheduler = schedulers[chosen];
  if (!scheduler) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL scheduler?");
    return -1;
  }
  job->SetSchedulerIndex(chosen);
  return scheduler->ScheduleJob(job);
}

int chain_cancel_job(JobTemplate* job) {
  if (!job) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL job?");
    return -1;
  }
  const int index = job->GetSchedulerIndex();
  if (index < 0 || index >= chain_get_scheduler_count()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid scheduler id?");
    return -1;
  }
  JobScheduler* scheduler = chain_get_scheduler(index);
  if (!scheduler) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Null scheduler?");
    return -1;
  }
  return scheduler->CancelJob(job);
}

int chain_execute_jobs(int budgetMicroseconds) {
  ASSERT_PRIMARY_THREAD();
  JobScheduler* scheduler = calling_scheduler();
  if (!scheduler) return -1;
  return scheduler->Execute(budgetMicroseconds) == 0 ? 0 : -1;
}

int chain_execute_job_queue(int queueId, int budgetMicroseconds) {
  ASSERT_PRIMARY_THREAD();
  JobScheduler* scheduler = calling_scheduler();
  if (!scheduler) return -1;
  scheduler->ExecuteQueue(queueId, budgetMicroseconds);
  return 0;
}

int chain_yield(int force) {
  JobScheduler* scheduler = t_pScheduler;
  if (!scheduler) return 1;
  return scheduler->JobYield(force, 1);
}

bool chain_is_job_fiber(JobTemplate* job) {
  if (!job) return false;
  JobScheduler* scheduler = chain_get_scheduler(job->GetSchedulerIndex());
  return scheduler && scheduler->IsCurrentFiber(job);
}

bool chain_is_foreground_thread() {
  return g_dwForegroundThreadId != 0 && plat::sys::GetCurrentThreadId() == g_dwForegroundThreadId;
}

int chain_get_scheduler_count() { return g_nSchedulers.load(std::memory_order_acquire); }

JobScheduler* chain_get_scheduler(int index) {
  JobScheduler** schedulers = g_apSchedulers.load(std::memory_order_acquire);
  if (!schedulers || index < 0 || index >= g_nSchedulers.load(std::memory_order_acquire)) return nullptr;
  return schedulers[index];
}

void chain_set_mode(int startupMode) {
  ASSERT_PRIMARY_THREAD();
  const int count = chain_get_scheduler_count();
  for (int i = 0; i < count; ++i)
    if (JobScheduler* s = chain_get_scheduler(i)) s->SetMode(startupMode);
  if (JobScheduler* first = chain_get_scheduler(0)) {
    const int result = chain_insert_background_thread(
        ModifyBackgroundThreadAffinity, reinterpret_cast<void*>(static_cast<std::intptr_t>(startupMode)),
        reinterpret_cast<void*>(static_cast<std::intptr_t>(first->GetProcessorNumber())));
    OZV_ASSERT(result == 0);
  }
}

void chain_clock_set(const JOB_SCHEDULER_CLOCK* clock) { g_clock = clock ? *clock : kProcessorClock; }

void chain_wait_limits_set(const JOB_SCHEDULER_WAIT_LIMITS* limits) {
  const JOB_SCHEDULER_WAIT_LIMITS& l = limits ? *limits : JOB_SCHEDULER_DEFAULT_WAIT_LIMITS;
  g_cancelLimitMs.store(l.cancelMilliseconds, std::memory_order_relaxed);
  g_stopLimitMs.store(l.stopMilliseconds, std::memory_order_relaxed);
}

void chain_processor_mask_source_set(ULONGLONG (*source)()) { g_usableMaskSource = source; }
