#include "core/src/window/camera/cameraflight.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/view_services.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kDegToRad = kPi / 180.0;
constexpr int kUnitMeters = 0;
constexpr int kUnitRadians = 63;
constexpr float kMapZoomScale = 7.3f;
constexpr float kFeetToMeters = 0.3048f;
constexpr int kGuidText = 64;
constexpr int kGuidShortest = 32;
constexpr int kTitleText = 256;

const CONFIG_ENUM kViewModes[] = {{1, "Cockpit"}, {2, "Virtual Cockpit"}, {3, "Tower"}, {4, "Spot"},
                                  {5, "Map"},     {6, "Track"},           {0, nullptr}};
const CONFIG_ENUM kViewDirections[] = {
    {0, "Forward"},       {1, "Forward Right"},     {2, "Right"},        {3, "Rear Right"},
    {4, "Rear"},          {5, "Rear Left"},         {6, "Left"},         {7, "Forward Left"},
    {8, "Down"},          {9, "Forward/Up"},        {10, "Forward Right/Up"}, {11, "Right/Up"},
    {12, "Rear Right/Up"}, {13, "Rear/Up"},         {14, "Rear Left/Up"}, {15, "Left/Up"},
    {16, "Forward Left/Up"}, {17, "Up"},            {18, "Aux 00"},      {19, "Aux 01"},
    {20, "Aux 02"},       {21, "Aux 03"},           {22, "Aux 04"},      {23, "Aux 05"},
    {0, nullptr}};

CONFIG_VAR_TYPE_DATA length(std::int32_t n) {
  CONFIG_VAR_TYPE_DATA d{};
  d.var_length = n;
  return d;
}
CONFIG_VAR_TYPE_DATA names(const CONFIG_ENUM* table) {
  CONFIG_VAR_TYPE_DATA d{};
  d.enum_table = table;
  return d;
}

CCameraViewSystem* system_of(AWIND* window) {
  return window ? dynamic_cast<CCameraViewSystem*>(window->pCameraSystem) : nullptr;
}

// A file angle of any size turned into -180..180 degrees: the attitude
// setters refuse anything past a full turn.
double wrap(double degrees) { return std::remainder(degrees, 360.0); }

double sim_var(ISim* sim, int id, int unit) {
  double v = 0.0;
  return sim->VarGet(id, unit, &v, 0) == 0 && std::isfinite(v) ? v : 0.0;
}

}  // namespace

// ---- typed access to the current section -------------------------------------------

bool CCameraLoadSave::ready(const char* key, const void* value) {
  OZV_ASSERT_MSG(m_pFlightInfo, "m_pFlightInfo");
  OZV_ASSERT_MSG(m_szSection[0], "m_szSection");
  OZV_ASSERT_MSG(key, "key");
  OZV_ASSERT_MSG(value, "value");
  return m_pFlightInfo && m_szSection[0] && key && value;
}

bool CCameraLoadSave::setSection(const char* format, int first, int second) {
  const int n = second < 0 ? std::snprintf(m_szSection, sizeof m_szSection, "%s.%d", format, first)
                           : std::snprintf(m_szSection, sizeof m_szSection, "%s.%d.%d", format, first, second);
  if (n < 0 || n >= static_cast<int>(sizeof m_szSection)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "m_szSection to small for string");
    m_szSection[0] = 0;
    return false;
  }
  return true;
}

int CCameraLoadSave::read(const char* key, void* value, std::uint32_t type, CONFIG_VAR_TYPE_DATA data) {
  if (!ready(key, value)) return -1;
  CONFIG_ITEM items[2] = {CONFIG_ITEM{key, 0, CONFIG_BASE_STRUCTURE, type, data, 0}, CONFIG_ITEM{}};
  if (flight_items_read(m_szSection, items, value, m_pFlightInfo) != 0) return -1;
  return items[0].status ? 0 : -1;
}

int CCameraLoadSave::write(const char* key, const void* value, std::uint32_t type, CONFIG_VAR_TYPE_DATA data) {
  if (!ready(key, value)) return -1;
  if (!m_bGuidWritten) {
    // A camera section names its definition first.
    m_bGuidWritten = true;
    if (m_pDefinition) SetFlightGuid("Guid", &m_pDefinition->guid);
  }
  return flight_write(m_szSection, key, value, type, data);
}

