#include "core/src/shell/viewermodes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/artassetreload.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/containers/containers_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/dialogs/skybrightness_iface.h"
#include "core/src/g2d/modelviewer_iface.h"
#include "core/src/g3d/modeloverrides_iface.h"
#include "core/src/platform/shell/curdir.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/platform/win/window.h"
#include "core/src/scenery/frontend_iface.h"
#include "core/src/shell/application.h"
#include "core/src/shell/debugmenu_iface.h"
#include "core/src/shell/loading.h"
#include "core/src/shell/splash.h"
#include "core/src/shell/startupcallbacks.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/window/viewcamera_iface.h"
#include "core/src/window/viewmodule_iface.h"

namespace reg = plat::registry;

ZvkOwner* g_pZvkOwner = nullptr;
IParamEdit* g_pZvkPED = nullptr;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr DWORD kKindCheckFlag = 5;
constexpr DWORD kKindInt = 2;
constexpr DWORD kKindUint = 3;
constexpr DWORD kKindFloat = 6;
constexpr DWORD kKindIntCallback = 11;
constexpr DWORD kKindFloatCallback = 15;
constexpr DWORD kKindTextCallback = 17;
constexpr DWORD kKindButton = 18;
constexpr DWORD kKindBoldLabel = 0x60000008;
constexpr DWORD kFlagRefresh = 0x80000000;
constexpr int kStyleNoClose = 0;
constexpr int kStyleCloseBox = 2;

struct ZvkModule {
  ZVK_SETTINGS settings;
  ZVK_VIEWER_VARS vars;
  reg::HKEY key = nullptr;
  bool keyFailureShown = false;
};
ZvkModule z;

void add_label(IParamEdit* edit, const char* text) {
  edit->AddParam(kKindBoldLabel, text, nullptr, 0, 0, 0, 0, 0, nullptr);
}
void add_spacer(IParamEdit* edit) { add_label(edit, ""); }
void add_button(IParamEdit* edit, const char* label, PARAM_CALLBACK callback, void* userData = nullptr) {
  edit->AddParam(kKindButton, label, reinterpret_cast<void*>(callback), 0, 0, 0, 0, 0, userData);
}
void add_row(IParamEdit* edit, DWORD kind, const char* label, void* variable, double minimum, double maximum,
             DWORD mask = 0) {
  edit->AddParam(kind, label, variable, mask, minimum, maximum, minimum, maximum, nullptr);
}

// Buttons that open a debug window of another subsystem.
void open_debug_window(void* userData, int, void*) {
  const auto which = static_cast<int>(reinterpret_cast<std::intptr_t>(userData));
  if (which >= 0 && which < DEBUG_WINDOW_COUNT && g_G2dServices.DebugWindowOpen[which])
    g_G2dServices.DebugWindowOpen[which]();
}
void add_debug_button(IParamEdit* edit, const char* label, ZVK_DEBUG_WINDOW which) {
  add_button(edit, label, &open_debug_window, reinterpret_cast<void*>(static_cast<std::intptr_t>(which)));
}

void lod_row(void*, int write, void* value) {
  auto* row = static_cast<int*>(value);
  if (write) {
    g_iForcedLod = *row - 1;
  } else {
    *row = g_iForcedLod + 1;
  }
}
void float_setting_row(void* userData, int write, void* value) {
  auto* setting = static_cast<float*>(userData);
  auto* row = static_cast<float*>(value);
  if (write) {
    *setting = *row;
  } else {
    *row = *setting;
  }
}

// The dialogs' own current directory is not the program's.
bool choose_file(const char* title, const char* filter, const char* extension, const char* start, char* chosen,
                 int size) {
  if (!g_DialogsServices.FileOpenDialog) return false;
  std::string saved;
  const bool haveSaved = plat::shell::current_directory(saved);
  const bool ok = g_DialogsServices.FileOpenDialog(title, filter, extension, start, chosen, size);
  if (haveSaved) plat::shell::SetCurrentDirectoryA(saved.c_str());
  return ok && chosen[0];
}

