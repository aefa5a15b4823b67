#include "core/src/window/camera/cameradefsystem.h"

#include <cstring>
#include <strings.h>

#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/window/view_services.h"
#include "core/src/window/windmgr.h"

namespace {

OZV_DBG_OBJ(0);

constexpr UINT kVirtualCockpitTitle = 3678;
constexpr float kDefaultZoomSteps[] = {0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1,   1.5f, 2,   3,   4,   6,
                                       8,    12,   16,   24,   32,   48,   64,   96,   128, 192,  256, 384, 512};
struct MENU_CATEGORY_ROW {
  int category;
  UINT stringId;
  int firstSorted;
};
constexpr MENU_CATEGORY_ROW kMenuCategories[] = {
    {0, 153, CAMERA_MENU_UNSORTED}, {1, 154, CAMERA_MENU_UNSORTED}, {2, 155, 0}, {3, 157, CAMERA_MENU_UNSORTED},
    {4, 158, 0},                    {5, 159, CAMERA_MENU_UNSORTED}, {6, 160, 0}, {7, 161, CAMERA_MENU_UNSORTED}};

struct VIEW_MODE_ROW {
  int mode;
  const GUID* guid;
};
const VIEW_MODE_ROW kViewModes[] = {{1, &GUID_CameraCockpit},
                                    {2, &GUID_CameraVirtualCockpit},
                                    {3, &GUID_CameraTower},
                                    {4, &GUID_CameraSpot},
                                    {5, &GUID_CameraMap}};

void report(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

bool guid_is_zero(const GUID& guid) { return guid == GUID{}; }

using CsLock = plat::sys::CriticalSectionLock;

}  // namespace

const GUID GUID_CameraCockpit = {0xB1386D92, 0x4782, 0x4682, {0xA1, 0x37, 0x73, 0x8E, 0x25, 0xD1, 0xBA, 0xB5}};
const GUID GUID_CameraVirtualCockpit = {0xC95EAB58, 0x9E4A, 0x4E2A, {0xA3, 0x4C, 0xD8, 0xD9, 0xD9, 0x48, 0xF0, 0x78}};
const GUID GUID_CameraTower = {0x60BC0819, 0xBD04, 0x4AF6, {0x89, 0x54, 0x8F, 0xC8, 0xAA, 0x35, 0x45, 0xFF}};
const GUID GUID_CameraSpot = {0xBCA3FDD1, 0xFB83, 0x4BBA, {0x84, 0x07, 0x49, 0x22, 0xA7, 0xF0, 0xD0, 0x0C}};
const GUID GUID_CameraMap = {0xA2849229, 0x938A, 0x448F, {0x8A, 0xC6, 0x01, 0xEF, 0x22, 0x91, 0xC1, 0x71}};

CCameraDefinitionSystem::CCameraDefinitionSystem() {
  plat::sys::InitializeCriticalSectionAndSpinCount(&m_lock, 100);
  m_defaultZoom.Reallocate(static_cast<int>(std::size(kDefaultZoomSteps)), -1);
  for (float step : kDefaultZoomSteps) m_defaultZoom.Add(step);
  for (const MENU_CATEGORY_ROW& row : kMenuCategories) m_menus.AddCategory(row.category, row.stringId, row.firstSorted);
}

CCameraDefinitionSystem::~CCameraDefinitionSystem() {
  m_menus.Clear();
  m_pending.clear();
  // The definitions may outlive the system in a camera view: they must not
  // point at its zoom table then.
  for (auto& d : m_definitions)
    if (d->zoomTable == &m_defaultZoom) d->zoomTable = nullptr;
  for (auto& d : m_definitions) d->system = nullptr;
  m_definitions.clear();
  m_defaultZoom.Free();
  plat::sys::DeleteCriticalSection(&m_lock);
}

CCameraDefinition* CCameraDefinitionSystem::Add(const char* title, const GUID& guid, int* status) {
  int result = CREATE_CAMERA_STATUS_OK;
  CsLock lock(&m_lock);
  if (!title) {
    report("NULL title string");
    result = CREATE_CAMERA_STATUS_TITLE;
  } else if (!*title) {
    report("Empty title");
    result = CREATE_CAMERA_STATUS_TITLE;
  } else if (guid_is_zero(guid)) {
    report("GUID is NULL");
    result = CREATE_CAMERA_STATUS_GUID_NULL;
  } else {
    char vcTitle[256] = {};
    const bool haveVcTitle = resource_string_get(kVirtualCockpitTitle, vcTitle, sizeof vcTitle) > 0;
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
      CCameraDefinition* d = m_definitions[i].Get();
      // The built-in virtual cockpit gives way to an aircraft's own. Its
      // title is no duplicate then, and it goes only when the new one can
      // come: a refused replacement must not leave no virtual cockpit.
      if (d->guid == guid && guid == GUID_CameraVirtualCockpit && haveVcTitle && d->title == vcTitle) {
        if (result == CREATE_CAMERA_STATUS_OK) Remove(guid);
        break;
      }
      if (strcasecmp(d->title.c_str(), title) == 0) {
        report("Duplicate Camera Definition Name");
        result = CREATE_CAMERA_STATUS_DUPLICATE_TITLE;
      }
      if (d->guid == guid) {
        report("Duplicate Camera Definition GUID");
        result = CREATE_CAMERA_STATUS_DUPLICATE_GUID;
        break;
      }
    }
  }
  if (status) *status = result;
  if (result != CREATE_CAMERA_STATUS_OK) return nullptr;
  auto* definition = new CCameraDefinition(this, title, guid, NextId());
  m_definitions.emplace_back(definition);
  return definition;
}

