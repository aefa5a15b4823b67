#include "core/src/sim1/common/simpleobject.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/units.h"
#include "core/src/containers/referencepoint_iface.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/ropesimulation.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simhelpers.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simvartables.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/window/view_services.h"

namespace {

constexpr int kUnitPounds = 129;
constexpr int kUnitBool = 143;
// The ground slide stops on an axis below these (ft/s, ft/s^2).
constexpr double kStopSpeed = 3.0;
// Drag grows no further past this speed (ft/s).
constexpr double kDragSpeedLimit = 20.0;
// Further below the rest height than this (ft) the object is put back.
constexpr double kFarBelowGround = -20.0;
constexpr char kStability[] = "stability coefficients";
// A crash cause of the object kinds themselves.
constexpr int kCrashCauseObject = 2;
// The debug output channel of a hoisted object's forces.
constexpr int kHoistDebugKind = 20;
constexpr double kRadToDeg = 57.29577951308232;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

struct StabilityKey {
  const char* key;
  float withMass[3];     // z, x, y as the entry reads
  float withoutMass[3];
};

void read_vector(const char* path, const char* key, const float* defaults, float* out) {
  double v[3] = {0.0, 0.0, 0.0};
  if (cfg_numbers_read(kStability, key, path, v, 3) < 0) {
    v[0] = defaults[0];
    v[1] = defaults[1];
    v[2] = defaults[2];
  }
  // The entry reads longitudinal, lateral, vertical.
  out[0] = static_cast<float>(v[1]);
  out[1] = static_cast<float>(v[2]);
  out[2] = static_cast<float>(v[0]);
}

double sign_of(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

const EFFECT_KEY_ITEM kEffectKeys[SIMPLE_EFFECT_COUNT] = {
    {SIMPLE_EFFECT_IMPACT_LAND, "ImpactLand", nullptr, 0},
    {SIMPLE_EFFECT_IMPACT_WATER, "ImpactWater", nullptr, 0},
    {SIMPLE_EFFECT_IMPACT_DESTROY_LAND, "ImpactDestroyLand", nullptr, 0},
    {SIMPLE_EFFECT_IMPACT_DESTROY_WATER, "ImpactDestroyWater", nullptr, 0},
};

}  // namespace

// --- mass properties ----------------------------------------------------------------

int CSimpleMassPropertiesFixedData::Load(const char* path, const char* section) {
  if (!path || !section) {
    report("invalid cfg path");
    return 0;
  }
  const CONFIG_DEFAULT_ITEM items[] = {
      {"Empty Weight", 0.0, &m_fEmptyWeight, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {nullptr, 0.0, nullptr, 0, 0},
  };
  ConfigItemsReadOrWriteDefault(section, items, path, 1);
  // Nothing weighs nothing: one slug.
  if (!(m_fEmptyWeight > 0.0f)) m_fEmptyWeight = static_cast<float>(g_WorldConstants.GravitySeaLevel);
  double cg[3] = {0.0, 0.0, 0.0};
  cfg_numbers_read(section, "Empty CG Offset", path, cg, 3);
  m_vEmptyCgOffset[0] = static_cast<float>(cg[1]);
  m_vEmptyCgOffset[1] = static_cast<float>(cg[2]);
  m_vEmptyCgOffset[2] = static_cast<float>(cg[0]);
  return 1;
}

int CSimpleMassProperties::Init(SimpleObjectSim* sim) {
  SimpleObjectFixedData* fixed = sim ? sim->m_pSimpleFixedData : nullptr;
  if (!fixed) {
    report("invalid pFixedData");
    return 0;
  }
  const CSimpleMassPropertiesFixedData* mass = fixed->m_pMassPropertiesFixedData;
  if (!mass) {
    report("invalid pMassPropertiesFixedData");
    return 0;
  }
  if (!(mass->GetEmptyWeight() > 0.0f)) report("pMassPropertiesFixedData->GetEmptyWeight() > 0");
  if (!mass->GetEmptyCgPtr()) report("pMassPropertiesFixedData->GetEmptyCgPtr()");
  m_fWeight = mass->GetEmptyWeight();
  for (int i = 0; i < 3; ++i) m_vCg[i] = mass->GetEmptyCgPtr()[i];
  RegisterNewMass(&m_fWeight, m_vCg);
  const float m = m_fTotalMass;
  const float l = fixed->m_fLength;
  const float w = fixed->m_fWidth;
  const float h = fixed->m_fHeight;
  m_afBaseInertia[MOI_PITCH] = (l * l + h * h) * m / 12.0f;
  UpdateMassProperties(1);
  m_afBaseInertia[MOI_ROLL] = (w * w + h * h) * m / 12.0f;
  UpdateMassProperties(1);
  m_afBaseInertia[MOI_YAW] = (l * l + w * w) * m / 12.0f;
  UpdateMassProperties(1);
  return 1;
}

// --- fixed data -----------------------------------------------------------------------

SimpleObjectFixedData::SimpleObjectFixedData(const char* cfgPath, IReferencePointDataProvider* prpdp) {
  double length = 1.0;
  double width = 1.0;
  double height = 1.0;
  configuration_float_get_private("Geometry", "length", &length, cfgPath, TYPE_CONFIG);
  configuration_float_get_private("Geometry", "width", &width, cfgPath, TYPE_CONFIG);
  configuration_float_get_private("Geometry", "height", &height, cfgPath, TYPE_CONFIG);
  if (!(length > 0.0 && width > 0.0 && height > 0.0)) report("dCfgLength > 0 && dCfgWidth > 0 && dCfgHeight > 0");
  // At least a foot each; NaN and sizes past a float take the foot too.
  auto at_least_one = [](double v) { return static_cast<float>(v > 1.0 && v < 1e30 ? v : 1.0); };
  m_fLength = at_least_one(length);
  m_fWidth = at_least_one(width);
  m_fHeight = at_least_one(height);

  if (!LoadMassProperties(cfgPath)) report("LoadMassProperties(pszCfg)");

  const bool withMass = m_pMassPropertiesFixedData != nullptr;
  const StabilityKey keys[] = {
      {"ground translational damping", {-0.4f, -0.4f, -0.2f}, {-0.1f, -0.01f, -0.01f}},
      {"ground rotational damping", {-200.0f, -200.0f, -200.0f}, {-0.5f, -0.5f, 0.0f}},
      {"ground rotational stability", {-150.0f, -40.0f, 0.0f}, {-0.75f, -0.75f, 0.0f}},
      {"air translational damping", {-0.2f, -0.2f, -0.1f}, {-0.1f, -0.01f, -0.01f}},
      {"air rotational damping", {-100.0f, -100.0f, -100.0f}, {-0.5f, -0.5f, 0.0f}},
      {"air rotational stability", {-75.0f, -20.0f, 0.0f}, {-0.75f, -0.75f, 0.0f}},
  };
  float* targets[] = {m_vGroundTranslationalDamping, m_vGroundRotationalDamping, m_vGroundRotationalStability,
                      m_vAirTranslationalDamping,    m_vAirRotationalDamping,    m_vAirRotationalStability};
  for (int i = 0; i < 6; ++i)
    read_vector(cfgPath, keys[i].key, withMass ? keys[i].withMass : keys[i].withoutMass, targets[i]);

  m_fDestroyOnImpactThreshold = FLT_MAX;
  int destroy = 0;
  if (configuration_key_exists_private("contact_points", "destroy_on_impact", cfgPath, TYPE_CONFIG)) {
    configuration_int_get_private("contact_points", "destroy_on_impact", &destroy, cfgPath, TYPE_CONFIG);
    if (destroy != 0) m_fDestroyOnImpactThreshold = 0.0f;
  }
  double threshold = 0.0;
  if (configuration_key_exists_private("contact_points", "destroy_on_impact_threshold", cfgPath, TYPE_CONFIG)) {
    configuration_float_get_private("contact_points", "destroy_on_impact_threshold", &threshold, cfgPath, TYPE_CONFIG);
    // A threshold no float holds would never compare: it stays unbreakable.
    m_fDestroyOnImpactThreshold = std::isfinite(threshold) && std::fabs(threshold) < FLT_MAX
                                      ? static_cast<float>(threshold)
                                      : FLT_MAX;
  }
  double compression = 1.0;
  double dampingRatio = 0.7;
  configuration_float_get_private("contact_points", "static_compression", &compression, cfgPath, TYPE_CONFIG);
  configuration_float_get_private("contact_points", "damping_ratio", &dampingRatio, cfgPath, TYPE_CONFIG);
  const double g = g_WorldConstants.GravitySeaLevel;
  const double mass = withMass ? m_pMassPropertiesFixedData->GetEmptyWeight() / g : 1.0;
  // A spring no float holds would fill every step with NaN: the defaults.
  // (A compression that is no positive number is the spring's own report.)
  const double used = compression > 0.0 ? compression : 1.0;
  const double k = mass * g / used;
  const double c = std::sqrt(g / used) * 2.0 * mass * dampingRatio;
  if (!(k < 1e38 && std::fabs(c) < 1e38)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Sim1: the ground spring is out of range; its defaults are used");
    compression = 1.0;
    dampingRatio = 0.7;
  }
  m_SpringDamper.InitConstants(mass, compression, dampingRatio, g, 1);

  read_effect_list(m_aEffects, kEffectKeys, SIMPLE_EFFECT_COUNT, "effects", cfgPath);

  if (withMass) {
    auto* point = new CAttachPointFixedData();
    CAttachPointFixedData::Init(point, prpdp, "HoistPointPosition", cfgPath, "HoistPoint", "Position", nullptr,
                                nullptr);
    if (point->IsEmpty())
      delete point;
    else
      m_pHoistPoint = point;
  }
}

SimpleObjectFixedData::~SimpleObjectFixedData() {
  free_effect_list(m_aEffects, SIMPLE_EFFECT_COUNT);
  delete m_pMassPropertiesFixedData;
  delete m_pHoistPoint;
}

int SimpleObjectFixedData::LoadMassProperties(const char* cfgPath) {
  if (!configuration_section_exists_private("Mass Properties", cfgPath, TYPE_CONFIG)) return 1;
  m_pMassPropertiesFixedData = new CSimpleMassPropertiesFixedData();
  return m_pMassPropertiesFixedData->Load(cfgPath, "Mass Properties");
}

const char* SimpleObjectFixedData::GetEffectName(int index) const {
  if (index < 0 || index >= SIMPLE_EFFECT_COUNT) {
    report("invalid effect token");
    report("invalid effect");
    return nullptr;
  }
  return m_aEffects[index].name;
}

// --- the object -----------------------------------------------------------------------

SimpleObjectSim::SimpleObjectSim(IZivAzotainer* container, int isUser)
    : ModuleSim(container, "SimpleObject", isUser) {
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
}

SimpleObjectSim::~SimpleObjectSim() {
  DestroySimpleObjectFixedData();
  delete m_pMassProperties;
  m_pMassProperties = nullptr;
  delete m_pHoistAttachment;
  m_pHoistAttachment = nullptr;
}

void SimpleObjectSim::DestroySimpleObjectFixedData() {
  if (!m_pConstants || !g_pSimFixedDataCache) return;
  if (!UnLoadConstants()) report("UnLoadConstants()");
  m_pSimpleFixedData = nullptr;
}

int SimpleObjectSim::Load(const char* title) {
  if (ModuleSim::Load(title) != 0 || !m_pConstants) {
    report("error loading SimpleObjectSim");
    return -1;
  }
  m_pSimpleFixedData = static_cast<SimpleObjectFixedData*>(m_pConstants);
  return 0;
}

CZivAzostants* SimpleObjectSim::LoadConstantsFromDisk(const char*) {
  char path[260] = "";
  if (!GetCfgFilePath(path, sizeof path)) {
    report("error getting container strings");
    return nullptr;
  }
  auto* provider = static_cast<IReferencePointDataProvider*>(GetReferencePointDataProvider());
  auto* fixed = new (std::nothrow) SimpleObjectFixedData(path, provider);
  if (!fixed) report("Error creating pFixedData");
  return fixed;
}

int SimpleObjectSim::UnLoadConstantsCached() {
  if (!m_pConstants) {
    report("bad pSimFixed");
    return 0;
  }
  delete static_cast<SimpleObjectFixedData*>(m_pConstants);
  m_pConstants = nullptr;
  m_pSimpleFixedData = nullptr;
  return 1;
}

int SimpleObjectSim::Init() {
  if (!m_pSimpleFixedData) {
    report("invalid pFixedData");
    return -1;
  }
  if (m_pMassProperties) report("m_pMassProperties == NULL");
  const CSimpleMassPropertiesFixedData* mass = m_pSimpleFixedData->m_pMassPropertiesFixedData;
  if (mass && mass->GetEmptyWeight() > 0.0f && !m_pMassProperties) {
    m_pMassProperties = new CSimpleMassProperties(this);
    m_pMassProperties->Init(this);
  }
  if (m_pSimpleFixedData->m_pHoistPoint && !m_pHoistAttachment)
    m_pHoistAttachment = new CSlingHoistConnectPoint(m_pSimpleFixedData->m_pHoistPoint->CreateAttachPoint(this));
  return ModuleSim::Init();
}

HRESULT SimpleObjectSim::QueryInterfaceByGuid(REFIID riid, void** object) {
  if (riid != IID_ISlingHoistConnectPoint) return E_NOINTERFACE;
  if (object) *object = static_cast<ISlingHoistConnectPoint*>(m_pHoistAttachment);
  return S_OK;
}

int SimpleObjectSim::VarGet(int id, int units, double* value, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (!value) return -1;
  double v = 0.0;
  int native = 0;
  switch (id) {
    case SIMVAR_TOTAL_WEIGHT:
      native = kUnitPounds;
      if (m_pMassProperties)
        v = m_pMassProperties->m_fTotalWeight;
      else
        report("This simple object does not support mass properties");
      break;
    case SIMVAR_IS_ATTACHED_TO_SLING:
      native = kUnitBool;
      v = m_pHoistAttachment && m_pHoistAttachment->GetHoistingSim() ? 1.0 : 0.0;
      break;
    default: return ModuleSim::VarGet(id, units, value, index);
  }
  v = units_convert(v, units, native);
  if (std::isnan(v)) {
    report("Invalid Varget return");
    *value = 0.0;
    return 2;
  }
  *value = v;
  return 0;
}

int SimpleObjectSim::SaveSimState(FlightFileInfo* flight, int index) {
  if (!m_pHoistAttachment) return 1;
  if (!m_pHoistAttachment->SaveState(this, flight, index)) {
    report("m_pHoistAttachment->SaveState(this, pFlight, simId)");
    return 0;
  }
  return 1;
}

int SimpleObjectSim::LoadSimState(FlightFileInfo* flight, int index) {
  if (!m_pHoistAttachment) return 1;
  if (!m_pHoistAttachment->LoadState(this, flight, index)) {
    report("m_pHoistAttachment->LoadState(this, pFlight, simId)");
    return 0;
  }
  return 1;
}

// --- the step ------------------------------------------------------------------------

void SimpleObjectSim::ImpactWithGroundEffect(int destroy) {
  if (!m_pSimpleFixedData) return;
  const int index = (m_World.m_Surface.GetSurfaceType() == SURFACE_TYPE_WATER ? 1 : 0) + (destroy ? 2 : 0);
  const char* name = m_pSimpleFixedData->GetEffectName(index);
  if (!name || !*name) return;
  const auto load = g_VisualFxServices.LoadLibraryEffect;
  if (!load) return;
  OBJID id = 0;
  GetContainerId(&id);
  EFFECT_LAUNCH_DESC desc{};
  desc.objectId = id;
  desc.idCode = 0;
  void* effect = nullptr;
  if (load(name, &desc, &effect, 0) == -1) report("LoadLibraryEffect(pszEffect, &ad, 0, &pEffect) != (-1)");
}

void SimpleObjectSim::ShowHoistDebugText(const XYZF64& u, const XYZF64& w, const float* drag, const float* damp,
                                         const float* stab) {
  const double mass = m_pMassProperties ? m_pMassProperties->m_fTotalMass : 1.0;
  const float* inertia = m_pMassProperties ? m_pMassProperties->m_afInertia : nullptr;
  const double ix = inertia ? inertia[MOI_PITCH] : 1.0;
  const double iy = inertia ? inertia[MOI_YAW] : 1.0;
  const double iz = inertia ? inertia[MOI_ROLL] : 1.0;
  std::string text;
  auto line = [&text](const char* format, double a, double b, double c) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    text += buffer;
  };
  auto drag_accel = [&](int i, double speed) {
    const double s = std::fabs(speed) < kDragSpeedLimit ? std::fabs(speed) : kDragSpeedLimit;
    return drag[i] * sign_of(speed) * s * s / mass;
  };
  text += "\n\nTranslational Drag:";
  line("\nVx: %+06.2f fps, Cfx: %+06.2f,  Ax: %+06.2f ft/ss", u.x, drag[0], drag_accel(0, u.x));
  line("\nVy: %+06.2f fps, Cfy: %+06.2f,  Ay: %+06.2f ft/ss", u.y, drag[1], drag_accel(1, u.y));
  line("\nVz: %+06.2f fps, Cfz: %+06.2f,  Az: %+06.2f ft/ss", u.z, drag[2], drag_accel(2, u.z));
  text += "\n\nRotational Damping:";
  line("\nPv: %+06.2f dps, Cfx: %+06.2f,  Ax: %+06.2f rad/ss", w.x * kRadToDeg, damp[0], damp[0] * w.x / ix);
  line("\nBv: %+06.2f dps, Cfy: %+06.2f,  Ay: %+06.2f rad/ss", w.z * kRadToDeg, damp[1], damp[1] * w.y / iy);
  line("\nHv: %+06.2f dps, Cfz: %+06.2f,  Az: %+06.2f rad/ss", w.y * kRadToDeg, damp[2], damp[2] * w.z / iz);
  text += "\n\nRotational Stability:";
  line("\nP: %+06.2f deg, Cfx: %+06.2f,  Ax: %+06.2f rad/ss", GetPitch().degrees, stab[0],
       stab[0] * GetPitchRadians() / ix);
  line("\nB: %+06.2f deg, Cfz: %+06.2f,  Az: %+06.2f rad/ss", GetBank().degrees, stab[2],
       stab[2] * GetBankRadians() / iz);
  line("\nH: %+06.2f deg, Cfy: %+06.2f,  Ay: %+06.2f rad/ss", GetHeading().degrees, stab[1],
       stab[1] * GetHeadingRadians() / iy);
  CreateDebugAeroOutputWindow(kHoistDebugKind);
  CGenericMessageWindow* window = DebugAeroOutputWindowGet(kHoistDebugKind);
  if (window && g_ViewServices.GenericMessageWindowSetText) g_ViewServices.GenericMessageWindowSetText(window, text.c_str());
}

void SimpleObjectSim::CalculateAccelerations(const XYZF64& v, const XYZF64& w, XYZF64* a, XYZF64* alpha) {
  SimpleObjectFixedData* fixed = m_pSimpleFixedData;
  if (!fixed) report("pFixedData");
  const double staticHeight = fixed ? fixed->m_fStaticCgHeight : 0.0;
  const double h = m_dAltitudeAboveGround - staticHeight;
  const int wasOnGround = m_bOnGround;
  const int onGround = h <= 0.0 ? 1 : 0;
  m_bOnGround = onGround;
  if (onGround && !wasOnGround) ImpactWithGroundEffect(0);
  *a = {};
  *alpha = {};
  if (!fixed) return;

  XYZF64 u = v;
  if (onGround) {
    UpdateSurfaceRelativeVelocity();
    u = m_vSurfaceRelativeVelocity;
  }
  const float* drag = onGround ? fixed->m_vGroundTranslationalDamping : fixed->m_vAirTranslationalDamping;
  const float* damp = onGround ? fixed->m_vGroundRotationalDamping : fixed->m_vAirRotationalDamping;
  const float* stab = onGround ? fixed->m_vGroundRotationalStability : fixed->m_vAirRotationalStability;
  auto drag_of = [](double c, double speed) {
    const double s = std::fabs(speed) < kDragSpeedLimit ? std::fabs(speed) : kDragSpeedLimit;
    return c * sign_of(speed) * s * s;
  };
  double force[3] = {drag_of(drag[0], u.x), drag_of(drag[1], u.y), drag_of(drag[2], u.z)};
  double moment[3] = {damp[0] * w.x + stab[0] * GetPitchRadians(), damp[1] * w.y + stab[1] * GetHeadingRadians(),
                      damp[2] * w.z + stab[2] * GetBankRadians()};
  if (m_pMassProperties) {
    CSimAttachment* attachment = m_pHoistAttachment ? m_pHoistAttachment->GetSimAttachment() : nullptr;
    if (attachment && m_pHoistAttachment->GetHoistingSim()) {
      const float origin[3] = {0.0f, 0.0f, 0.0f};
      double f[3] = {};
      double m[3] = {};
      if (attachment->CalculateForce(this, origin, f, m))
        for (int i = 0; i < 3; ++i) {
          force[i] += f[i];
          moment[i] += m[i];
        }
    }
    const double mass = m_pMassProperties->m_fTotalMass;
    if (!(mass > 0.0)) report("dMass > 0");
    const float* inertia = m_pMassProperties->m_afInertia;
    *a = {force[0] / mass, force[1] / mass, force[2] / mass};
    *alpha = {moment[0] / inertia[MOI_PITCH], moment[1] / inertia[MOI_YAW], moment[2] / inertia[MOI_ROLL]};
  } else {
    *a = {force[0], force[1], force[2]};
    *alpha = {moment[0], moment[1], moment[2]};
  }
  if (m_pHoistAttachment && m_pHoistAttachment->GetHoistingSim() && IsDebugAeroOutputEnabled(kHoistDebugKind))
    ShowHoistDebugText(u, w, drag, damp, stab);
  const double g = g_WorldConstants.GravitySeaLevel;
  const SimAngle& pitch = GetPitch();
  const SimAngle& bank = GetBank();
  a->x += static_cast<float>(-g * pitch.cosine * bank.sine);
  a->y += static_cast<float>(-g * pitch.cosine * bank.cosine);
  a->z += static_cast<float>(g * pitch.sine);
  if (onGround) {
    const float c = static_cast<float>(-h);
    const SpringDamper& sd = fixed->m_SpringDamper;
    double b = 0.0;
    if ((c > 0.0f && (sd.m_nFlags & 1)) || (c < 0.0f && (sd.m_nFlags & 2)))
      b = c * sd.m_fK - m_vWorldVelocity.y * sd.m_fC;
    if (m_pMassProperties && m_pMassProperties->m_fTotalMass > 0.0f) b /= m_pMassProperties->m_fTotalMass;
    a->y += b;
    if (h < kFarBelowGround) PlaceOnGround(0);
  }
}

void SimpleObjectSim::Simulate(double dt) {
  IZivAzotainer* container = m_pAcontain;
  if (container) container->AddRef();
  if (m_pHoistAttachment) m_pHoistAttachment->ProcessPendingAttachment(this);
  if (m_bSlewActive) {
    SimulateSlew(dt);
  } else {
    if (CanSimulate()) {
      m_World.Update(dt);
      XYZF64 a{};
      XYZF64 alpha{};
      CalculateAccelerations(m_vBodyVelocity, m_vBodyRotationVelocity, &a, &alpha);
      if (m_bOnGround && m_dSurfaceRelativeGroundSpeed < kStopSpeed && dt > 0.0) {
        if (std::fabs(m_vBodyVelocity.x) < kStopSpeed && std::fabs(a.x) < kStopSpeed) a.x = -m_vBodyVelocity.x / dt;
        if (std::fabs(m_vBodyVelocity.z) < kStopSpeed && std::fabs(a.z) < kStopSpeed) a.z = -m_vBodyVelocity.z / dt;
      }
      m_vBodyVelocity = {m_vBodyVelocity.x + a.x * dt, m_vBodyVelocity.y + a.y * dt, m_vBodyVelocity.z + a.z * dt};
      m_vBodyRotationVelocity = {m_vBodyRotationVelocity.x + alpha.x * dt, m_vBodyRotationVelocity.y + alpha.y * dt,
                                 m_vBodyRotationVelocity.z + alpha.z * dt};
      m_vBodyAcceleration = a;
      m_vBodyRotationAcceleration = alpha;
      if (!(g_nDebugFixPosition && m_bIsUser) && m_pBodyWorldTransform) m_pBodyWorldTransform->UpdatePosition(this, dt);
      const float threshold = m_pSimpleFixedData ? m_pSimpleFixedData->m_fDestroyOnImpactThreshold : FLT_MAX;
      if (m_bOnGround && -m_vWorldVelocity.y > threshold) {
        const int mode = GetNetMode();
        if (mode == 0 || mode == 2) {
          if (g_SceneryServices.WorldRemoveObject && container) g_SceneryServices.WorldRemoveObject(container);
        } else if (m_pCrashSystem) {
          m_pCrashSystem->SetCrashFlag(kCrashCauseObject, 1);
        }
        ImpactWithGroundEffect(1);
      }
      m_fSimulatedTime += static_cast<float>(dt);
    }
    // The crash state steps whatever else happens, so a user's crash
    // sequence runs to its end.
    if (m_pCrashSystem) m_pCrashSystem->Update(static_cast<float>(dt));
  }
  if (container) container->Release();
}

ModuleSim* SimpleObjectSimCreate(IZivAzotainer* container, const SimCategoryRow*, int isUser) {
  return new SimpleObjectSim(container, isUser);
}
