// What the rest of the program calls in the 2-D graphics and display layer:
// the display devices, their settings and performance, surfaces, loading work
// and the model viewer. The graphics subsystem fills the table at its start-up
// and empties it at shutdown; while an entry is empty that part is not built
// or not started, and each caller takes the absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/platform/sys/wintypes.h"

struct HARDWARE_SETTINGS;

// get_hardware_settings (settings, defaults): fills the record from the
// DISPLAY section of the device that `settings->Device` names, or with
// built-in defaults when `defaults` is set.
using GET_HARDWARE_SETTINGS = int (*)(HARDWARE_SETTINGS* settings, bool defaults);

// get_hardware_mode_list (settings, capacity): the mode texts of the device
// that `settings->Device` names, as private-heap copies the caller frees,
// written at `settings->ppModeList` and ended by a null entry; at most
// `capacity` entries in all, the null included.
using GET_HARDWARE_MODE_LIST = int (*)(HARDWARE_SETTINGS* settings, std::uint32_t capacity);

// Debug windows, each opened by a call without arguments: the back end's
// (shader, light scattering 1 to 4, PBR, IBL) and the shader layer's (post
// processing general, HDR day, HDR night, SSAO, texture, performance,
// wireframe, the G2D debug window, the z-buffer, the graphs, adaptive
// luminance day and night, terrain shaders) and the clouds'.
enum ZVK_DEBUG_WINDOW {
  DEBUG_WINDOW_SHADER,
  DEBUG_WINDOW_LIGHT_SCATTERING1,
  DEBUG_WINDOW_LIGHT_SCATTERING2,
  DEBUG_WINDOW_LIGHT_SCATTERING3,
  DEBUG_WINDOW_LIGHT_SCATTERING4,
  DEBUG_WINDOW_PBR,
  DEBUG_WINDOW_IBL,
  DEBUG_WINDOW_POST_GENERAL,
  DEBUG_WINDOW_POST_HDR_DAY,
  DEBUG_WINDOW_POST_HDR_NIGHT,
  DEBUG_WINDOW_POST_SSAO,
  DEBUG_WINDOW_TEXTURE,
  DEBUG_WINDOW_PERFORMANCE,
  DEBUG_WINDOW_WIREFRAME,
  DEBUG_WINDOW_G2D,
  DEBUG_WINDOW_ZBUFFER,
  DEBUG_WINDOW_GRAPHS,
  DEBUG_WINDOW_ADAPTIVE_LUMINANCE_DAY,
  DEBUG_WINDOW_ADAPTIVE_LUMINANCE_NIGHT,
  DEBUG_WINDOW_TERRAIN_SHADER,
  DEBUG_WINDOW_CLOUD,
  DEBUG_WINDOW_COUNT
};

struct AWIND;
struct IMAGE;
class D3D10DisplayDevice;
class DisplayDevice;
class IG2DMaterial;
class IG2DTexture;
class IG2D;
class CTextureManager;
class DisplayDeviceManager;
struct G2DMATERIAL;

// The light values of the sky for the current frame, in the device's
// convention: directions point away from the source; a zero block when the
// sky is not there.
struct G2DLIGHTVALUES {
  float lightSource[3];
  float ambient[3];
  float diffuse[3];
  float sunDirection[3];
  float moonDirection[3];
  float sky[3];
  double hazeWeight;
  float hazeScale;
  float hazeCoefficient[3];
};

// What the clip distances read of a window's camera.
struct G2DCAMERAVALUES {
  std::uint32_t kind;  // 1, 2, 3 or another value
  double altitude;     // metres
  float zoom;
  LATLONALT position;        // for the ground elevation under the camera
  float horizontalOffset[2];  // read for kind 2
};

