#include "core/src/window/camera/cameramenus.h"

#include <cstdio>
#include <strings.h>

#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/menubar.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/cameraviewsystem_iface.h"
#include "core/src/window/view_services.h"
#include "core/src/window/views.h"
#include "core/src/window/windmgr.h"

namespace {

OZV_DBG_OBJ(0);

void report(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

UINT or_default(int id, UINT fallback) { return id ? static_cast<UINT>(id) : fallback; }

void new_call_back(UINT id) { CCameraMenuSystem::MenuNewCallBack(id); }
void change_call_back(UINT id) { CCameraMenuSystem::MenuChangeCallBack(id); }

MENU_CALLBACK as_callback(MENU_DYNAMIC_CALLBACK f) { return reinterpret_cast<MENU_CALLBACK>(f); }

// Creates the entry's two items, before those of `following` or at the end
// of the category's parents.
void menu_append_or_insert(CCameraMenuEntry& entry, const CCameraMenuCategory& category,
                           const CCameraMenuEntry* following) {
  const char* text = entry.Text();
  UINT newId, changeId;
  if (following) {
    newId = Api_Menu_Insert(static_cast<UINT>(following->newId), static_cast<UINT>(entry.newId), text,
                            as_callback(&new_call_back));
    changeId = Api_Menu_Insert(static_cast<UINT>(following->changeId), static_cast<UINT>(entry.changeId), text,
                               as_callback(&change_call_back));
  } else {
    newId = Api_Menu_Append(or_default(category.newParent, CAMERA_MENU_NEW_VIEW), static_cast<UINT>(entry.newId),
                            text, as_callback(&new_call_back));
    changeId = Api_Menu_Append(or_default(category.changeParent, CAMERA_MENU_CHANGE_VIEW),
                               static_cast<UINT>(entry.changeId), text, as_callback(&change_call_back));
  }
  const auto keep = [](UINT id) { return id == MENU_FAIL ? 0 : static_cast<int>(id); };
  entry.newId = keep(newId);
  OZV_ASSERT_MSG(entry.newId, "uMenuId");
  entry.changeId = entry.newId ? keep(changeId) : 0;
  OZV_ASSERT_MSG(entry.changeId || !entry.newId, "uMenuId");
}

bool has_virtual_cockpit() { return g_ViewServices.UserHasVirtualCockpit && g_ViewServices.UserHasVirtualCockpit(); }

void attribute_bit(int id, DWORD bit, bool on) {
  DWORD flags = 0;
  if (!id || menu_attribute_get(static_cast<UINT>(id), &flags) != 0) return;
  menu_attribute_set(static_cast<UINT>(id), on ? flags | bit : flags & ~bit);
}

CCameraMenuSystem* menus() { return g_pCameraDefinitionSystem ? &g_pCameraDefinitionSystem->Menus() : nullptr; }

}  // namespace

const char* CCameraMenuEntry::Text() const {
  if (text) return text->c_str();
  const char* title = nullptr;
  const char* second = nullptr;
  if (definition) definition->GetTitle(id, &title, &second);
  return title;
}

void CCameraMenuCategory::AddCategoryMenus(CCameraDefinition* definition, int id) {
  if (entries.size() == 1) {
    CCameraMenuEntry& only = entries.front();
    newParent = only.newId;
    changeParent = only.changeId;
    if (newParent) menu_replace_text(static_cast<UINT>(newParent), title.c_str());
    if (changeParent) menu_replace_text(static_cast<UINT>(changeParent), title.c_str());
    only.newId = only.changeId = 0;
    menu_append_or_insert(only, *this, nullptr);
  }
  const char* text = nullptr;
  const char* second = nullptr;
  definition->GetTitle(id, &text, &second);
  std::unique_ptr<std::string> composed;
  std::size_t at = entries.size();
  if (!text) {
    report("CCameraMenuCategory::AddCategoryMenus: NULL title returned from pDefinition->GetTitle");
  } else {
    if (second) {
      char buffer[256];
      const int n = std::snprintf(buffer, sizeof buffer, "%s - %s", text, second);
      if (n < 0 || n >= static_cast<int>(sizeof buffer))
        report("CCameraMenuCategory::AddCategoryMenus: Title String buffer too small");
      composed = std::make_unique<std::string>(buffer);
    }
    const char* sortText = composed ? composed->c_str() : text;
    at = static_cast<std::size_t>(firstSorted);
    if (definition->noSortTitle) {
      ++firstSorted;
    } else {
      while (at < entries.size()) {
        const char* there = entries[at].Text();
        if (there && strcasecmp(sortText, there) < 0) break;
        ++at;
      }
    }
  }
  const bool append = at >= entries.size();
  if (append) at = entries.size();
  CCameraMenuEntry entry;
  entry.definition = definition;
  entry.id = id;
  entry.text = std::move(composed);
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  CCameraMenuEntry& added = entries[at];
  menu_append_or_insert(added, *this, append ? nullptr : &entries[at + 1]);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n(Def, Ins, new, chg, str) %08X, %04d, %04X, %04X, %08X, %s",
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(definition)), id, added.newId, added.changeId,
            0u, added.Text() ? added.Text() : "");
}

