// What every other module needs of controls and input: the key event
// record, the action registries through which events reach handlers, and
// the calls into the controls' service table (controls_services.h). While
// an entry is empty there are no controls: no registry can be made, an
// event reaches no handler, names resolve to nothing.
#pragma once

#include <cstdint>

#include "core/src/controls/controls_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/platform/sys/wintypes.h"

// Who sent an event.
constexpr std::uint32_t CONTROL_SOURCE_INTERNAL = 0;  // menus, windows, internal commands
constexpr std::uint32_t CONTROL_SOURCE_KEYBOARD = 1;  // keyboard maps and the built-ins' re-sends
constexpr std::uint32_t CONTROL_SOURCE_PANEL = 2;     // panels and gauges
constexpr std::uint32_t CONTROL_SOURCE_BUTTON = 4;    // controller buttons and hats
constexpr std::uint32_t CONTROL_SOURCE_AXIS = 5;      // controller axes and continuous hats

// The id of a registry's catch-all entry.
constexpr std::uint32_t CONTROLS_EVENT_ANY = 0xFFFFFFFF;

// One key event, owned by its sender. Packed to 4 so `data` follows
// `event_processed` directly, as senders of every origin lay it out.
#pragma pack(push, 4)
struct CONTROL_EVENT {
  std::uint32_t event_code;
  std::uint32_t source;
  std::uint32_t event_processed;  // senders set 0
  std::uint64_t data;             // numbers: read the low 32 bits
};
#pragma pack(pop)
static_assert(sizeof(CONTROL_EVENT) == 20, "the event record is 20 bytes");

class IControlsActions;

// What a handler receives: a copy of the event plus its registry's
// pointers. Setting event_processed in the copy ends the walk at a
// registry placed at 10,000,000 or more; the sender's record is unchanged.
// Laid out naturally: handlers take its pointers by reference.
struct CONTROLS_ACTION_RECORD {
  std::uint32_t event_code;
  std::uint32_t source;
  std::uint32_t event_processed;
  std::uint64_t data;
  IControlsActions* registry;
  void* object;
  void* other;
};

using CONTROLS_ACTION_HANDLER = void (*)(CONTROLS_ACTION_RECORD* action);

// One entry of a list given to Register and Unregister.
struct CONTROLS_ACTION {
  std::uint32_t event_id;  // CONTROLS_EVENT_ANY: every event without an own entry
  CONTROLS_ACTION_HANDLER handler;
};

// Registry priorities: smaller numbers are asked first.
constexpr std::uint32_t CONTROLS_PRIORITY_STOPPING = 10000000;   // from here a registry can end the walk
constexpr std::uint32_t CONTROLS_PRIORITY_DEFAULT = 1900000000;  // where a new registry goes
constexpr std::uint32_t CONTROLS_PRIORITY_BUILTIN = 2000000000;  // the controls' own actions
constexpr std::uint32_t CONTROLS_PRIORITY_LAST = 4000000000u;    // the last the walk reaches

// The failure of a walk that called no handler.
constexpr std::uint32_t CONTROLS_NOT_PROCESSED = 0x83601004;

// One registry of {event id -> handler} entries owned by a module. Deleting
// it takes it out of the dispatch; a registry deleted while a walk runs is
// freed when the walk ends.
class IControlsActions {
 public:
  virtual ~IControlsActions() = default;
  // Stops at a duplicate with E_FAIL (the entries before it stay).
  virtual HRESULT Register(const CONTROLS_ACTION* list, std::uint32_t count) = 0;
  // Removes every present entry; E_FAIL when some were missing.
  virtual HRESULT Unregister(const CONTROLS_ACTION* list, std::uint32_t count) = 0;
  virtual void* SetObjectPtr(void* object) = 0;  // -> the previous value
  virtual void* SetOtherPtr(void* other) = 0;    // -> the previous value
  // Moves to the first free priority from `priority`.
  virtual HRESULT SetPriorityAfter(std::uint32_t priority) = 0;
  virtual std::uint32_t GetActionCount() = 0;
  // Sets or clears the entry's maskable bit; E_FAIL for an absent id.
  virtual HRESULT SetMaskable(std::uint32_t event_id, int maskable) = 0;
  virtual std::uint32_t GetPriority() = 0;
};


// A new registry at the default priority in `*registry`; E_FAIL (and null)
// without controls.
inline HRESULT IControlsActions_New(IControlsActions** registry) {
  if (!registry) return E_POINTER;
  *registry = nullptr;
  auto* fn = g_ControlsServices.IControlsActionsNew;
  return fn ? fn(registry) : E_FAIL;
}

// Hands one event to the controls; without them nothing takes it and the
// result is 0.
inline void ControlsEventProc(CONTROL_EVENT* event, std::uint32_t* result, IControlsActions* registry) {
  if (result) *result = 0;
  if (auto* fn = g_ControlsServices.ControlsEventProc) fn(event, result, registry);
}

inline std::uint32_t controls_get_event_id(const char* name) {
  auto* fn = g_ControlsServices.GetEventId;
  return fn ? fn(name) : 0;
}

inline const char* controls_get_event_name(std::uint32_t event_id) {
  auto* fn = g_ControlsServices.GetEventName;
  return fn ? fn(event_id) : nullptr;
}
