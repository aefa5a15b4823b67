// The two viewer starts of the command line. MV places a viewer object or
// a fixed camera in the main 3-D view and, for the scenery kinds, loads a
// model file as a library object. Zvk opens a full-size viewer window over
// the main window with an aircraft-preview window in it and the "Zvk Tools
// Window", whose rows set the viewer's light, background, clip planes,
// texture overrides, level of detail and animation; its settings persist in
// the registry across runs. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/src/aui/acanimator_iface.h"
#include "core/src/platform/registry/registry.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/window/awind.h"

class IParamEdit;

// MV kinds.
constexpr int MV_MODE_NONE = 0;
constexpr int MV_MODE_AIRCRAFT = 1;
constexpr int MV_MODE_SCENERY = 2;
constexpr int MV_MODE_SCENERY_GROUND = 3;

// Zvk viewer modes.
constexpr int ZvkM_AIRCRAFT = 0;
constexpr int ZvkM_GENERAL = 1;

constexpr int ZVK_MODEL_PATH_CHARS = 1024;
constexpr int ZVK_TEXT_VALUE_BYTES = 2048;

inline constexpr char ZVK_REGISTRY_KEY[] = "Software\\Rivode Davev\\Zvk";
inline constexpr char ZVK_VIEWER_TITLE[] = "Zvk Art Pipeline Viewer";
inline constexpr char ZVK_TOOLS_HEADING[] = "Zvk Art Pipeline Debug Tools";
inline constexpr char ZVK_WINDOW_CLASS[] = "TOOLS_DAZ2015";
constexpr std::uint32_t ZVK_WINDOW_FLAGS = 0x88270000;
// The camera definition MV's aircraft kind puts in the main view.
inline constexpr char MV_CAMERA_DEFINITION[] = "{BCA3FDD1-FB83-4BBA-8407-4922A7F0D00D}";

// The persisted settings.
struct ZVK_SETTINGS {
  float lightYawAngle = 0.0f;
  float lightPitchAngle = 45.0f;
  int lightColour[3] = {255, 255, 255};
  int ambientColour[3] = {51, 51, 77};
  int bgndColour[3] = {64, 64, 128};
  std::string overrideGlobalEnvTexture;
  std::string overrideGlobalIBLTexture;
  float overrideClipNear = 0.5f;
  float overrideClipFar = 500.0f;
};
ZVK_SETTINGS& zvk_settings();
void zvk_settings_read();
void zvk_settings_write();

// The viewer's variables that live only for the run.
struct ZVK_VIEWER_VARS {
  int autoRotate = 0;
  float rotationSpeed = 0.0f;
  float hdrNightToDayOverride = 1.0f;
  int nextAnimationIndex = 0;
  int resetAnimations = 0;
};
ZVK_VIEWER_VARS& zvk_viewer_vars();

int GetModelViewerMode();
int zvk_mode_from_option();
void startup_model_viewer();
void g3d_LoadModelFromFile(const char* modelPath, const char* texturePath);

// The sky brightness level the HDR override gives (stored globally), and
// the day/night ratio for the device's thresholds.
float zvk_day_night_ratio(float hdrOverride, std::int32_t dayThreshold, std::int32_t nightThreshold);
// The text after the last backslash, else after the last slash; empty
// without either.
std::string zvk_file_name_part(const char* path);
// "<folder of the model>\..\texture"; false for a path with no separator.
bool zvk_texture_folder_of_model(const char* modelPath, std::string* folder);

class ZvkOwner {
 public:
  ZvkOwner();
  ~ZvkOwner();
  ZvkOwner(const ZvkOwner&) = delete;
  ZvkOwner& operator=(const ZvkOwner&) = delete;

  BYTE OpenWindow();
  static int ServiceFunction(std::uint32_t kind, AWIND* window, std::uintptr_t argument, RECT* rect);
  void serviceUpdate();
  void AddModelTextureDir();
  void RegisterTextureDirs();
  void clearTextureDirHandles();
  void SetMainWindowTitle();

  ACANIMATOR_CAMERA m_camera;
  AWIND m_window{};
  BYTE m_bWindowOpen = 0;
  CACAnimator* m_pACAnimator = nullptr;
  int m_mode = ZvkM_GENERAL;
  char m_modelPath[ZVK_MODEL_PATH_CHARS] = "";
  std::vector<std::string> m_textureDirs;
  std::vector<std::uint32_t> m_textureDirHandles;
};

// The current owner and the tools window.
extern ZvkOwner* g_pZvkOwner;
extern IParamEdit* g_pZvkPED;

// Start-up in Zvk mode: the owner when none exists, its window opened.
void zvk_owner_start();
void zvk_debug_tools_window();
void zvk_load_model_file();
void zvk_chain_message_handler(DWORD code, void* data);

plat::registry::HKEY zvk_registry_key_open();
std::string zvk_registry_string_get(const char* name, const char* defaultValue);
float zvk_registry_float_get(const char* name, float defaultValue);
void zvk_registry_float_set(const char* name, float value);

// Tests: no owner, default settings and variables, the key closed.
void zvk_reset_for_tests();
