#include "core/src/api/chain/jobschedulerstats.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/platform/sys/cputimes.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/processor.h"

#define ASSERT_PRIMARY_THREAD() OZV_ASSERT_MSG(is_primary_thread(), "NOT PRIMARY THREAD!")

// What the debug windows bind to: the scheduler's own fields.
struct JobSchedulerDebugAccess {
  static LONG* TotalJobs(JobScheduler* s) { return const_cast<LONG*>(&s->m_nTotalJobs); }
  // Shown read-only: the window reads the words it is given.
  static LONG* CurrentJobs(JobScheduler* s) { return word_of(&s->m_nCurrentJobs); }
  static LONG* AcceptJobs(JobScheduler* s) { return word_of(&s->m_bAcceptJobs); }
  static LONG* word_of(std::atomic<LONG>* a) {
    static_assert(sizeof(std::atomic<LONG>) == sizeof(LONG) && std::atomic<LONG>::is_always_lock_free);
    return reinterpret_cast<LONG*>(a);
  }
  static int* StartupMode(JobScheduler* s) { return &s->m_bStartupMode; }
  static int* UseAllFiberTime(JobScheduler* s) { return &s->m_bUseAllFiberTime; }
  static double* TicksPerUSec(JobScheduler* s) { return &s->m_dTicksPerUSec; }
  static double* USecPerTick(JobScheduler* s) { return &s->m_dUSecPerTick; }
  static double* OverrunThreshold(JobScheduler* s) { return &s->m_dOverrunThresholdUSec; }
  static int* IdealProcessor(JobScheduler* s) { return &s->m_iIdealProcessor; }
  static ULONG_PTR* Affinity(JobScheduler* s) { return &s->m_affinity; }
  static JOB_SCHEDULER_STATS* Stats(JobScheduler* s) { return &s->m_stats; }
  static bool IsWorker(JobScheduler* s) { return s->m_bWorker != 0; }
  // The thread the processor rows act on: the caller's (the main thread)
  // for scheduler 0, the worker's own for the others.
  static HANDLE Thread(JobScheduler* s) { return s->m_bWorker ? s->m_hThread : plat::sys::GetCurrentThread(); }
};

using Access = JobSchedulerDebugAccess;

namespace {

// The overrun check traces through the scheduler's own record, so that
// verbose tracing of the scheduler's source file switches it on.
DBG_OBJ s_schedulerTrace = {0 + DBG_OBJ_UNINITIALISED, "core/src/api/chain/jobscheduler.cpp", nullptr, nullptr};

bool scheduler_trace_verbose() {
  if (s_schedulerTrace.level >= DBG_OBJ_UNINITIALISED) debugr_dbg_obj_init(&s_schedulerTrace);
  int level = s_schedulerTrace.level;
  if (level >= DBG_OBJ_FORCE) level -= DBG_OBJ_FORCE;
  return level >= DEBUGR_LEVEL_DETAIL;
}

int round_to_int(double x) {
  if (!(x > -2147483648.0)) return INT32_MIN;
  if (!(x < 2147483647.0)) return INT32_MAX;
  return static_cast<int>(std::lround(x));
}

ULONGLONG units_of(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Readings of the seven OS times in FILETIME units; missing ones stay 0.
void read_os_times(JobScheduler* s, ULONGLONG out[OS_TIME_COUNT]) {
  for (int i = 0; i < OS_TIME_COUNT; ++i) out[i] = 0;
  FILETIME idle{}, kernel{}, user{}, creation{}, exitTime{};
  if (plat::sys::GetSystemTimes(&idle, &kernel, &user)) {
    out[OS_TIME_SYSTEM_IDLE] = units_of(idle);
    out[OS_TIME_SYSTEM_KERNEL] = units_of(kernel);
    out[OS_TIME_SYSTEM_USER] = units_of(user);
  }
  if (plat::sys::GetProcessTimes(plat::sys::GetCurrentProcess(), &creation, &exitTime, &kernel, &user)) {
    out[OS_TIME_PROCESS_KERNEL] = units_of(kernel);
    out[OS_TIME_PROCESS_USER] = units_of(user);
  }
  HANDLE thread = Access::Thread(s);
  if (thread && plat::sys::GetThreadTimes(thread, &creation, &exitTime, &kernel, &user)) {
    out[OS_TIME_THREAD_KERNEL] = units_of(kernel);
    out[OS_TIME_THREAD_USER] = units_of(user);
  }
}

JobScheduler* scheduler_at(std::uintptr_t index) {
  return index < 64 ? chain_get_scheduler(static_cast<int>(index)) : nullptr;
}

// Row user data that names a scheduler and a queue or processor.
void* pack(unsigned scheduler, unsigned item) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(scheduler) << 8 | item);
}
unsigned scheduler_of(void* data) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data) >> 8); }
unsigned item_of(void* data) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data) & 0xFF); }

