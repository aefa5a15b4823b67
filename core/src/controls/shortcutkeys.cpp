#include "core/src/controls/shortcutkeys.h"

#include "core/src/academy/academy_services.h"
#include "core/src/api/config/config.h"
#include "core/src/aui/aui_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/sound/sound_services.h"

namespace {

constexpr UINT kKeyDown = 0x100;
constexpr UINT kKeyUp = 0x101;

bool g_f1Held = false;

// Resetting a user's statistics cannot be undone, so it is a developer's
// tool: off unless [CONTROLS] DeveloperStatisticsReset=1.
bool statistics_reset_allowed() {
  int on = 0;
  return configuration_int_get("CONTROLS", "DeveloperStatisticsReset", &on) == 0 && on == 1;
}

bool statistics_reset(UINT message) {
  if (!statistics_reset_allowed()) return false;
  if (message == kKeyUp) {
    g_f1Held = false;
    return true;
  }
  // Once per press: the key's repeats do nothing.
  if (g_f1Held) return true;
  g_f1Held = true;
  const AcademyServices& a = g_AcademyServices;
  if (a.AnalyticsProviderInstance && a.AnalyticsProviderInstance() && a.AnalyticsResetStatistics)
    a.AnalyticsResetStatistics();
  return true;
}

}  // namespace

void shortcut_goals_resolve(int resolution) {
  if (g_AuiServices.FlightSetupGoToMarkedPoint && g_AuiServices.FlightSetupGoToMarkedPoint()) return;
  if (g_FlightServices.MissionGoalsResolveAll) g_FlightServices.MissionGoalsResolveAll(resolution == 1 ? 0 : 1);
}

bool shortcut_keys_process(UINT message, WPARAM virtualKey) {
  if (message != kKeyDown && message != kKeyUp) return false;
  if (!(plat::win::GetKeyState(VK_SHIFT) & 0x8000)) return false;
  const bool ctrl = (plat::win::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool up = message == kKeyUp;
  switch (virtualKey) {
    case VK_F1:
      return statistics_reset(message);
    case VK_F2:
      if (ctrl && g_SoundServices.XAudioManagerDebugOutput) g_SoundServices.XAudioManagerDebugOutput();
      return false;
    case VK_F4:
      if (up) shortcut_goals_resolve(ctrl ? 0 : 1);
      return true;
    case VK_F5:
      if (up && g_AuiServices.LessonNextOverrideSet) g_AuiServices.LessonNextOverrideSet(ctrl ? 0 : 1);
      return true;
    default:
      return false;
  }
}

int shortcut_key_hook(UINT message, WPARAM wParam, LPARAM) { return shortcut_keys_process(message, wParam) ? 1 : 0; }

void shortcut_keys_reset_for_tests() { g_f1Held = false; }