int CCameraLoadSave::GetFlightString(const char* key, char* buffer, int size) {
  if (!buffer || size <= 0) return read(key, nullptr, CONFIG_ITEM_TYPE_STRING, length(0));
  char text[kTitleText] = {};
  const int result = read(key, text, CONFIG_ITEM_TYPE_STRING, length(static_cast<std::int32_t>(sizeof text)));
  if (result == 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
  return result;
}

int CCameraLoadSave::GetFlightGuid(const char* key, GUID* guid) {
  char text[kGuidText] = {};
  const int result = read(key, guid ? text : nullptr, CONFIG_ITEM_TYPE_STRING, length(kGuidText));
  if (result != 0) return result;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length < kGuidShortest) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Empty Guid in CCameraLoadSave::GetFlightGuid");
    return length == 0 ? 4096 : 2;
  }
  String_To_GUID128(guid, text);
  return 0;
}

int CCameraLoadSave::GetFlightBool(const char* key, bool* value) {
  std::int32_t flag = 0;
  const int result = read(key, value ? &flag : nullptr, CONFIG_ITEM_TYPE_BOOL32, length(0));
  if (result == 0) *value = flag != 0;
  return result;
}

int CCameraLoadSave::GetFlightFloat(const char* key, float* value) {
  float v = value ? *value : 0.0f;
  const int result = read(key, value ? &v : nullptr, CONFIG_ITEM_TYPE_FLOAT, length(0));
  if (result != 0) return result;
  // A value that is not a number would spread through every frame.
  if (!std::isfinite(v)) return 1;
  *value = v;
  return 0;
}

int CCameraLoadSave::GetFlightDouble(const char* key, double* value) {
  double v = value ? *value : 0.0;
  const int result = read(key, value ? &v : nullptr, CONFIG_ITEM_TYPE_DOUBLE, length(0));
  if (result != 0) return result;
  if (!std::isfinite(v)) return 1;
  *value = v;
  return 0;
}

int CCameraLoadSave::GetFlightFloatXYZ(const char* key, double xyz[3]) {
  double v[3] = {0.0, 0.0, 0.0};
  const int result = read(key, xyz ? v : nullptr, CONFIG_ITEM_TYPE_FLOAT_ARRAY, length(3));
  if (result != 0) return result;
  for (double d : v)
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return 1;
  for (int i = 0; i < 3; ++i) xyz[i] = v[i];
  return 0;
}

int CCameraLoadSave::SetFlightString(const char* key, const char* value) {
  return write(key, value, CONFIG_ITEM_TYPE_STRING, length(0));
}

int CCameraLoadSave::SetFlightGuid(const char* key, const GUID* guid) {
  char text[40] = {};
  if (guid && !Util_Get_Formatted_String_From_Guid(text, sizeof text, guid)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Did not get formatted GUID");
    return -1;
  }
  return write(key, guid ? text : nullptr, CONFIG_ITEM_TYPE_STRING, length(0));
}

int CCameraLoadSave::SetFlightFloat(const char* key, float value) {
  return write(key, &value, CONFIG_ITEM_TYPE_FLOAT, length(0));
}

int CCameraLoadSave::SetFlightFloatXYZ(const char* key, const double xyz[3]) {
  return write(key, xyz, CONFIG_ITEM_TYPE_FLOAT_ARRAY, length(3));
}

void CCameraLoadSave::CameraSaveInit(CCameraView* view) {
  ++m_cameraNumber;
  setSection("Camera", m_windowNumber, m_cameraNumber);
  m_pDefinition = view ? view->definition : nullptr;
  m_bGuidWritten = false;
}

// ---- save -----------------------------------------------------------------------------