int processor_count() {
  ULONG_PTR process = 0, system = 0;
  if (!plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &process, &system) || !system) return 1;
  return 64 - __builtin_clzll(static_cast<unsigned long long>(system));
}

// ---- the windows' rows --------------------------------------------------

void log_overruns_row(void*, int write, void* value) {
  auto* bits = static_cast<std::uint32_t*>(value);
  if (write) {
    DebugSetOverrunLogging((*bits & 1) != 0);
  } else {
    JobScheduler* s = scheduler_at(0);
    *bits = (s && s->DebugIsOverrunLogOpen()) ? 1 : 0;
  }
}

void ideal_processor_row(void* data, int write, void* value) {
  auto* n = static_cast<std::int32_t*>(value);
  JobScheduler* s = scheduler_at(reinterpret_cast<std::uintptr_t>(data));
  if (!s) return;
  if (!write) {
    *n = *Access::IdealProcessor(s);
    return;
  }
  HANDLE thread = Access::Thread(s);
  // Set twice: the second call's answer is the processor the first set.
  plat::sys::SetThreadIdealProcessor(thread, static_cast<DWORD>(*n));
  *Access::IdealProcessor(s) = static_cast<int>(plat::sys::SetThreadIdealProcessor(thread, static_cast<DWORD>(*n)));
}

void affinity_row(void* data, int write, void* value) {
  auto* bits = static_cast<std::uint32_t*>(value);
  JobScheduler* s = scheduler_at(scheduler_of(data));
  const unsigned cpu = item_of(data);
  if (!s || cpu >= 64) return;
  const ULONG_PTR bit = ULONG_PTR{1} << cpu;
  ULONG_PTR* affinity = Access::Affinity(s);
  if (!write) {
    *bits = (*affinity & bit) ? 1 : 0;
    return;
  }
  const ULONG_PTR mask = (*bits & 1) ? (*affinity | bit) : (*affinity & ~bit);
  HANDLE thread = Access::Thread(s);
  // Set twice: the second call's answer is the mask the first set (0 when
  // the system refused it).
  plat::sys::SetThreadAffinityMask(thread, mask);
  *affinity = plat::sys::SetThreadAffinityMask(thread, mask);
}

void os_times_row(void* data, int write, void* value) {
  if (write) return;
  JobScheduler* s = scheduler_at(reinterpret_cast<std::uintptr_t>(data));
  if (s) s->DebugUpdateOSTimes();
  *static_cast<std::uintptr_t*>(value) = 0;  // no text: the title alone
}

void fiber_time_row(void* data, int write, void* value) {
  if (write) return;
  JobScheduler* s = scheduler_at(reinterpret_cast<std::uintptr_t>(data));
  *static_cast<double*>(value) = s ? s->DebugGetTotalTimeForAllFibers() : 0.0;
}

void average_time_row(void* data, int write, void* value) {
  if (write) return;
  JobScheduler* s = scheduler_at(scheduler_of(data));
  *static_cast<double*>(value) = s ? s->DebugGetAverageTime(static_cast<int>(item_of(data))) : 0.0;
}

void queue_current_jobs_row(void* data, int write, void* value) {
  if (write) return;
  JobScheduler* s = scheduler_at(scheduler_of(data));
  *static_cast<std::int32_t*>(value) = s ? s->DebugGetCurrentJobs(static_cast<int>(item_of(data))) : 0;
}

void scheduler_button(void* data, int, void*) {
  DebugOpenJobSchedulerDebugMenu(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data)));
}

void reset_button(void*, int, void*) { DebugResetStats(); }

// ---- open windows ---------------------------------------------------------

// Every open debug window and the scheduler whose fields it shows, so that
// a scheduler going away first closes what would read its freed fields.
struct OpenWindow {
  ParamEdit* editor;
  JobScheduler* scheduler;
};

struct Windows {
  OpenWindow open[128];
  int count = 0;
  char buttonLabels[64][32];
  char affinityLabels[64][32];
};

Windows& windows() {
  static Windows w;
  return w;
}

void forget_window(ParamEdit* editor, void*, int, int) {
  Windows& w = windows();
  for (int i = 0; i < w.count; ++i) {
    if (w.open[i].editor == editor) {
      w.open[i] = w.open[--w.count];
      return;
    }
  }
}

