// The job scheduler's accounting: per-queue times and yield counts, the
// report and log of queues that overrun their slice on the main thread,
// the operating system's time readings, and the debug windows that show
// them ("Chain Fibers" and one per scheduler). Main thread, except the
// counting of worker schedulers, which their own threads do.
#pragma once

#include <cstdio>

#include "core/src/api/chain/jobtemplate.h"
#include "core/src/platform/sys/wintypes.h"

// One queue's record on one scheduler. Times in milliseconds.
struct JOB_QUEUE_STATS {
  LONG totalJobs;     // jobs submitted to the queue
  LONG numCalls;      // yields recorded from its jobs
  LONG forcedYields;  // of those, forced ones
  double minTime;     // the largest double until the first recording
  double maxTime;
  double lastTime;
  double totalTime;
  double runningAverage;
};

// The time readings of the "OS Times:" rows, in their order.
enum JOB_SCHEDULER_OS_TIME {
  OS_TIME_SYSTEM_IDLE,
  OS_TIME_SYSTEM_KERNEL,
  OS_TIME_SYSTEM_USER,
  OS_TIME_PROCESS_KERNEL,
  OS_TIME_PROCESS_USER,
  OS_TIME_THREAD_KERNEL,
  OS_TIME_THREAD_USER,
  OS_TIME_COUNT
};

// The statistics part of a scheduler.
struct JOB_SCHEDULER_STATS {
  JOB_QUEUE_STATS queues[FiberIDCount];
  std::FILE* overrunLog;                  // "FiberOverruns.txt" while logging
  ULONGLONG baselines[OS_TIME_COUNT];     // FILETIME counts at the last reset
  double readings[OS_TIME_COUNT];         // milliseconds since then
};

// The overrun log's name and first line.
inline constexpr char JOB_SCHEDULER_OVERRUN_LOG[] = "FiberOverruns.txt";
inline constexpr char JOB_SCHEDULER_OVERRUN_HEADER[] = "Function Name\tAllocated (us)\tUsed (us)\tOverrun (us)\n";

void JobQueueStatsReset(JOB_QUEUE_STATS* stats);
// One yield of `microseconds` (0 on worker schedulers, which do not time).
void JobQueueStatsRecord(JOB_QUEUE_STATS* stats, double microseconds, int forced);

// Resets the statistics of every scheduler ("Reset Stats").
void DebugResetStats();
// "Chain Fibers": the scheduler system's window; nothing without schedulers.
void FiberDebugMenu();
// "JobScheduler %u of %u" for the 0-based index; nothing past the count.
void DebugOpenJobSchedulerDebugMenu(unsigned index);
// "Log overruns": opens (with the header) or closes scheduler 0's log.
void DebugSetOverrunLogging(int on);