std::string* texture_setting(void* userData) {
  return reinterpret_cast<std::intptr_t>(userData) == 0 ? &z.settings.overrideGlobalEnvTexture
                                                        : &z.settings.overrideGlobalIBLTexture;
}
void texture_name_row(void* userData, int write, void* value) {
  if (write) return;
  const std::string part = zvk_file_name_part(texture_setting(userData)->c_str());
  string_copy_n(static_cast<char*>(value), part.c_str(), ZVK_TEXT_VALUE_BYTES);
}
void texture_browse(void* userData, int, void*) {
  std::string* setting = texture_setting(userData);
  const char* title = reinterpret_cast<std::intptr_t>(userData) == 0 ? "Browse Override Global Env Map"
                                                                     : "Browse Override Global IBL Map";
  char chosen[MAX_PATH] = "";
  if (choose_file(title, "DDS Files (*.dds)\0*.dds\0All Files (*.*)\0*.*\0", "dds", setting->c_str(), chosen,
                  sizeof chosen)) {
    *setting = chosen;
  }
}
void texture_reset(void* userData, int, void*) { texture_setting(userData)->clear(); }

IParamEdit* open_sub_window(const char* title) {
  return g_ShellServices.ParamEditCreate ? g_ShellServices.ParamEditCreate(title, kStyleCloseBox) : nullptr;
}

void add_colour_rows(IParamEdit* edit, int* colour) {
  add_row(edit, kKindUint, "Red", &colour[0], 0, 255);
  add_row(edit, kKindUint, "Green", &colour[1], 0, 255);
  add_row(edit, kKindUint, "Blue", &colour[2], 0, 255);
}

void light_controls_window(void*, int, void*) {
  IParamEdit* e = open_sub_window("Light Controls Window");
  if (!e) return;
  ZVK_SETTINGS& s = z.settings;
  add_spacer(e);
  add_label(e, "Direction");
  e->AddParam(kKindFloatCallback, "Yaw Angle", reinterpret_cast<void*>(&float_setting_row), 0, 0, 360, 0, 360,
              &s.lightYawAngle);
  e->AddParam(kKindFloatCallback, "Pitch Angle", reinterpret_cast<void*>(&float_setting_row), 0, 0, 90, 0, 90,
              &s.lightPitchAngle);
  add_spacer(e);
  add_label(e, "Directional Light Colour");
  add_colour_rows(e, s.lightColour);
  add_spacer(e);
  add_label(e, "Ambient Light Colour");
  add_colour_rows(e, s.ambientColour);
  add_spacer(e);
}

void background_window(void*, int, void*) {
  IParamEdit* e = open_sub_window("Background Colour Window");
  if (!e) return;
  add_spacer(e);
  add_label(e, "Background Colour");
  add_colour_rows(e, z.settings.bgndColour);
  add_spacer(e);
}

void global_textures_window(void*, int, void*) {
  IParamEdit* e = open_sub_window("Override Global Textures Window");
  if (!e) return;
  const char* labels[2] = {"Global Environment Map with IBL Specular Reflectance (DDS Cube Map - With Mips!)",
                           "Global IBL Map (DDS Cube Map - No Mips!)"};
  const char* rows[2] = {"Global Env Map", "Global IBL Map"};
  add_spacer(e);
  for (std::intptr_t i = 0; i < 2; ++i) {
    void* which = reinterpret_cast<void*>(i);
    add_label(e, labels[i]);
    e->AddParam(kKindTextCallback | kFlagRefresh, rows[i], reinterpret_cast<void*>(&texture_name_row), 0, 0, 0, 0,
                0, which);
    add_button(e, "Browse...", &texture_browse, which);
    add_button(e, "Reset!", &texture_reset, which);
    add_spacer(e);
  }
}

void clip_planes_window(void*, int, void*) {
  IParamEdit* e = open_sub_window("Override Clip Planes");
  if (!e) return;
  add_spacer(e);
  add_row(e, kKindFloat, "Near", &z.settings.overrideClipNear, 0.05, 5.0);
  add_spacer(e);
  add_row(e, kKindFloat, "Far", &z.settings.overrideClipFar, 100, 1000);
  add_spacer(e);
}

void animation_window(void*, int, void*) {
  IParamEdit* e = open_sub_window("Animation Control");
  if (!e) return;
  add_spacer(e);
  add_spacer(e);
  add_row(e, kKindCheckFlag, "Reset Anims", &z.vars.resetAnimations, 0, 0, 1);
  add_spacer(e);
  add_row(e, kKindInt, "Next Anim Index", &z.vars.nextAnimationIndex, -1, 40);
  add_spacer(e);
}

