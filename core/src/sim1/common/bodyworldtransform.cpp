// Body-to-world transforms and the integration of position and attitude.
#include "core/src/sim1/common/bodyworldtransform.h"

#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/libraries/math/geodesy.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/simscheduler/simscheduler.h"

EarthRadii g_EarthRadii;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSmallPitchBankLimit = kPi / 3.0;
constexpr double kPoleCosine = 0.0001;
// Below this |cos pitch| the matrix no longer tells heading from bank.
constexpr double kGimbalCosine = 1e-6;

// Whether the same-vector note was given, per rotation site.
bool g_bSameNoted[4] = {};

void note_same(int site, const XYZF64* dest, const XYZF64* src) {
  if (dest != src || g_bSameNoted[site]) return;
  g_bSameNoted[site] = true;
  OZV_REPORT(DEBUGR_LEVEL_TRACE,
             "This function is optimized for pDest != pSrc, but should work otherwise - needs tested");
}

// Matrix rotations with the axis numbering 0 = z, 1 = x, 2 = y.
template <class M>
void matrix_body_to_world(XYZF64* dest, const XYZF64* src, const M& m) {
  const XYZF64 b = *src;
  dest->z = m[0][0] * b.z + m[0][1] * b.x + m[0][2] * b.y;
  dest->x = m[1][0] * b.z + m[1][1] * b.x + m[1][2] * b.y;
  dest->y = m[2][0] * b.z + m[2][1] * b.x + m[2][2] * b.y;
}

template <class M>
void matrix_world_to_body(XYZF64* dest, const XYZF64* src, const M& m) {
  const XYZF64 w = *src;
  dest->z = m[0][0] * w.z + m[1][0] * w.x + m[2][0] * w.y;
  dest->x = m[0][1] * w.z + m[1][1] * w.x + m[2][1] * w.y;
  dest->y = m[0][2] * w.z + m[1][2] * w.x + m[2][2] * w.y;
}

double attitude_step(ModuleSim* sim, double dt) {
  if (g_SimScheduler.GetSimSpeed() == SIM_SPEED_REAL_TIME) return dt;
  return dt * GetLimitedTimeCompressionFactorOnRotationControl(sim);
}

// Steps 1 to 5 of the matrix kinds: world velocity, attitude rates and the
// trapezoidal position step.
void matrix_position_step(ModuleSim* sim, BodyWorldTransform* transform, double dt) {
  SimFreeze* freeze = sim->GetFreeze();
  OZV_ASSERT(sim->GetFreeze());
  XYZF64 vPrev = sim->m_vWorldVelocity;
  XYZF64 v{};
  transform->rotate_vector_body_axis_to_world_axis(&v, &sim->m_vBodyVelocity);
  sim->m_vWorldVelocity = v;
  sim->m_dGroundVelocity = std::sqrt(v.x * v.x + v.z * v.z);
  if (sim->m_bFirstStep) vPrev = v;
  BodyToWorldRotationalVelocity(&sim->m_vWorldAttitudeRates, &sim->m_vBodyRotationVelocity, sim->GetPitch().cosine,
                                sim->GetPitch().sine, sim->GetBank().cosine, sim->GetBank().sine);
  const bool latlonFrozen = freeze && freeze->latlon;
  if (!latlonFrozen)
    sim->SetLatitudeRadians(sim->GetLatitudeRadians() + 0.5 * (vPrev.z + v.z) * dt / g_EarthRadii.PolarRadius);
  const double c = std::cos(sim->GetLatitudeRadians());
  const double k = std::fabs(c) < kPoleCosine ? 9999.0 : 1.0 / c;
  if (!latlonFrozen)
    sim->SetLongitudeRadians(sim->GetLongitudeRadians() +
                             0.5 * (vPrev.x + v.x) * dt / g_EarthRadii.EquatorialRadius * k);
  if (!(freeze && freeze->altitude)) sim->SetAltitudeFeet(sim->GetAltitudeFeet() + 0.5 * (vPrev.y + v.y) * dt);
}

}  // namespace

// --- free rotations -------------------------------------------------------------------

void local_rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src, const float mat[3][4]) {
  note_same(0, dest, src);
  matrix_body_to_world(dest, src, mat);
}

void rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src, const float mat[3][4]) {
  note_same(1, dest, src);
  matrix_world_to_body(dest, src, mat);
}

double GetLimitedTimeCompressionFactorOnRotationControl(ModuleSim* sim) {
  OZV_ASSERT_MSG(sim, "pSim");
  const SimRateLimits* limits = sim ? sim->GetSimRateLimits() : nullptr;
  OZV_ASSERT_MSG(limits, "pSim->GetSimRateLimits()");
  const std::int32_t simSpeed = g_SimScheduler.GetSimSpeed();
  const std::int32_t limit = limits ? limits->rotational : SIM_SPEED_MAX;
  OZV_ASSERT(simSpeed >= SIM_SPEED_MIN && simSpeed <= SIM_SPEED_MAX);
  OZV_ASSERT(limit >= SIM_SPEED_MIN && limit <= SIM_SPEED_MAX);
  if (limit < simSpeed && simSpeed > 0) return static_cast<double>(limit) / simSpeed;
  return 1.0;
}

// --- small pitch and bank -----------------------------------------------------------

void SmallPitchBankBodyWorldTransform::Init(ModuleSim* sim) {
  m_fSinHeading = static_cast<float>(sim->GetHeading().sine);
  m_fCosHeading = static_cast<float>(sim->GetHeading().cosine);
}

void SmallPitchBankBodyWorldTransform::UpdateTransform() { OZV_REPORT(DEBUGR_LEVEL_TRACE, "not necessary"); }

void SmallPitchBankBodyWorldTransform::rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) {
  const XYZF64 b = *src;
  dest->x = m_fSinHeading * b.z + m_fCosHeading * b.x;
  dest->y = b.y;
  dest->z = m_fCosHeading * b.z - m_fSinHeading * b.x;
}

void SmallPitchBankBodyWorldTransform::rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) {
  const XYZF64 w = *src;
  dest->x = m_fCosHeading * w.x - m_fSinHeading * w.z;
  dest->y = w.y;
  dest->z = m_fCosHeading * w.z + m_fSinHeading * w.x;
}

void SmallPitchBankBodyWorldTransform::UpdatePosition(ModuleSim* sim, double dt) {
  Init(sim);
  SimFreeze* freeze = sim->GetFreeze();
  OZV_ASSERT(sim->GetFreeze());
  const double s = sim->GetHeading().sine;
  const double c = sim->GetHeading().cosine;
  const XYZF64 b = sim->m_vBodyVelocity;
  XYZF64 v = {s * b.z + c * b.x, b.y, c * b.z - s * b.x};
  sim->m_vWorldVelocity = v;
  sim->m_dGroundVelocity = std::sqrt(v.x * v.x + v.z * v.z);
  const XYZF64 rates = sim->m_vBodyRotationVelocity;
  sim->m_vWorldAttitudeRates = rates;
  double cosLat = std::cos(sim->GetLatitudeRadians());
  if (std::fabs(cosLat) < kPoleCosine) cosLat = cosLat > 0.0 ? 1e-7 : -1e-7;
  if (!(freeze && freeze->altitude)) sim->SetAltitudeFeet(sim->GetAltitudeFeet() + v.y * dt);
  if (!(freeze && freeze->latlon)) {
    sim->SetLongitudeRadians(sim->GetLongitudeRadians() + v.x / g_EarthRadii.EquatorialRadius / cosLat * dt);
    sim->SetLatitudeRadians(sim->GetLatitudeRadians() + v.z / g_EarthRadii.PolarRadius * dt);
  }
  if (freeze && freeze->attitude) return;
  const double dtr = attitude_step(sim, dt);
  auto limited = [](double a) {
    a = wrap_pi(a);
    return a > kSmallPitchBankLimit ? kSmallPitchBankLimit : (a < -kSmallPitchBankLimit ? -kSmallPitchBankLimit : a);
  };
  const double pitch = limited(sim->GetPitchRadians() + rates.x * dtr);
  const double bank = limited(sim->GetBankRadians() + rates.z * dtr);
  const double heading = wrap_pi(sim->GetHeadingRadians() + rates.y * dtr);
  sim->SetHeadingRadians(heading);
  sim->SetPitchRadians(pitch);
  sim->SetBankRadians(bank);
}

