// What the controls' built-in key actions need of the window module: the
// main view's panel windows and the on-screen message window. Filled by
// the window module's start-up; while empty the keys show nothing.
#pragma once

struct WindowKeyServices {
  // view_panels_toggle.
  void (*ViewPanelsToggle)() = nullptr;
  // message_window_show (text, kind, duration in 18 Hz ticks, flag).
  void (*MessageWindowShow)(const char* text, int kind, int ticks, int flag) = nullptr;
};
inline WindowKeyServices g_WindowKeyServices;