void more_options_window(void*, int, void*) {
  IParamEdit* e = open_sub_window("More Options");
  if (!e) return;
  add_spacer(e);
  add_debug_button(e, "Debug Texture Window", DEBUG_WINDOW_TEXTURE);
  add_debug_button(e, "Performance Debug Window", DEBUG_WINDOW_PERFORMANCE);
  add_debug_button(e, "Wireframe Debug Window", DEBUG_WINDOW_WIREFRAME);
  add_spacer(e);
}

void load_model_button(void*, int, void*) { zvk_load_model_file(); }
void reload_art_assets(void*, int, void*) {
  if (g_pZvkOwner) art_asset_reload_list_get()->ReloadAll();
}

// Registry reads: text up to 2048 bytes ended at the returned length.
bool registry_text(const char* name, std::string* out) {
  reg::HKEY key = zvk_registry_key_open();
  if (!key) return false;
  char buffer[ZVK_TEXT_VALUE_BYTES + 1] = {};
  DWORD size = ZVK_TEXT_VALUE_BYTES;
  DWORD type = 0;
  if (reg::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  buffer[size <= ZVK_TEXT_VALUE_BYTES ? size : ZVK_TEXT_VALUE_BYTES] = '\0';
  *out = buffer;
  return true;
}
void registry_text_set(const char* name, const std::string& text) {
  reg::HKEY key = zvk_registry_key_open();
  if (!key) return;
  reg::RegSetValueExA(key, name, 0, reg::REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                      static_cast<DWORD>(text.size()));
}
void registry_dword_get(const char* name, int* value) {
  reg::HKEY key = zvk_registry_key_open();
  if (!key) return;
  DWORD read = 0;
  DWORD size = sizeof read;
  DWORD type = 0;
  if (reg::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) == ERROR_SUCCESS &&
      type == reg::REG_DWORD && size == sizeof read) {
    *value = static_cast<int>(read);
  }
}
void registry_dword_set(const char* name, int value) {
  reg::HKEY key = zvk_registry_key_open();
  if (!key) return;
  const auto v = static_cast<DWORD>(value);
  reg::RegSetValueExA(key, name, 0, reg::REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

const char* const kColourNames[3][3] = {{"LightColourRed", "LightColourGreen", "LightColourBlue"},
                                        {"AmbientColourRed", "AmbientColourGreen", "AmbientColourBlue"},
                                        {"BgndColourRed", "BgndColourGreen", "BgndColourBlue"}};

int* colour_of(int group) {
  return group == 0 ? z.settings.lightColour : group == 1 ? z.settings.ambientColour : z.settings.bgndColour;
}

LRESULT viewer_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return plat::win::DefWindowProcA(hwnd, message, wParam, lParam);
}

bool text_option(int index, const char** text) {
  const COMMAND_LINE_ARG& arg = g_CommandLineArgs[index];
  if (!arg.present || !arg.hasValue || arg.type != CL_TYPE_TEXT) return false;
  *text = arg.value.text;
  return true;
}

}  // namespace

ZVK_SETTINGS& zvk_settings() { return z.settings; }
ZVK_VIEWER_VARS& zvk_viewer_vars() { return z.vars; }

int GetModelViewerMode() {
  const COMMAND_LINE_ARG& mv = g_CommandLineArgs[CL_MV];
  if (!mv.present) return MV_MODE_NONE;
  return static_cast<int>(model_view_mode(mv.value.text, mv.hasValue != 0));
}

int zvk_mode_from_option() {
  const char* text = nullptr;
  if (text_option(CL_ZVK, &text) && string_compare_ignore_case(text, "Aircraft") == 0) return ZvkM_AIRCRAFT;
  return ZvkM_GENERAL;
}

void startup_model_viewer() {
  const int mode = GetModelViewerMode();
  const DWORD userId = g_Sim1Services.UserObjectIdGet ? g_Sim1Services.UserObjectIdGet() : 0;
  if (AWIND* view = g_WindowServices.WindowGetMainView ? g_WindowServices.WindowGetMainView() : nullptr) {
    if (mode == MV_MODE_AIRCRAFT) {
      if (g_WindowServices.ViewCameraDefinitionSet)
        g_WindowServices.ViewCameraDefinitionSet(view, MV_CAMERA_DEFINITION);
    } else if (g_ContainersServices.AircraftCreateUserObjId) {
      g_ContainersServices.AircraftCreateUserObjId("Viewer", userId);
    }
  }
  const char* modelPath = nullptr;
  if (!text_option(CL_MODELPATH, &modelPath)) return;
  if (mode == MV_MODE_AIRCRAFT) {
    if (g_ContainersServices.AircraftCreateUserObjId) g_ContainersServices.AircraftCreateUserObjId(modelPath, userId);
  } else if (mode == MV_MODE_SCENERY || mode == MV_MODE_SCENERY_GROUND) {
    const char* texturePath = "";
    text_option(CL_TEXTUREPATH, &texturePath);
    g3d_LoadModelFromFile(modelPath, texturePath);
  }
}

