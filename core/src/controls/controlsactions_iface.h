// What other modules need of the controls subsystem's action registry: a
// module creates a registry and registers {key event id, handler} entries,
// and mapped key events reach the handlers. The controls subsystem fills
// the creation entry at its start-up; while it is empty no registry can be
// made and key events reach no module handler.
#pragma once

#include "core/src/controls/controls_services.h"
#include "core/src/platform/sys/wintypes.h"

// Key event ids handled by the executive.
constexpr DWORD KEY_CLOCK_HOURS_DEC = 0x10079;
constexpr DWORD KEY_CLOCK_HOURS_INC = 0x1007A;
constexpr DWORD KEY_CLOCK_MINUTES_DEC = 0x1007B;
constexpr DWORD KEY_CLOCK_MINUTES_INC = 0x1007C;
constexpr DWORD KEY_CLOCK_SECONDS_ZERO = 0x1007D;
constexpr DWORD KEY_AUTORUDDER_TOGGLE = 0x1019F;
constexpr DWORD KEY_CLOCK_HOURS_SET = 0x101FC;
constexpr DWORD KEY_CLOCK_MINUTES_SET = 0x101FD;
constexpr DWORD KEY_ZULU_HOURS_SET = 0x1021B;
constexpr DWORD KEY_ZULU_MINUTES_SET = 0x1021C;
constexpr DWORD KEY_ZULU_DAY_SET = 0x1021D;
constexpr DWORD KEY_ZULU_YEAR_SET = 0x1021E;

// A key event as the handlers receive it.
struct KEY_EVENT_RECORD_EX {
  DWORD id;
  DWORD data;
  DWORD source;
};

using CONTROLS_ACTION_HANDLER = void (*)(const KEY_EVENT_RECORD_EX* event);

struct CONTROLS_ACTION {
  DWORD eventId;
  CONTROLS_ACTION_HANDLER handler;
};

class IControlsActions {
 public:
  // Registers `count` entries of a table that outlives the registry.
  virtual HRESULT RegisterActions(const CONTROLS_ACTION* actions, int count) = 0;
  // Destroys the registry and its registrations.
  virtual void Release() = 0;

 protected:
  ~IControlsActions() = default;
};

// A new registry in `*registry`; a negative result (and null) when none
// can be made.
inline HRESULT IControlsActions_New(IControlsActions** registry) {
  if (registry) *registry = nullptr;
  if (!registry) return E_POINTER;
  return g_ControlsServices.IControlsActionsNew ? g_ControlsServices.IControlsActionsNew(registry) : E_NOTIMPL;
}