void CCameraDefinitionSystem::RemoveAt(std::size_t index) {
  CCameraDefinition* d = m_definitions[index].Get();
  window_withdraw_camera(d, d->id);
  if (d->instances)
    for (const CCameraInstance& i : *d->instances) window_withdraw_camera(d, i.id);
  for (CCameraDefinition*& key : m_hotKeys)
    if (key == d) key = nullptr;
  m_definitions.erase(m_definitions.begin() + static_cast<std::ptrdiff_t>(index));
}

bool CCameraDefinitionSystem::Remove(const GUID& guid) {
  CsLock lock(&m_lock);
  for (std::size_t i = 0; i < m_definitions.size(); ++i)
    if (m_definitions[i]->guid == guid) {
      RemoveAt(i);
      return true;
    }
  return false;
}

void CCameraDefinitionSystem::RemoveBySource(int source) {
  CsLock lock(&m_lock);
  for (std::size_t i = m_definitions.size(); i-- > 0;)
    if (m_definitions[i]->source == source) RemoveAt(i);
}

CCameraDefinition* CCameraDefinitionSystem::FindByGuid(const GUID& guid) {
  for (auto& d : m_definitions)
    if (d->guid == guid) return d.Get();
  return nullptr;
}

int CCameraDefinitionSystem::FindInstanceId(const GUID& guid, const char* title, const char* secondary) {
  CsLock lock(&m_lock);
  CCameraDefinition* d = FindByGuid(guid);
  if (!d || !d->instances || !title) return 0;
  for (const CCameraInstance& i : *d->instances) {
    if (i.title != title) continue;
    if (secondary ? (i.hasSecondary && i.secondary == secondary) : !i.hasSecondary) return i.id;
  }
  return 0;
}

int CCameraDefinitionSystem::AddCameraInstance(const GUID& guid, const char* title, const LLAF64* position,
                                               OBJID objectId) {
  CsLock lock(&m_lock);
  CCameraDefinition* d = FindByGuid(guid);
  if (!d) {
    report("Did not find camera in CCameraDefinitionSystem::AddCameraInstance");
    return 0;
  }
  if (!d->IsInstanceBased()) {
    report("Tried to add a camera instance to a NON-instance based camera definition.");
    return 0;
  }
  CCameraInstanceDelay pending;
  pending.guid = guid;
  pending.title = title ? title : "";
  pending.id = NextId();
  if (position) pending.position = std::make_unique<LLAF64>(*position);
  pending.objectId = objectId;
  m_pending.push_back(std::move(pending));
  return m_pending.back().id;
}