void g3d_LoadModelFromFile(const char* modelPath, const char* texturePath) {
  if (g_G2dServices.ReleaseModelViewerShim) g_G2dServices.ReleaseModelViewerShim();
  if (!g_G2dServices.ModelViewerShimCreate || !g_G2dServices.ModelViewerShimCreate()) {
    OZV_ASSERT_MSG(false, "Failed to create model viewer!");
    return;
  }
  if (!g_G2dServices.ModelViewerShimCreateObject ||
      !g_G2dServices.ModelViewerShimCreateObject(modelPath, texturePath)) {
    if (g_G2dServices.ReleaseModelViewerShim) g_G2dServices.ReleaseModelViewerShim();
    OZV_ASSERT_MSG(false, "Failed to create model viewer!");
  }
}

float zvk_day_night_ratio(float hdrOverride, std::int32_t day, std::int32_t night) {
  const auto level = static_cast<std::uint16_t>(static_cast<std::int64_t>(hdrOverride * 65535.0f) & 0xFFFF);
  g_SkyBrightnessLevel = level;
  if (level >= day) return 1.0f;
  if (level <= night) return 0.0f;
  return 1.0f - static_cast<float>(day - level) / static_cast<float>(day - night);
}

std::string zvk_file_name_part(const char* path) {
  if (!path) return {};
  const char* cut = std::strrchr(path, '\\');
  if (!cut) cut = std::strrchr(path, '/');
  return cut ? std::string(cut + 1) : std::string();
}

bool zvk_texture_folder_of_model(const char* modelPath, std::string* folder) {
  if (!modelPath) return false;
  const char* cut = std::strrchr(modelPath, '\\');
  if (!cut) cut = std::strrchr(modelPath, '/');
  if (!cut) return false;
  *folder = std::string(modelPath, static_cast<std::size_t>(cut - modelPath)) + "\\..\\texture";
  return true;
}

// ---- the owner ----------------------------------------------------------

ZvkOwner::ZvkOwner() : m_camera(ACANIMATOR_CAMERA_DEFAULTS) {
  m_camera.distanceMin = 0.1f;
  m_camera.distance = 20.0f;
  m_camera.distanceStep = 0.25f;
  m_camera.flags = 0;
  m_textureDirs.reserve(4);
  m_textureDirHandles.reserve(4);
  g_pZvkOwner = this;
  g_bDynamicTextureReplacement = true;
}

ZvkOwner::~ZvkOwner() {
  if (m_bWindowOpen) {
    if (m_pACAnimator) {
      m_pACAnimator->Release();
      m_pACAnimator = nullptr;
    }
    clearTextureDirHandles();
    app_window_close(&m_window);
    m_bWindowOpen = 0;
  }
  // The parameter editor's windows belong to the window module, which
  // closes them; the owner only forgets its tools window.
  g_pZvkPED = nullptr;
  if (g_pZvkOwner == this) g_pZvkOwner = nullptr;
}

