#include "core/src/sim1/common/ropesimulation.h"

#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/containers/containers_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simflightstate.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvartables.h"
#include "core/src/visualfx/ropesimulation_iface.h"
#include "core/src/visualfx/visualfx_services.h"

namespace {

constexpr double kFeetPerMeter = 3.280839895013123;
constexpr double kMetersPerFoot = 0.3048;
constexpr double kLatitudePack = 417288146667.2714;
constexpr double kLongitudePack = 44798133900177.02;
constexpr double kRadiansPerMeterNorth = 1.5705214855349278e-7;
constexpr double kEquatorMeters = 6378134.344407706;
// A rope is made again only when the wanted length moved this far (feet).
constexpr double kLengthSlack = 0.5;
constexpr int kUnitFeet = 7;
constexpr int kUnitNumber = 50;
constexpr int kUnitDegrees = 65;
constexpr int kUnitFeetPerSecond = 81;
constexpr int kUnitKilograms = 128;
constexpr int kUnitSlugs = 131;
constexpr int kTitleSize = 128;
// More cables than any hoisting aircraft carries; a count read past it is
// not believed.
constexpr int kMaxSlingCables = 64;
// Longer than any cable; a float could not hold much more.
constexpr double kMaxCableLength = 1e6;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

std::int64_t pack48(double value) {
  const std::int64_t rounded = std::llround(value);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(rounded) << 16);
}

// A copy only when it carries something: a zero offset is the reference point.
float* copy_offset(const float* offset) {
  if (!offset || (offset[0] == 0.0f && offset[1] == 0.0f && offset[2] == 0.0f)) return nullptr;
  float* copy = new float[3];
  std::memcpy(copy, offset, 3 * sizeof(float));
  return copy;
}

}  // namespace

// --- rope ------------------------------------------------------------------------

CRopeSimulation::~CRopeSimulation() {
  ReleaseRope();
  delete[] m_pStartOffset;
  delete[] m_pEndOffset;
}

void CRopeSimulation::ReleaseRope() {
  if (m_pRope) m_pRope->Release();
  m_pRope = nullptr;
}

void CRopeSimulation::Init(ModuleSim* start, const float* startOffset, ModuleSim* end, const float* endOffset,
                           float weightPerFoot, float length) {
  ReleaseRope();
  delete[] m_pStartOffset;
  delete[] m_pEndOffset;
  m_pStartSim = start;
  m_pEndSim = end;
  m_fWeightPerFoot = weightPerFoot;
  m_pStartOffset = copy_offset(startOffset);
  m_pEndOffset = copy_offset(endOffset);
  m_dFreeEndLongitude = m_dFreeEndAltitude = m_dFreeEndLatitude = 0.0;
  if (!start) {
    report("must have an end from which the rope draws");
    return;
  }
  const LATLONALT startPosition = *start->GetLatLonAlt();
  float offset[3] = {};
  if (end) {
    XYZF64 rel{};
    lla_to_xyzf64(end->GetLatLonAlt(), &startPosition, &rel);
    offset[0] = static_cast<float>(rel.x);
    offset[1] = static_cast<float>(rel.y);
    offset[2] = static_cast<float>(rel.z);
  } else if (length > 0.0f) {
    offset[1] = static_cast<float>(-length * kMetersPerFoot);
  }
  if (!(length > 0.0f))
    length = static_cast<float>(
        std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]) * kFeetPerMeter);
  m_pRope = CreateRopeVisualization(&startPosition, offset, weightPerFoot, length,
                                    static_cast<float>(0.1 - kMetersPerFoot * start->m_dAltitudeAboveGround));
}

RopeSimulation* CRopeSimulation::CreateRopeVisualization(const LATLONALT* start, const float* endOffset,
                                                         float weightPerFoot, float length, float groundHeight) {
  const double slugs = weightPerFoot * length / g_WorldConstants.GravitySeaLevel;
  const float mass = static_cast<float>(units_convert(slugs, kUnitKilograms, kUnitSlugs));
  RopeSimulation* rope = nullptr;
  const auto create = g_VisualFxServices.RopeSimulationCreate;
  if (mass > 0.0f && length > 0.0f && create &&
      create(start, endOffset, mass, static_cast<float>(length * kMetersPerFoot), groundHeight, &rope) == 0 && rope) {
    const LATLONALTPBH position = {*start, {}};
    rope->SetStartPosition(&position);
    rope->SetAnchoredDrawing(1);
    rope->SetElapsedTimeStepping(1);
    rope->SetDrawn(1);
    return rope;
  }
  if (mass != 0.0f || length != 0.0f) report("failed to create rope");
  return nullptr;
}

