#include "core/src/controls/controlsactions.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"

namespace {

using PriorityMap = std::map<std::uint32_t, CControlsActions*>;

struct ActionsModule {
  PriorityMap* map = nullptr;
  int walkDepth = 0;
  std::uint64_t walks = 0;
  std::vector<void*> freeAfterWalk;
  bool mapEmptyAfterWalk = false;
  bool centringCheck = false;
};

ActionsModule& module() {
  static ActionsModule m;
  return m;
}

std::uint32_t first_free(const PriorityMap& map, std::uint32_t p) {
  while (map.count(p)) p = (p == 0xFFFFFFFF) ? 1 : p + 1;
  return p;
}

void walk_ended() {
  ActionsModule& m = module();
  if (m.walkDepth != 0) return;
  for (void* block : m.freeAfterWalk) ::operator delete(block);
  m.freeAfterWalk.clear();
  if (m.map && m.map->empty()) {
    delete m.map;
    m.map = nullptr;
  }
}

}  // namespace

void CControlsActions::operator delete(void* block) {
  ActionsModule& m = module();
  if (m.walkDepth > 0) {
    m.freeAfterWalk.push_back(block);
    return;
  }
  ::operator delete(block);
}

HRESULT controls_actions_new(IControlsActions** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ActionsModule& m = module();
  if (!m.map) m.map = new (std::nothrow) PriorityMap;
  if (!m.map) return E_FAIL;
  auto* r = new (std::nothrow) CControlsActions;
  if (!r) return E_FAIL;
  r->m_priority = first_free(*m.map, CONTROLS_PRIORITY_DEFAULT);
  (*m.map)[r->m_priority] = r;
  *out = r;
  return S_OK;
}

CControlsActions::~CControlsActions() {
  ActionsModule& m = module();
  auto it = m.map ? m.map->find(m_priority) : PriorityMap::iterator();
  if (!m.map || it == m.map->end() || it->second != this) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!");
    return;
  }
  m.map->erase(it);
  // The walk re-seeks in the map after every handler: the map stays until
  // the walk ends.
  if (m.map->empty() && m.walkDepth == 0) {
    delete m.map;
    m.map = nullptr;
  }
}

HRESULT CControlsActions::Register(const CONTROLS_ACTION* list, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (m_actions.count(list[i].event_id)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "event_id already registered!");
      return E_FAIL;
    }
    m_actions[list[i].event_id] = Action{list[i].handler, 0};
  }
  return S_OK;
}

HRESULT CControlsActions::Unregister(const CONTROLS_ACTION* list, std::uint32_t count) {
  HRESULT result = S_OK;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!m_actions.erase(list[i].event_id)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "event_id not found!");
      result = E_FAIL;
    }
  }
  return result;
}

void* CControlsActions::SetObjectPtr(void* object) {
  void* old = m_object;
  m_object = object;
  return old;
}

void* CControlsActions::SetOtherPtr(void* other) {
  void* old = m_other;
  m_other = other;
  return old;
}

HRESULT CControlsActions::SetPriorityAfter(std::uint32_t priority) {
  ActionsModule& m = module();
  if (!m.map) return E_FAIL;
  auto it = m.map->find(m_priority);
  if (it == m.map->end() || it->second != this) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!");
    return E_FAIL;
  }
  m.map->erase(it);
  m_priority = first_free(*m.map, priority);
  (*m.map)[m_priority] = this;
  return S_OK;
}

HRESULT CControlsActions::SetMaskable(std::uint32_t event_id, int maskable) {
  auto it = m_actions.find(event_id);
  if (it == m_actions.end()) return E_FAIL;
  if (maskable)
    it->second.flags |= 1;
  else
    it->second.flags &= ~1u;
  return S_OK;
}

// The walk asks every registry from `lowest` to `highest` once. After each
// handler it seeks again above the priority it just served: a handler may
// create, move or delete registries, which would leave an iterator dangling.
// A registry moved up past the walk's position is not asked a second time.
std::uint32_t controls_actions_walk(std::uint32_t event_id, const CONTROL_EVENT* event, std::uint32_t lowest, std::uint32_t highest,
                                    bool* called) {
  ActionsModule& m = module();
  *called = false;
  if (!m.map) return 0;
  const std::uint64_t walk = ++m.walks;
  ++m.walkDepth;
  auto it = m.map->lower_bound(lowest);
  while (it != m.map->end() && it->first <= highest) {
    const std::uint32_t priority = it->first;
    CControlsActions* r = it->second;
    if (r->m_walkStamp != walk) {
      r->m_walkStamp = walk;
      auto a = r->m_actions.find(event_id);
      if (a == r->m_actions.end()) a = r->m_actions.find(CONTROLS_EVENT_ANY);
      if (a != r->m_actions.end()) {
        const CONTROLS_ACTION_HANDLER handler = a->second.handler;
        const bool maskable = (a->second.flags & 1) != 0;
        CONTROLS_ACTION_RECORD record{event->event_code, event->source, event->event_processed, event->data,
                                      r, r->m_object, r->m_other};
        *called = true;
        if (handler) handler(&record);
        if ((record.event_processed || maskable) && priority >= CONTROLS_PRIORITY_STOPPING) break;
      }
    }
    if (priority == 0xFFFFFFFF || !m.map) break;
    it = m.map->upper_bound(priority);
  }
  --m.walkDepth;
  walk_ended();
  return 0;
}

std::uint32_t IControlsActions_ProcessRange(const CONTROL_EVENT* event, std::uint32_t lowest, std::uint32_t highest) {
  if (!module().map || lowest == 0 || highest < lowest) return CONTROLS_NOT_PROCESSED;
  bool called = false;
  controls_actions_walk(event->event_code, event, lowest, highest, &called);
  return called ? 0 : CONTROLS_NOT_PROCESSED;
}

int IControlsActions_Process(std::uint32_t event_id, const CONTROL_EVENT* event, IControlsActions* registry) {
  ActionsModule& m = module();
  if (m.centringCheck) {
    m.centringCheck = false;
    // The axis commands come back as events with value 0 and centre it.
    DWORD axis = 0;
    if (event_id == KEY_ENGINE) axis = KEY_AXIS_ELEVATOR_SET;
    else if (event_id == KEY_SIM_RATE) axis = KEY_AXIS_RUDDER_SET;
    else if (event_id == KEY_ADF) axis = KEY_AXIS_AILERONS_SET;
    if (axis) {
      application_post_command(axis, 0);
      return 1;
    }
  }
  if (registry) {
    const std::uint32_t p = registry->GetPriority();
    return IControlsActions_ProcessRange(event, p, p) == 0 ? 1 : 0;
  }
  bool called = false;
  controls_actions_walk(event_id, event, 1, CONTROLS_PRIORITY_LAST, &called);
  return called ? 1 : 0;
}

void controls_centring_check_arm() { module().centringCheck = true; }

bool controls_actions_map_exists() { return module().map != nullptr; }

std::size_t controls_actions_count() { return module().map ? module().map->size() : 0; }