void CCameraDefinitionSystem::AddDelayedInstanceCameras() {
  CsLock lock(&m_lock);
  if (m_pending.empty()) return;
  for (const CCameraInstanceDelay& pending : m_pending) {
    CCameraDefinition* d = FindByGuid(pending.guid);
    if (!d)
      report("Did not find camera in CCameraDefinitionSystem::AddDelayedInstanceCameras");
    else if (!d->IsInstanceBased())
      report("Tried to add a camera instance to a NON-instance based camera definition.");
    else
      d->AddInstanceDelay(pending);
  }
  m_pending.clear();
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nAddDelayedInstanceCameras");
}

bool CCameraDefinitionSystem::DeleteCameraInstance(const GUID& guid, int instanceId) {
  CsLock lock(&m_lock);
  bool removed = false;
  CCameraDefinition* d = FindByGuid(guid);
  if (!d) {
    report("Did not find camera in CCameraDefinitionSystem::DeleteCameraInstance");
  } else if (!d->IsInstanceBased()) {
    report("Tried to delete a camera instance from a NON-instance based camera definition.");
  } else if (d->FindInstance(instanceId)) {
    window_withdraw_camera(d, instanceId);
    removed = d->RemoveInstance(instanceId);
  }
  for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
    if (it->id == instanceId) {
      m_pending.erase(it);
      removed = true;
      break;
    }
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nDeleteCameraInstance");
  return removed;
}

void CCameraDefinitionSystem::SetHotKeyAssociation(CCameraDefinition* definition, int hotKey) {
  if (!definition) return report("CCameraDefinitionSystem::SetHotKeyAssociation: Passed in pCameraDefinition NULL !");
  if (hotKey < 1 || hotKey > CAMERA_HOT_KEYS)
    return report("CCameraDefinitionSystem::SetHotKeyAssociation: Hot key index out-of-range!");
  CsLock lock(&m_lock);
  if (m_hotKeys[hotKey - 1])
    report("CCameraDefinitionSystem::SetHotKeyAssociation: Overwritting previous Hot key Guid");
  m_hotKeys[hotKey - 1] = definition;
}

int CCameraDefinitionSystem::GetHotKeyAssociation(ICameraViewSystem* system, int hotKey) {
  if (hotKey < 1 || hotKey > CAMERA_HOT_KEYS) {
    report("CCameraDefinitionSystem::GetHotKeyAssociation: Hot key index out-of-range!");
    return 0;
  }
  CCameraDefinition* d = m_hotKeys[hotKey - 1];
  if (!d) {
    report("CCameraDefinitionSystem::GetHotKeyAssociation: No camera mapping for this hot key");
    return 0;
  }
  return system ? system->SelectCameraByGuid(d->guid) : 0;
}

void CCameraDefinitionSystem::AddDefaultCockpit() {
  CsLock lock(&m_lock);
  if (!m_definitions.empty()) return;
  CCameraDefinition* d = Add("Cockpit", GUID_CameraCockpit);
  if (!d) return;
  d->SetSource(CAMERA_SOURCE_GLOBAL);
  d->SetCategory(CAMERA_CATEGORY_COCKPIT);
  d->SetOrigin(CAMERA_ORIGIN_COCKPIT);
  d->showPanel = 1;
  d->SetSnapPbhAdjust(CAMERA_PBH_ORDINAL);
  d->SetPanPbhAdjust(CAMERA_PBH_ORDINAL);
  d->snapPbhReturn = d->panPbhReturn = 1;
  d->SetTrack(CAMERA_TRACK_NONE);
  d->SetShowAxis(CAMERA_AXIS_FRONT_ONLY);
  d->allowZoom = 1;
  d->SetZoom(1.0f);
  d->SetMinZoom(d->zoomTable->First());
  d->xyzAdjust = 1;
  d->showLensFlare = 0;
  window_announce_camera(d, d->id, nullptr, INVALID_OBJECT_ID);
}

