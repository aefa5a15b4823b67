// Schedule groups: sets of callbacks stepped together at a rate between a
// minimum and a maximum period. A synchronous group steps all its items with
// one common step, in several equal steps when it is far behind; an
// asynchronous group visits its items round-robin, a share of them per frame
// in proportion to the elapsed time, each catching up from its own time.
// Adds and removes that arrive while the group runs wait for the run's end.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/src/include/tmemorypool.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"

// A simulated time in seconds.
class CSimTime {
 public:
  constexpr CSimTime() = default;
  constexpr explicit CSimTime(double seconds) : m_dSeconds(seconds) {}
  constexpr double GetSeconds() const { return m_dSeconds; }
  constexpr CSimTime operator+(CSimTime o) const { return CSimTime(m_dSeconds + o.m_dSeconds); }
  constexpr CSimTime operator-(CSimTime o) const { return CSimTime(m_dSeconds - o.m_dSeconds); }
  CSimTime& operator+=(CSimTime o) {
    m_dSeconds += o.m_dSeconds;
    return *this;
  }
  constexpr bool operator<(CSimTime o) const { return m_dSeconds < o.m_dSeconds; }
  constexpr bool operator>(CSimTime o) const { return m_dSeconds > o.m_dSeconds; }
  constexpr bool operator==(CSimTime o) const { return m_dSeconds == o.m_dSeconds; }

 private:
  double m_dSeconds = 0.0;
};

// What a group steps: one call per step, with the step in simulated seconds.
class ISimulateCallback {
 public:
  virtual void Simulate(double dDeltaSeconds) = 0;

 protected:
  ~ISimulateCallback() = default;
};

// A member function of T as a callback.
template <class T>
class TSimulateCallback : public ISimulateCallback {
 public:
  using PFN = void (T::*)(double);
  TSimulateCallback() = default;
  TSimulateCallback(T* pObject, PFN pfnSimulate) : m_pObject(pObject), m_pfnSimulate(pfnSimulate) {}
  void Set(T* pObject, PFN pfnSimulate) {
    m_pObject = pObject;
    m_pfnSimulate = pfnSimulate;
  }
  void Simulate(double dDeltaSeconds) override { (m_pObject->*m_pfnSimulate)(dDeltaSeconds); }

  T* m_pObject = nullptr;
  PFN m_pfnSimulate = nullptr;
};

class CSimScheduleGroup;

// The settings a group runs by.
struct SimScheduleGroupVals {
  double m_dMinPeriod = 1.0;
  double m_dMaxPeriod = 1.0;
  std::uint8_t m_bSynchronous : 1 = 0;
  std::uint8_t m_bSimulateWhilePaused : 1 = 0;
  std::uint8_t m_bSimulateDuringReplay : 1 = 0;
};

// A group as its owners see it; counted (IRefCount: AddRef, Release).
class ISimScheduleGroup : public IRefCount {
 public:
  virtual const char* GetName() = 0;
  virtual bool SetMinMaxPeriods(double minPeriod, double maxPeriod) = 0;
  virtual bool SetMinPeriod(double minPeriod) = 0;
  virtual bool SetMaxPeriod(double maxPeriod) = 0;
  virtual double GetMinPeriod() = 0;
  virtual double GetMaxPeriod() = 0;
  virtual bool IsSynchronous() = 0;
  virtual void SetSynchronous(bool bSynchronous) = 0;
  virtual bool IsActive() = 0;
  virtual void SetActive(bool bActive) = 0;
  virtual void SetSimulateWhilePaused(bool b) = 0;
  virtual void SetSimulateDuringReplay(bool b) = 0;
  virtual bool AddItem(ISimulateCallback* pCallback, bool bDoLate) = 0;
  virtual bool RemoveItem(ISimulateCallback* pCallback) = 0;
  virtual bool RemoveAllItems() = 0;
  virtual CSimTime GetCurrentTime() = 0;
  virtual bool GetTimeDeltaAndIterations(double* pDelta, int* pIterations) = 0;
  virtual CSimScheduleGroup* GetImplementation() = 0;
};

// Item flag bits.
constexpr std::uint32_t SIM_ITEM_CONSTRUCTED = 0x1;
constexpr std::uint32_t SIM_ITEM_REMOVED = 0x2;
constexpr std::uint32_t SIM_ITEM_DONE_LATE = 0x4;
constexpr std::uint32_t SIM_ITEM_USER_SIM = 0x8;

// One callback of a group; made and deleted only by its group.
class CSimScheduleItem {
  OZV_MEMORY_POOL(CSimScheduleItem, 128, 21);