void CCameraMenuCategory::RemoveEntry(int id) {
  std::size_t at = 0;
  while (at < entries.size() && entries[at].id != id) ++at;
  if (at == entries.size()) return;
  CCameraMenuEntry& entry = entries[at];
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nMenuDelete %08X, %04d, %04X, %04X, %08X, %s",
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry.definition)), entry.id, entry.newId,
            entry.changeId, 0u, entry.Text() ? entry.Text() : "");
  if (entry.newId) menu_delete(static_cast<UINT>(entry.newId));
  if (entry.changeId) menu_delete(static_cast<UINT>(entry.changeId));
  const bool unsorted = entry.definition && entry.definition->noSortTitle;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
  if (unsorted && firstSorted > 0 && firstSorted != CAMERA_MENU_UNSORTED) --firstSorted;
  if (entries.size() == 1) {
    CCameraMenuEntry& left = entries.front();
    if (left.newId) menu_delete(static_cast<UINT>(left.newId));
    if (left.changeId) menu_delete(static_cast<UINT>(left.changeId));
    left.newId = static_cast<int>(or_default(newParent, CAMERA_MENU_NEW_VIEW));
    left.changeId = static_cast<int>(or_default(changeParent, CAMERA_MENU_CHANGE_VIEW));
    const char* text = left.Text();
    if (text) {
      menu_replace_text(static_cast<UINT>(left.newId), text);
      menu_replace_text(static_cast<UINT>(left.changeId), text);
    }
    newParent = changeParent = 0;
  }
}

void CCameraMenuSystem::AddCategory(int category, UINT stringId, int firstSorted) {
  CCameraMenuCategory c;
  c.category = category;
  c.firstSorted = firstSorted;
  char title[256] = {};
  if (resource_string_get(stringId, title, sizeof title) > 0) {
    c.title = title;
  } else {
    report("resource_string_get ERROR");
    c.title = "Missing Category Title";
  }
  m_categories.push_back(std::move(c));
}

CCameraMenuCategory* CCameraMenuSystem::FindCategory(int category) {
  for (CCameraMenuCategory& c : m_categories)
    if (c.category == category) return &c;
  return nullptr;
}

void CCameraMenuSystem::AddCameraMenus(CCameraDefinition* definition, int id) {
  if (!definition || definition->hiddenFromMenus) return;
  CCameraMenuCategory* c = FindCategory(definition->category);
  if (!c) return report("Missing menu category");
  c->AddCategoryMenus(definition, id);
}

void CCameraMenuSystem::DeleteCameraMenus(CCameraDefinition* definition, int id) {
  if (!definition) return;
  CCameraMenuCategory* c = FindCategory(definition->category);
  if (!c) return report("Missing menu category");
  c->RemoveEntry(id);
}

CCameraMenuEntry* CCameraMenuSystem::FindMenuId(int commandId) {
  for (CCameraMenuCategory& c : m_categories)
    for (CCameraMenuEntry& e : c.entries)
      if (e.newId == commandId || e.changeId == commandId) return &e;
  report("Did not find MenuId");
  return nullptr;
}

namespace {
// Selects the entry's camera in a view's camera system. The camera systems
// select by definition; an instance cannot be chosen this way yet.
void select_entry(AWIND* window, const CCameraMenuEntry& entry) {
  if (window && window->pCameraSystem) window->pCameraSystem->SelectCameraById(entry.id);
}
}  // namespace