BYTE ZvkOwner::OpenWindow() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &viewer_window_proc;
  wc.hCursor = plat::win::LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = ZVK_WINDOW_CLASS;
  // A class left from an earlier viewer in this run is the same class.
  WNDCLASSEXA existing{};
  if (!plat::win::RegisterClassA(&wc) && !plat::win::GetClassInfoExA(nullptr, ZVK_WINDOW_CLASS, &existing)) return 0;

  HWND main = nullptr;
  application_handles_get(&main, nullptr);
  RECT client{};
  if (main) plat::win::GetClientRect(main, &client);
  m_window = AWIND{};
  m_window.title = const_cast<char*>(ZVK_VIEWER_TITLE);
  m_window.type = 1;
  m_window.window_flags = ZVK_WINDOW_FLAGS;
  m_window.service_function = &ZvkOwner::ServiceFunction;
  m_window.unipix = XYWH{0, 0, client.right - client.left, client.bottom - client.top};
  m_window.pixel = m_window.unipix;
  const APP_WINDOW_OPEN_PARAMS params{main, ZVK_WINDOW_CLASS};
  m_bWindowOpen = app_window_open_ex(&m_window, &params) == 0 ? 1 : 0;
  if (m_bWindowOpen) {
    splash_destroy();
    zvk_debug_tools_window();
    m_mode = zvk_mode_from_option();
    const char* text = nullptr;
    m_modelPath[0] = '\0';
    if (text_option(CL_MODELPATH, &text)) string_copy_n(m_modelPath, text, sizeof m_modelPath);
    if (text_option(CL_TEXTUREPATH, &text) && text[0]) m_textureDirs.emplace_back(text);
    AddModelTextureDir();
  }
  return m_bWindowOpen;
}

int ZvkOwner::ServiceFunction(std::uint32_t kind, AWIND*, std::uintptr_t, RECT*) {
  // The window record has no user-data field: the owner is the current one.
  ZvkOwner* pThis = g_pZvkOwner;
  OZV_ASSERT(pThis != 0);
  if (!pThis) return 0;
  if (kind == SERVICE_DRAW && loading_dialog().GetRequestedState() >= MAIN_LOADING_STATE_COMPLETE) {
    pThis->serviceUpdate();
  }
  return 0;
}

void ZvkOwner::SetMainWindowTitle() {
  HWND main = nullptr;
  application_handles_get(&main, nullptr);
  if (!main) return;
  const std::string title = std::string(ZVK_VIEWER_TITLE) + " - " + zvk_file_name_part(m_modelPath);
  plat::win::SetWindowTextA(main, title.c_str());
}

void ZvkOwner::serviceUpdate() {
  if (!m_pACAnimator && m_modelPath[0]) {
    HWND main = nullptr;
    application_handles_get(&main, nullptr);
    m_pACAnimator = g_AuiServices.ACAnimatorCreate ? g_AuiServices.ACAnimatorCreate(main, &m_camera) : nullptr;
    OZV_ASSERT(m_pACAnimator != NULL);
    if (m_pACAnimator) {
      if (m_mode == ZvkM_AIRCRAFT) {
        m_pACAnimator->LoadAircraftByTitle(m_modelPath);
      } else {
        OZV_ASSERT(m_mode == ZvkM_GENERAL);
        RegisterTextureDirs();
        m_pACAnimator->LoadAircraftByTitle("Piper Cub");
        m_pACAnimator->DrawAircraft(0);
        m_pACAnimator->LoadModelFile(m_modelPath, m_textureDirHandles.empty() ? 0 : m_textureDirHandles[0]);
      }
      SetMainWindowTitle();
    }
  }
  if (!m_pACAnimator) return;
  m_pACAnimator->SetHdrOverride(0);
  const float ratio = zvk_day_night_ratio(z.vars.hdrNightToDayOverride, g_DayThreshold, g_NightThreshold);
  if (g_G2dServices.HdrSetOverrideDayNightRatio) g_G2dServices.HdrSetOverrideDayNightRatio(ratio);
  m_pACAnimator->SetAutoRotate(z.vars.autoRotate);
  const ZVK_SETTINGS& s = z.settings;
  m_pACAnimator->SetLightDirection(static_cast<float>(s.lightYawAngle * kDegreesToRadians),
                                   static_cast<float>(s.lightPitchAngle * kDegreesToRadians));
  m_pACAnimator->SetLightColour(s.lightColour[0], s.lightColour[1], s.lightColour[2]);
  m_pACAnimator->SetAmbientColour(s.ambientColour[0], s.ambientColour[1], s.ambientColour[2]);
  m_pACAnimator->SetBackgroundColour(s.bgndColour[0], s.bgndColour[1], s.bgndColour[2]);
  if (g_G2dServices.GlobalEnvTextureNameSet) {
    g_G2dServices.GlobalEnvTextureNameSet(s.overrideGlobalEnvTexture.empty() ? nullptr
                                                                             : s.overrideGlobalEnvTexture.c_str());
  }
  if (g_G2dServices.GlobalIblTextureNameSet) {
    g_G2dServices.GlobalIblTextureNameSet(s.overrideGlobalIBLTexture.empty() ? nullptr
                                                                             : s.overrideGlobalIBLTexture.c_str());
  }
  g_ClipPlaneOverride = CLIP_PLANE_OVERRIDE{true, s.overrideClipNear, s.overrideClipFar};
}

