#include "core/src/sim1/common/attachpoint.h"

#include <cmath>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/containers/referencepoint_iface.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simworld.h"

namespace {

constexpr double kFeetPerMeter = 3.280839895013123;
constexpr double kNotRead = -1.7976931348623157e308;
// Below this the two points coincide and have no direction.
constexpr double kMinDistance = 1e-6;
constexpr double kFloatMax = 3.4028234663852886e38;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

}  // namespace

int cfg_numbers_read(const char* section, const char* key, const char* path, double* values, int count) {
  if (!section || !key || !path || !values || count <= 0) return -1;
  if (!configuration_key_exists_private(section, key, path, TYPE_CONFIG)) return -1;
  char text[260] = "";
  configuration_string_get_private(section, key, text, sizeof text, path, TYPE_CONFIG);
  const char* p = text;
  int n = 0;
  while (n < count) {
    while (*p == ' ' || *p == '\t' || *p == ',') ++p;
    double value = 0.0;
    const char* end = text_scan_double(p, &value);
    // Every caller keeps floats: a number past their range is no number.
    if (end == p || !std::isfinite(value) || std::fabs(value) > kFloatMax) break;
    values[n++] = value;
    p = end;
  }
  return n;
}

// --- fixed data ----------------------------------------------------------------

CAttachPointFixedData* CAttachPointFixedData::Init(CAttachPointFixedData* out, IReferencePointDataProvider* prpdp,
                                                   const char* pszReferencePoint, const char* pszCfgFile,
                                                   const char* pszCfgSection, const char* pszCfgEntry,
                                                   const float* offset, const float* defaultPosition) {
  if (!out) return out;
  *out = CAttachPointFixedData{};
  const bool haveModel = prpdp && pszReferencePoint;
  const bool haveCfg = pszCfgFile && pszCfgSection && pszCfgEntry;
  if (!haveModel && !haveCfg)
    report("(prpdp && pszReferencePoint) || (pszCfgFile && pszCfgSection && pszCfgEntry)");
  const float add[3] = {offset ? offset[0] : 0.0f, offset ? offset[1] : 0.0f, offset ? offset[2] : 0.0f};
  if (haveCfg) {
    double v[3] = {kNotRead, kNotRead, kNotRead};
    if (cfg_numbers_read(pszCfgSection, pszCfgEntry, pszCfgFile, v, 3) == 3) {
      // The entry reads longitudinal, lateral, vertical.
      out->kind = 0;
      out->position[0] = static_cast<float>(v[1] + add[0]);
      out->position[1] = static_cast<float>(v[2] + add[1]);
      out->position[2] = static_cast<float>(v[0] + add[2]);
      return out;
    }
  }
  if (pszReferencePoint) {
    if (!prpdp) return out;
    UINT id = 0;
    if (prpdp->GetReferencePointId(pszReferencePoint, &id)) {
      out->kind = 1;
      out->referenceId = id;
      return out;
    }
  }
  if (defaultPosition) {
    out->kind = 0;
    for (int i = 0; i < 3; ++i) out->position[i] = defaultPosition[i] + add[i];
  }
  return out;
}

CAttachPoint* CAttachPointFixedData::CreateAttachPoint(ModuleSim* sim) const {
  if (!sim || IsEmpty()) return nullptr;
  if (kind == 0) return new CAttachPoint(sim, position);
  // The container handed the provider out under its own interface id.
  auto* provider = static_cast<IReferencePointDataProvider*>(sim->GetReferencePointDataProvider());
  return new CAttachPoint(sim, provider, referenceId, 1);
}

// --- attach point ---------------------------------------------------------------

CAttachPoint::CAttachPoint(ModuleSim* sim, const float* offset) : m_pSim(sim) {
  if (!offset) {
    report("Invalid offset");
    return;
  }
  std::memcpy(m_vOffset, offset, sizeof m_vOffset);
}

CAttachPoint::CAttachPoint(ModuleSim* sim, IReferencePointDataProvider* provider, std::uint32_t referenceId,
                           int follow)
    : m_pSim(sim), m_uReferenceId(referenceId), m_bFollow(follow) {
  SetProvider(provider);
}

CAttachPoint::~CAttachPoint() { SetProvider(nullptr); }

void CAttachPoint::SetProvider(IReferencePointDataProvider* provider) {
  if (provider) provider->AddRef();
  if (m_pProvider) m_pProvider->Release();
  m_pProvider = provider;
}

void CAttachPoint::UpdatePosition() {
  if (!m_pProvider) return;
  REFERENCE_POINT_DATA data{};
  if (!m_pProvider->GetReferencePointData(m_uReferenceId, &data)) return;
  for (int i = 0; i < 3; ++i) m_vOffset[i] = static_cast<float>(data.position[i] * kFeetPerMeter);
  if (!m_bFollow) SetProvider(nullptr);
}

