// The fiber job scheduler: one JobScheduler per usable processor, each with
// 14 job queues (one per job kind) served round-robin, every queue on a
// fiber of its own so a job can give the processor back inside its work
// (chain_yield) and go on later where it stopped. Scheduler 0 is the main
// thread's and runs jobs only inside chain_execute_jobs and
// chain_execute_job_queue; every other scheduler owns a worker thread
// pinned to its processor.
#pragma once

#include <atomic>

#include "core/src/api/chain/jobschedulerstats.h"
#include "core/src/api/chain/jobtemplate.h"
#include "core/src/libraries/lf/lf.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/wintypes.h"

// chain_add_job's answer while the scheduler system does not exist.
constexpr int CHAIN_ERROR_NO_SCHEDULER = 0x40002;

// Queue names, by queue id, for the debug windows and overrun reports.
extern const char* g_aszTimerNames[FiberIDCount];

class JobScheduler;

class JobQueue {
 public:
  JobQueue();
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // 0, or -1 when the LFQueue cannot be made.
  int Init(JobScheduler* scheduler, int queueId, void* fiber, int primaryQueue);
  // 1 when queued (the queue holds a reference); 0 when refused.
  int Append(JobTemplate* job);
  // The next job with the queue's reference, or null.
  JobTemplate* Remove();
  int CancelJob(JobTemplate* job);
  void DecrementCurrentJobCount();
  static void FiberRoutine(void* param);

  int GetQueueID() const { return m_eQueueID; }
  LONG GetCount() const;
  JobTemplate* GetCurrentJob() const { return m_pCurrentJob.load(std::memory_order_acquire); }
  bool IsCurrentJob(JobTemplate* job);

 private:
  friend class JobScheduler;
  [[noreturn]] void Execute();
  void DestroyQueue();

  JobScheduler* m_pScheduler = nullptr;
  int m_eQueueID = FiberIDCount;
  LFQueue* m_queue = nullptr;
  std::atomic<LONG> m_nCount{0};
  // Written under m_lock; read without it by HasWork.
  std::atomic<JobTemplate*> m_pCurrentJob{nullptr};
  std::atomic<LONG> m_bCancel{0};
  plat::sys::CRITICAL_SECTION m_lock;
  LONGLONG m_lastRunTicks = 0;
  void* m_fiber = nullptr;
  LONG m_bForcedYield = 0;
  int m_bPrimaryQueue = 1;
};

class JobScheduler {
 public:
  // `worker` 0 for scheduler 0 (the main thread's).
  JobScheduler(int processor, int worker, int index);
  ~JobScheduler();
  JobScheduler(const JobScheduler&) = delete;
  JobScheduler& operator=(const JobScheduler&) = delete;

  // On the scheduler's own thread: pins it, turns it into a fiber and makes
  // the 14 queue fibers. 0, or -1 (no job is then accepted).
  int Initialize();
  // Worker: starts its thread. Scheduler 0: Initialize on the calling thread.
  int Start();
  // 0; -1 when a worker did not end within the stop bound (reported; it
  // may be stopped again to finish the wait).
  int Stop();
  int ScheduleJob(JobTemplate* job);
  int CancelJob(JobTemplate* job);
  void CancelAllJobs();
  int Execute(int budgetMicroseconds);
  int ExecuteQueue(int queueId, int budgetMicroseconds);
  int JobYield(int force, int checkCancel);
  bool IsCurrentFiber(JobTemplate* job);
  void RecordCurrentJobTime(int force, LONGLONG now, int checkCancel);
  void CalculateQPCToRDTSC();
  void SetMode(int startupMode);
  int GetProcessorNumber() const { return m_iProcessor; }

  LONG GetCurrentJobs() const;
  int IsWorker() const { return m_bWorker; }
  // False while a worker thread that would not stop may still run on it.
  bool ThreadEnded() const { return m_bThreadEnded; }
  int IsAcceptingJobs() const;
  int IsStartupMode() const { return m_bStartupMode; }
  DWORD GetThreadId() const { return m_dwThreadId; }
  const char* GetName() const { return m_szName; }
  double GetTicksPerMicrosecond() const { return m_dTicksPerUSec; }
  JobQueue* GetQueue(int queueId) { return &m_queues[queueId]; }
  // Whether the caller runs on the scheduler's own (non-job) fiber.
  bool IsOnPrimaryFiber() const;
  // True when any queue has a job queued or running.
  bool HasWork();

  // Statistics, overrun reports and debug windows (jobschedulerstats.cpp).
  void DebugResetStats();
  double DebugGetTotalTimeForAllFibers();
  double DebugGetAverageTime(int queueId);
  // A queue's waiting jobs, plus 1 while one of its jobs runs.
  LONG DebugGetCurrentJobs(int queueId);
  // Re-reads the operating system's times since the last reset.
  void DebugUpdateOSTimes();
  bool DebugOpenOverrunLog(const char* path);
  void DebugCloseOverrunLog();
  bool DebugIsOverrunLogOpen() const { return m_stats.overrunLog != nullptr; }
  const JOB_QUEUE_STATS& DebugGetQueueStats(int queueId) const { return m_stats.queues[queueId]; }
  // Closes the debug windows that show this scheduler's fields.
  void DebugCloseWindows();