// --- Euler angles ---------------------------------------------------------------------

void EulerBodyWorldTransform::Init(ModuleSim* sim) {
  m_pSim = sim;
  UpdateTransform();
}

void EulerBodyWorldTransform::UpdateTransform() {
  if (!m_pSim) return;
  const double ct = m_pSim->GetPitch().cosine, st = m_pSim->GetPitch().sine;
  const double cf = m_pSim->GetBank().cosine, sf = m_pSim->GetBank().sine;
  const double cp = m_pSim->GetHeading().cosine, sp = m_pSim->GetHeading().sine;
  float (&m)[3][3] = m_matBodyToWorld;
  m[0][0] = static_cast<float>(cp * ct);
  m[0][1] = static_cast<float>(sf * st * cp - sp * cf);
  m[0][2] = static_cast<float>(cf * st * cp + sp * sf);
  m[1][0] = static_cast<float>(sp * ct);
  m[1][1] = static_cast<float>(sf * st * sp + cp * cf);
  m[1][2] = static_cast<float>(cf * st * sp - cp * sf);
  m[2][0] = static_cast<float>(-st);
  m[2][1] = static_cast<float>(sf * ct);
  m[2][2] = static_cast<float>(cf * ct);
}

void EulerBodyWorldTransform::rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) {
  note_same(2, dest, src);
  matrix_body_to_world(dest, src, m_matBodyToWorld);
}

void EulerBodyWorldTransform::rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) {
  note_same(2, dest, src);
  matrix_world_to_body(dest, src, m_matBodyToWorld);
}

void EulerBodyWorldTransform::UpdatePosition(ModuleSim* sim, double dt) {
  m_pSim = sim;
  matrix_position_step(sim, this, dt);
  SimFreeze* freeze = sim->GetFreeze();
  if (freeze && freeze->attitude) return;
  const double dtr = attitude_step(sim, dt);
  const XYZF64& r = sim->m_vWorldAttitudeRates;
  sim->SetPitchRadians(sim->GetPitchRadians() + r.x * dtr);
  sim->SetHeadingRadians(wrap_pi(sim->GetHeadingRadians() + r.y * dtr));
  sim->SetBankRadians(wrap_pi(sim->GetBankRadians() + r.z * dtr));
  UpdateTransform();
}

// --- quaternion ---------------------------------------------------------------------

QuaternionBodyWorldTransform::QuaternionBodyWorldTransform(ModuleSim* sim) { Init(sim); }

void QuaternionBodyWorldTransform::Init(ModuleSim* sim) {
  const double t = sim->GetPitchRadians() / 2.0, f = sim->GetBankRadians() / 2.0, p = sim->GetHeadingRadians() / 2.0;
  const double ct = std::cos(t), st = std::sin(t), cf = std::cos(f), sf = std::sin(f), cp = std::cos(p),
               sp = std::sin(p);
  m_qAttitude[0] = cf * ct * cp + sf * st * sp;
  m_qAttitude[1] = sf * ct * cp - cf * st * sp;
  m_qAttitude[2] = cf * st * cp + sf * ct * sp;
  m_qAttitude[3] = cf * ct * sp - sf * st * cp;
  UpdateTransform();
}

void QuaternionBodyWorldTransform::UpdateTransform() {
  const double q0 = m_qAttitude[0], q1 = m_qAttitude[1], q2 = m_qAttitude[2], q3 = m_qAttitude[3];
  float (&m)[3][4] = m_matBodyToWorld;
  m[0][0] = static_cast<float>(q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3);
  m[0][1] = static_cast<float>(2 * (q1 * q2 - q0 * q3));
  m[0][2] = static_cast<float>(2 * (q1 * q3 + q0 * q2));
  m[1][0] = static_cast<float>(2 * (q1 * q2 + q0 * q3));
  m[1][1] = static_cast<float>(q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3);
  m[1][2] = static_cast<float>(2 * (q2 * q3 - q0 * q1));
  m[2][0] = static_cast<float>(2 * (q1 * q3 - q0 * q2));
  m[2][1] = static_cast<float>(2 * (q2 * q3 + q0 * q1));
  m[2][2] = static_cast<float>(q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3);
}