// --- attachment -----------------------------------------------------------------

CSimAttachment::CSimAttachment(CAttachPoint* a, CAttachPoint* b, float restLength, float springConstant,
                               float dampingConstant)
    : m_fSpringConstant(springConstant), m_fDampingConstant(dampingConstant), m_fZeroRefDistance(restLength) {
  if (a) {
    a->UpdatePosition();
    m_pPrimarySim = a->GetSim();
    std::memcpy(m_vOffsetA, a->GetOffset(), sizeof m_vOffsetA);
  }
  if (b) {
    b->UpdatePosition();
    m_pSecondarySim = b->GetSim();
    std::memcpy(m_vOffsetB, b->GetOffset(), sizeof m_vOffsetB);
  }
}

void CSimAttachment::SetZeroReferenceDistance(float length) {
  if (!(length >= 0.0f)) report("fZeroRefDistance >= 0");
  m_fZeroRefDistance = length;
}

void CSimAttachment::ClearSim(ModuleSim* sim) {
  if (m_pPrimarySim == sim) m_pPrimarySim = nullptr;
  if (m_pSecondarySim == sim) m_pSecondarySim = nullptr;
}

void CSimAttachment::Measure() {
  double a[3];
  double b[3];
  m_pPrimarySim->BodyOffsetToLatLonAlt(a, m_vOffsetA);
  m_pSecondarySim->BodyOffsetToLatLonAlt(b, m_vOffsetB);
  const double east = AddAnglePI(b[0], -a[0]) * g_WorldConstants.EquatorialRadius * std::cos(a[2]);
  const double up = b[1] - a[1];
  const double north = AddAnglePI(b[2], -a[2]) * g_WorldConstants.PolarRadius;
  const double d = std::sqrt(east * east + up * up + north * north);
  m_dDistance = d;
  m_dStretch = d - m_fZeroRefDistance;
  if (d >= kMinDistance) {
    m_vDirection[0] = east / d;
    m_vDirection[1] = up / d;
    m_vDirection[2] = north / d;
    m_dDirection = std::atan2(m_vDirection[0], m_vDirection[2]);
    m_dVerticalDirection = std::atan2(-m_vDirection[1], std::sqrt(m_vDirection[0] * m_vDirection[0] +
                                                                  m_vDirection[2] * m_vDirection[2]));
  }
  const double s = m_dStretch;
  m_dForce = 0.0;
  // Coincident points have no line to pull along: no force, the last
  // direction kept.
  if (d < kMinDistance) return;
  if ((s >= 0.0 && (m_bfForceType & ATTACHMENT_PULLS)) || (s < 0.0 && (m_bfForceType & ATTACHMENT_PUSHES))) {
    m_dForce = m_fSpringConstant * s;
    if (m_fDampingConstant != 0.0f && std::fabs(s) >= 0.0001) {
      const XYZF64& va = *m_pPrimarySim->GetWorldVelocity();
      const XYZF64& vb = *m_pSecondarySim->GetWorldVelocity();
      const double closing = (vb.x - va.x) * east + (vb.y - va.y) * up + (vb.z - va.z) * north;
      m_dForce = closing / d * m_fDampingConstant + m_fSpringConstant * s;
    }
  }
}

int CSimAttachment::CalculateForce(ModuleSim* sim, const float* referencePoint, double* force, double* moment) {
  if (!m_pPrimarySim || !m_pSecondarySim) {
    m_dForce = 0.0;
    return 0;
  }
  double sign = 1.0;
  const float* offset = nullptr;
  if (sim == m_pPrimarySim) {
    Measure();
    offset = m_vOffsetA;
  } else if (sim == m_pSecondarySim) {
    sign = -1.0;
    offset = m_vOffsetB;
  } else {
    report("INVALID SIM");
    m_dForce = 0.0;
    return 0;
  }
  if (!force || !moment) return 1;
  if (m_dForce == 0.0) {
    for (int i = 0; i < 3; ++i) force[i] = moment[i] = 0.0;
    return 1;
  }
  const XYZF64 world = {sign * m_vDirection[0], sign * m_vDirection[1], sign * m_vDirection[2]};
  XYZF64 body = world;
  if (BodyWorldTransform* t = sim->GetBodyWorldTransform()) t->rotate_vector_world_axis_to_body_axis(&body, &world);
  force[0] = body.x * m_dForce;
  force[1] = body.y * m_dForce;
  force[2] = body.z * m_dForce;
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = offset[i] - (referencePoint ? referencePoint[i] : 0.0f);
  moment[0] = r[1] * force[2] - r[2] * force[1];
  moment[1] = r[2] * force[0] - r[0] * force[2];
  moment[2] = r[0] * force[1] - r[1] * force[0];
  return 1;
}
