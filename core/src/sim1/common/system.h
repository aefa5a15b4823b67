// Failable systems of a simulated object: one instrument, radio, pump,
// engine part or structural member each, with its health, its armed
// failure window, the damage effects it shows and the behaviours (a leak,
// a heat-driven fault) that wear it down. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/src/api/latlonalt.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/visualfx/visualfx_services.h"

class ModuleSim;
class System;
class CBehavior;

constexpr int SYSTEM_NAME_SIZE = 256;
// Behaviour kinds the program knows: heat ("APPLY HEAT TO SYSTEMS") and
// the piston engine's oil leak. 0 is the event code of health changes.
constexpr int BEHAVIOR_KIND_HEAT = 1;
constexpr int BEHAVIOR_KIND_LEAK = 2;
// The sizes of a system's multiplayer state record.
constexpr std::size_t SYSTEM_STATE_RECORD_SIZE = 21;
constexpr std::size_t GAUGE_SYSTEM_STATE_RECORD_SIZE = 22;

// A type GUID as 16 bytes in its in-memory (little-endian) order, and back.
void system_guid_to_bytes(const GUID& guid, std::uint8_t* bytes);
GUID system_guid_from_bytes(const std::uint8_t* bytes);

// A named library effect shown at an offset on the object while the health
// of its system is below a threshold.
class SystemEffect {
 public:
  SystemEffect() = default;
  ~SystemEffect();
  SystemEffect(const SystemEffect&) = delete;
  SystemEffect& operator=(const SystemEffect&) = delete;

  // Offset in feet (x right, y up, z forward).
  bool Init(ModuleSim* sim, const char* name, const XYZF64* offsetFeet, float threshold);
  void Show(bool show);
  float GetThreshold() const { return m_fThreshold; }
  bool IsShown() const { return m_bShown; }
  // The first failed load of a program run is reported, later ones not;
  // tests start each case afresh.
  static void ResetLoadFailureReport();

  // The effect's animation: where it sits and the running effect.
  struct Animation {
    XYZF64 offset;
    void* effect;
    std::uint32_t reserved[2];
  };

  ModuleSim* m_pSim = nullptr;
  char m_szName[SYSTEM_NAME_SIZE] = "";
  XYZF64 m_vOffset{};  // metres
  float m_fThreshold = 1.0f;
  EFFECT_LAUNCH_DESC m_Attachment{};
  Animation* m_pAnimation = nullptr;
  bool m_bShown = false;
  int m_nEffectId = -1;

 private:
  void Stop();
};

class IBehavior {
 public:
  virtual bool IsActive() = 0;
  virtual void SetActive(bool active) = 0;
  virtual ~IBehavior() = default;
};

// A process that, while active (level at or below 0), takes health away at
// a rate and shows its own effect.
class CBehavior final : public IBehavior {
 public:
  CBehavior(System* owner, int kind, float rate, float heatStep, float recoveryStep);
  ~CBehavior() override;

  bool IsActive() override { return m_fLevel <= 0.0f; }
  void SetActive(bool active) override;
  bool RegisterEffect(ModuleSim* sim, const char* name, const XYZF64* offsetFeet);
  // The health taken over dt seconds.
  float Update(float dt);
  void StopEffect();

  System* m_pOwner;
  int m_nKind;
  bool m_bFlag = false;
  float m_fRate;
  float m_fHeatStep;
  float m_fRecoveryStep;
  float m_fLevel = 1.0f;
  SystemEffect* m_pEffect = nullptr;
};

class ISystem {
 public:
  virtual bool RegisterDamageEffect(const char* name, const XYZF64* offsetFeet, float threshold) = 0;
  virtual void Reset() = 0;
  virtual void ComputeFailureTime() = 0;
  virtual int GetArmedFailureFromTime() = 0;
  virtual int GetArmedFailureToTime() = 0;
  virtual int GetFailureTime() = 0;
  virtual float GetHealth() = 0;
  virtual bool IsFailed() = 0;
  virtual bool IsArmed() = 0;
  virtual int GetCategory() = 0;
  virtual const char* GetName() = 0;
  virtual void GetGUID(GUID* out) = 0;
  virtual int GetSubIndex() = 0;
  virtual float GetParameter() = 0;
  virtual void SetArmedFailureFromTime(int seconds) = 0;
  virtual void SetArmedFailureToTime(int seconds) = 0;
  virtual void SetFailureTime(int seconds) = 0;
  virtual void ClearFailureTime() = 0;
  virtual void SetHealth(float health, const float* parameter) = 0;
  virtual void SetArmed(bool armed) = 0;
  virtual CBehavior* GetBehavior(int kind) = 0;
  virtual void ResetBehaviors() = 0;
  virtual CBehavior* RegisterBehavior(int kind, float rate, float heatStep, float recoveryStep, const char* effectName,
                                      const XYZF64* effectOffsetFeet) = 0;
  virtual int GetPartialPanelState() = 0;
  virtual bool IsCovered() = 0;
  virtual void SetCovered(bool covered) = 0;
  virtual void SetPartialPanelState(int state) = 0;
  virtual bool WriteState(LeWriter& out) = 0;
  // False, applying nothing, when the record runs past the end or holds a
  // health or parameter that is not a number.
  virtual bool ReadState(LeReader& in) = 0;
  virtual bool IsDirty() = 0;
  virtual void SetDirty(bool dirty) = 0;
  virtual ~ISystem() = default;
};

