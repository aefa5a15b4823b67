// The terrain engine as the core services and the shell call it: its
// creation and deletion, the debug window, and the re-attachment of its
// data sources that makes every terrain data file be read anew. The engine
// fills g_pTerrainEngine when it exists; until then callers take their
// no-terrain path.
#pragma once

class TerrainEngine {
 public:
  // Main thread. Detaches every data source (stops the terrain jobs,
  // clears the caches, resets the autogen and elevation queries) and
  // attaches them again when they were attached before.
  virtual void ReattachDataSources() = 0;

  // Run by InitSystems at once on a created engine; opens the debug window
  // when [TERRAIN] DEBUG_DIALOG is non-zero. False when the start failed.
  bool PostCreationInit();
  // Opened by the "&Debug1" menu entry "Terrain Engine".
  void CreateDebugWindow();
  void DetachDataSources();
  void AttachDataSources();

 protected:
  ~TerrainEngine() = default;
};

// The one engine; null before it is created and after it is destroyed.
inline TerrainEngine* g_pTerrainEngine = nullptr;

// Creates the engine (null when it cannot); deletes the water controller and
// the engine.
TerrainEngine* terrain_create_instance();
void terrain_delete_instance();
// The engine, asserting "g_pTerrainEngine != NULL" when there is none.
TerrainEngine* terrain_get_engine();
