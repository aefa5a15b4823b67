// The context menu of an application window: built through the window's
// menu host just before the child window opens it. Its items carry fixed
// command ids; a chosen one reaches the window as WM_COMMAND. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/src/window/awind.h"

// Command ids.
constexpr std::uint32_t IDM_CONTEXT_DOCK = 513;  // dock / undock
constexpr std::uint32_t IDM_CONTEXT_CLOSE = 514;
constexpr std::uint32_t IDM_CONTEXT_OPACITY_25 = 515;
constexpr std::uint32_t IDM_CONTEXT_OPACITY_50 = 516;
constexpr std::uint32_t IDM_CONTEXT_OPACITY_75 = 517;
constexpr std::uint32_t IDM_CONTEXT_OPACITY_100 = 518;
constexpr std::uint32_t IDM_CONTEXT_LINK_VIEWS = 544;
constexpr std::uint32_t IDM_CONTEXT_HIDE_MENU = 768;
constexpr std::uint32_t IDM_CONTEXT_MOUSE_AS_YOKE = 1024;
constexpr std::uint32_t IDM_WINDOW_TITLES = 5385;
constexpr std::uint32_t IDM_MAP_ORIENTATION_AC = 5388;
constexpr std::uint32_t IDM_MAP_ORIENTATION_NORTH = 5389;
constexpr std::uint32_t IDM_MAP_ORIENTATION_NORTH_HI = 5390;
constexpr std::uint32_t IDM_AXIS_OFF = 5464;
constexpr std::uint32_t IDM_AXIS_4DOTS = 5465;
constexpr std::uint32_t IDM_AXIS_SMALLV = 5466;
constexpr std::uint32_t IDM_AXIS_LARGEV = 5467;

// String ids.
constexpr std::uint32_t IDS_MENU_WINDOW_TITLES = 111;
constexpr std::uint32_t IDS_MENU_AXIS_INDICATOR = 112;
constexpr std::uint32_t IDS_MENU_MAP_ORIENTATION = 113;
constexpr std::uint32_t IDS_MENU_AXIS_OFF = 146;
constexpr std::uint32_t IDS_MENU_AXIS_4DOTS = 147;
constexpr std::uint32_t IDS_MENU_AXIS_SMALLV = 148;
constexpr std::uint32_t IDS_MENU_AXIS_LARGEV = 149;
constexpr std::uint32_t IDS_MENU_MAP_ORIENTATION_AC = 150;
constexpr std::uint32_t IDS_MENU_MAP_ORIENTATION_NORTH = 151;
constexpr std::uint32_t IDS_MENU_MAP_ORIENTATION_NORTH_HI = 152;
constexpr std::uint32_t IDS_CONTEXT_UNDOCK = 162;
constexpr std::uint32_t IDS_CONTEXT_DOCK = 163;
constexpr std::uint32_t IDS_CONTEXT_CLOSE = 164;
constexpr std::uint32_t IDS_CONTEXT_HIDE_MENU = 165;
constexpr std::uint32_t IDS_CONTEXT_MOUSE_AS_YOKE = 166;
constexpr std::uint32_t IDS_CONTEXT_OPACITY = 167;
constexpr std::uint32_t IDS_CONTEXT_OPACITY_25 = 168;
constexpr std::uint32_t IDS_CONTEXT_OPACITY_50 = 169;
constexpr std::uint32_t IDS_CONTEXT_OPACITY_75 = 170;
constexpr std::uint32_t IDS_CONTEXT_OPACITY_100 = 171;
constexpr std::uint32_t IDS_CONTEXT_LINK_VIEWS = 3736;

// Windows with this flag have no Close item.
constexpr std::uint32_t WF_NO_CLOSE = 0x00200000;

// Builds the window's context menu (stored in window->popup_menu, the one
// it replaces destroyed); nothing without a menu host.
void simCreateContextMenu(AWIND* window);