ParamEdit* open_window(const char* title, JobScheduler* scheduler) {
  Windows& w = windows();
  if (w.count >= static_cast<int>(sizeof w.open / sizeof w.open[0])) return nullptr;
  ParamEdit* editor = ParamEdit_Open(PARAMEDIT_STYLE_OWNED, title);
  if (!editor->GetHWnd()) {
    delete editor;
    return nullptr;
  }
  editor->SetCloseCallback(&forget_window, nullptr);
  w.open[w.count++] = OpenWindow{editor, scheduler};
  return editor;
}

constexpr DWORD kWatched = PARAM_FLAG_REFRESH | PARAM_FLAG_READ_ONLY;
constexpr DWORD kTitle = PARAM_KIND_TEXT | PARAM_FLAG_READ_ONLY | PARAM_FLAG_BOLD;
constexpr double kCountMax = 2147483647.0;
constexpr double kTimeMax = 1e15;

void add_count(ParamEdit* e, const char* label, LONG* variable) {
  e->AddParam(PARAM_KIND_INT | kWatched, label, variable, 0, 0, kCountMax, 0, kCountMax);
}

void add_time(ParamEdit* e, const char* label, double* variable) {
  e->AddParam(PARAM_KIND_DOUBLE | kWatched, label, variable, 0, 0, kTimeMax, 0, kTimeMax);
}

}  // namespace

// ------------------------------------------------------------- accounting

void JobQueueStatsReset(JOB_QUEUE_STATS* stats) {
  stats->totalJobs = 0;
  stats->numCalls = 0;
  stats->forcedYields = 0;
  stats->minTime = DBL_MAX;
  stats->maxTime = 0.0;
  stats->lastTime = 0.0;
  stats->totalTime = 0.0;
  stats->runningAverage = 0.0;
}

void JobQueueStatsRecord(JOB_QUEUE_STATS* stats, double microseconds, int forced) {
  ++stats->numCalls;
  if (forced) ++stats->forcedYields;
  const double x = microseconds * 0.001;
  stats->lastTime = x;
  stats->totalTime += x;
  if (x < stats->minTime) stats->minTime = x;
  if (x > stats->maxTime) stats->maxTime = x;
  stats->runningAverage += 0.01 * (x - stats->runningAverage);
}

// Not inlined: the culprit's frame is counted from the caller of
// RecordCurrentJobTime, one frame further out from here.
__attribute__((noinline)) void JobScheduler::RecordJobStats(int force, LONGLONG now, int fromJob) {
  JobQueue* queue = m_pCurrentQueue;
  const int id = queue->GetQueueID();
  if (id < 0 || id >= FiberIDCount) return;
  JOB_QUEUE_STATS& stats = m_stats.queues[id];
  if (m_bWorker) {
    // Workers are not timed: only their yields count.
    if (fromJob) JobQueueStatsRecord(&stats, 0.0, force);
    return;
  }
  if (fromJob) JobQueueStatsRecord(&stats, static_cast<double>(now - m_sliceStart) * m_dUSecPerTick, force);
  std::FILE* log = m_stats.overrunLog;
  if ((!log && !scheduler_trace_verbose()) || now <= m_overrunCheckTime) return;
  const double used = static_cast<double>(now - m_sliceStart) * m_dUSecPerTick;
  const double allotted = static_cast<double>(m_sliceEnd - m_sliceStart) * m_dUSecPerTick;
  if (used - allotted <= m_dOverrunThresholdUSec) return;
  char name[512];
  // Frames from here: RecordCurrentJobTime, JobYield, then chain_yield and
  // the job's own code, or the queue's loop when the job had returned.
  if (GetFunctionNameOnCallStack(fromJob ? 4 : 3, name, sizeof name)) {
    const size_t n = std::strlen(name);
    std::snprintf(name + n, sizeof name - n, "[%s]", g_aszTimerNames[id]);
  } else {
    std::snprintf(name, sizeof name, "%s", "Unknown function");
  }
  debugr_report(&s_schedulerTrace, DEBUGR_LEVEL_DETAIL, "WARNING: Fiber time Allotted: %d us Used: %d us Func: %s\n",
                round_to_int(allotted), round_to_int(used), name);
  if (log) {
    std::fprintf(log, "%s\t%d\t%d\t%d\n", name, round_to_int(allotted), round_to_int(used),
                 round_to_int(used - allotted));
    std::fflush(log);
  }
}

