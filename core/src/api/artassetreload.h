// The art asset reload list: objects that can load their asset again
// (visual models, textures, gauge images) register while they hold one; the
// debug command "Reload Art Assets" reloads them all and then has the
// terrain engine read its data anew. No lock: registration, removal and the
// reload run on one thread at a time.
#pragma once

#include <list>

#include "core/src/platform/sys/wintypes.h"

class RIInterface {
 public:
  virtual void Reload() = 0;

 protected:
  ~RIInterface() = default;
};

struct RIRes {
  const char* name;  // owned by the registering object
  RIInterface* object;
};

class ArtAssetReloadList {
 public:
  // Newest first. A list at its container's largest size refuses the
  // registration ("list<T> too long").
  void Add(const RIRes& registration);
  // Every registration of the object.
  void Remove(RIInterface* object);
  // Every registered object in the order of registration, then the
  // terrain engine's data sources. Objects may register or leave while
  // they reload.
  void ReloadAll();
  int Count() const { return static_cast<int>(m_list.size()); }
  void Clear() { m_list.clear(); }

 private:
  std::list<RIRes> m_list;
};

// How the list's first use adds its debug menu item (parent menu, item id,
// text, command callback), once per process: the menu API's append, which
// parks the item until the menus exist. Tests put a recorder in.
using ART_ASSET_MENU_APPEND = void (*)(WORD parentId, WORD menuId, const char* text, void (*callback)());
extern ART_ASSET_MENU_APPEND g_artAssetMenuAppend;
constexpr WORD ART_ASSET_MENU_PARENT = 0x100F;   // "&Debug1"
constexpr WORD ART_ASSET_MENU_CALLBACK = 0x7F00;  // the next callback id

// The list, made on first use.
ArtAssetReloadList* art_asset_reload_list_get();
// Shutdown: empties and frees the list.
void art_asset_reload_list_free();