 private:
  friend class JobQueue;
  static DWORD WorkerThreadProc(void* param);
  void WorkerLoop();
  void AddCurrentJobs(LONG delta);
  void SwitchToQueue(JobQueue* queue);
  bool IsOwnThread() const;
  // The second half of RecordCurrentJobTime: times and the overrun check.
  void RecordJobStats(int force, LONGLONG now, int fromJob);
  friend struct JobSchedulerDebugAccess;

  void* m_primaryFiber = nullptr;
  JobQueue m_queues[FiberIDCount];
  JobQueue* m_pCurrentQueue = nullptr;
  int m_iCursor = 0;
  int m_iExecutingIndex = 0;
  LONGLONG m_sliceStart = 0;
  LONGLONG m_budgetEnd = 0;
  LONGLONG m_sliceEnd = 0;
  LONGLONG m_lastMark = 0;
  LONGLONG m_qpcOld = 0;
  LONGLONG m_tscOld = 0;
  double m_dTicksPerUSec = 2000.0;
  double m_dUSecPerTick = 0.0005;
  HANDLE m_hWakeEvent = nullptr;
  // Signalled once by a worker when its set-up is done; apart from the wake
  // event so the worker's own first wait cannot take the signal meant for Start.
  HANDLE m_hStartedEvent = nullptr;
  HANDLE m_hThread = nullptr;
  DWORD m_dwWorkerThreadId = 0;
  int m_iProcessor = 0;
  DWORD m_dwThreadId = 0;
  int m_bWorker = 0;
  int m_iIndex = 0;
  std::atomic<LONG> m_nCurrentJobs{0};
  std::atomic<LONG> m_bRunning{0};
  std::atomic<LONG> m_bAcceptJobs{0};
  int m_bStartupMode = 0;
  std::atomic<LONG> m_bYieldRequest{0};
  LONGLONG m_overrunCheckTime = 0;
  double m_dOverrunThresholdUSec = 5000.0;
  char m_szName[64] = {};
  int m_bUseAllFiberTime = 1;
  LONG m_nTotalJobs = 0;
  int m_iIdealProcessor = 0;
  ULONG_PTR m_affinity = ~ULONG_PTR{0};
  // What the main thread's affinity was before scheduler 0 pinned it.
  ULONG_PTR m_previousAffinity = 0;
  // The thread was turned into a fiber here (and is turned back at the end).
  bool m_bConvertedThread = false;
  // The worker thread ended in time, so its fibers may be freed.
  bool m_bThreadEnded = true;
  JOB_SCHEDULER_STATS m_stats{};
};

// The schedulers, scheduler 0 first; written only by the main thread, read
// from any thread (jobs are submitted and canceled from workers too). The
// count is published before the array and cleared after it; readers take
// the array first (chain_get_scheduler does it in that order).
extern std::atomic<JobScheduler**> g_apSchedulers;
extern std::atomic<int> g_nSchedulers;
// -1 while the scheduler system is not initialised.
extern DWORD g_dwTLSIndex;
// Debug setting: how many schedulers jobs are spread over (all by default).
extern DWORD g_nSchedulersToUse;

int InitializeJobScheduler();
int StartJobScheduler();
int StopJobScheduler();
int DeinitializeJobScheduler();

int chain_add_job(JobTemplate* job);
int chain_add_job_internal(JobTemplate* job);
int chain_cancel_job(JobTemplate* job);
int chain_execute_jobs(int budgetMicroseconds);
int chain_execute_job_queue(int queueId, int budgetMicroseconds);
int chain_yield(int force);
bool chain_is_job_fiber(JobTemplate* job);
bool chain_is_foreground_thread();
int chain_get_scheduler_count();
// Scheduler `index`, or null outside 0..count-1 or while there are none.
JobScheduler* chain_get_scheduler(int index);
void chain_set_mode(int startupMode);

// Where the schedulers read time: the processor's time-stamp counter and
// the performance counter with its frequency. Tests put in their own clock;
// null restores the processor's.
struct JOB_SCHEDULER_CLOCK {
  LONGLONG (*timeStampCounter)(void* context);
  void (*performanceCounter)(void* context, LONGLONG* count, LONGLONG* frequency);
  void* context;
};
void chain_clock_set(const JOB_SCHEDULER_CLOCK* clock);
// How long the scheduler waits for a job to come back from RunJob when it
// is canceled, and for a worker thread to end when it is stopped. A job
// that outlasts its bound is reported rather than holding up shutdown.
struct JOB_SCHEDULER_WAIT_LIMITS {
  DWORD cancelMilliseconds;
  DWORD stopMilliseconds;
};
constexpr JOB_SCHEDULER_WAIT_LIMITS JOB_SCHEDULER_DEFAULT_WAIT_LIMITS = {5000, 5000};
// Null restores the defaults.
void chain_wait_limits_set(const JOB_SCHEDULER_WAIT_LIMITS* limits);

// Where InitializeJobScheduler takes the usable processors from
// (GetUsableProcessorMask unless set; null restores it).
void chain_processor_mask_source_set(ULONGLONG (*source)());