void JobScheduler::DebugResetStats() {
  plat::sys::WriteRelease(&m_nTotalJobs, 0);
  for (JOB_QUEUE_STATS& q : m_stats.queues) JobQueueStatsReset(&q);
  read_os_times(this, m_stats.baselines);
  for (double& r : m_stats.readings) r = 0.0;
}

double JobScheduler::DebugGetTotalTimeForAllFibers() {
  ASSERT_PRIMARY_THREAD();
  double total = 0.0;
  for (const JOB_QUEUE_STATS& q : m_stats.queues) total += q.totalTime;
  return total;
}

double JobScheduler::DebugGetAverageTime(int queueId) {
  ASSERT_PRIMARY_THREAD();
  if (queueId < 0 || queueId >= FiberIDCount) return 0.0;
  const JOB_QUEUE_STATS& q = m_stats.queues[queueId];
  return q.numCalls ? q.totalTime / q.numCalls : 0.0;
}

LONG JobScheduler::DebugGetCurrentJobs(int queueId) {
  ASSERT_PRIMARY_THREAD();
  if (queueId < 0 || queueId >= FiberIDCount) return 0;
  const JobQueue& q = m_queues[queueId];
  return q.GetCount() + (q.GetCurrentJob() ? 1 : 0);
}

void JobScheduler::DebugUpdateOSTimes() {
  ULONGLONG now[OS_TIME_COUNT];
  read_os_times(this, now);
  for (int i = 0; i < OS_TIME_COUNT; ++i)
    m_stats.readings[i] = static_cast<double>(static_cast<LONGLONG>(now[i] - m_stats.baselines[i])) * 1e-4;
}

bool JobScheduler::DebugOpenOverrunLog(const char* path) {
  DebugCloseOverrunLog();
  std::FILE* f = std::fopen(path, "w");
  if (!f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Could not open %s", path);
    return false;
  }
  std::fputs(JOB_SCHEDULER_OVERRUN_HEADER, f);
  std::fflush(f);
  m_stats.overrunLog = f;
  return true;
}

void JobScheduler::DebugCloseOverrunLog() {
  if (!m_stats.overrunLog) return;
  std::fclose(m_stats.overrunLog);
  m_stats.overrunLog = nullptr;
}

void JobScheduler::DebugCloseWindows() {
  Windows& w = windows();
  for (int i = w.count - 1; i >= 0; --i) {
    if (i < w.count && w.open[i].scheduler == this) ParamEdit_Close(w.open[i].editor);
  }
}

// ----------------------------------------------------------- the C-style API

void DebugResetStats() {
  const int count = chain_get_scheduler_count();
  for (int i = 0; i < count; ++i)
    if (JobScheduler* s = chain_get_scheduler(i)) s->DebugResetStats();
}

void DebugSetOverrunLogging(int on) {
  JobScheduler* s = scheduler_at(0);
  if (!s) return;
  if (on) {
    if (!s->DebugIsOverrunLogOpen()) s->DebugOpenOverrunLog(JOB_SCHEDULER_OVERRUN_LOG);
  } else {
    s->DebugCloseOverrunLog();
  }
}