void CCameraLoadSave::SaveCameras(CCameraViewSystem* system, int windowIndex, FlightFileInfo* flight) {
  m_pCameraSystem = system;
  m_pFlightInfo = flight;
  m_windowNumber = windowIndex + 1;
  m_cameraNumber = 0;
  m_pDefinition = nullptr;
  m_bGuidWritten = true;  // the window section has no Guid line
  if (!system || !setSection("Window", m_windowNumber, -1)) return;

  CCameraView* current = system->GetCurrentCameraView();
  CCameraDefinition* definition = current ? current->definition : nullptr;
  if (definition) {
    SetFlightGuid("CurrentCamera", &definition->guid);
    if (definition->IsInstanceBased())
      if (const CCameraInstance* instance = definition->FindInstance(current->cameraId)) {
        if (!instance->title.empty()) SetFlightString("Instance1", instance->title.c_str());
        if (instance->hasSecondary && !instance->secondary.empty())
          SetFlightString("Instance2", instance->secondary.c_str());
      }
    const CAMERA_GLOBALS& g = camera_globals();
    if (g.viewLinking && g.linkedDefinition == definition && system->window != g.lastLinkedWindow) {
      const std::int32_t linked = 1;
      write("Linked", &linked, CONFIG_ITEM_TYPE_BOOL32, length(0));
    }
  }

  const CCameraDefinition* previous = nullptr;
  for (const auto& list : system->lists.lists) {
    for (CCameraView* view : list->views) {
      if (!view || !view->definition || view->definition == previous) continue;
      previous = view->definition;
      CameraSaveInit(view);
      if (!m_szSection[0]) return;
      SetFlightFloat("Zoom", view->zoom);
      const double offset[3] = {view->eyepointOffset[0], view->eyepointOffset[1], view->eyepointOffset[2]};
      SetFlightFloatXYZ("Translation", offset);
      if (view->chase) {
        SetFlightFloat("ChaseDirection", static_cast<float>(-view->viewDirection.m_fHeading * kRadToDeg));
        SetFlightFloat("ChaseDistance", view->chase->distance);
        SetFlightFloat("ChaseAltitude", view->chase->altitude);
      } else {
        const CPitchBankHeading& d = view->viewDirection;
        const double rotation[3] = {d.m_fPitch * kRadToDeg, d.m_fHeading * kRadToDeg, d.m_fBank * kRadToDeg};
        SetFlightFloatXYZ("Rotation", rotation);
      }
    }
  }
}

// ---- load -----------------------------------------------------------------------------

void CCameraLoadSave::LoadCameras(CCameraViewSystem* system, int windowIndex, FlightFileInfo* flight) {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Did not get ptr to user's aircraft sim");
    return;
  }
  if (!system) return;
  CLatLonAlt position;
  position.m_dLat = sim_var(sim, SIMVAR_PLANE_LATITUDE, kUnitRadians);
  position.m_dLon = sim_var(sim, SIMVAR_PLANE_LONGITUDE, kUnitRadians);
  position.m_dAlt = sim_var(sim, SIMVAR_PLANE_ALTITUDE, kUnitMeters);
  system->eye = position;
  system->attitude.SetPitch(static_cast<float>(sim_var(sim, SIMVAR_PLANE_PITCH_DEGREES, kUnitRadians)));
  system->attitude.SetBank(static_cast<float>(sim_var(sim, SIMVAR_PLANE_BANK_DEGREES, kUnitRadians)));
  system->attitude.SetHeading(static_cast<float>(sim_var(sim, SIMVAR_PLANE_HEADING_DEGREES_TRUE, kUnitRadians)));

  m_pCameraSystem = system;
  m_pFlightInfo = flight;
  m_windowNumber = windowIndex + 1;
  m_cameraNumber = 0;
  m_pDefinition = nullptr;
  m_bGuidWritten = true;
  if (!setSection("Window", m_windowNumber, -1)) return;

  GUID current{};
  if (GetFlightGuid("CurrentCamera", &current) != 0) {
    LoadViewBaseFlight();
  } else {
    char title[kTitleText] = {}, secondary[kTitleText] = {};
    if (GetFlightString("Instance1", title, sizeof title) != 0)
      title[0] = 0;
    else if (GetFlightString("Instance2", secondary, sizeof secondary) != 0)
      secondary[0] = 0;
    system->SelectCameraByGuidAndTitle(current, title, secondary[0] ? secondary : nullptr);
    if (windowIndex == 0) {
      // The instance may not exist yet while the flight loads: the start
      // camera tries it again.
      CAMERA_GLOBALS& g = camera_globals();
      g.startCamera = current;
      g.startTitle = title;
      g.startSecondary = title[0] && secondary[0] ? secondary : "";
    }
    bool linked = false;
    if (GetFlightBool("Linked", &linked) == 0) camera_globals().viewLinking = linked;
  }

  for (int m = 1;; ++m) {
    if (!setSection("Camera", m_windowNumber, m)) break;
    GUID guid{};
    const int result = GetFlightGuid("Guid", &guid);
    if (result == -1) break;
    if (result != 0) continue;
    CCameraView* view = system->lists.FindByGuid(guid);
    if (!view) continue;
    float zoom = 0.0f;
    if (GetFlightFloat("Zoom", &zoom) == 0) view->SetZoom(zoom, 0);
    double xyz[3];
    if (GetFlightFloatXYZ("Translation", xyz) == 0)
      for (int i = 0; i < 3; ++i) view->eyepointOffset[i] = static_cast<float>(xyz[i]);
    if (view->chase) {
      float value = 0.0f;
      if (GetFlightFloat("ChaseDirection", &value) == 0) {
        view->viewDirection = CPitchBankHeading{};
        view->viewDirection.SetHeadingDegrees(wrap(-static_cast<double>(value)));
      }
      if (GetFlightFloat("ChaseDistance", &value) == 0) view->chase->distance = value;
      if (GetFlightFloat("ChaseAltitude", &value) == 0) view->chase->altitude = value;
    } else if (GetFlightFloatXYZ("Rotation", xyz) == 0) {
      const PBHF32 degrees{static_cast<float>(wrap(xyz[0])), static_cast<float>(wrap(xyz[2])),
                           static_cast<float>(wrap(xyz[1]))};
      view->viewDirection.SetFromDegrees(&degrees);
    }
  }

  AWIND* window = system->window;
  if (window && (window->window_flags & WF_DEFAULT_3D) && g_ViewServices.WindowDefault3d)
    g_ViewServices.WindowDefault3d(window, 1);
}

