#include "core/src/window/camera/cameradefinition.h"

#include <cmath>
#include <strings.h>

#include "core/src/api/debugr.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/window/camera/cameradefsystem.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr int kSimVarAtcId = 667;
constexpr int kSimVarTitle = 707;

void refuse(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

bool in_range(float v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

const CAMERA_KEYWORD g_CameraOriginKeywords[] = {
    {1, "Cockpit"}, {2, "Virtual Cockpit"}, {2, "VirtualCockpit"}, {3, "Center"}, {4, "Pilot"},
    {5, "Tower"},   {6, "Fixed"},           {7, "WorldObject"},    {-1, nullptr}};
const CAMERA_KEYWORD g_CameraCategoryKeywords[] = {
    {0, "Cockpit"},     {1, "Outside"}, {2, "Tower"},  {3, "Aircraft"}, {4, "AirTraffic"},
    {5, "MultiPlayer"}, {6, "Scenery"}, {7, "Custom"}, {-1, nullptr}};
const CAMERA_KEYWORD g_CameraTrackKeywords[] = {
    {1, "None"},      {2, "Track"},           {3, "TrackBank"},  {4, "FlyBy"},
    {5, "Flat Chase"}, {5, "FlatChase"},      {6, "FlatChaseLocked"}, {7, "FixedChase"},
    {8, "FixedChaseLocked"}, {-1, nullptr}};
const CAMERA_KEYWORD g_CameraTargetKeywords[] = {
    {1, "None"}, {2, "All"}, {3, "User"}, {4, "Container"}, {5, "Fixed"}, {-1, nullptr}};
const CAMERA_KEYWORD g_CameraClipKeywords[] = {
    {0, "Normal"}, {1, "Minimum"}, {2, "Spot"}, {3, "Tower"}, {-1, nullptr}};
const CAMERA_KEYWORD g_CameraPbhAdjustKeywords[] = {
    {1, "None"}, {2, "Ordinal"}, {3, "Swivel"}, {4, "Orthogonal"}, {-1, nullptr}};
const CAMERA_KEYWORD g_CameraShowAxisKeywords[] = {
    {1, "OFF"}, {1, "NO"}, {2, "FrontOnly"}, {3, "ON"}, {3, "YES"}, {3, "TRUE"}, {3, "Always"}, {-1, nullptr}};

int camera_keyword_value(const CAMERA_KEYWORD* table, const char* word) {
  if (!table || !word) return -1;
  for (const CAMERA_KEYWORD* row = table; row->keyword; ++row)
    if (strcasecmp(row->keyword, word) == 0) return row->value;
  return -1;
}

const char* camera_keyword_name(const CAMERA_KEYWORD* table, int value) {
  for (const CAMERA_KEYWORD* row = table; row && row->keyword; ++row)
    if (row->value == value) return row->keyword;
  return "None";
}

// ---- zoom table ---------------------------------------------------------------

bool CZoomTable::Reallocate(int capacity, int gap) {
  if (capacity < m_count) {
    refuse("Cannot shorten the Zoom table shorter than the current number of entries");
    return false;
  }
  if (capacity == m_capacity) return true;
  float* steps = capacity ? new float[static_cast<std::size_t>(capacity)] : nullptr;
  for (int i = 0, j = 0; i < m_count; ++i, ++j) {
    if (j == gap) ++j;
    if (j < capacity) steps[j] = m_steps[i];
  }
  delete[] m_steps;
  m_steps = steps;
  m_capacity = capacity;
  return true;
}

bool CZoomTable::Add(float step) {
  int at = 0;
  while (at < m_count && m_steps[at] < step) ++at;
  if (at < m_count && m_steps[at] == step) return false;
  if (m_count == m_capacity) {
    if (!Reallocate(m_capacity + 10, at)) return false;
  } else {
    for (int i = m_count; i > at; --i) m_steps[i] = m_steps[i - 1];
  }
  m_steps[at] = step;
  ++m_count;
  return true;
}

void CZoomTable::Free() {
  delete[] m_steps;
  m_steps = nullptr;
  m_count = m_capacity = 0;
}

// ---- instances ----------------------------------------------------------------

bool CCameraInstance::SetTitle(int slot, const char* text) {
  if (!text) {
    refuse("NULL Title passed to CCameraInstance::SetTitle");
    return false;
  }
  if (slot == 0) {
    title = text;
  } else {
    secondary = text;
    hasSecondary = true;
  }
  return true;
}

void CCameraInstance::SetPosition(const LLAF64* degrees) {
  if (!degrees) return;
  if (!position) position = std::make_unique<CLatLonAlt>();
  position->SetFromDegrees(degrees);
}

// ---- definition -----------------------------------------------------------------

CCameraDefinition::CCameraDefinition(CCameraDefinitionSystem* owner, const char* name, const GUID& g, int newId)
    : system(owner),
      guid(g),
      zoomTable(owner ? owner->DefaultZoomTable() : nullptr),
      pitchPanRate(static_cast<float>(10.0 * kDegToRad)),
      headingPanRate(static_cast<float>(30.0 * kDegToRad)),
      chaseHeading(static_cast<float>(45.0 * kDegToRad)),
      id(newId) {
  SetName(name);
}

CCameraDefinition::~CCameraDefinition() {
  if (positionObject) positionObject->Release();
  if (zoomTable && (!system || zoomTable != system->DefaultZoomTable())) delete zoomTable;
}

bool CCameraDefinition::SetName(const char* name) {
  OZV_ASSERT_MSG(name, "pszName");
  if (!name) return false;
  if (hasTitle) {
    refuse("Cannot rename Camera Definitions");
    return false;
  }
  title = name;
  hasTitle = true;
  return true;
}

void CCameraDefinition::SetSource(int value) {
  if (value < 1 || value > 4) return refuse("Bad value passed to CCameraDefinition::SetSource");
  source = value;
}

#define OZV_CAMERA_SETTER(Name, field, lo, hi, message) \
  bool CCameraDefinition::Name(int value) {            \
    if (value < (lo) || value > (hi)) {                \
      refuse(message);                                 \
      return false;                                    \
    }                                                  \
    field = value;                                     \
    return true;                                       \
  }
OZV_CAMERA_SETTER(SetCategory, category, 0, 7, "Bad value passed to CCameraDefinition::SetCategory")
OZV_CAMERA_SETTER(SetOrigin, origin, 1, 7, "Bad value passed to CCameraDefinition::SetOrigin")
OZV_CAMERA_SETTER(SetTrack, track, 1, 8, "Bad value passed to CCameraDefinition::SetTrack")
OZV_CAMERA_SETTER(SetTargetCategory, targetCategory, 1, 5, "Bad value passed to CCameraDefinition::SetTargetCategory")
OZV_CAMERA_SETTER(SetClipMode, clipMode, 0, 3, "Bad value passed to CCameraDefinition::SetClipMode")
OZV_CAMERA_SETTER(SetShowAxis, showAxis, 1, 3, "Bad value passed in")
#undef OZV_CAMERA_SETTER

bool CCameraDefinition::VerifyPbhAdjust(int* field, int value) {
  if (value < 1 || value > 4) {
    refuse("Bad value passed in.");
    return false;
  }
  if (value == CAMERA_PBH_ORTHOGONAL) initialPbh.m_fPitch = static_cast<float>(3.14159265358979323846 / 2);
  *field = value;
  return true;
}

#define OZV_CAMERA_FLOAT_SETTER(Name, field, test, stored, message) \
  bool CCameraDefinition::Name(float v) {                           \
    if (!(test)) {                                                  \
      refuse(message);                                              \
      return false;                                                 \
    }                                                               \
    field = (stored);                                               \
    return true;                                                    \
  }
OZV_CAMERA_FLOAT_SETTER(SetMinZoom, minZoom, v >= zoomTable->First() && v <= zoomTable->Last(), v,
                        "Bad zoom cap passed to CCameraDefinition::SetMinZoom")
OZV_CAMERA_FLOAT_SETTER(SetZoom, initialZoom, v >= zoomTable->First() && v <= zoomTable->Last(), v,
                        "Bad default zoom passed to CCameraDefinition::SetZoom")
OZV_CAMERA_FLOAT_SETTER(SetSmoothZoomTime, smoothZoomTime, in_range(v, 0, 30), v, "Bad smooth zoom time")
OZV_CAMERA_FLOAT_SETTER(SetPitchPanRate, pitchPanRate, v > 0.01f && v <= 100, static_cast<float>(v * kDegToRad),
                        "Bad Pan Rate passed to CCameraDefinition::SetPitchPanRate")
OZV_CAMERA_FLOAT_SETTER(SetHeadingPanRate, headingPanRate, v > 0.01f && v <= 100,
                        static_cast<float>(v * kDegToRad),
                        "Bad Pan Rate passed to CCameraDefinition::SetHeadingPanRate")
OZV_CAMERA_FLOAT_SETTER(SetPanAcceleratorTime, panAcceleratorTime, in_range(v, 0, 30), v,
                        "Bad Pan Accelerator Time passed in")
OZV_CAMERA_FLOAT_SETTER(SetXyzRate, xyzRate, v > 0.01f && v <= 100, v, "Bad XYZ Rate passed in")
OZV_CAMERA_FLOAT_SETTER(SetXyzAcceleratorTime, xyzAcceleratorTime, in_range(v, 0, 30), v,
                        "Bad XYZ Accelerator Time passed in")
OZV_CAMERA_FLOAT_SETTER(SetZoomPanScalar, zoomPanScalar, in_range(v, 0, 100), v,
                        "Bad Zoom Pan Scalar passed to CCameraDefinition::SetZoomPanScalar")
OZV_CAMERA_FLOAT_SETTER(SetChaseTime, chaseTime, v > 0 && v < 200, v, "Bad time passed in")
#undef OZV_CAMERA_FLOAT_SETTER

bool CCameraDefinition::SetBiasXyz(float x, float y, float z) {
  const char* messages[3] = {"Bad Bias.x passed to CCameraDefinition::SetBiasXyz",
                             "Bad Bias.y passed to CCameraDefinition::SetBiasXyz",
                             "Bad Bias.z passed to CCameraDefinition::SetBiasXyz"};
  const float v[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (!in_range(v[i], -500, 500)) {
      refuse(messages[i]);
      return false;
    }
  bias[0] = x;
  bias[1] = y;
  bias[2] = z;
  return true;
}

bool CCameraDefinition::SetChaseHeading(float degrees) {
  if (!in_range(degrees, -360, 360)) {
    refuse("Bad heading passed to CCameraDefinition::SetChaseHeading");
    return false;
  }
  if (degrees < -180) degrees += 360;
  if (degrees > 180) degrees -= 360;
  chaseHeading = static_cast<float>(degrees * kDegToRad);
  return true;
}

bool CCameraDefinition::SetChaseDistanceRate(float rate) {
  if (!(rate >= 1.0f)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase distance change rate is < minimum change reate (%f).", 1.0);
    return false;
  }
  if (rate > 250.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase distance change rate is > maximum change reate (%f).", 250.0);
    return false;
  }
  chaseDistanceRate = rate;
  return true;
}

bool CCameraDefinition::SetChaseDistance(float distance) {
  if (!(distance >= 0.0f)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase distance is < minimum distance (%f).", 0.0);
    return false;
  }
  if (distance > 3000.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase distance is > maximum distance (%f).", 3000.0);
    return false;
  }
  chaseDistance = distance;
  return true;
}

bool CCameraDefinition::SetChaseAltitude(float altitude) {
  if (!(altitude >= -1000.0f)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase Altitude is < minimum Altitude (%f).", -1000.0);
    return false;
  }
  if (altitude > 3000.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase Altitude is > maximum Altitude (%f).", 3000.0);
    return false;
  }
  chaseAltitude = altitude;
  return true;
}

void CCameraDefinition::SetCycleHideRadius(float nauticalMiles) {
  // Not a number is no radius at all: reported as too small and not stored.
  if (std::isnan(nauticalMiles)) return refuse("CCameraDefinition::SetCycleHideRadius passed too small radius.");
  if (nauticalMiles < 0) refuse("CCameraDefinition::SetCycleHideRadius passed too small radius.");
  if (nauticalMiles > 100) refuse("CCameraDefinition::SetCycleHideRadius passed too large of radius.");
  const double metres = nauticalMiles * 6077.67 * 0.3048;
  cycleHideRadius = metres * metres;
}

void CCameraDefinition::MakeInstanceBased() {
  if (!instances) instances = std::make_unique<std::vector<CCameraInstance>>();
}

void CCameraDefinition::SetFixedPosition(const LLAF64& degrees) {
  if (!fixedPosition) fixedPosition = std::make_unique<CLatLonAlt>();
  fixedPosition->SetFromDegrees(&degrees);
}

void CCameraDefinition::SetPositionObject(IUnknown* object) {
  if (object) object->AddRef();
  if (positionObject) positionObject->Release();
  positionObject = object;
}

CCameraInstance* CCameraDefinition::FindInstance(int instanceId) {
  if (!instances) return nullptr;
  for (CCameraInstance& i : *instances)
    if (i.id == instanceId) return &i;
  return nullptr;
}

bool CCameraDefinition::RemoveInstance(int instanceId) {
  if (!instances) return false;
  for (auto it = instances->begin(); it != instances->end(); ++it)
    if (it->id == instanceId) {
      instances->erase(it);
      return true;
    }
  return false;
}

bool CCameraDefinition::GetTitle(int wanted, const char** text, const char** second) const {
  *second = nullptr;
  if (instances) {
    for (const CCameraInstance& i : *instances)
      if (i.id == wanted) {
        *text = i.title.c_str();
        if (i.hasSecondary) *second = i.secondary.c_str();
        return true;
      }
    *text = nullptr;
    return false;
  }
  *text = hasTitle ? title.c_str() : nullptr;
  if (hasSubtitle) *second = subtitle.c_str();
  return *text != nullptr;
}

void CCameraDefinition::AddInstanceDelay(const CCameraInstanceDelay& pending) {
  MakeInstanceBased();
  instances->emplace_back();
  CCameraInstance& instance = instances->back();
  instance.id = pending.id;
  instance.SetTitle(0, pending.title.c_str());
  if (pending.position) instance.SetPosition(pending.position.get());
  instance.objectId = pending.objectId;
  if (pending.objectId != INVALID_OBJECT_ID) {
    IZivAzotainer* container =
        g_ContainersServices.ContainerByIdGet ? g_ContainersServices.ContainerByIdGet(pending.objectId) : nullptr;
    ISim* sim = container ? static_cast<ISim*>(container->GetSim()) : nullptr;
    if (!sim) {
      refuse("Did not get a ISim in CCameraView::GetTitle");
    } else {
      char text[256] = {};
      if (sim->VarGet(kSimVarAtcId, text, sizeof text, 0) == 0 || sim->VarGet(kSimVarTitle, text, sizeof text, 0) == 0) {
        text[sizeof text - 1] = '\0';
        instance.SetTitle(1, text);
      } else {
        refuse("VarGetfailed in CCameraView::GetTitle");
      }
    }
  }
  const CCameraInstance& added = instances->back();
  window_announce_camera(this, added.id, added.position.get(), added.objectId);
}
