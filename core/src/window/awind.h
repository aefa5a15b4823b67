// The window record of the view and window module and the window flags, one
// table for the window layer and the view code. The view module owns the
// record (it creates, lists and frees it); the window layer gives it a real
// window on a display device. Where the two users name a bit differently,
// both names stand for the same bit.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"
#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct API_WINDOW_DATA;
class DisplayDevice;
class ICameraViewSystem;
class TerrainView;

// window_flags
constexpr std::uint32_t WF_VISIBLE = 0x80000000;
constexpr std::uint32_t WF_UNDOCKED = 0x40000000;
constexpr std::uint32_t WF_FULLSCREEN = 0x20000000;
constexpr std::uint32_t WF_DEVICE_SURFACE = 0x10000000;
constexpr std::uint32_t WF_PIXEL_SIZE = 0x08000000;
constexpr std::uint32_t WF_VALIGN_MASK = 0x06000000;
constexpr std::uint32_t WF_HALIGN_MASK = 0x01800000;
constexpr std::uint32_t WF_HALIGN_SHIFT = 23;
constexpr std::uint32_t WF_SNAP_SIZE = 0x00080000;
constexpr std::uint32_t WF_NEEDSVALIDDEVICE = 0x00040000;
constexpr std::uint32_t WF_NO_CONTEXT_MENU = 0x00020000;
constexpr std::uint32_t WF_OFFSCREEN_RENDER = 0x00010000;
constexpr std::uint32_t WF_CAPTION_ZONES = 0x00008000;
constexpr std::uint32_t WF_TRANSPARENT = 0x00004000;
constexpr std::uint32_t WF_LOCKED = 0x00002000;
constexpr std::uint32_t WF_DEFAULT_3D = 0x00001000;
constexpr std::uint32_t WF_NONRECTANGULAR = 0x00000800;
constexpr std::uint32_t WF_SCALE_WITH_PARENT = 0x00000400;
constexpr std::uint32_t WF_UI = 0x00000200;
constexpr std::uint32_t WF_CHILD_3D = 0x00000100;
constexpr std::uint32_t WF_NOUPDATE = 0x00000080;

// The view code's names of shared bits: opened with an explicit pixel size;
// a title bar; drawn in the device's user-interface mode; no axis indicator
// and no coloured border.
constexpr std::uint32_t WF_FIXED_SIZE = WF_PIXEL_SIZE;
constexpr std::uint32_t WF_TITLE = WF_CAPTION_ZONES;
constexpr std::uint32_t WF_UI_MODE = WF_UI;
constexpr std::uint32_t WF_NO_OVERLAYS = WF_OFFSCREEN_RENDER;

// Vertical alignment values of WF_VALIGN_MASK (shifted down).
constexpr std::uint32_t WF_VALIGN_SHIFT = 25;
constexpr std::uint32_t WF_VALIGN_TOP = 1;
constexpr std::uint32_t WF_VALIGN_BOTTOM = 2;
constexpr std::uint32_t WF_VALIGN_CENTER = 3;

// window_exflags: the window only ever floats, in a frame its caller gives.
constexpr std::uint32_t WF_EX_FLOATONLY = 0x1;
// The view follows the main view's camera.
constexpr std::uint32_t WF_EX_EXTENDED_COCKPIT = 0x4;

// Open flags (bits of AWIND::open_flags).
constexpr std::uint32_t WOPEN_UNDOCKED_IN_PARENT = 0x01;  // bit 0
constexpr std::uint32_t WOPEN_DOCKED_NO_FRAME = 0x02;     // bit 1
constexpr std::uint32_t WOPEN_MAY_SEND_TO_BACK = 0x04;    // bit 2
constexpr std::uint32_t WOPEN_NO_SHAPED_HITTEST = 0x08;   // bit 3
constexpr std::uint32_t WOPEN_SHOW = 0x10;                // bit 4
constexpr std::uint32_t WOPEN_PREPASS = 0x20;             // bit 5

// Window kinds.
constexpr std::int32_t WINDOW_KIND_3D_VIEW = 3;

// Off-screen buffer numbers.
constexpr std::uint32_t NO_SHARED_BUFFER = 0;
constexpr std::uint32_t VIEW_BUFFER = 1;

// service_function codes.
constexpr std::uint32_t SERVICE_DRAW = 0;
constexpr std::uint32_t SERVICE_SIZE = 1;
constexpr std::uint32_t SERVICE_OPEN = 3;   // the window becomes visible
constexpr std::uint32_t SERVICE_CLOSE = 4;  // the window becomes invisible
constexpr std::uint32_t SERVICE_HITTEST = 5;
constexpr std::uint32_t SERVICE_OFFSCREEN_CHANGED = 6;

// A rectangle as position and size.
struct XYWH {
  std::int32_t x;
  std::int32_t y;
  std::int32_t size_x;
  std::int32_t size_y;
};

// (code, window, argument, rectangle); what the result means depends on the
// code.
using SERVICE_FUNCTION = int (*)(std::uint32_t code, AWIND* window, std::uintptr_t arg, RECT* rect);

struct AWIND {
  char* title;
  std::int32_t type;  // window kind
  std::uint32_t window_flags;
  std::uint32_t open_flags;
  void* popup_menu;
  SERVICE_FUNCTION service_function;
  XYWH unipix;
  std::int32_t requested_adapter;
  XYWH pixel;
  XYWH frame;
  IPOINT min_track;
  IPOINT max_track;
  std::uint32_t layer;
  std::uint32_t offscreen_num;
  IMAGE offscreen;
  API_WINDOW_DATA* pWndData;
  DisplayDevice* pAppDevice;
  IPOINT parent_size;  // the parent's client size when last fitted
  XYWH ViewRect;
  std::int32_t may_undock;
  float opacity;
  float fade_amount;
  double fade_in_start;
  double fade_out_start;
  XYWH saved_pixel;  // the last good dock rectangle
  std::uint32_t window_exflags;

  // What the view code keeps beside the layer's fields. The layer's fields
  // serve the view code too: title is the name, type the kind,
  // service_function the draw callback, unipix the UniBox, requested_adapter
  // the display number, pixel the pixel offset (x, y) and the fixed pixel
  // size, frame the undocked rectangle, min_track the minimum size.
  std::int32_t view_id;             // 256 + slot for a 3-D view
  std::int32_t active;              // 1 while the active window
  std::int32_t frame_offset;        // 1: the pixel offset moves the viewport
  XYWH ViewPort;                    // pixels
  TerrainView* pTerrainView;        // null without terrain
  ICameraViewSystem* pCameraSystem;  // null until the camera code exists
  float visibility_distance;        // far distance, metres
  float visibility_limit;           // upper bound of it
  std::uint8_t bDoReflectionRender;
  std::uint8_t reflection_pass;
  std::uint8_t shadow_pass;
  std::uint8_t fixed_water_plane;
  void* hShadowMap;                 // render target, null when none
  std::uint32_t shadow_map_size;
  std::uint32_t shadow_frame_count;
  void* hReflectionTarget;          // render target, null when none
  float reflection_plane_altitude;  // metres
  std::uint32_t reflection_terrain_count;
  float fixed_water_altitude;       // metres
  std::uint32_t show_targets;
  float nearest_distance;           // written back by the scene pass
};