class System : public ISystem {
 public:
  System(ModuleSim* sim, const GUID& guid, const char* name, int category, int subIndex);
  ~System() override;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  bool RegisterDamageEffect(const char* name, const XYZF64* offsetFeet, float threshold) override;
  void Reset() override;
  void ComputeFailureTime() override;
  int GetArmedFailureFromTime() override { return m_nArmedFromTime; }
  int GetArmedFailureToTime() override { return m_nArmedToTime; }
  int GetFailureTime() override { return m_nFailureTime; }
  float GetHealth() override { return m_fHealth; }
  bool IsFailed() override { return m_fHealth <= 0.0f; }
  bool IsArmed() override { return m_bArmed; }
  int GetCategory() override { return m_nCategory; }
  const char* GetName() override { return m_szName; }
  void GetGUID(GUID* out) override;
  int GetSubIndex() override { return m_nSubIndex; }
  float GetParameter() override { return m_fParameter; }
  void SetArmedFailureFromTime(int seconds) override;
  void SetArmedFailureToTime(int seconds) override;
  void SetFailureTime(int seconds) override;
  void ClearFailureTime() override { SetFailureTime(0); }
  void SetHealth(float health, const float* parameter) override;
  void SetArmed(bool armed) override;
  CBehavior* GetBehavior(int kind) override;
  void ResetBehaviors() override;
  CBehavior* RegisterBehavior(int kind, float rate, float heatStep, float recoveryStep, const char* effectName,
                              const XYZF64* effectOffsetFeet) override;
  int GetPartialPanelState() override { return 0; }
  bool IsCovered() override { return false; }
  void SetCovered(bool) override {}
  void SetPartialPanelState(int) override {}
  bool WriteState(LeWriter& out) override;
  bool ReadState(LeReader& in) override;
  bool IsDirty() override { return m_bDirty; }
  void SetDirty(bool dirty) override { m_bDirty = dirty; }

  // One step: an armed system fails at its time, behaviours wear it down,
  // effects follow the health. dt in seconds, clock the failure clock.
  void Update(double dt, float clock);
  // Tells the owner's manager's sinks.
  void Notify(int code);
  // The owner object.
  ModuleSim* GetSim() { return m_pSim; }
  std::vector<std::unique_ptr<CBehavior>>& Behaviors() { return m_Behaviors; }
  std::vector<std::unique_ptr<SystemEffect>>& Effects() { return m_Effects; }

 protected:
  // The System record, read whole before anything is applied.
  struct Record {
    float health, parameter;
    std::uint8_t armed;
    std::int32_t from, to, failureTime;
  };
  static bool ReadRecord(LeReader& in, Record* out);
  void ApplyRecord(const Record& r);
  void WriteRecord(LeWriter& out);

  ModuleSim* m_pSim;
  bool m_bDirty = false;
  GUID m_Guid;
  int m_nSubIndex;
  int m_nCategory;
  char m_szName[SYSTEM_NAME_SIZE] = "";
  float m_fHealth = 1.0f;
  bool m_bArmed = false;
  int m_nArmedFromTime = 0;
  int m_nArmedToTime = 0;
  int m_nFailureTime = 0;
  float m_fParameter = 0.0f;
  std::vector<std::unique_ptr<SystemEffect>> m_Effects;
  std::vector<std::unique_ptr<CBehavior>> m_Behaviors;
};

// An instrument's or a radio's system: it can be covered for partial-panel
// training. Partial-panel state: 0 working, 1 failed, 2 covered.
class CGaugeSystem final : public System {
 public:
  using System::System;
  void Reset() override;
  int GetPartialPanelState() override;
  bool IsCovered() override { return m_bCovered; }
  void SetCovered(bool covered) override;
  void SetPartialPanelState(int state) override;
  bool WriteState(LeWriter& out) override;
  bool ReadState(LeReader& in) override;

 private:
  bool m_bCovered = false;
};