void ZvkOwner::AddModelTextureDir() {
  if (!m_textureDirs.empty() || !m_modelPath[0]) return;
  std::string folder;
  if (zvk_texture_folder_of_model(m_modelPath, &folder)) m_textureDirs.push_back(folder);
}

void ZvkOwner::RegisterTextureDirs() {
  clearTextureDirHandles();
  if (!g_SceneryServices.AddTextureDirectory) return;
  for (const std::string& folder : m_textureDirs) {
    const std::uint32_t id = g_SceneryServices.AddTextureDirectory(folder.c_str(), -1);
    if (id) m_textureDirHandles.push_back(id);
  }
}

void ZvkOwner::clearTextureDirHandles() {
  for (std::uint32_t id : m_textureDirHandles) {
    if (g_SceneryServices.FeReleaseTextureDirectory) g_SceneryServices.FeReleaseTextureDirectory(id);
  }
  m_textureDirHandles.clear();
  OZV_ASSERT(m_textureDirHandles.empty());
}

void zvk_owner_start() {
  if (g_pZvkOwner) return;
  auto* owner = new ZvkOwner();
  owner->OpenWindow();
}

void zvk_debug_tools_window() {
  OZV_ASSERT(g_pZvkPED == NULL);
  IParamEdit* e =
      g_ShellServices.ParamEditCreate ? g_ShellServices.ParamEditCreate("Zvk Tools Window", kStyleNoClose) : nullptr;
  z.vars.resetAnimations = 1;
  g_pZvkPED = e;
  if (!e) return;
  add_spacer(e);
  add_label(e, ZVK_TOOLS_HEADING);
  add_spacer(e);
  add_row(e, kKindCheckFlag, "Auto Rotate Model", &z.vars.autoRotate, 0, 0, 1);
  add_row(e, kKindFloat, "Rotation Speed", &z.vars.rotationSpeed, 0, 10);
  add_spacer(e);
  e->AddParam(kKindIntCallback, "LOD Override", reinterpret_cast<void*>(&lod_row), 0, 0, 16, 0, 16, nullptr);
  add_spacer(e);
  add_row(e, kKindFloat, "HDR Night -> Day Override", &z.vars.hdrNightToDayOverride, 0, 1);
  add_spacer(e);
  add_button(e, "Load Model (MDL) File", &load_model_button);
  add_debug_button(e, "Shader Debug Window", DEBUG_WINDOW_SHADER);
  add_debug_button(e, "Light Scattering1", DEBUG_WINDOW_LIGHT_SCATTERING1);
  add_debug_button(e, "Light Scattering2", DEBUG_WINDOW_LIGHT_SCATTERING2);
  add_debug_button(e, "Light Scattering3", DEBUG_WINDOW_LIGHT_SCATTERING3);
  add_debug_button(e, "Light Scattering4", DEBUG_WINDOW_LIGHT_SCATTERING4);
  add_debug_button(e, "PBR Debug Window", DEBUG_WINDOW_PBR);
  add_debug_button(e, "IBL Debug Window", DEBUG_WINDOW_IBL);
  add_debug_button(e, "Post Processing Options - General", DEBUG_WINDOW_POST_GENERAL);
  add_debug_button(e, "Post Processing Options - HDR Day", DEBUG_WINDOW_POST_HDR_DAY);
  add_debug_button(e, "Post Processing Options - HDR Night", DEBUG_WINDOW_POST_HDR_NIGHT);
  add_debug_button(e, "Post Processing - SSAO", DEBUG_WINDOW_POST_SSAO);
  add_button(e, "Zvk Light Controls", &light_controls_window);
  add_button(e, "Default Background Colour", &background_window);
  add_button(e, "Override Global Textures", &global_textures_window);
  add_button(e, "Override Clip Planes", &clip_planes_window);
  add_button(e, "Animation Control", &animation_window);
  add_spacer(e);
  add_button(e, "More Options...", &more_options_window);
  add_spacer(e);
  add_button(e, "Reload Art Assets", &reload_art_assets);
  add_spacer(e);
}

