// The program's clock: the performance counter turned into ticks of 1/256
// second, optionally running faster or slower than real time, and the
// frame step of the simulation derived from it once per frame.
#pragma once

#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/wintypes.h"

// Where a clock reads its counter and the counter's frequency (counts per
// second). The global clock reads the performance counter; tests give their
// own so that time is injected.
struct CLOCK_COUNTER_SOURCE {
  LONGLONG (*counter)(void* context);
  LONGLONG (*frequency)(void* context);
  void* context;
};

class Clock {
 public:
  // Reads the performance counter.
  Clock();
  explicit Clock(const CLOCK_COUNTER_SOURCE& source);
  ~Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // Reads the counter and advances the ticks; returns the elapsed counts.
  virtual ULONGLONG Update();
  virtual void RefreshFrequency();
  // How fast the clock runs against real time (2.0: twice as fast).
  virtual void SetAdjustSimFrequencyRatio(double ratio);
  // Steps the clock for one frame; returns the frame step in seconds.
  virtual double AdvanceFrameTime();
  // Sets simulation time (in ticks) and re-bases the frame reference.
  virtual void SetTime(int ticks);
  // Sets the requested simulation ticks and re-bases the frame reference.
  virtual void SyncTime(int ticks);
  virtual void SetFixedStepMode(bool fixedStep);

  // Update, then the current time in seconds.
  double GetElapsedSeconds();

  // Outside fixed-step mode: step in whole ticks instead of real time.
  void SetTickMode(bool tickMode) { m_bTickMode = tickMode; }
  // In fixed-step mode: simulation time stands and accumulated ticks drop.
  void SetHold(bool hold) { m_bHold = hold; }

  int GetTicks();
  double GetFrequencyRatio() const { return m_dFrequencyRatio; }
  double GetFrameStep() const { return m_dFrameStep; }
  double GetFrameTime() const { return m_dFrameTime; }
  double GetRealFrameDeltaTime() const { return m_dRealFrameDeltaTime; }
  double GetRealFrameAppElapsedTime() const { return m_dRealFrameAppElapsedTime; }
  int GetRequestedSimTicks() const { return m_iRequestedSimTicks; }
  int GetSimTicks() const { return m_iSimTicks; }
  double GetSimTime() const { return m_dSimTime; }

 private:
  void Construct();
  double CurrentTime() const;
  LONGLONG ReadCounter() const { return m_source.counter(m_source.context); }
  LONGLONG ReadFrequency() const { return m_source.frequency(m_source.context); }

  bool m_bTickMode = false;
  bool m_bHold = false;
  LONGLONG m_llFrequency = 0;
  ULONGLONG m_ullCountsPerAdjustedSecond = 0;
  LONGLONG m_llLastCounter = 0;
  ULONGLONG m_ullMaxCounterStep = 0;
  ULONGLONG m_ullElapsedCounts = 0;
  // In 1/256 of a count: m_ullCountsPerAdjustedSecond of them make a tick.
  ULONGLONG m_ullTickRemainder = 0;
  int m_iTicks = 0;
  double m_dFrequency = 0;
  double m_dSecondsPerCount = 0;
  double m_dMillisecondsPerCount = 0;
  double m_dFrequencyRatio = 0;
  double m_dSecondsPerRemainderUnit = 0;
  double m_dFrameStep = 0;
  double m_dRealFrameDeltaTime = 0;
  int m_iTicksAtLastFrame = 0;
  double m_dFrameTime = 0;
  double m_dRealFrameAppElapsedTime = 0;
  bool m_bFixedStep = false;
  int m_iRequestedSimTicks = 0;
  int m_iSimTicks = 0;
  double m_dSimTime = 0;

  CLOCK_COUNTER_SOURCE m_source;
  // Other threads read the time too (file cache, cabinets): every change of
  // the counter, tick and remainder fields happens under this lock.
  plat::sys::CRITICAL_SECTION m_lock;
};

// The one global clock, made during static initialisation, never destroyed.
Clock& clock_global();
// Update on the global clock, then its current time in seconds.
double clock_seconds_get();
// clock_seconds_get x 1000, truncated toward zero.
LONGLONG clock_milliseconds_get();

// Test hook: makes the global clock anew over `source` (null: the
// performance counter). Only while no other thread reads the clock.
void clock_global_reset(const CLOCK_COUNTER_SOURCE* source);
