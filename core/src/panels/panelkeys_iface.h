// What the controls' built-in key actions need of the panels: applying the
// HUD colour. Filled by the panels' start-up; while empty the colour index
// changes and nothing is drawn with it.
#pragma once

struct PanelKeyServices {
  // panel_hud_color_apply: the current HUD colour (0-7) to every HUD panel.
  void (*HudColorApply)(int color) = nullptr;
};
inline PanelKeyServices g_PanelKeyServices;