void CCameraMenuSystem::MenuNewCallBack(UINT commandId) {
  CCameraMenuSystem* self = menus();
  CCameraMenuEntry* entry = self ? self->FindMenuId(static_cast<int>(commandId)) : nullptr;
  if (!entry) return report("Did not find CCameraMenuEntry in CCameraMenuSystem::MenuNewCallBack");
  if (entry->newId != static_cast<int>(commandId))
    return report("MenuId is not New menu ID in CCameraMenuEntry in CCameraMenuSystem::MenuNewCallBack");
  AWIND* window = view_menu_new_view();
  if (!window) return report("Did not find active AWIND in CCameraMenuSystem::MenuNewCallBack");
  select_entry(window, *entry);
}

void CCameraMenuSystem::MenuChangeCallBack(UINT commandId) {
  CCameraMenuSystem* self = menus();
  CCameraMenuEntry* entry = self ? self->FindMenuId(static_cast<int>(commandId)) : nullptr;
  if (!entry) return report("Did not find CCameraMenuEntry in CCameraMenuSystem::MenuChangeCallBack");
  if (g_ViewServices.CutSceneActive && g_ViewServices.CutSceneActive()) return;
  if (entry->changeId != static_cast<int>(commandId))
    return report("MenuId is not Change menu ID in CCameraMenuEntry in CCameraMenuSystem::MenuChangeCallBack");
  AWIND* window = window_get_active();
  if (!window || !window->pCameraSystem)
    return report("Did not find active AWIND in CCameraMenuSystem::MenuChangeCallBack");
  select_entry(window, *entry);
}

void CCameraMenuSystem::SetCheckMarks(int cameraId) {
  for (CCameraMenuCategory& c : m_categories)
    for (CCameraMenuEntry& e : c.entries) {
      if (e.id != cameraId) continue;
      if (m_marked && m_marked == e.changeId) return;
      attribute_bit(m_marked, MENU_FLAG_CHECKED, false);
      attribute_bit(m_markedCategory, MENU_FLAG_CHECKED, false);
      m_marked = m_markedCategory = 0;
      if (e.changeId) {
        attribute_bit(e.changeId, MENU_FLAG_CHECKED, true);
        m_marked = e.changeId;
      }
      if (c.entries.size() >= 2) {
        m_markedCategory = static_cast<int>(or_default(c.changeParent, CAMERA_MENU_CHANGE_VIEW));
        attribute_bit(m_markedCategory, MENU_FLAG_CHECKED, true);
      }
      return;
    }
}

void CCameraMenuSystem::UpdateVirtualCockpitAvailability() {
  const bool vc = has_virtual_cockpit();
  for (CCameraMenuCategory& c : m_categories)
    for (CCameraMenuEntry& e : c.entries) {
      const bool grey = !vc && e.definition && e.definition->origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT;
      attribute_bit(e.changeId, MENU_FLAG_GRAYED, grey);
      attribute_bit(e.newId, MENU_FLAG_GRAYED, grey);
    }
}

int CCameraMenuSystem::ContextMenuInit(AWIND* window, ICameraViewSystem* system, std::uint32_t menu) {
  const HXUIOBJ root = static_cast<HXUIOBJ>(menu);
  while (xui_menu_delete_item(window, root, 0) != 0) {
  }
  const int current = system ? system->CurrentCameraId() : 0;
  const bool vc = has_virtual_cockpit();
  void* callback = reinterpret_cast<void*>(&change_call_back);
  const auto flags_of = [&](const CCameraMenuEntry& e) {
    UINT f = e.id == current ? MF_CHECKED : 0;
    if (!vc && e.definition && e.definition->origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT) f |= MF_GRAYED;
    return f;
  };
  for (const CCameraMenuCategory& c : m_categories) {
    if (c.entries.empty()) continue;
    if (c.entries.size() == 1) {
      const CCameraMenuEntry& e = c.entries.front();
      const UINT id = or_default(e.changeId, CAMERA_MENU_CHANGE_VIEW);
      xui_menu_append(window, root, MF_BYPOSITION | flags_of(e), id, e.Text());
      xui_menu_set_item_data(window, root, id, callback);
      continue;
    }
    const HXUIOBJ popup = xui_menu_create(window);
    bool checked = false;
    for (const CCameraMenuEntry& e : c.entries) {
      xui_menu_append(window, popup, flags_of(e), static_cast<UINT>(e.changeId), e.Text());
      xui_menu_set_item_data(window, popup, static_cast<UINT>(e.changeId), callback);
      checked = checked || e.id == current;
    }
    xui_menu_append(window, root, MF_BYPOSITION | MF_POPUP | (checked ? MF_CHECKED : 0),
                    static_cast<UINT_PTR>(popup), c.title.c_str());
  }
  return static_cast<int>(m_categories.size());
}
