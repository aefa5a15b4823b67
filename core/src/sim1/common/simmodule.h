// The simulation module: its start and end with the program, its handlers
// of the message chain and of the user's key events, the force-feedback
// step, and its debugging aids (menu items, output switches, the text
// description of an object, the marker switch). Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class CGenericMessageWindow;
class ModuleSim;

constexpr int DEBUG_TYPE_COUNT = 21;

void module_init_SIM1();
void module_deinit_SIM1();
void sim_message_chain(DWORD code, void* data);
// Chain 9: the key's action record (its data in, the object's answer out
// in its processed field), or null.
void user_keypress_processor(DWORD event, void* record);

void InitializeForceFeedback();
void DeInitializeForceFeedback();

// The user's object's debug menu items.
void AddDebugSimVarsMenu(ModuleSim* sim);
void RemoveDebugSimVars(ModuleSim* sim);
void DebugAeroOutputInit();
void DebugAeroOutputDeInit();
void DebugMenuSimVarsCallback();
// An object going away closes its SimVars window, whose rows read it.
void SimVarsDebugWindowForget(ModuleSim* sim);

// A variable row of a parameter window: the variable read and set in a unit.
struct SIMVAR_PARAM_ROW {
  const char* label;
  int id;
  int index;
  double minimum;
  double maximum;
  int unit;
};
// The parameter-window callbacks of variable rows: (row record, set flag,
// value: a double, or a text's address for the text forms).
void GetSetSimVarCallback(void* row, int set, void* value);
void GetSetPointerSimVarCallback(void* row, int set, void* value);
void GetSetSimVarCallbackText(void* row, int set, void* value);
void GetSetPointerSimVarCallbackText(void* row, int set, void* value);

// The switches of the flight model's debug outputs. A kind seen off loses
// its text window.
int IsDebugAeroOutputEnabled(int kind);
void CreateDebugAeroOutputWindow(int kind);
// The kind's text window, or null.
CGenericMessageWindow* DebugAeroOutputWindowGet(int kind);
int* DebugAeroOutputSwitches();
// Writes [sim_debug] SimDebugWindows into the flight being saved.
void SimDebugWindowsSave();

// Flags of GetSimInfo: the surface's type, elevation, condition and normal.
constexpr int SIM_INFO_SURFACE_TYPE = 2;
constexpr int SIM_INFO_SURFACE_ELEVATION = 4;
constexpr int SIM_INFO_SURFACE_CONDITION = 8;
constexpr int SIM_INFO_SURFACE_NORMAL = 16;
constexpr int SIM_INFO_SIZE = 1024;
// The prefix and the object's description (the user's object for null).
char* GetSimInfo(const char* prefix, char* out, int unused, int flags, ModuleSim* sim);
int SetMarkerState(const char* name, int state);

// Settings of the aircraft's control handling, read at the module's start.
extern double g_dEngineControlsRate;
extern int g_bRapidKeypressFlightControls;
// Set at start when cut-scenes are disabled: the crash sequence's end then
// posts no command. Nothing clears it.
extern int g_bCrashCommandsSuppressed;
// The "Fix position" debug switch the simple objects' steps read.
extern int g_nDebugFixPosition;
// The aircraft's marker display, reset by the marker switch.
extern int g_nMarkerDisplayFirst;
extern int g_nMarkerDisplaySecond;
