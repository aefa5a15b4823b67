#include "core/src/api/clock.h"

#include <new>

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/systime.h"

namespace {

LONGLONG performance_counter(void*) {
  LARGE_INTEGER v;
  plat::sys::QueryPerformanceCounter(&v);
  return v.QuadPart;
}

LONGLONG performance_frequency(void*) {
  LARGE_INTEGER v;
  plat::sys::QueryPerformanceFrequency(&v);
  return v.QuadPart;
}

constexpr CLOCK_COUNTER_SOURCE kPerformanceCounter = {&performance_counter,
                                                      &performance_frequency, nullptr};

// The largest frame step in ticks and in seconds.
constexpr int kMaxStepTicks = 255;
constexpr double kMaxStepSeconds = 255.0 / 256.0;

// Tick counts wrap at 32 bits like the system's tick count; wrapping
// arithmetic keeps that defined.
int add_wrapping(int a, LONGLONG b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int sub_wrapping(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Truncation toward zero that saturates instead of overflowing.
int ticks_of_seconds(double seconds) {
  const double t = seconds * 256.0;
  if (!(t > -2147483648.0)) return INT32_MIN;
  if (!(t < 2147483647.0)) return INT32_MAX;
  return static_cast<int>(t);
}

struct ClockModule {
  alignas(Clock) unsigned char storage[sizeof(Clock)];
  Clock* clock = nullptr;
};
ClockModule g_module;

}  // namespace

Clock::Clock() : m_source(kPerformanceCounter) { Construct(); }

Clock::Clock(const CLOCK_COUNTER_SOURCE& source) : m_source(source) { Construct(); }

void Clock::Construct() {
  plat::sys::InitializeCriticalSection(&m_lock);
  m_llFrequency = ReadFrequency();
  m_llLastCounter = ReadCounter();
  // A source without a frequency leaves the clock standing (no division by
  // zero); RefreshFrequency picks a valid one up later.
  if (m_llFrequency > 0) {
    m_ullMaxCounterStep = 4 * static_cast<ULONGLONG>(m_llFrequency);
    m_dFrequency = static_cast<double>(m_llFrequency);
    m_dSecondsPerCount = 1.0 / m_dFrequency;
    m_dMillisecondsPerCount = 1000.0 / m_dFrequency;
  } else {
    m_llFrequency = 0;
  }
  SetAdjustSimFrequencyRatio(1.0);
}

Clock::~Clock() { plat::sys::DeleteCriticalSection(&m_lock); }

double Clock::CurrentTime() const {
  return static_cast<double>(m_ullTickRemainder) * m_dSecondsPerRemainderUnit + m_iTicks / 256.0;
}

ULONGLONG Clock::Update() {
  plat::sys::CriticalSectionLock lock(&m_lock);
  const LONGLONG counter = ReadCounter();
  const ULONGLONG step = static_cast<ULONGLONG>(counter) - static_cast<ULONGLONG>(m_llLastCounter);
  m_llLastCounter = counter;
  // A pause of four seconds or more (or a counter that went backwards) is
  // dropped, so a debugger stop or a suspended machine does not jump time.
  if (step >= m_ullMaxCounterStep) {
    RefreshFrequency();
    return m_ullElapsedCounts;
  }
  if (m_ullCountsPerAdjustedSecond == 0) return m_ullElapsedCounts;
  m_ullElapsedCounts += step;
  const ULONGLONG t = m_ullTickRemainder + step * 256;
  m_iTicks = add_wrapping(m_iTicks, static_cast<LONGLONG>(t / m_ullCountsPerAdjustedSecond));
  m_ullTickRemainder = t % m_ullCountsPerAdjustedSecond;
  return m_ullElapsedCounts;
}

void Clock::RefreshFrequency() {
  plat::sys::CriticalSectionLock lock(&m_lock);
  const LONGLONG frequency = ReadFrequency();
  if (frequency == m_llFrequency || frequency <= 0) return;
  m_llFrequency = frequency;
  m_ullMaxCounterStep = 4 * static_cast<ULONGLONG>(frequency);
  m_dFrequency = static_cast<double>(frequency);
  m_dSecondsPerCount = 1.0 / m_dFrequency;
  m_dMillisecondsPerCount = 1000.0 / m_dFrequency;
  SetAdjustSimFrequencyRatio(m_dFrequencyRatio);
}

void Clock::SetAdjustSimFrequencyRatio(double ratio) {
  plat::sys::CriticalSectionLock lock(&m_lock);
  // A ratio that is not positive, or so large that an adjusted second has
  // no whole count, would divide by zero or convert out of range below.
  const double counts = ratio > 0.0 ? m_dFrequency / ratio : 0.0;
  if (!(counts >= 1.0) || !(counts < 18446744073709551616.0)) {
    if (m_llFrequency > 0) OZV_ASSERT_MSG(false, "clock frequency ratio out of range");
    if (m_dFrequencyRatio == 0.0) m_dFrequencyRatio = 1.0;
    return;
  }
  m_dFrequencyRatio = ratio;
  m_ullCountsPerAdjustedSecond = static_cast<ULONGLONG>(counts);

  const double remainderSeconds = static_cast<double>(m_ullTickRemainder) * m_dSecondsPerRemainderUnit;
  m_dSecondsPerRemainderUnit = (1.0 / 256.0) / static_cast<double>(m_ullCountsPerAdjustedSecond);
  m_ullTickRemainder = static_cast<ULONGLONG>(remainderSeconds / m_dSecondsPerRemainderUnit) + 1;

  const double dLastRealSysTimeSec = CurrentTime();
  OZV_ASSERT(dLastRealSysTimeSec >= m_dRealFrameAppElapsedTime);
  if (dLastRealSysTimeSec < m_dRealFrameAppElapsedTime) m_dRealFrameAppElapsedTime = dLastRealSysTimeSec;
}

double Clock::AdvanceFrameTime() {
  double now;
  int newTicks;
  {
    plat::sys::CriticalSectionLock lock(&m_lock);
    Update();
    now = CurrentTime();
    m_dRealFrameDeltaTime = now - m_dRealFrameAppElapsedTime;
    OZV_ASSERT(m_dRealFrameDeltaTime >= 0);
    newTicks = sub_wrapping(m_iTicks, m_iTicksAtLastFrame);
    m_dRealFrameAppElapsedTime = now;
    m_iTicksAtLastFrame = m_iTicks;
  }

  if (m_bFixedStep) {
    m_iRequestedSimTicks = add_wrapping(m_iRequestedSimTicks, newTicks);
    int step = sub_wrapping(m_iRequestedSimTicks, m_iSimTicks);
    if (step < 0) step = 0;
    if (step > kMaxStepTicks) step = kMaxStepTicks;
    m_dFrameStep = step / 256.0;
    m_dFrameTime = m_iTicksAtLastFrame / 256.0;
    if (m_bHold) {
      m_iRequestedSimTicks = m_iSimTicks;
    } else {
      m_iSimTicks = add_wrapping(m_iSimTicks, step);
      m_dSimTime = m_iSimTicks / 256.0;
    }
    return step / 256.0;
  }

  if (m_bTickMode) {
    const int step = newTicks > kMaxStepTicks ? kMaxStepTicks : newTicks;
    m_iSimTicks = add_wrapping(m_iSimTicks, step);
    m_dFrameTime = m_iTicksAtLastFrame / 256.0;
    m_dSimTime = m_iSimTicks / 256.0;
    m_dFrameStep = step / 256.0;
    m_iRequestedSimTicks = step;
    return step / 256.0;
  }

  const double step = m_dRealFrameDeltaTime > kMaxStepSeconds ? kMaxStepSeconds : m_dRealFrameDeltaTime;
  m_dFrameTime = now;
  m_dSimTime += step;
  m_iSimTicks = ticks_of_seconds(m_dSimTime);
  m_dFrameStep = step;
  m_iRequestedSimTicks = newTicks;
  return step;
}

void Clock::SetTime(int ticks) {
  m_iRequestedSimTicks = ticks;
  m_iSimTicks = ticks;
  m_dSimTime = ticks / 256.0;
  plat::sys::CriticalSectionLock lock(&m_lock);
  Update();
  m_iTicksAtLastFrame = m_iTicks;
  m_dRealFrameAppElapsedTime = CurrentTime();
}

void Clock::SyncTime(int ticks) {
  m_iRequestedSimTicks = ticks;
  plat::sys::CriticalSectionLock lock(&m_lock);
  Update();
  m_iTicksAtLastFrame = m_iTicks;
  m_dRealFrameAppElapsedTime = CurrentTime();
}

void Clock::SetFixedStepMode(bool fixedStep) { m_bFixedStep = fixedStep; }

double Clock::GetElapsedSeconds() {
  plat::sys::CriticalSectionLock lock(&m_lock);
  Update();
  return CurrentTime();
}

int Clock::GetTicks() {
  plat::sys::CriticalSectionLock lock(&m_lock);
  return m_iTicks;
}

Clock& clock_global() {
  if (!g_module.clock) g_module.clock = new (g_module.storage) Clock();
  return *g_module.clock;
}

double clock_seconds_get() { return clock_global().GetElapsedSeconds(); }

LONGLONG clock_milliseconds_get() { return static_cast<LONGLONG>(clock_seconds_get() * 1000.0); }

void clock_global_reset(const CLOCK_COUNTER_SOURCE* source) {
  // The program never destroys its clock; tests make it anew in place.
  if (g_module.clock) g_module.clock->Clock::~Clock();
  g_module.clock = source ? new (g_module.storage) Clock(*source) : new (g_module.storage) Clock();
}

namespace {
// Made during static initialisation, before any frame runs.
[[maybe_unused]] const Clock& g_staticClock = clock_global();
}  // namespace
