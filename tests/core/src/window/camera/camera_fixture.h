// A definition system of the test's own over the real menu tree, with the
// category titles and the texts the camera code looks up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/text/resstring.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/window/camera/cameradefsystem.h"

namespace camera_test {

inline GUID guid(std::uint32_t n) { return GUID{n, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }

class ScopedCameraStrings {
 public:
  ScopedCameraStrings() { resource_string_table_add(&kModule); }
  ~ScopedCameraStrings() { resource_string_table_remove(&kModule); }

 private:
  static constexpr RESOURCE_STRING kTexts[] = {
      {153, "Cockpit"}, {154, "Outside"}, {155, "Tower"},    {157, "Aircraft"},           {158, "Air Traffic"},
      {159, "Multiplayer"}, {160, "Scenery"}, {161, "Custom"}, {297, "No category: %s [%s]"}, {3678, "Virtual Cockpit"}};
  static constexpr RESOURCE_STRING_MODULE kModule{kTexts, sizeof kTexts / sizeof kTexts[0]};
};

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu_create(menu_definition_full());
    system = new CCameraDefinitionSystem;
    g_pCameraDefinitionSystem = system;
  }
  void TearDown() override {
    g_pCameraDefinitionSystem = nullptr;
    delete system;
    menu_destroy();
    menu_reset_for_tests();
  }

  // A definition of a category, announced as its loader would.
  CCameraDefinition* add(const char* title, std::uint32_t n, int category = CAMERA_CATEGORY_CUSTOM,
                         bool announce = true) {
    CCameraDefinition* d = system->Add(title, guid(n));
    if (!d) return nullptr;
    d->SetCategory(category);
    if (announce) window_announce_camera(d, d->id, nullptr, INVALID_OBJECT_ID);
    return d;
  }

  ScopedCameraStrings strings;
  CCameraDefinitionSystem* system = nullptr;
};

// The menu item with that command id: its text and its parent's id (0 when
// the item is not in the tree).
struct MenuItem {
  std::string text;
  UINT parent = 0;
  DWORD flags = 0;
};
inline MenuItem menu_item(int id) {
  MENU_ITEM_DEF* parent = nullptr;
  MENU_ITEM_DEF* item = menu_tree_find(menu_root(), static_cast<UINT>(id), &parent, nullptr);
  if (!item) return {};
  return {item->pString ? item->pString : "", parent ? parent->MenuID : 0u, item->Flags};
}

}  // namespace camera_test
