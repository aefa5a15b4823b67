// Physics helpers the vehicles share: named force callbacks summed in body
// axes every step, mass properties from registered mass elements, and the
// constants of a spring-damper. Main thread only.
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/include/tstringkey.h"
#include "core/src/include/tvector.h"

class ModuleSim;

// A force source: adds nothing itself, writes its force and moment (body
// axes: x lateral, y vertical, z longitudinal) for one step.
class IForceCallback {
 public:
  virtual void ForceCb(double dt, double* force, double* moment) = 0;

 protected:
  ~IForceCallback() = default;
};

// Calls a member function of an object of class T.
template <class T>
class TForceCallback final : public IForceCallback {
 public:
  using ForceFunc = void (T::*)(double dt, double* force, double* moment);
  TForceCallback() = default;
  TForceCallback(T* object, ForceFunc func) : m_pYourClassObject(object), m_pYourForceFunc(func) {}
  void ForceCb(double dt, double* force, double* moment) override {
    OZV_ASSERT(m_pYourClassObject);
    OZV_ASSERT(m_pYourForceFunc);
    if (m_pYourClassObject && m_pYourForceFunc) (m_pYourClassObject->*m_pYourForceFunc)(dt, force, moment);
  }
  T* m_pYourClassObject = nullptr;
  ForceFunc m_pYourForceFunc = nullptr;
};

// Named forces, summed in the order of their names (without case), so the
// totals come out the same for the same set. The callbacks stay owned by
// whoever registered them.
class CForceMgr {
 public:
  CForceMgr() = default;
  ~CForceMgr();
  CForceMgr(const CForceMgr&) = delete;
  CForceMgr& operator=(const CForceMgr&) = delete;

  // 1 when registered, 0 for a name already there or a null callback.
  int RegisterForce(const char* name, IForceCallback* callback);
  // 1 when removed, 0 when the name is not registered.
  int UnRegisterForce(const char* name);
  void CalculateBodyForcesAndMoments(double dt, double* force, double* moment);
  int GetCount() const { return m_aForcesMoments.GetCount(); }

  using ForceKey = TStringKey<128, 1>;
  TVectorMap<ForceKey, IForceCallback*> m_aForcesMoments;
};

// A mass element: its weight (pounds) and position (feet), both kept by
// the element's owner, which may change them at any time.
struct CMassElementPtrs {
  float* pWeight = nullptr;
  float* pPosition = nullptr;  // three floats
};

// Indices of the six inertia terms.
enum MassInertiaTerm {
  MOI_PITCH = 0,  // about x
  MOI_ROLL,       // about z
  MOI_YAW,        // about y
  POI_YZ,
  POI_XZ,
  POI_XY,
  INERTIA_TERM_COUNT
};

class CMassProperties {
 public:
  explicit CMassProperties(ModuleSim* owner = nullptr) : m_pOwner(owner) {}
  ~CMassProperties();
  CMassProperties(const CMassProperties&) = delete;
  CMassProperties& operator=(const CMassProperties&) = delete;

  // 1 after adding the element and recomputing; 0 when it cannot be added.
  int RegisterNewMass(float* weight, float* position);
  // Recomputes when forced or when an element changed.
  void UpdateMassProperties(int force);

  ModuleSim* m_pOwner = nullptr;
  int m_nChanged = 0;
  float m_fTotalWeight = 0.0f;
  float m_fTotalMass = 0.0f;
  float m_afWeightedPosition[3] = {};
  float m_afCG[3] = {};
  float m_afInertia[INERTIA_TERM_COUNT] = {};
  float m_afBaseInertia[INERTIA_TERM_COUNT] = {};
  TVector<CMassElementPtrs*> m_aMassElements;
};

struct SpringDamper {
  // true when every input was valid; invalid ones take stand-ins.
  bool InitConstants(double mass, double compression, double dampingRatio, double gravity, int flag);
  int m_nFlags = 0;
  float m_fK = 0.0f;
  float m_fC = 0.0f;
};
