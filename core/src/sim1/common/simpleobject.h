// Simple objects: things that fall, slide to a stop, can hang from a
// helicopter's hoist and can break when they hit the ground too hard. A
// small physical model (quadratic drag, rate damping, a spring towards level
// attitude, gravity, a spring-damper ground contact) over constants shared
// by title. Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/attachpoint.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simforces.h"
#include "core/src/sim1/common/simutil.h"

struct IReferencePointDataProvider;
struct SimCategoryRow;
class CSlingHoistConnectPoint;
class SimpleObjectSim;

// Index of the impact effects.
enum SIMPLE_OBJECT_EFFECT {
  SIMPLE_EFFECT_IMPACT_LAND = 0,
  SIMPLE_EFFECT_IMPACT_WATER,
  SIMPLE_EFFECT_IMPACT_DESTROY_LAND,
  SIMPLE_EFFECT_IMPACT_DESTROY_WATER,
  SIMPLE_EFFECT_COUNT
};

class CSimpleMassPropertiesFixedData {
 public:
  // 1, or 0 without a path or section. A missing "Empty Weight" is written
  // back with its default.
  int Load(const char* path, const char* section);
  float GetEmptyWeight() const { return m_fEmptyWeight; }
  const float* GetEmptyCgPtr() const { return m_vEmptyCgOffset; }

  float m_fEmptyWeight = 0.0f;          // pounds
  float m_vEmptyCgOffset[3] = {};       // feet, body axes
};

class SimpleObjectFixedData : public CZivAzostants {
 public:
  SimpleObjectFixedData(const char* cfgPath, IReferencePointDataProvider* prpdp);
  ~SimpleObjectFixedData();
  SimpleObjectFixedData(const SimpleObjectFixedData&) = delete;
  SimpleObjectFixedData& operator=(const SimpleObjectFixedData&) = delete;

  // The effect's name, or null (empty or an index past the list).
  const char* GetEffectName(int index) const;

  CSimpleMassPropertiesFixedData* m_pMassPropertiesFixedData = nullptr;
  float m_fWidth = 1.0f;
  float m_fHeight = 1.0f;
  float m_fLength = 1.0f;
  float m_fDestroyOnImpactThreshold = 0.0f;
  CAttachPointFixedData* m_pHoistPoint = nullptr;
  SpringDamper m_SpringDamper;
  float m_vGroundTranslationalDamping[3] = {};
  float m_vGroundRotationalDamping[3] = {};
  float m_vGroundRotationalStability[3] = {};
  float m_vAirTranslationalDamping[3] = {};
  float m_vAirRotationalDamping[3] = {};
  float m_vAirRotationalStability[3] = {};
  EFFECT_ENTRY m_aEffects[SIMPLE_EFFECT_COUNT] = {};

 private:
  int LoadMassProperties(const char* cfgPath);
};

class CSimpleMassProperties : public CMassProperties {
 public:
  explicit CSimpleMassProperties(ModuleSim* owner) : CMassProperties(owner) {}
  // 1, or 0 without fixed data.
  int Init(SimpleObjectSim* sim);

  // The one registered element (the mass list keeps pointers to them).
  float m_fWeight = 0.0f;
  float m_vCg[3] = {};
};

class SimpleObjectSim : public ModuleSim {
 public:
  OZV_MEMORY_POOL(SimpleObjectSim, 64, 21);

 public:
  SimpleObjectSim(IZivAzotainer* container, int isUser);
  ~SimpleObjectSim() override;

  void Simulate(double dDeltaSeconds) override;
  int VarGet(int id, int units, double* value, int index) override;
  using ModuleSim::VarGet;
  int Init() override;
  int Load(const char* title) override;
  CZivAzostants* LoadConstantsFromDisk(const char* title) override;
  int UnLoadConstantsCached() override;
  HRESULT QueryInterfaceByGuid(REFIID riid, void** object) override;
  int LoadSimState(FlightFileInfo* flight, int index) override;
  int SaveSimState(FlightFileInfo* flight, int index) override;

  void CalculateAccelerations(const XYZF64& v, const XYZF64& w, XYZF64* a, XYZF64* alpha);
  void ImpactWithGroundEffect(int destroy);
  // The hoisted object's drag, damping and stability in debug window 20.
  void ShowHoistDebugText(const XYZF64& u, const XYZF64& w, const float* drag, const float* damp,
                          const float* stab);
  void DestroySimpleObjectFixedData();

  SimpleObjectFixedData* m_pSimpleFixedData = nullptr;
  CSlingHoistConnectPoint* m_pHoistAttachment = nullptr;
  CSimpleMassProperties* m_pMassProperties = nullptr;
};

// The creator of the "SimpleObject" row of the category table.
ModuleSim* SimpleObjectSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser);
