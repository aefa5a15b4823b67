// The shell's side of the controls' built-in key actions.
#include "core/src/shell/shellkeys.h"

#include "core/src/aui/uimanager_frame_iface.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/loading.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/shell_services.h"
#include "core/src/shell/viewermodes.h"

namespace {

std::uint32_t frame_counter() { return exec_state().frameCounter; }
std::uint32_t tick_count() { return exec_state().tickCount; }
int pause_request_get() { return exec_state().pauseRequest; }
void pause_request_set(int request) { exec_state().pauseRequest = request; }
void window_pause_set(int on) { exec_state().windowPauseRequest = on ? PAUSE_ON : PAUSE_NONE; }
int sound_switch_get() { return exec_state().soundSwitch; }
void sound_switch_set(int on) { exec_state().soundSwitch = on ? 1 : 0; }
int sound_setting_get() { return g_UserSettings.sound; }
void sound_setting_set(int value) { g_UserSettings.sound = value; }
// The program runs with the UI manager's panels while a UI manager exists.
int user_interface_mode() { return g_pUIManagerFrame != nullptr; }
int model_viewer_mode() { return GetModelViewerMode(); }
int prompt_on_exit() { return g_UserSettings.promptOnExit; }
int loading_request_state(int state) { return loading_dialog().RequestState(state); }

}  // namespace

void shell_key_services_install() {
  ShellServices& s = g_ShellServices;
  s.FrameCounter = &frame_counter;
  s.TickCount = &tick_count;
  s.PauseRequestGet = &pause_request_get;
  s.PauseRequestSet = &pause_request_set;
  s.WindowPauseSet = &window_pause_set;
  s.SoundSwitchGet = &sound_switch_get;
  s.SoundSwitchSet = &sound_switch_set;
  s.SoundSettingGet = &sound_setting_get;
  s.SoundSettingSet = &sound_setting_set;
  s.UserInterfaceMode = &user_interface_mode;
  s.ModelViewerMode = &model_viewer_mode;
  s.PromptOnExit = &prompt_on_exit;
  s.LoadingRequestState = &loading_request_state;
}
