// The application's start-up and shutdown callbacks. The start-up callback
// runs once after every subsystem exists: settings, menu bar, installation
// record, sound, time handlers, keyboard maps, the start-up flight, then
// what the user sees first (opening screen, panel front end, model viewer
// or the Zvk tools). The shutdown callback, from the main window's close,
// releases all of that in a fixed order and writes the settings back. Also
// greying the menu bar under full-screen menus and stopping all window
// drawing. Main thread only.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// The client-service command posted once start-up is complete.
constexpr UINT CLIENT_SERVICE_COMMAND = 0x2002A;

// CHAIN_MESSAGE codes broadcast here.
constexpr DWORD MSG_STARTUP_KEYMAPS_LOADED = 54;
constexpr DWORD MSG_SHUTDOWN_BEGIN = 55;
constexpr DWORD MSG_SHUTDOWN_END = 321;

// The top-level menu entries greyed under a full-screen menu.
constexpr UINT IDM_TOP_FIRST = 0x1001;
constexpr UINT IDM_TOP_LAST = 0x1006;

// The product's key and the installation value.
inline constexpr char PRODUCT_REGISTRY_KEY[] = "SOFTWARE\\Rivode Davev\\Vizuraz\\1.0";
inline constexpr char APP_PATH_VALUE[] = "AppPath";

void qz_startup(int startMode);
void qz_shutdown();
void VerifyInstallation();
int startup_apply_net_option();
void menu_bar_disable();
void window_list_set_no_update();

// The empty chain-7 handler start-up inserts.
void startup_chain7_handler(DWORD code, void* data);

// Tests: the module as before the first start-up (no singletons).
void startup_callbacks_reset_for_tests();
