// The view events of the key-press chain and the command that refreshes the
// main view's panels.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

// Display switches the view keys keep.
struct VIEW_KEYS_STATE {
  float panelAlpha = 1.0f;
  int debugSingleDraw = -1;      // -1: off
  int debugSingleDrawCount = 0;  // the draws of the frame that can be singled out
};
VIEW_KEYS_STATE& view_keys_state();

// Chain 9: the active view's camera system takes the event.
void views_key_handler(DWORD code, void* data);
// Chain 8: command 0x20029 refreshes the main view's panels.
void camera_system_event_processor(DWORD command, void* data);
// 1 when set; a value out of range is reported and changes nothing.
int MapOrientationSet(std::uint32_t value);
int AxisIndicatorSet(std::uint32_t value);
// Clamped to 0..1; 1 when the alpha changed (the main view is refreshed).
int panel_alpha_set(float alpha);