 public:
  CSimScheduleItem(ISimulateCallback* pCallback, bool bUserSim, bool bDoLate, CSimTime startTime);

  CSimTime GetSimTime() const { return m_SimTime; }
  bool IsRemoved() const { return (m_dwFlags & SIM_ITEM_REMOVED) != 0; }
  bool IsDoneLate() const { return (m_dwFlags & SIM_ITEM_DONE_LATE) != 0; }
  bool IsUserSim() const { return (m_dwFlags & SIM_ITEM_USER_SIM) != 0; }

  std::uint32_t m_dwFlags = 0;
  CSimTime m_SimTime;
  ISimulateCallback* m_pCallback = nullptr;
};

constexpr int SIM_SCHEDULE_NAME_SIZE = 32;

class CSimScheduleGroup final : public ISimScheduleGroup {
  OZV_MEMORY_POOL(CSimScheduleGroup, 16, 21);

 public:
  struct AddRemoveEntry {
    std::int32_t bAdd;
    ISimulateCallback* pCallback;
    std::int32_t bDoLate;
    std::int32_t bUserSim;
  };

  // Only the scheduler makes groups: inactive, asynchronous, both periods
  // 1 s, starting at `currentTime`. The name must be shorter than 32 bytes.
  CSimScheduleGroup(const char* name, CSimTime currentTime);
  ~CSimScheduleGroup() override;

  const char* GetName() override { return m_szName; }
  bool SetMinMaxPeriods(double minPeriod, double maxPeriod) override;
  bool SetMinPeriod(double minPeriod) override;
  bool SetMaxPeriod(double maxPeriod) override;
  double GetMinPeriod() override { return m_vals.m_dMinPeriod; }
  double GetMaxPeriod() override { return m_vals.m_dMaxPeriod; }
  bool IsSynchronous() override { return m_vals.m_bSynchronous; }
  void SetSynchronous(bool bSynchronous) override;
  bool IsActive() override { return m_bActive; }
  void SetActive(bool bActive) override;
  void SetSimulateWhilePaused(bool b) override;
  void SetSimulateDuringReplay(bool b) override;
  bool AddItem(ISimulateCallback* pCallback, bool bDoLate) override;
  bool RemoveItem(ISimulateCallback* pCallback) override;
  bool RemoveAllItems() override;
  CSimTime GetCurrentTime() override { return m_CurrentTime; }
  bool GetTimeDeltaAndIterations(double* pDelta, int* pIterations) override;
  CSimScheduleGroup* GetImplementation() override { return this; }

  // Runs the group up to the target: 1 when it ran or had nothing to run,
  // 0 when the pause or the replay held it back.
  int SimulateUntil(const CSimTime* simUntilTime, bool paused, bool inReplay);
  // Every item's time, then the group's, becomes t.
  void SetCurrentTime(CSimTime t);

  const SimScheduleGroupVals& GetVals() const { return m_vals; }
  CSimTime GetResidualTime() const { return m_ResidualTime; }
  int GetNextItem() const { return m_iNextItem; }
  const TVector<CSimScheduleItem*>& GetItems() const { return m_aItems; }
  bool IsSimulating() const { return m_bIsSimulating; }

  // The user object's callback; its items carry the user-sim bit.
  static void RegisterUserSim(ISimulateCallback* pCallback);
  static ISimulateCallback* GetUserSimCallback() { return s_pUserSimCallback; }

 private:
  void ComputeIterations(double elapsed);
  bool QueueAddRemove(ISimulateCallback* pCallback, bool bUserSim, bool bDoLate, bool bAdd);
  int FindAddRemove(ISimulateCallback* pCallback) const;
  void RunSynchronous(const CSimTime& target, bool paused);
  void RunAsynchronous(const CSimTime& target);

  char m_szName[SIM_SCHEDULE_NAME_SIZE] = "";
  SimScheduleGroupVals m_vals;
  bool m_bActive = false;
  bool m_bIsSimulating = false;
  bool m_bRemovalCancelled = false;  // during a run: a removal was taken back
  std::int32_t m_iNextItem = -1;
  CSimTime m_CurrentTime;
  CSimTime m_ResidualTime;
  double m_dDeltaSeconds = 0.0;
  std::int32_t m_nIterations = 0;
  TVector<CSimScheduleItem*> m_aItems;
  TVectorMap<ISimulateCallback*, CSimScheduleItem*> m_mapCallbackToItem;
  TVector<AddRemoveEntry> m_aAddRemove;

  static inline ISimulateCallback* s_pUserSimCallback = nullptr;
};
