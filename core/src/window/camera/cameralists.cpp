#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/window/camera/cameraviews.h"

namespace {

OZV_DBG_OBJ(0);

constexpr UINT kCategoryTitleIds[CAMERA_CATEGORIES] = {346, 347, 348, 350, 351, 352, 353, 354};
constexpr int kUnitRadians = 63;
constexpr int kUnitMeters = 0;

bool qualifies(CCameraList& list) {
  CCameraView* view = list.Current();
  if (!view || !view->definition) return false;
  if (view->definition->cycleHidden) return false;
  return camera_globals().userHasVirtualCockpit || view->definition->origin != CAMERA_ORIGIN_VIRTUAL_COCKPIT;
}

}  // namespace

// ---- CCameraList ------------------------------------------------------------------

CCameraList::CCameraList(int listCategory, const char* listTitle) : category(listCategory), title(listTitle) {}

CCameraList::~CCameraList() {
  for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->Release();
}

CCameraView* CCameraList::Add(CCameraViewSystem* system, CCameraDefinition* definition, int cameraId,
                              const CLatLonAlt* position, std::uint32_t targetId) {
  CCameraView* view = new CCameraView;
  view->Init(system, definition, cameraId, position, targetId);
  views.push_back(view);
  return view;
}

bool CCameraList::Remove(int cameraId) {
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (views[i]->cameraId != cameraId) continue;
    const int index = static_cast<int>(i);
    OZV_TRACE(3, "\nCameraDelete %d, %d, ", index, current);
    views[i]->Release();
    views.erase(views.begin() + static_cast<std::ptrdiff_t>(i));
    if (index == current)
      current = 0;
    else if (index < current)
      --current;
    OZV_TRACE(3, "%d", current);
    return true;
  }
  return false;
}

bool CCameraList::SelectByGuid(const GUID& guid) {
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i]->definition && views[i]->definition->guid == guid) {
      current = static_cast<int>(i);
      return true;
    }
  return false;
}

bool CCameraList::SelectById(int cameraId) {
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i]->cameraId == cameraId) {
      current = static_cast<int>(i);
      return true;
    }
  return false;
}

CCameraView* CCameraList::FindById(int cameraId) {
  for (CCameraView* v : views)
    if (v->cameraId == cameraId) return v;
  return nullptr;
}

CCameraView* CCameraList::FindByTarget(std::uint32_t objectId) {
  const int n = static_cast<int>(views.size());
  if (n == 0) return nullptr;
  const int start = current;
  for (int k = 0; k < n; ++k) {
    CCameraView* v = views[static_cast<std::size_t>(current)];
    if (v->GetTargetId() == objectId) return v;
    current = (current + 1) % n;
  }
  current = start;
  return nullptr;
}

bool CCameraList::NextPrevious(bool forward) {
  OZV_TRACE(3, "\nCCameraList::NextPrevious");
  const int n = static_cast<int>(views.size());
  if (n == 0) return false;
  CCameraDefinition* p = Current() ? Current()->definition : nullptr;
  if (!p) return false;
  double r2 = 0.0;
  if (p->origin == CAMERA_ORIGIN_FIXED || p->targetCategory == CAMERA_TARGET_FIXED)
    r2 = p->cycleHideRadius;  // kept squared, in square metres
  CLatLonAlt user;
  if (r2 != 0.0) {
    if (ISim* sim = UserSimGet()) {
      double v = 0.0;
      if (sim->VarGet(SIMVAR_PLANE_LATITUDE, kUnitRadians, &v, 0) == 0) user.m_dLat = v;
      if (sim->VarGet(SIMVAR_PLANE_LONGITUDE, kUnitRadians, &v, 0) == 0) user.m_dLon = v;
      if (sim->VarGet(SIMVAR_PLANE_ALTITUDE, kUnitMeters, &v, 0) == 0) user.m_dAlt = v;
    } else {
      OZV_ASSERT_MSG(false, "Did not get ptr to user's aircraft sim");
      r2 = 0.0;
    }
  }
  OZV_TRACE(3, "\nNextPrevious %f, %d", r2, current);
  const int start = current;
  int index = start;
  for (;;) {
    index = forward ? (index + 1) % n : (index + n - 1) % n;
    if (index == start) return false;
    OZV_TRACE(3, ", %d", index);
    CCameraView* candidate = views[static_cast<std::size_t>(index)];
    CCameraDefinition* d = candidate->definition;
    if (d != p && d && d->cycleHidden) continue;
    if (r2 != 0.0) {
      const CLatLonAlt& at = p->origin == CAMERA_ORIGIN_FIXED ? candidate->eye : candidate->target;
      CLatLonAlt flat = at;
      flat.m_dAlt = user.m_dAlt;
      if (r2 < user.DistanceSquared(flat)) continue;
    }
    current = index;
    return true;
  }
}

// ---- CCameraCategoryList ----------------------------------------------------------

CCameraCategoryList::CCameraCategoryList() {
  lists.reserve(CAMERA_CATEGORIES);
  for (int i = 0; i < CAMERA_CATEGORIES; ++i) {
    char title[257] = {};
    if (resource_string_get(kCategoryTitleIds[i], title, sizeof title) <= 0) title[0] = '\0';
    lists.push_back(std::make_unique<CCameraList>(i, title));
  }
}

CCameraView* CCameraCategoryList::AddCamera(CCameraViewSystem* system, CCameraDefinition* definition, int cameraId,
                                            const CLatLonAlt* position, std::uint32_t targetId) {
  int category = definition ? definition->category : CAMERA_CATEGORY_CUSTOM;
  if (category < 0 || category >= CAMERA_CATEGORIES) category = CAMERA_CATEGORY_CUSTOM;
  return lists[static_cast<std::size_t>(category)]->Add(system, definition, cameraId, position, targetId);
}

void CCameraCategoryList::RemoveCamera(int cameraId) {
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!lists[i]->Remove(cameraId)) continue;
    if (lists[i]->views.empty() && static_cast<int>(i) == current) {
      current = 0;
      if (lists[0]->views.empty()) NextPreviousCategory(true);
    }
    return;
  }
}

bool CCameraCategoryList::SelectByGuid(const GUID& guid) {
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i]->SelectByGuid(guid)) {
      current = static_cast<int>(i);
      return true;
    }
  return false;
}

bool CCameraCategoryList::SelectById(int cameraId) {
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i]->SelectById(cameraId)) {
      current = static_cast<int>(i);
      return true;
    }
  return false;
}

CCameraView* CCameraCategoryList::FindById(int cameraId) {
  for (auto& list : lists)
    if (CCameraView* v = list->FindById(cameraId)) return v;
  return nullptr;
}

CCameraView* CCameraCategoryList::FindByGuid(const GUID& guid) {
  for (auto& list : lists)
    for (CCameraView* v : list->views)
      if (v->definition && v->definition->guid == guid) return v;
  return nullptr;
}

CCameraView* CCameraCategoryList::NextPreviousCategory(bool forward) {
  OZV_TRACE(3, "\nNextPreviousCategory");
  const int n = static_cast<int>(lists.size());
  const int start = current;
  int index = start;
  for (;;) {
    index = forward ? (index + 1) % n : (index + n - 1) % n;
    if (index == start) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Cannot find a valid new camera NextPreviousCategory");
      break;
    }
    if (qualifies(*lists[static_cast<std::size_t>(index)])) {
      current = index;
      break;
    }
  }
  return Current();
}

CCameraView* CCameraCategoryList::Current() {
  if (current < 0 || current >= static_cast<int>(lists.size())) return nullptr;
  return lists[static_cast<std::size_t>(current)]->Current();
}
