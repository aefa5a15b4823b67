#include "core/src/api/artassetreload.h"

#include "core/src/api/debugr.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/terrain/terrain_services.h"

namespace {

struct ReloadState {
  ArtAssetReloadList* list = nullptr;
  bool menuAdded = false;
};

ReloadState& state() {
  static ReloadState s;
  return s;
}

void reload_command() {
  if (ArtAssetReloadList* list = art_asset_reload_list_get()) list->ReloadAll();
}

void menu_append(WORD parentId, WORD menuId, const char* text, void (*callback)()) {
  menu_append_text(parentId, menuId, text, callback);
}

}  // namespace

ART_ASSET_MENU_APPEND g_artAssetMenuAppend = menu_append;

void ArtAssetReloadList::Add(const RIRes& registration) {
  if (m_list.size() >= m_list.max_size()) {
    OZV_ASSERT_MSG(false, "list<T> too long");
    return;
  }
  m_list.push_front(registration);
}

void ArtAssetReloadList::Remove(RIInterface* object) {
  m_list.remove_if([object](const RIRes& r) { return r.object == object; });
}

void ArtAssetReloadList::ReloadAll() {
  // A copy, so objects may register or leave during their own reload.
  std::list<RIInterface*> objects;
  for (const RIRes& r : m_list) objects.push_front(r.object);
  for (RIInterface* o : objects) o->Reload();
  ITerrainEngine* engine = g_pTerrainEngine;
  OZV_ASSERT(g_pTerrainEngine != NULL);
  if (engine) engine->ReattachDataSources();
}

ArtAssetReloadList* art_asset_reload_list_get() {
  ReloadState& s = state();
  if (!s.list) {
    if (!s.menuAdded && g_artAssetMenuAppend) {
      s.menuAdded = true;
      g_artAssetMenuAppend(ART_ASSET_MENU_PARENT, ART_ASSET_MENU_CALLBACK, "Reload Art Assets", reload_command);
    }
    s.list = new ArtAssetReloadList;
  }
  return s.list;
}

void art_asset_reload_list_free() {
  ReloadState& s = state();
  ArtAssetReloadList* list = art_asset_reload_list_get();
  list->Clear();
  delete list;
  s.list = nullptr;
}