namespace {

// Parses a template keyword into a setter; 0 or the status.
template <typename Setter>
int apply_keyword(const char* word, const CAMERA_KEYWORD* table, Setter set, const char* badString,
                  const char* internal, int status) {
  const int value = camera_keyword_value(table, word);
  if (value < 0) {
    report(badString);
    return status;
  }
  if (!set(value)) {
    report(internal);
    return status;
  }
  return 0;
}

int template_steps(CCameraDefinition* d, const CCreateCameraTemplate* t) {
  int s = 0;
  if ((s = apply_keyword(t->category, g_CameraCategoryKeywords, [&](int v) { return d->SetCategory(v); },
                         "Bad category string", "Internal bad category", 6)))
    return s;
  if ((s = apply_keyword(t->origin, g_CameraOriginKeywords, [&](int v) { return d->SetOrigin(v); },
                         "Bad origin string", "Internal bad origin", 7)))
    return s;
  if (t->snapPbhAdjust &&
      (s = apply_keyword(t->snapPbhAdjust, g_CameraPbhAdjustKeywords, [&](int v) { return d->SetSnapPbhAdjust(v); },
                         "Bad Snap PbhAdjust string", "Internal bad Snap PbhAdjust", 8)))
    return s;
  if (t->panPbhAdjust &&
      (s = apply_keyword(t->panPbhAdjust, g_CameraPbhAdjustKeywords, [&](int v) { return d->SetPanPbhAdjust(v); },
                         "Bad Pan PbhAdjust string", "Internal bad Pan PbhAdjust", 9)))
    return s;
  if (t->showAxis &&
      (s = apply_keyword(t->showAxis, g_CameraShowAxisKeywords, [&](int v) { return d->SetShowAxis(v); },
                         "Bad Pan ShowAxis string", "Internal bad ShowAxis", 12)))
    return s;
  const bool snapOrtho = d->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL;
  const bool panOrtho = d->panPbhAdjust == CAMERA_PBH_ORTHOGONAL;
  if (snapOrtho && !panOrtho) {
    report("SnapPbhAdjust is Orthogonal and PanPbhAdjust is not; if one is Orthogonal they both must");
    return 10;
  }
  if (panOrtho && !snapOrtho) {
    report("PanPbhAdjust is Orthogonal and SnapPbhAdjust is not; if one is Orthogonal they both must");
    return 10;
  }
  if (t->track && (s = apply_keyword(t->track, g_CameraTrackKeywords, [&](int v) { return d->SetTrack(v); },
                                     "Bad Track string", "Internal bad track", 11)))
    return s;
  if (t->targetCategory &&
      (s = apply_keyword(t->targetCategory, g_CameraTargetKeywords, [&](int v) { return d->SetTargetCategory(v); },
                         "Bad target category string", "Internal bad target category", 13)))
    return s;
  struct FLOAT_STEP {
    bool (CCameraDefinition::*set)(float);
    float value;
    int status;
  };
  const FLOAT_STEP floats[] = {{&CCameraDefinition::SetZoom, t->initialZoom, 14},
                               {&CCameraDefinition::SetSmoothZoomTime, t->smoothZoomTime, 15},
                               {&CCameraDefinition::SetPitchPanRate, t->pitchPanRate, 16},
                               {&CCameraDefinition::SetHeadingPanRate, t->headingPanRate, 17},
                               {&CCameraDefinition::SetPanAcceleratorTime, t->panAcceleratorTime, 18},
                               {&CCameraDefinition::SetXyzRate, t->xyzRate, 26},
                               {&CCameraDefinition::SetXyzAcceleratorTime, t->xyzAcceleratorTime, 27},
                               {&CCameraDefinition::SetZoomPanScalar, t->zoomPanScalar, 19}};
  for (const FLOAT_STEP& f : floats)
    if (!(d->*f.set)(f.value)) return f.status;
  if (d->track >= CAMERA_TRACK_NONE && d->track <= CAMERA_TRACK_TRACK_BANK) {
    const bool biasOk = !t->bias || d->SetBiasXyz(t->bias[0], t->bias[1], t->bias[2]);
    if (t->initialPbh) d->initialPbh.SetFromDegrees(t->initialPbh);
    if (!biasOk) return 20;
  } else if (d->track >= CAMERA_TRACK_FLY_BY && d->track <= CAMERA_TRACK_FIXED_CHASE_LOCKED) {
    if (!d->SetChaseDistance(t->chaseDistance)) return 22;
    if (!d->SetChaseAltitude(t->chaseAltitude)) return 23;
    if (!d->SetChaseHeading(t->chaseHeading)) return 24;
  } else {
    report("Internal error:  Does not know about this track mode.");
  }
  const bool fixedUse = d->origin == CAMERA_ORIGIN_FIXED || d->targetCategory == CAMERA_TARGET_FIXED;
  if (d->IsInstanceBased()) {
    if (t->fixedPosition) {
      report("Must set the fixed location of an instance camera by adding an instance of it.");
      return 1;
    }
  } else if (fixedUse) {
    if (!t->fixedPosition) {
      report("Camera Template does not have a Fixed position.");
      return 25;
    }
    d->SetFixedPosition(*t->fixedPosition);
  } else if (t->fixedPosition) {
    report("Camera Tempate has a Fixed position and no place to use it.");
    return 1;
  }
  if (d->origin == CAMERA_ORIGIN_WORLD_OBJECT) {
    if (!t->positionObject) {
      report("Position object must be specified for World Object camera origin");
      return 1;
    }
    d->SetPositionObject(t->positionObject);
  }
  return 0;
}

}  // namespace

