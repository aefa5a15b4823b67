// The camera menus: every camera a user can pick, listed by category under
// the New View popup and the Change View popup. A category with one camera
// shows it directly; from two cameras on it becomes a submenu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/platform/sys/wintypes.h"

class CCameraDefinition;
class ICameraViewSystem;
struct AWIND;

constexpr UINT CAMERA_MENU_NEW_VIEW = 5380;
constexpr UINT CAMERA_MENU_CHANGE_VIEW = 5381;
constexpr int CAMERA_MENU_UNSORTED = 999999;

struct CCameraMenuEntry {
  CCameraDefinition* definition = nullptr;
  int id = 0;
  int newId = 0;
  int changeId = 0;
  std::unique_ptr<std::string> text;  // only a composed text is kept

  // The entry's text now: the kept one, else the definition's.
  const char* Text() const;
};

struct CCameraMenuCategory {
  int category = 0;
  int newParent = 0;
  int changeParent = 0;
  std::string title;
  int firstSorted = 0;
  std::vector<CCameraMenuEntry> entries;

  void AddCategoryMenus(CCameraDefinition* definition, int id);
  void RemoveEntry(int id);
};

class CCameraMenuSystem {
 public:
  void AddCategory(int category, UINT stringId, int firstSorted);
  CCameraMenuCategory* FindCategory(int category);
  void AddCameraMenus(CCameraDefinition* definition, int id);
  void DeleteCameraMenus(CCameraDefinition* definition, int id);
  CCameraMenuEntry* FindMenuId(int commandId);
  // The check marks go to the entry of that camera id.
  void SetCheckMarks(int cameraId);
  void UpdateVirtualCockpitAvailability();
  // Fills a 3-D view's context menu (an XUI menu handle) with the categories
  // and cameras, the system's current camera checked; the category count.
  int ContextMenuInit(AWIND* window, ICameraViewSystem* system, std::uint32_t menu);
  void Clear() { m_categories.clear(); }
  const std::vector<CCameraMenuCategory>& Categories() const { return m_categories; }

  static void MenuNewCallBack(UINT commandId);
  static void MenuChangeCallBack(UINT commandId);

 private:
  std::vector<CCameraMenuCategory> m_categories;
  int m_marked = 0;
  int m_markedCategory = 0;
};
