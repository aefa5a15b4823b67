#include "core/src/sim1/common/droppableobjects.h"

#include <climits>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/util.h"
#include "core/src/containers/containers_services.h"
#include "core/src/panels/panels_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simvartables.h"

namespace {

// 5.0 ft, exactly as the packed altitude (metres in 32.32) holds it.
constexpr std::int64_t kDropBelowPacked = static_cast<std::int64_t>(99877) << 16;
constexpr double kSpread = 0.03;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

// An index of 0 is taken as the first set.
int first_is_one(int index) {
  if (index == 0) {
    report("first element index is 1, not 0");
    return 1;
  }
  return index;
}

}  // namespace

// --- a set --------------------------------------------------------------------------

void CDroppableObjectSet::DropObject(CDroppableObjectSet* set, ModuleSim* owner) {
  if (!set) return;
  if (!owner) report("pSim");
  if (set->m_nObjectsRemaining <= 0) {
    report("m_nObjectsRemaining > 0");
    return;
  }
  ModuleSim* dropped = owner ? SpawnNewSimObject(set->m_szTitle) : nullptr;
  if (!dropped) {
    if (owner) report("pDroppedSim");
    return;
  }
  LATLONALT position = *owner->GetLatLonAlt();
  position.alt -= kDropBelowPacked;
  const PBH32 attitude = *owner->GetPBH32();
  dropped->SetPositionAttitudePacked(&position, &attitude, 0, 0);
  XYZF64 velocity{};
  if (owner->VarGet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0) != 0) velocity = {};
  velocity.x *= 1.0 + GetRandomNumberFloat(-kSpread, kSpread);
  velocity.y *= 1.0 + GetRandomNumberFloat(0.0, kSpread);
  velocity.z *= 1.0 + GetRandomNumberFloat(-kSpread, kSpread);
  // A dropped object never starts upwards.
  if (velocity.y >= 0.0) velocity.y = 0.0;
  dropped->VarSet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0);
  --set->m_nObjectsRemaining;
}

void CDroppableObjectSet::GetUIName(CDroppableObjectSet* set, char* buffer, int size) {
  if (!set) return;
  if (!set->m_szUIName[0]) {
    const auto keyGet = g_ContainersServices.ContainerKeyGetByTitle;
    if (keyGet) keyGet(set->m_szTitle, DROPPABLE_UI_TYPE_ITEM, set->m_szUIName, sizeof set->m_szUIName);
    if (!set->m_szUIName[0]) {
      report("No ui_type specified; droppable object not localized");
      string_copy_n(set->m_szUIName, set->m_szTitle, sizeof set->m_szUIName);
    }
  }
  if (buffer && size > 0) string_copy_n(buffer, set->m_szUIName, size);
}

// --- the system ---------------------------------------------------------------------

CDroppableObjectSystem::~CDroppableObjectSystem() {
  for (int i = m_aObjectSets.GetCount() - 1; i >= 0; --i) {
    delete m_aObjectSets[i].value;
    m_aObjectSets.GetVector().Remove(i);
  }
  if (m_aObjectSets.GetCount() != 0) report("m_aObjectSets.Size() == 0");
  m_aObjectSets.Clear();
}

int CDroppableObjectSystem::AddObjects(const char* title, int count) {
  if (!title) title = "";
  if (count < 0) count = 0;
  if (CDroppableObjectSet** found = m_aObjectSets.Find(title)) {
    CDroppableObjectSet* set = *found;
    // Counts from flight files and clients: kept within an int.
    set->m_nObjectsRemaining = count > INT_MAX - set->m_nObjectsRemaining ? INT_MAX : set->m_nObjectsRemaining + count;
  } else {
    auto* set = new (std::nothrow) CDroppableObjectSet();
    if (!set) {
      report("pSet");
      return 1;
    }
    set->m_nObjectsRemaining = count;
    string_copy_n(set->m_szTitle, title, sizeof set->m_szTitle);
    const auto open = g_PanelsServices.SetPanelWindowForceOpenFlags;
    if (open && !open(DROPPABLE_OBJECTS_PANEL_IDENT, 0xFFFFFFFFu))
      report("set_panel_window_force_open_flags(IDENT_DROPPABLE_OBJECTS_PANEL, 0xFFFFFFFF)");
    m_aObjectSets.Add(set->m_szTitle, set);
  }
  if (m_aObjectSets.GetCount() > 1)
    report(
        "This system will accomodata multiple sets, but these is currently no way to drop from other than the "
        "first");
  return 1;
}

CDroppableObjectSet* CDroppableObjectSystem::GetObjectSet(int index) {
  if (index <= 0 || index > m_aObjectSets.GetCount()) return nullptr;
  if (index != 1)
    report(
        "This system will accommodate multiple sets, but these is currently no way to drop from other than the "
        "first");
  CDroppableObjectSet* set = m_aObjectSets[index - 1].value;
  if (!set) report("invalid object set");
  return set;
}

int CDroppableObjectSystem::GetObjectCount(int index) {
  CDroppableObjectSet* set = GetObjectSet(first_is_one(index));
  if (!set) {
    report("invalid object set");
    return 0;
  }
  return set->m_nObjectsRemaining;
}

void CDroppableObjectSystem::DropObjects(int index, int count) {
  CDroppableObjectSet* set = GetObjectSet(first_is_one(index));
  if (!set) {
    report("invalid object set");
    return;
  }
  int drops = count < set->m_nObjectsRemaining ? count : set->m_nObjectsRemaining;
  if (drops > DROPPABLE_MAX_DROPS_PER_REQUEST) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: dropping %d of %d objects in one request", DROPPABLE_MAX_DROPS_PER_REQUEST,
                 drops);
    drops = DROPPABLE_MAX_DROPS_PER_REQUEST;
  }
  for (int i = 0; i < drops; ++i) CDroppableObjectSet::DropObject(set, m_pOwner);
}

char* CDroppableObjectSystem::GetObjectType(char* buffer, int size, int index) {
  if (!buffer || size <= 0) return buffer;
  buffer[0] = '\0';
  CDroppableObjectSet* set = GetObjectSet(first_is_one(index));
  if (!set) {
    report("invalid object set");
    return buffer;
  }
  string_copy_n(buffer, set->m_szTitle, size);
  return buffer;
}

void CDroppableObjectSystem::GetObjectUIName(char* buffer, int size, int index) {
  CDroppableObjectSet* set = GetObjectSet(first_is_one(index));
  if (!set) {
    report("invalid object set");
    return;
  }
  CDroppableObjectSet::GetUIName(set, buffer, size);
}