int CCameraDefinitionSystem::CreateCameraFromTemplate(const CCreateCameraTemplate* t, int source) {
  if (!t) return CREATE_CAMERA_STATUS_TITLE;
  if (!t->title) {
    report("Title is NULL");
    return CREATE_CAMERA_STATUS_TITLE;
  }
  if (!*t->title) {
    report("Title is EMPTY");
    return CREATE_CAMERA_STATUS_TITLE;
  }
  if (guid_is_zero(t->guid)) {
    report("GUID is NULL");
    return CREATE_CAMERA_STATUS_GUID_NULL;
  }
  CsLock lock(&m_lock);
  int status = 0;
  CCameraDefinition* d = Add(t->title, t->guid, &status);
  if (!d) return status;
  d->SetSource(source == 0 ? CAMERA_SOURCE_TEMPLATE : source);
  d->showWeather = t->showWeather;
  d->allowZoom = t->allowZoom;
  d->xyzAdjust = t->xyzAdjust;
  d->transition = t->transition;
  d->cycleHidden = t->cycleHidden;
  d->hiddenFromMenus = t->hiddenFromMenus;
  d->showPanel = t->showPanel;
  d->momentumEffect = t->momentumEffect;
  d->showLensFlare = t->showLensFlare;
  if (t->instanceBased) d->MakeInstanceBased();
  status = template_steps(d, t);
  if (status != 0) {
    // Nothing was announced yet: the half-made definition just goes.
    m_definitions.pop_back();
    return status;
  }
  d->beforeUpdate = t->beforeUpdate;
  d->afterUpdate = t->afterUpdate;
  window_announce_camera(d, d->id, d->fixedPosition.get(), INVALID_OBJECT_ID);
  return CREATE_CAMERA_STATUS_OK;
}

// ---- the C interface ------------------------------------------------------------

void window_announce_camera(CCameraDefinition* definition, int id, const CLatLonAlt* position, OBJID objectId) {
  if (!definition || !definition->system) return;
  definition->system->Menus().AddCameraMenus(definition, id);
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i)
    if (ICameraViewSystem* s = views.windows[i]->pCameraSystem)
      s->AddCamera(definition, id, position, static_cast<std::uint32_t>(objectId));
}

