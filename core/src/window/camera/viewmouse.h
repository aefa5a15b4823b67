// The mouse inside a 3-D view: every mouse message of the view is queued,
// picked against the scene while it is drawn and, at the end of the frame,
// handed to the virtual-cockpit panel or model mouse rectangle under it,
// with the view's tool tip kept up to date and the model rectangles'
// built-in script, drag and drag-steps handlers. One per camera system;
// main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/api/window/mouserect.h"

struct AWIND;
class IG2D;

// Model rectangles carry user records after them: a tool-tip text (kind 1),
// or script, variable text or the numbers of a drag (kind 2).
constexpr std::int32_t VIEW_MOUSE_RECORD_TOOLTIP = 1;
constexpr std::int32_t VIEW_MOUSE_RECORD_DATA = 2;
constexpr int VIEW_MOUSE_TEXT = 36;

#pragma pack(push, 4)
struct VIEW_MOUSE_USER_RECORD {
  std::int32_t type;  // MOUSE_RECT_USER
  std::int32_t kind;
  char text[VIEW_MOUSE_TEXT];
  std::uint8_t unused[8];
};
struct VIEW_MOUSE_DRAG_NUMBERS {
  float scale, offset, xFactor, yFactor;
  std::int32_t minimum, maximum;
  std::uint32_t eventId;
};
struct VIEW_MOUSE_DRAG_STEPS {
  std::int32_t xDivisor, yDivisor;
  std::uint32_t upEvent;
  std::int32_t upValue;
  std::uint32_t downEvent;
  std::int32_t downValue;
};
#pragma pack(pop)
static_assert(sizeof(VIEW_MOUSE_USER_RECORD) == sizeof(MOUSERECT));
static_assert(sizeof(VIEW_MOUSE_DRAG_NUMBERS) <= VIEW_MOUSE_TEXT);
static_assert(sizeof(VIEW_MOUSE_DRAG_STEPS) <= VIEW_MOUSE_TEXT);

// What the picking result's flags say was hit.
constexpr std::uint32_t VIEW_PICK_PANEL = 0x2;
constexpr std::uint32_t VIEW_PICK_MOUSE_RECT = 0x4;

// The window layer and device calls the view mouse makes; tests put theirs.
struct VIEW_MOUSE_HOOKS {
  DWORD (*poll)(AWIND* window, POINT* point, std::uint32_t* flags);
  DWORD (*dispatch)(MOUSE_MSG* msg, AWIND* window, AWIND* panel, DWORD position, MOUSERECT* picked,
                    MOUSERECT* tooltip, void* data);
  int (*tooltip)(AWIND* window, MOUSERECT* entry, const char* text);
  // Posts the key event with its value to the main window.
  void (*post)(std::uint32_t eventId, std::int32_t value);
  IG2D* (*device)(AWIND* window);
};
VIEW_MOUSE_HOOKS& view_mouse_hooks();

struct VIEW_MOUSE_DATA {
  struct mouse_msg {
    std::int32_t x, y;
    MOUSE_MSG raw;
    std::uint8_t source;  // 1 a window message, 0 polled
    std::int32_t pickId;  // -1 none
  };

  VIEW_MOUSE_DATA();
  ~VIEW_MOUSE_DATA();
  VIEW_MOUSE_DATA(const VIEW_MOUSE_DATA&) = delete;
  VIEW_MOUSE_DATA& operator=(const VIEW_MOUSE_DATA&) = delete;

  bool install(AWIND* window);
  bool uninstall();
  static BOOL mouse_callback(MOUSE_EVENT_REC* event, std::uint32_t flags);
  void process_mouse_msg(MOUSE_EVENT_REC* event);
  void frame_begin();
  void hit_test_begin();
  void hit_test_end();
  void frame_end();
  static BOOL mouserect_function_language(MOUSE_EVENT_REC* event, std::uint32_t flags);
  static BOOL mouserect_function_drag(MOUSE_EVENT_REC* event, std::uint32_t flags);
  static BOOL mouserect_function_drag_steps(MOUSE_EVENT_REC* event, std::uint32_t flags);

  AWIND* window = nullptr;
  std::vector<mouse_msg> messages;
  std::uint8_t hitTestActive = 0;
  MOUSERECT rectangles[4] = {};
  MOUSERECT* lastPicked = nullptr;
  const MOUSERECT* dragOwner = nullptr;
  POINT dragStart{};
  const VIEW_MOUSE_USER_RECORD* dragRecord = nullptr;
  double dragValue = 0.0;
  std::int32_t dragSteps = 0;

 private:
  void tooltip_update(MOUSERECT* picked);
  void drag_apply(const MOUSE_EVENT_REC* event, std::uint32_t flags);
  void drag_steps_apply(const MOUSE_EVENT_REC* event, std::uint32_t flags);
};

// Fills the view services' view-mouse entries.
void view_mouse_install();