void CCameraLoadSave::LoadViewBaseFlight() {
  CCameraViewSystem* system = m_pCameraSystem;
  if (!system) return;
  std::int32_t mode = 0;
  if (read("ViewMode", &mode, CONFIG_ITEM_TYPE_ENUM32, names(kViewModes)) != 0 || mode == 0) return;
  struct Zoom {
    const char* key;
    const GUID* guid;
    float scale;
  } zooms[] = {{"CockpitZoom", &GUID_CameraCockpit, 1.0f},
               {"VirtualZoom", &GUID_CameraVirtualCockpit, 1.0f},
               {"TowerZoom", &GUID_CameraTower, 1.0f},
               {"MapZoom", &GUID_CameraMap, kMapZoomScale}};
  for (const Zoom& z : zooms) {
    float value = 0.0f;
    if (GetFlightFloat(z.key, &value) == 0) system->SetZoomForGuid(*z.guid, value * z.scale);
  }

  system->SelectCameraByGuid(GUID_CameraSpot);
  CCameraView* view = system->GetCurrentCameraView();
  float value = 0.0f;
  if (GetFlightFloat("SpotZoom", &value) == 0 && view) view->SetZoom(value, 0);
  if (view && view->chase) {
    if (GetFlightFloat("SpotDirection", &value) == 0)
      view->viewDirection.SetHeadingDegrees(wrap(-static_cast<double>(value)));
    if (GetFlightFloat("SpotDistance", &value) == 0) view->chase->distance = value * kFeetToMeters;
    if (GetFlightFloat("SpotAltitude", &value) == 0) view->chase->altitude = value * kFeetToMeters;
  } else if (view) {
    CPitchBankHeading& d = view->viewDirection;
    double degrees = 0.0;
    if (GetFlightDouble("PanPitch", &degrees) == 0) d.SetPitch(static_cast<float>(wrap(degrees) * kDegToRad));
    if (GetFlightDouble("PanBank", &degrees) == 0) d.SetBank(static_cast<float>(wrap(degrees) * kDegToRad));
    if (GetFlightDouble("PanHeading", &degrees) == 0) d.SetHeadingDegrees(wrap(degrees));
  }

  system->SelectCameraByGuid(GUID_CameraCockpit);
  std::int32_t direction = 0;
  if (read("ViewDir", &direction, CONFIG_ITEM_TYPE_ENUM32, names(kViewDirections)) == 0)
    if (CCameraView* cockpit = system->GetCurrentCameraView()) cockpit->SetViewDirection(direction);
}

// ---- the view module's entries --------------------------------------------------------

void camera_state_read(AWIND* window, int windowIndex, FlightFileInfo* flight) {
  CCameraLoadSave record;
  if (CCameraViewSystem* system = system_of(window)) record.LoadCameras(system, windowIndex, flight);
}

void camera_state_write(AWIND* window, int windowIndex, FlightFileInfo* flight) {
  CCameraLoadSave record;
  if (CCameraViewSystem* system = system_of(window)) record.SaveCameras(system, windowIndex, flight);
}