void zvk_load_model_file() {
  ZvkOwner* owner = g_pZvkOwner;
  if (!owner) return;
  char chosen[ZVK_MODEL_PATH_CHARS] = "";
  if (!choose_file("Load Model File", "Model Files (*.mdl)\0*.mdl\0All Files (*.*)\0*.*\0", "mdl", owner->m_modelPath,
                   chosen, sizeof chosen)) {
    return;
  }
  string_copy_n(owner->m_modelPath, chosen, sizeof owner->m_modelPath);
  owner->m_textureDirs.clear();
  owner->AddModelTextureDir();
  owner->RegisterTextureDirs();
  if (owner->m_pACAnimator) {
    owner->m_pACAnimator->DrawAircraft(0);
    owner->m_pACAnimator->LoadModelFile(owner->m_modelPath,
                                        owner->m_textureDirHandles.empty() ? 0 : owner->m_textureDirHandles[0]);
  }
  owner->SetMainWindowTitle();
}

void zvk_chain_message_handler(DWORD code, void*) {
  if (code != MSG_SHUTDOWN_BEGIN) return;
  delete g_pZvkOwner;
  g_pZvkOwner = nullptr;
}

// ---- settings -------------------------------------------------------------

reg::HKEY zvk_registry_key_open() {
  if (z.key) return z.key;
  reg::HKEY key = nullptr;
  if (reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, ZVK_REGISTRY_KEY, 0, reg::KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, ZVK_REGISTRY_KEY, 0, nullptr, reg::REG_OPTION_NON_VOLATILE,
                           reg::KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    key = nullptr;
    if (!z.keyFailureShown) {
      z.keyFailureShown = true;
      plat::win::MessageBoxA(nullptr, "Unable to create root registry key for Zvk!", "Error!", plat::win::MB_OK);
    }
  }
  z.key = key;
  return key;
}

std::string zvk_registry_string_get(const char* name, const char* defaultValue) {
  std::string text;
  return registry_text(name, &text) ? text : std::string(defaultValue ? defaultValue : "");
}

float zvk_registry_float_get(const char* name, float defaultValue) {
  std::string text;
  return registry_text(name, &text) ? static_cast<float>(text_to_double(text.c_str())) : defaultValue;
}

void zvk_registry_float_set(const char* name, float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  registry_text_set(name, text);
}

void zvk_settings_read() {
  ZVK_SETTINGS& s = z.settings;
  s.lightYawAngle = zvk_registry_float_get("LightYawAngle", s.lightYawAngle);
  s.lightPitchAngle = zvk_registry_float_get("LightPitchAngle", s.lightPitchAngle);
  for (int group = 0; group < 3; ++group) {
    for (int c = 0; c < 3; ++c) registry_dword_get(kColourNames[group][c], &colour_of(group)[c]);
  }
  s.overrideGlobalEnvTexture = zvk_registry_string_get("OverrideGlobalEnvTexture", s.overrideGlobalEnvTexture.c_str());
  s.overrideGlobalIBLTexture = zvk_registry_string_get("OverrideGlobalIBLTexture", s.overrideGlobalIBLTexture.c_str());
  s.overrideClipNear = zvk_registry_float_get("OverrideClipNear", s.overrideClipNear);
  s.overrideClipFar = zvk_registry_float_get("OverrideClipFar", s.overrideClipFar);
}

void zvk_settings_write() {
  const ZVK_SETTINGS& s = z.settings;
  zvk_registry_float_set("LightYawAngle", s.lightYawAngle);
  zvk_registry_float_set("LightPitchAngle", s.lightPitchAngle);
  for (int group = 0; group < 3; ++group) {
    for (int c = 0; c < 3; ++c) registry_dword_set(kColourNames[group][c], colour_of(group)[c]);
  }
  registry_text_set("OverrideGlobalEnvTexture", s.overrideGlobalEnvTexture);
  registry_text_set("OverrideGlobalIBLTexture", s.overrideGlobalIBLTexture);
  zvk_registry_float_set("OverrideClipNear", s.overrideClipNear);
  zvk_registry_float_set("OverrideClipFar", s.overrideClipFar);
}

void zvk_reset_for_tests() {
  delete g_pZvkOwner;
  g_pZvkOwner = nullptr;
  g_pZvkPED = nullptr;
  if (z.key) reg::RegCloseKey(z.key);
  z = ZvkModule{};
  g_iForcedLod = -1;
  g_bDynamicTextureReplacement = false;
}