void CRopeSimulation::PointOf(ModuleSim* sim, const float* offset, LATLONALT* out, double* heightAboveGround,
                              double* lla) const {
  if (offset) {
    sim->BodyOffsetToLatLonAlt(lla, offset);
    out->lat = pack48(lla[2] * kLatitudePack);
    out->lon = pack48(lla[0] * kLongitudePack);
    out->alt = pack48(lla[1] * kMetersPerFoot * 65536.0);
    *heightAboveGround = lla[1] - sim->m_World.m_Surface.GetSurfaceAltitude();
    return;
  }
  *out = *sim->GetLatLonAlt();
  *heightAboveGround = sim->m_dAltitudeAboveGround;
  lla[0] = sim->GetLongitudeRadians();
  lla[1] = sim->GetAltitudeFeet();
  lla[2] = sim->GetLatitudeRadians();
}

void CRopeSimulation::DrawRope(float length) {
  if (!m_pStartSim) {
    report("must have an end from which the rope draws");
    return;
  }
  LATLONALT start{};
  double height = 0.0;
  double startLla[3] = {};
  PointOf(m_pStartSim, m_pStartOffset, &start, &height, startLla);
  const float ground = static_cast<float>(0.1 - kMetersPerFoot * height);
  if (length > 0.0f) {
    bool make = false;
    float offset[3] = {};
    if (m_pRope) {
      if (std::fabs(m_pRope->GetLength() * kFeetPerMeter - length) > kLengthSlack) {
        m_pRope->GetEndOffset(offset);
        ReleaseRope();
        make = true;
      }
    } else if (length > kLengthSlack) {
      offset[1] = static_cast<float>(-length * kMetersPerFoot);
      make = true;
    }
    if (make) m_pRope = CreateRopeVisualization(&start, offset, m_fWeightPerFoot, length, ground);
  }
  if (!m_pRope) return;
  const LATLONALTPBH position = {start, {}};
  m_pRope->SetStartPosition(&position);
  m_pRope->SetGroundPlane(1, ground);
  if (m_pEndSim) {
    LATLONALT end{};
    double endHeight = 0.0;
    double endLla[3] = {};
    PointOf(m_pEndSim, m_pEndOffset, &end, &endHeight, endLla);
    XYZF64 rel{};
    lla_to_xyzf64(&end, &start, &rel);
    const float offset[3] = {static_cast<float>(rel.x), static_cast<float>(rel.y), static_cast<float>(rel.z)};
    m_pRope->SetEndOffset(offset);
  } else {
    m_pRope->ReleasePoint(1, 1);
  }
  ModuleSim* windOf = m_pEndSim ? m_pEndSim : m_pStartSim;
  XYZF64 velocity{};
  XYZF64 wind{};
  if (windOf->VarGet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0) != 0) velocity = {};
  if (windOf->VarGet(SIMVAR_STRUCT_AMBIENT_WIND, kUnitFeetPerSecond, &wind) != 0) wind = {};
  const float relative[3] = {static_cast<float>(kMetersPerFoot * (velocity.x - wind.x)),
                             static_cast<float>(kMetersPerFoot * (velocity.y - wind.y)),
                             static_cast<float>(kMetersPerFoot * (velocity.z - wind.z))};
  m_pRope->SetWindVelocity(relative);
  if (m_pEndSim) {
    m_dFreeEndLatitude = m_pEndSim->GetLatitudeRadians();
    m_dFreeEndLongitude = m_pEndSim->GetLongitudeRadians();
    m_dFreeEndAltitude = m_pEndSim->GetAltitudeFeet();
    return;
  }
  float offset[3] = {};
  m_pRope->GetEndOffset(offset);
  m_dFreeEndLatitude = startLla[2] + offset[2] * kRadiansPerMeterNorth;
  m_dFreeEndLongitude = startLla[0] + offset[0] / (std::cos(startLla[2]) * kEquatorMeters);
  m_dFreeEndAltitude = startLla[1] + offset[1] * kFeetPerMeter;
}

// --- sling and hoist connection point ---------------------------------------------

CSlingHoistConnectPoint::~CSlingHoistConnectPoint() {
  if (m_spSimAttachment) SetSimAttachment(nullptr);
  delete m_pPendingAttachment;
  delete m_pAttachPoint;
}

ModuleSim* CSlingHoistConnectPoint::GetHoistingSim() const {
  CSimAttachment* a = m_spSimAttachment;
  if (!a) return nullptr;
  ModuleSim* own = m_pAttachPoint ? m_pAttachPoint->GetSim() : nullptr;
  return a->GetPrimarySim() != own ? a->GetPrimarySim() : a->GetSecondarySim() != own ? a->GetSecondarySim() : nullptr;
}

int CSlingHoistConnectPoint::SetSimAttachment(CSimAttachment* attachment) {
  if (attachment) {
    if (m_spSimAttachment) {
      report("why are we setting an attachment that's already set?");
      return 0;
    }
    m_spSimAttachment = attachment;
    return 1;
  }
  if (!m_pAttachPoint) {
    report("m_pAttachPoint");
  } else if (m_spSimAttachment) {
    m_spSimAttachment->ClearSim(m_pAttachPoint->GetSim());
  }
  m_spSimAttachment = nullptr;
  return 1;
}