void window_withdraw_camera(CCameraDefinition* definition, int id) {
  if (!definition || !definition->system) return;
  definition->system->Menus().DeleteCameraMenus(definition, id);
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i)
    if (ICameraViewSystem* s = views.windows[i]->pCameraSystem) s->RemoveCamera(id);
}

bool window_create_camera_definition(const CCreateCameraTemplate* camera) {
  if (!g_pCameraDefinitionSystem) return false;
  return g_pCameraDefinitionSystem->CreateCameraFromTemplate(camera, 0) == CREATE_CAMERA_STATUS_OK;
}

bool window_delete_camera_definition(const GUID& guid) {
  return g_pCameraDefinitionSystem && g_pCameraDefinitionSystem->Remove(guid);
}

int window_add_camera_instance(const GUID& guid, const char* title, const LLAF64* position) {
  if (!g_pCameraDefinitionSystem) {
    report("NO Camera system to add too");
    return 0;
  }
  return g_pCameraDefinitionSystem->AddCameraInstance(guid, title, position, INVALID_OBJECT_ID);
}

int window_add_camera_instance_by_id(const GUID& guid, const char* title, OBJID objectId) {
  if (!g_pCameraDefinitionSystem) {
    report("NO Camera system to add too");
    return 0;
  }
  return g_pCameraDefinitionSystem->AddCameraInstance(guid, title, nullptr, objectId);
}

bool window_delete_camera_instance(const GUID& guid, int instanceId) {
  return g_pCameraDefinitionSystem && g_pCameraDefinitionSystem->DeleteCameraInstance(guid, instanceId);
}

int window_guid_to_viewmode(const GUID& guid) {
  OZV_ASSERT(g_pCameraDefinitionSystem);
  for (const VIEW_MODE_ROW& row : kViewModes)
    if (*row.guid == guid) return row.mode;
  return VIEW_MODE_INVALID;
}

bool camera_definition_system_create() {
  // A program that ends without the window module's shutdown still gives
  // its definitions back before their pool goes: this guard is made after
  // the pool and so ends before it.
  static struct ExitGuard {
    ~ExitGuard() { camera_definition_system_delete(); }
  } s_exitGuard;
  if (!g_pCameraDefinitionSystem) g_pCameraDefinitionSystem = new CCameraDefinitionSystem;
  return true;
}

void camera_definition_system_delete() {
  delete g_pCameraDefinitionSystem;
  g_pCameraDefinitionSystem = nullptr;
}

void camera_definitions_install() {
  ViewServices& v = g_ViewServices;
  v.CameraDefinitionSystemCreate = &camera_definition_system_create;
  v.CameraDefinitionSystemDelete = &camera_definition_system_delete;
  v.AddDelayedInstanceCameras = [] {
    if (g_pCameraDefinitionSystem) g_pCameraDefinitionSystem->AddDelayedInstanceCameras();
  };
  v.CameraDefinitionsLoad = [](const char* path, int source) {
    return g_pCameraDefinitionSystem ? g_pCameraDefinitionSystem->LoadCameraDefinitions(path, 0, source) : 0;
  };
  v.CameraDefinitionsRemoveSource = [](int source) {
    if (g_pCameraDefinitionSystem) g_pCameraDefinitionSystem->RemoveBySource(source);
  };
  v.CameraDefinitionsLoadFlight = [](FlightFileInfo* flight) {
    if (g_pCameraDefinitionSystem && flight && flight->path[0])
      g_pCameraDefinitionSystem->LoadCameraDefinitions(flight->path, 0, CAMERA_SOURCE_FLIGHT);
  };
  v.CameraAddBuiltInCockpit = [] {
    if (g_pCameraDefinitionSystem) g_pCameraDefinitionSystem->AddDefaultCockpit();
  };
}