struct G2dServices {
  // display_fatal_error (code): shows the graphics failure box on a thread of
  // its own, waits for it and asks the application to quit. Null until the
  // graphics back end is there.
  void (*DisplayFatalError)(int code) = nullptr;
  // The graphics start-up error box for a failed device build's code (the
  // box picks its text by it). Null until the display settings are there:
  // no box is shown.
  void (*DisplayStartupError)(int hr) = nullptr;
  // DisplayDevice::UpdateDeviceRect: re-reads the device window's client
  // rectangle and resizes the back buffers.
  void (*DisplayDeviceUpdateRect)(DisplayDevice* device) = nullptr;
  // The device's tooltip: draws `text` in `rect` (device-window client
  // coordinates); with neither, removes the drawn tooltip.
  void (*DisplayDeviceTooltip)(DisplayDevice* device, const RECT* rect, const char* text) = nullptr;
  // The device's panic operation: 1 marks it for an emergency exit from full
  // screen.
  void (*DisplayDevicePanic)(DisplayDevice* device, int panic) = nullptr;
  // DisplayDeviceManager::ForgetDevices: drops the device list.
  void (*DisplayDevicesForget)() = nullptr;
  // What the performance class reads of the display device manager: its video
  // memory and the highest performance class its devices allow. The graphics
  // back end fills the entries; while they are empty there is no device.
  // The smallest video memory among the display devices, in bytes; 0 when
  // there are none.
  ULONGLONG (*DisplayVideoMemory)() = nullptr;
  // The smallest maximum performance class among the devices (a Direct3D
  // device allows 6); 6 when there are none.
  DWORD (*DisplayMaxPerformanceClass)() = nullptr;
  GET_HARDWARE_SETTINGS GetHardwareSettings = nullptr;
  GET_HARDWARE_MODE_LIST GetHardwareModeList = nullptr;
  // What the application shell needs of the graphics device and the Direct3D
  // back end at start-up, in screen-mode switches and at shutdown. Filled when
  // they are built into the program; while an entry is null the shell takes its
  // no-graphics path.
  // graphics_settings_read: [GRAPHICS] before the devices are enumerated; may
  // request exit.
  void (*GraphicsSettingsRead)() = nullptr;
  // DisplayDeviceManager::EnumerateDevices: 0 when done or already done, -1
  // when the graphics layer cannot start, else the build's status.
  int (*DisplayDevicesEnumerate)() = nullptr;
  // DisplayDeviceManager::LateStartDevices.
  void (*DisplayDevicesLateStart)() = nullptr;
  // DisplayDeviceManager::Shutdown.
  void (*DisplayDevicesShutdown)() = nullptr;
  // Rendering2D::DrawObjectFactory::Delete.
  void (*DrawObjectFactoryDelete)() = nullptr;
  // The draw object factory's default background brush.
  HBRUSH (*DefaultBackgroundBrush)() = nullptr;
  // LockSurface (window, surface out): the surface of the window's device,
  // locked for a blit; non-zero on failure. UnlockSurface (window) ends it.
  // Null until the graphics subsystem is there (every lock then fails).
  int (*LockSurface)(AWIND* window, IMAGE* surface) = nullptr;
  void (*UnlockSurface)(AWIND* window) = nullptr;
  // CTextureManager::BeginFrame's four update counters set to 1: the next
  // frames update pending device textures.
  void (*TextureManagerRequestUpdates)() = nullptr;
  // A replacement of the back end's texture manager for g2d_init_texture_manager
  // (tests); empty: the Direct3D back end's own.
  CTextureManager* (*TextureManagerCreate)() = nullptr;
  // The material's own test of its seventh texture stage: non-zero when its
  // emissive mode takes a texture. Empty: that stage is never used.
  int (*MaterialEmissiveTextured)(const G2DMATERIAL* material) = nullptr;
  // scenedb_work: one work step of the scenery database loader; the work
  // still pending.
  DWORD (*ScenedbWork)() = nullptr;
  // CModelViewerShim: the current shim is released and a new one made and
  // made current; CreateObject (model path, texture path) false on failure,
  // after its own report.
  void (*ReleaseModelViewerShim)() = nullptr;
  bool (*ModelViewerShimCreate)() = nullptr;
  bool (*ModelViewerShimCreateObject)(const char* modelPath, const char* texturePath) = nullptr;
  // HighDynamicRangeLighting::SetOverrideDayNightRatio (0..1, -1 off).
  void (*HdrSetOverrideDayNightRatio)(float ratio) = nullptr;
  // The global environment and image-based-lighting texture names (null: the
  // defaults "GlobalEnvTest.dds" and "GlobalIBL.dds").
  void (*GlobalEnvTextureNameSet)(const char* name) = nullptr;
  void (*GlobalIblTextureNameSet)(const char* name) = nullptr;
  void (*DebugWindowOpen[DEBUG_WINDOW_COUNT])() = {};
  // The sprite buffer's submit: draws the sprites queued for a display
  // device; nothing when none are queued.
  void (*SpriteBufferSubmit)(D3D10DisplayDevice* device) = nullptr;
  // g2d_CreateTexture (name, value, search paths, path count): a counted
  // texture, or null.
  IG2DTexture* (*CreateTexture)(const char* name, std::uint32_t value, const std::uint32_t* paths,
                                std::uint32_t count) = nullptr;
  // A general material of a shader kind from the material pool, counted; null
  // when none.
  IG2DMaterial* (*CreateGeneralMaterial)(std::uint32_t shaderKind) = nullptr;
  // GetLightValues: the sky's light values of the frame.
  void (*GetLightValues)(G2DLIGHTVALUES* values) = nullptr;
  // The window's camera zoom; false when the window has no camera.
  bool (*CameraZoom)(AWIND* window, float* zoom) = nullptr;
  // The window camera's further query whose zero answer the device records
  // as its camera flag; false when the window has no camera.
  bool (*CameraFlagQuery)(AWIND* window, std::uint32_t* answer) = nullptr;
  // The camera system's view-mode word.
  std::uint32_t (*CameraViewMode)() = nullptr;
  // The window camera's values for the clip distances; false when the window
  // has no camera.
  bool (*CameraValues)(AWIND* window, G2DCAMERAVALUES* values) = nullptr;
  // Tells the window's camera the near and far distances in use.
  void (*CameraNearFar)(AWIND* window, float nearDistance, float farDistance) = nullptr;
  // The window's visibility distance in metres (1e10 or more: no fog); false
  // when the window keeps none.
  bool (*WindowVisibility)(AWIND* window, float* distance) = nullptr;
  // The global parameters' distance of the object being drawn, in 1/256 m.
  std::uint32_t (*ObjectDistance)() = nullptr;
  // The global parameters the device reads: the 16-bit light level, the
  // shadow-pass flag and the texture quality (0..3).
  std::uint32_t (*LightLevel)() = nullptr;
  std::uint32_t (*ShadowFlag)() = nullptr;
  std::uint32_t (*TextureQuality)() = nullptr;
  // The texture manager (null entries while it does not exist): frees every
  // device texture of a device index; runs its once-per-frame work.
  void (*TextureManagerFreeDeviceTextures)(std::uint32_t deviceIndex) = nullptr;
  void (*TextureManagerBeginFrame)(IG2D* device) = nullptr;
  // What the views' scene pass uses: a named GPU marker begun on a device
  // (ended with its handle; empty: no markers), the device's current scale
  // value (empty: no value, the shadow intensity is not scaled) and whether
  // both shadow-quality switches are on (empty: off).
  void* (*PerfEventBegin)(IG2D* device, const char* name) = nullptr;
  void (*PerfEventEnd)(void* marker) = nullptr;
  bool (*DeviceScaleValue)(IG2D* device, float* value) = nullptr;
  bool (*ShadowQualityBoth)() = nullptr;
  // The module's start with the main window and its end at shutdown
  // (g2d_init, g2d_deinit); empty: the program runs without graphics.
  void (*G2dInit)() = nullptr;
  void (*G2dDeinit)() = nullptr;
  // What start-up asks of the graphics back end: whether it can run here,
  // and its display device manager (deleted by the module when the build
  // fails). Empty: no back end; start-up traces it and goes on without
  // graphics.
  bool (*BackEndAvailable)() = nullptr;
  DisplayDeviceManager* (*DisplayDeviceManagerCreate)() = nullptr;
  // The G2D fonts: preloaded at start-up, their textures and table freed at
  // shutdown. Empty: no fonts.
  void (*FontsPreload)() = nullptr;
  void (*FontsFree)() = nullptr;
  // Empties the debug graph set at shutdown; empty: there is none.
  void (*DebugGraphsClear)() = nullptr;
  // The display settings' shadow flag (empty: off).
  bool (*DisplayShadowsEnabled)() = nullptr;
};
inline G2dServices g_G2dServices;
