// What the rest of the program calls in the dialogs: alerts, the dialog kits,
// the file-open dialog, the font manager, the game shell, the input-method
// filter, the legacy dialogs and the XUI windows. The dialogs module fills the
// table at its start-up and empties it at shutdown; while an entry is empty
// that part is not built or not started, and each caller takes the absent path
// its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"
#include "xuipc/tools/xui_menu_iface.h"

class IAlertBox;
class FontManager;
struct GOTO_AIRPORT_REQUEST;
class CAircraftContainer;
class ISimXUIWindow;
struct IUnknown;
struct SIMXUI_CREATE_PARAMS;
struct TERRAIN_SETTINGS;

struct DialogsServices {
  // CScenerySettings, the scenery settings page: reads [TERRAIN] LOD_RADIUS,
  // MESH_COMPLEXITY, MESH_RESOLUTION, TEXTURE_RESOLUTION, AUTOGEN_DENSITY,
  // DETAIL_TEXTURE, WATER_EFFECTS and [GRAPHICS] EFFECTS_QUALITY,
  // GROUND_SHADOWS into a terrain settings record; its Commit sets the
  // autogen-effects and ground-shadows fields from the last two (non-zero
  // gives 1) and hands the record to terrain_set_settings. Empty: no page.
  void (*ScenerySettingsRead)(TERRAIN_SETTINGS* settings) = nullptr;
  void (*ScenerySettingsCommit)(TERRAIN_SETTINGS* settings) = nullptr;
  // ReVirezCreateModeless (message, progress maximum, buttons).
  IAlertBox* (*ReVirezCreateModeless)(const char* message, int progressMaximum, int buttons) = nullptr;
  // VeVovoZuduv (message, kind) -> the button chosen.
  int (*VeVovoZuduv)(const char* message, int kind) = nullptr;
  // What the application shell needs of the image-skinned controls and the
  // legacy dialogs at start-up and shutdown. Filled when they are built into
  // the program; while an entry is null there are no such controls.
  // img_controls_init: the kit's control object and its custom controls.
  void (*ImgControlsInit)() = nullptr;
  // img_controls_unregister, then img_controls_release.
  void (*ImgControlsUnregister)() = nullptr;
  void (*ImgControlsRelease)() = nullptr;
  // dizu_reru: the game-shell controls' start-up.
  void (*DizuReru)() = nullptr;
  // gsqz_deinit: their release.
  void (*GsqzDeinit)() = nullptr;
  // The common file-open dialog as the Zvk tools ask for it. Filled when the
  // common dialogs are built into the program; while the entry is null no file
  // can be chosen.
  // (title, filter pairs "text\0pattern\0...\0", default extension, start
  // path, chosen path out, its size): true when a file was chosen.
  bool (*FileOpenDialog)(const char* title, const char* filter, const char* defaultExtension, const char* startPath,
                         char* chosen, int size) = nullptr;
  // FontManager::Update on the process-wide font manager.
  void (*FontManagerUpdate)() = nullptr;
  // FontManager::Create: makes the process-wide font manager (asserting
  // `ms_instance == nullptr` when one exists).
  FontManager* (*FontManagerCreate)() = nullptr;
  // FontManager::LoadFontsRef: reads the font list "fonts/fonts.json" and loads
  // the fonts it names; reports "Cannot load json file fonts.json" when the
  // list cannot be read.
  void (*FontManagerLoadFontsRef)(FontManager* manager) = nullptr;
  // FontManager::Destroy (asserting `ms_instance != nullptr` when there is none).
  void (*FontManagerDestroy)() = nullptr;
  // The older front end's opening screen (the modal game shell) as the
  // start-up callback runs it. Filled when the legacy dialogs are built into
  // the program; while the entry is null there is no opening screen.
  // Creates the game shell when absent and runs it: menu entries 0x1002 to
  // 0x1005 enabled, main window hidden, the shell modal, then destroyed.
  void (*GameShellRun)() = nullptr;
  // The input-method key filter of the skinned-control kit, asked last by the
  // message loop. Filled when the kit starts; empty until then.
  // Non-zero when the filter took the message.
  int (*ImeFilterMessage)(MSG* message) = nullptr;
  void (*DoSelectAircraftDlg)() = nullptr;
  void (*EfisDlg)() = nullptr;        // CEfisDlg
  void (*TimeSeasonDlg)() = nullptr;  // CTimeSeason
  void (*MapViewDlg)() = nullptr;     // CMapViewDlg on "dlgmapview"
  void (*DoGoToAirportDlg)(GOTO_AIRPORT_REQUEST* request, void* target) = nullptr;
  void (*ThemesDlg)() = nullptr;                                   // CThemesDlg
  void (*GeneralDlg)() = nullptr;                                  // CGeneralDlg
  void (*DisplayDlg)() = nullptr;                                  // CDisplayDlg on "dlgdisplay"
  void (*SoundDlg)() = nullptr;                                    // CSoundDlg
  void (*ControlsDlg)() = nullptr;                                 // CControlsDlg
  void (*SaveLayoutDlg)(CAircraftContainer* container) = nullptr;  // CSaveLayout
  void (*LoadLayoutDlg)(CAircraftContainer* container) = nullptr;  // CLoadLayout
  // LoadDisplaySettingsFile (file or none, flag).
  void (*LoadDisplaySettingsFile)(const char* file, int flag) = nullptr;
  // SimXUIWindow_Create for a menu host: the window opened in the topmost
  // layer over the parent's whole client area; null when it cannot be made.
  ISimXUIWindow* (*SimXUIWindowCreate)(const SIMXUI_CREATE_PARAMS* params) = nullptr;
  // SimXUIWindow_SynthesizeMouseMoveEvent: a mouse-move record for the
  // window at the cursor's place.
  HRESULT (*SimXUIWindowSynthesizeMouseMoveEvent)(HWND hwnd, MSG* out) = nullptr;
  // Gives a mouse message of the window to its XUI tree; TRUE when an element
  // took it.
  BOOL (*SimXUIWindowProcessMouse)(HXUIOBJ root, const MSG* message) = nullptr;
  // The XUI window layer's look at a message in the message loop: its
  // windows' accelerators and the open modeless dialogs. Filled when the XUI
  // integration starts; empty until then.
  // xui_pretranslate_message: non-zero when the message was taken.
  int (*XuiPreTranslateMessage)(MSG* message) = nullptr;
  // The XUI window objects of the in-game windows as the main window uses
  // them when it passes the keyboard focus on, and the input-method language
  // bar of the skinned controls. Filled when those modules start; while a
  // entry is empty no XUI window takes the focus and the language bar is left
  // alone.
  // ime_language_bar_show (1 shows, 0 hides): the floating input-method
  // language bar and its status window.
  void (*ImeLanguageBarShow)(int shown) = nullptr;
  // What the controls' built-in key actions use.
  // DoSaveFlightDlg: runs the save-flight dialog modally.
  void (*DoSaveFlightDlg)() = nullptr;
  // Non-zero while the game shell's modal dialog runs.
  int (*GameShellModal)() = nullptr;
  // What the display devices use of the XUI integration
  // (core/src/dialogs/simxuidevice_iface.h says how).
  // SimXUI_Init: its start-up, done once a run; 0, or -1 when the XUI device
  // manager cannot be started.
  int (*SimXUIInit)() = nullptr;
  // XuiGetDevice: the XUI runtime's rendering device, made on first use and
  // kept by the runtime (the caller takes no reference); null when
  // there is none.
  IUnknown* (*XuiGetDevice)() = nullptr;
  // XuiUninitVisuals: releases the XUI visual registry (graphics start-up
  // that failed takes it down).
  void (*XuiUninitVisuals)() = nullptr;
};
inline DialogsServices g_DialogsServices;