void QuaternionBodyWorldTransform::rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) {
  note_same(3, dest, src);
  matrix_body_to_world(dest, src, m_matBodyToWorld);
}

void QuaternionBodyWorldTransform::rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) {
  matrix_world_to_body(dest, src, m_matBodyToWorld);
}

void QuaternionBodyWorldTransform::UpdatePosition(ModuleSim* sim, double dt) {
  matrix_position_step(sim, this, dt);
  SimFreeze* freeze = sim->GetFreeze();
  if (freeze && freeze->attitude) return;
  const XYZF64& w = sim->m_vBodyRotationVelocity;
  double* q = m_qAttitude;
  double rate[4];
  rate[0] = -0.5 * (q[1] * w.z + q[2] * w.x + q[3] * w.y);
  rate[1] = 0.5 * (q[0] * w.z + q[2] * w.y - q[3] * w.x);
  rate[2] = 0.5 * (q[0] * w.x + q[3] * w.z - q[1] * w.y);
  rate[3] = 0.5 * (q[1] * w.x + q[0] * w.y - q[2] * w.z);
  double prev[4];
  for (int i = 0; i < 4; ++i) prev[i] = sim->m_bFirstStep ? rate[i] : m_qRate[i];
  for (int i = 0; i < 4; ++i) m_qRate[i] = rate[i];
  const double dtr = attitude_step(sim, dt);
  double norm = 0.0;
  for (int i = 0; i < 4; ++i) {
    q[i] += 0.5 * (prev[i] + rate[i]) * dtr;
    norm += q[i] * q[i];
  }
  norm = std::sqrt(norm);
  if (norm > 0.0 && std::isfinite(norm))
    for (int i = 0; i < 4; ++i) q[i] /= norm;
  UpdateTransform();
  const float (&m)[3][4] = m_matBodyToWorld;
  double pitch;
  if (m[2][0] <= -1.0f)
    pitch = kHalfPi;
  else if (m[2][0] >= 1.0f)
    pitch = -kHalfPi;
  else
    pitch = std::asin(-m[2][0]);
  sim->SetPitchRadians(pitch);
  const double c = std::cos(pitch);
  // Straight up or down the matrix cannot tell heading from bank; the
  // division below would be by zero, so both are kept as they were.
  if (std::fabs(c) < kGimbalCosine) return;
  auto clamp1 = [](double x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); };
  double heading = 0.0;
  if (m[0][0] != 0.0f) {
    heading = std::acos(clamp1(m[0][0] / c));
    if (m[1][0] < 0.0f) heading = -heading;
  }
  sim->SetHeadingRadians(heading);
  double bank = 0.0;
  if (m[2][2] != 0.0f) {
    bank = std::acos(clamp1(m[2][2] / c));
    if (m[2][1] < 0.0f) bank = -bank;
  }
  sim->SetBankRadians(bank);
}

// --- body offsets ---------------------------------------------------------------------

void ModuleSim::BodyOffsetToLatLonAlt(double* result, const float* offset) {
  const XYZF64 body = {offset[0], offset[1], offset[2]};
  XYZF64 w = body;
  if (m_pBodyWorldTransform) m_pBodyWorldTransform->rotate_vector_body_axis_to_world_axis(&w, &body);
  const double cosLat = std::cos(GetLatitudeRadians());
  double lon = w.x / (g_EarthRadii.EquatorialRadius * (cosLat > 4.78e-7 ? cosLat : 4.78e-7)) + GetLongitudeRadians();
  if (lon > kPi)
    lon -= kTwoPi;
  else if (lon < -kPi)
    lon += kTwoPi;
  double lat = w.z / g_EarthRadii.PolarRadius + GetLatitudeRadians();
  if (lat > kHalfPi || lat < -kHalfPi) {
    lat = lat > kHalfPi ? kPi - lat : -kPi - lat;
    lon += kPi;
    if (lon >= kPi) lon -= kTwoPi;
  }
  result[0] = lon;
  result[1] = w.y + GetAltitudeFeet();
  result[2] = lat;
}
