// Force manager, mass properties and spring-damper constants.
#include "core/src/sim1/common/simforces.h"

#include <cmath>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simworld.h"

namespace {

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

}  // namespace

// --- forces ----------------------------------------------------------------------------------

CForceMgr::~CForceMgr() {
  while (m_aForcesMoments.GetCount() > 0) {
    const ForceKey first = m_aForcesMoments[0].key;
    if (!UnRegisterForce(first.c_str())) {
      // Cannot happen with a sorted map; drop the entry rather than loop.
      m_aForcesMoments.GetVector().Remove(0);
    }
  }
  OZV_ASSERT(m_aForcesMoments.GetVector().IsEmpty());
}

int CForceMgr::RegisterForce(const char* name, IForceCallback* callback) {
  const ForceKey key(name);
  if (m_aForcesMoments.GetCount() > 0 && m_aForcesMoments.Find(key)) {
    report("This force already exists");
    return 0;
  }
  if (!callback) {
    report("invalid force callback");
    return 0;
  }
  if (!m_aForcesMoments.Add(key, callback)) {
    report("error adding force");
    return 0;
  }
  return 1;
}

int CForceMgr::UnRegisterForce(const char* name) {
  const ForceKey key(name);
  if (!m_aForcesMoments.Find(key)) {
    report("cannot remove force that isn't there");
    return 0;
  }
  if (!m_aForcesMoments.Remove(key)) {
    report("error removing force");
    return 0;
  }
  return 1;
}

void CForceMgr::CalculateBodyForcesAndMoments(double dt, double* force, double* moment) {
  force[0] = force[1] = force[2] = 0.0;
  moment[0] = moment[1] = moment[2] = 0.0;
  for (auto& entry : m_aForcesMoments) {
    IForceCallback* cb = entry.value;
    if (!cb) {
      report("invalid force callback");
      continue;
    }
    double f[3] = {0.0, 0.0, 0.0};
    double m[3] = {0.0, 0.0, 0.0};
    cb->ForceCb(dt, f, m);
    for (int i = 0; i < 3; ++i) {
      force[i] += f[i];
      moment[i] += m[i];
    }
  }
}

// --- mass properties ---------------------------------------------------------------------------

CMassProperties::~CMassProperties() {
  for (int i = m_aMassElements.GetCount() - 1; i >= 0; --i) {
    CMassElementPtrs* element = m_aMassElements[i];
    if (!element) report("invalid mass element");
    delete element;
    m_aMassElements.Remove(i);
  }
  OZV_ASSERT(m_aMassElements.IsEmpty());
}

int CMassProperties::RegisterNewMass(float* weight, float* position) {
  auto* element = new (std::nothrow) CMassElementPtrs{weight, position};
  if (!element || !m_aMassElements.PushBack(element)) {
    delete element;
    report("Error creating mass element");
    return 0;
  }
  UpdateMassProperties(1);
  return 1;
}

void CMassProperties::UpdateMassProperties(int force) {
  if (!force && !m_nChanged) return;
  for (int i = 0; i < INERTIA_TERM_COUNT; ++i) m_afInertia[i] = m_afBaseInertia[i];
  float total = 0.0f;
  float sum[3] = {0.0f, 0.0f, 0.0f};
  if (m_aMassElements.GetCount() <= 0) report("m_aMassElements.Size() > 0");
  const double g = g_WorldConstants.GravitySeaLevel;
  for (CMassElementPtrs* element : m_aMassElements) {
    if (!element) {
      report("pMass");
      continue;
    }
    if (!element->pWeight || !element->pPosition) continue;
    const float w = *element->pWeight;
    const float* p = element->pPosition;
    total += w;
    sum[0] += w * p[0];
    sum[1] += w * p[1];
    sum[2] += w * p[2];
    const float m = static_cast<float>(w / g);
    const float dx = p[0] - m_afCG[0];
    const float dy = p[1] - m_afCG[1];
    const float dz = p[2] - m_afCG[2];
    m_afInertia[MOI_PITCH] += m * (dy * dy + dz * dz);
    m_afInertia[MOI_ROLL] += m * (dx * dx + dy * dy);
    m_afInertia[MOI_YAW] += m * (dx * dx + dz * dz);
    m_afInertia[POI_YZ] += m * dy * dz;
    m_afInertia[POI_XZ] += m * dx * dz;
    m_afInertia[POI_XY] += m * dx * dy;
  }
  m_fTotalWeight = total;
  for (int i = 0; i < 3; ++i) m_afWeightedPosition[i] = sum[i];
  // Nothing weighs anything: the centre of gravity of the last recompute
  // stays rather than becoming a division by zero.
  if (total != 0.0f) {
    for (int i = 0; i < 3; ++i) m_afCG[i] = sum[i] / total;
  } else {
    report("total weight is 0: the centre of gravity is kept");
  }
  m_fTotalMass = static_cast<float>(total / g);
  if (m_pOwner) m_pOwner->UpdateCGReferences();
  m_nChanged = 0;
}

// --- spring-damper -----------------------------------------------------------------------------

bool SpringDamper::InitConstants(double mass, double compression, double dampingRatio, double gravity, int flag) {
  bool valid = true;
  // NaN fails the positive tests too.
  if (!(mass > 0.0)) {
    report("invalid mass");
    mass = 1.0;
    valid = false;
  }
  if (!(gravity > 0.0)) {
    report("invalid gravity");
    gravity = 32.17;
    valid = false;
  }
  if (!(compression > 0.0)) {
    report("invalid compression");
    compression = 1.0;
    valid = false;
  }
  const double k = mass * gravity / compression;
  const double omega = std::sqrt(gravity / compression);
  const double c = omega * (2.0 * mass * dampingRatio);
  m_nFlags = (flag & 1) | 2;
  m_fK = static_cast<float>(k);
  m_fC = static_cast<float>(c);
  return valid;
}