int CSlingHoistConnectPoint::SaveState(ModuleSim* sim, FlightFileInfo*, int index) {
  ModuleSim* hoist = GetHoistingSim();
  if (!hoist) return 1;
  if (!hoist->IsUser()) {
    report("only loading an object onto the user's ac is currently supported.");
    return 0;
  }
  double cables = 0.0;
  if (hoist->VarGet(SIMVAR_NUM_SLING_CABLES, kUnitNumber, &cables, 0) != 0 || !std::isfinite(cables)) cables = 0.0;
  const int count = cables > kMaxSlingCables ? kMaxSlingCables : static_cast<int>(cables);
  char title[kTitleSize] = "";
  if (sim && sim->GetContainer()) sim->GetContainer()->GetCfgString(CONTAINER_TITLE, title, sizeof title, 0);
  int written = 0;
  for (int b = 1; b <= count; ++b) {
    char attached[kTitleSize] = "";
    if (hoist->VarGet(SIMVAR_SLING_OBJECT_ATTACHED, attached, sizeof attached, b) != 0) continue;
    if (std::strcmp(attached, title) != 0) continue;
    double length = 0.0;
    if (hoist->VarGet(SIMVAR_SLING_CABLE_EXTENDED_LENGTH, kUnitFeet, &length, b) != 0) length = 0.0;
    if (written++)
      report("This code currently assumes only one object of a given title will be attached to the hoisting object");
    hoist_connection_flight_save(index, b, length);
  }
  return 1;
}

int CSlingHoistConnectPoint::LoadState(ModuleSim* sim, FlightFileInfo* flight, int index) {
  int cable = 0;
  double length = 0.0;
  hoist_connection_flight_load(flight, index, &cable, &length);
  if (cable == 0 || !(length > 0.0)) return 1;
  if (!(length < kMaxCableLength)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: refusing a hoist cable of %g ft", length);
    return 1;
  }
  ModuleSim* user = ModuleSim::UserSimGet();
  if (!user || !sim) {
    // Nothing to hang from: a pending record would name no object.
    report("no user object to re-attach the hoisted object to");
    return 1;
  }
  delete m_pPendingAttachment;
  OBJID userId = 0;
  user->GetContainerId(&userId);
  m_pPendingAttachment = new PENDING_HOIST_ATTACHMENT{userId, static_cast<float>(length), cable};
  double heading = 0.0;
  if (user->VarGet(SIMVAR_PLANE_HEADING_DEGREES_TRUE, kUnitDegrees, &heading, 0) == 0)
    sim->VarSet(SIMVAR_PLANE_HEADING_DEGREES_TRUE, kUnitDegrees, heading, 0);
  sim->VarSet(SIMVAR_PLANE_PITCH_DEGREES, kUnitDegrees, 0.0, 0);
  sim->VarSet(SIMVAR_PLANE_BANK_DEGREES, kUnitDegrees, 0.0, 0);
  XYZF64 velocity{};
  if (user->VarGet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0) == 0) sim->VarSet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0);
  CSimScheduleInfo* own = sim->GetSimScheduleInfo();
  CSimScheduleInfo* users = user->GetSimScheduleInfo();
  if (!own || !users) {
    report("invalid schedule info");
  } else if (own->AddToSimGroup(users->GetSimulateGroup()) != 0) {
    report("pSimScheduleInfo->AddToSimGroup(pUserSimScheduleInfo->GetSimulateGroup()) == 0x00000000");
  }
  return 1;
}

void CSlingHoistConnectPoint::ProcessPendingAttachment(ModuleSim* sim) {
  if (!m_pPendingAttachment) return;
  const PENDING_HOIST_ATTACHMENT pending = *m_pPendingAttachment;
  delete m_pPendingAttachment;
  m_pPendingAttachment = nullptr;
  const auto byId = g_ContainersServices.ContainerByIdGet;
  IZivAzotainer* container = byId ? byId(pending.containerId) : nullptr;
  ModuleSim* hoist = container ? container->GetSim() : nullptr;
  if (!hoist) return;
  OBJID ownId = 0;
  if (sim) sim->GetContainerId(&ownId);
  if (hoist->VarSet(SIMVAR_SLING_OBJECT_ATTACHED, kUnitNumber, static_cast<double>(ownId),
                    pending.GetAttachmentIndex()) != 0)
    report("pHoistSim->VarSet(SIMVAR_SLING_OBJECT_ATTACHED) == 0");
  if (hoist->VarSet(SIMVAR_SLING_CABLE_EXTENDED_LENGTH, kUnitFeet, pending.GetAttachmentLength(),
                    pending.GetAttachmentIndex()) != 0)
    report("pHoistSim->VarSet(SIMVAR_SLING_CABLE_EXTENDED_LENGTH) == 0");
}