void FiberDebugMenu() {
  ASSERT_PRIMARY_THREAD();
  JobScheduler* first = scheduler_at(0);
  if (!first) return;
  ParamEdit* e = open_window("Chain Fibers", first);
  if (!e) return;
  const int schedulers = chain_get_scheduler_count();
  const double count = schedulers;
  e->AddParam(PARAM_KIND_UINT, "# schedulers to use", &g_nSchedulersToUse, 0, 1, count, 1, count);
  e->AddParam(PARAM_KIND_DOUBLE | kWatched, "rdtsc/usec", Access::TicksPerUSec(first), 0, 0, 1e9, 0, 1e9);
  e->AddParam(PARAM_KIND_DOUBLE | kWatched, "usec/rdtsc", Access::USecPerTick(first), 0, 0, 1, 0, 1);
  e->AddParam(PARAM_KIND_BITS32 + PARAM_KIND_CALLBACK, "Log overruns", reinterpret_cast<void*>(&log_overruns_row),
              1, 0, 1, 0, 1);
  e->AddParam(PARAM_KIND_DOUBLE, "Overrun threshold (us)", Access::OverrunThreshold(first), 0, 0, 10000, 0, 10000);
  e->AddParam(kTitle, "", nullptr, 0, 0, 0, 0, 0);
  Windows& w = windows();
  for (int i = 0; i < schedulers && i < 64; ++i) {
    std::snprintf(w.buttonLabels[i], sizeof w.buttonLabels[i], "JobScheduler %u", static_cast<unsigned>(i + 1));
    e->AddButton(w.buttonLabels[i], &scheduler_button, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
  }
  e->AddParam(kTitle, "", nullptr, 0, 0, 0, 0, 0);
  e->AddButton("Reset Stats", &reset_button, nullptr);
}

void DebugOpenJobSchedulerDebugMenu(unsigned index) {
  ASSERT_PRIMARY_THREAD();
  JobScheduler* s = scheduler_at(index);
  if (!s) return;
  char title[64];
  std::snprintf(title, sizeof title, "JobScheduler %u of %u", index + 1, static_cast<unsigned>(chain_get_scheduler_count()));
  ParamEdit* e = open_window(title, s);
  if (!e) return;
  void* self = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
  e->AddParam(kTitle, s->GetName(), nullptr, 0, 0, 0, 0, 0);
  add_count(e, "Total jobs", Access::TotalJobs(s));
  add_count(e, "Current jobs", Access::CurrentJobs(s));
  const int processors = processor_count();
  e->AddParam(PARAM_KIND_INT + PARAM_KIND_CALLBACK, "Ideal processor", reinterpret_cast<void*>(&ideal_processor_row), 0,
              0, processors - 1, 0, processors - 1, self);
  Windows& w = windows();
  for (int cpu = 0; cpu < processors && cpu < 64; ++cpu) {
    std::snprintf(w.affinityLabels[cpu], sizeof w.affinityLabels[cpu], "Affinity mask %u", static_cast<unsigned>(cpu));
    e->AddParam(PARAM_KIND_BITS32 + PARAM_KIND_CALLBACK, w.affinityLabels[cpu], reinterpret_cast<void*>(&affinity_row), 1,
                0, 1, 0, 1, pack(index, static_cast<unsigned>(cpu)));
  }
  e->AddParam((PARAM_KIND_TEXT + PARAM_KIND_CALLBACK) | kWatched | PARAM_FLAG_BOLD, "OS Times:",
              reinterpret_cast<void*>(&os_times_row), 0, 0, 0, 0, 0, self);
  static const char* const kOsLabels[OS_TIME_COUNT] = {
      "System Idle Time (msec)",   "System Kernel Time (msec)", "System User Time (msec)",
      "Process Kernel Time (msec)", "Process User Time (msec)", "Thread Kernel Time (msec)",
      "Thread User Time (msec)",
  };
  JOB_SCHEDULER_STATS* stats = Access::Stats(s);
  for (int i = 0; i < OS_TIME_COUNT; ++i) add_time(e, kOsLabels[i], &stats->readings[i]);
  const bool primary = !Access::IsWorker(s);
  if (primary) {
    e->AddParam((PARAM_KIND_DOUBLE + PARAM_KIND_CALLBACK) | kWatched, "Fiber Time (msec)",
                reinterpret_cast<void*>(&fiber_time_row), 0, 0, kTimeMax, 0, kTimeMax, self);
  }
  e->AddParam(PARAM_KIND_BITS32, "Use all fiber time", Access::UseAllFiberTime(s), 1, 0, 1, 0, 1);
  add_count(e, "Startup mode", reinterpret_cast<LONG*>(Access::StartupMode(s)));
  add_count(e, "Accept jobs", Access::AcceptJobs(s));
  for (int q = 0; q < FiberIDCount; ++q) {
    JOB_QUEUE_STATS& qs = stats->queues[q];
    e->AddParam(kTitle, g_aszTimerNames[q], nullptr, 0, 0, 0, 0, 0);
    add_count(e, "Total jobs", &qs.totalJobs);
    e->AddParam((PARAM_KIND_INT + PARAM_KIND_CALLBACK) | kWatched, "Current jobs",
                reinterpret_cast<void*>(&queue_current_jobs_row), 0, 0, kCountMax, 0, kCountMax,
                pack(index, static_cast<unsigned>(q)));
    add_count(e, "Num calls", &qs.numCalls);
    add_count(e, "Forced yields", &qs.forcedYields);
    if (!primary) continue;
    add_time(e, "Min Time (msec)", &qs.minTime);
    add_time(e, "Max Time (msec)", &qs.maxTime);
    add_time(e, "Last Time (msec)", &qs.lastTime);
    add_time(e, "Total Time (msec)", &qs.totalTime);
    add_time(e, "Run Avg (msec)", &qs.runningAverage);
    e->AddParam((PARAM_KIND_DOUBLE + PARAM_KIND_CALLBACK) | kWatched, "Avg Time (msec)",
                reinterpret_cast<void*>(&average_time_row), 0, 0, kTimeMax, 0, kTimeMax,
                pack(index, static_cast<unsigned>(q)));
  }
}
