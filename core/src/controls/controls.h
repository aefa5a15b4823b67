// The controls module: start-up and shutdown, the entry of every key event
// (the gates, the key-hold timer, the walk of the action registries), the
// legacy entry on chain 8, the forwarding onto the key-press chain and the
// name lookups other modules use. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/controls/controls_iface.h"

class CControlsQuery;

// Chain 9: every event the forwarding registry sees, with its action
// record as the data.
constexpr int CONTROLS_CHAIN_KEY_PRESS = 9;
// Chain 8: window commands the application's event procedure left.
constexpr int CONTROLS_CHAIN_KEY_EVENTS = 8;
// Chain 2: the 18 Hz tick.
constexpr int CONTROLS_CHAIN_18HZ = 2;

// Flag bits the gates read.
constexpr std::uint32_t TOKEN_FLAG_INPUT_LOCKED_OK = 0x80000000;
constexpr std::uint32_t TOKEN_FLAGS_REALISM_LOCKED = 0x40004000;

// The select-started event every select action sends (no token).
constexpr std::uint32_t KEY_SELECT_STARTED = 0x103D2;

void module_init_CONTROLS();
void module_deinit_CONTROLS();
void ControlsEventProcImpl(CONTROL_EVENT* event, std::uint32_t* result, IControlsActions* registry);
void key_event(DWORD code, void* event);
void key_chain_forward(CONTROLS_ACTION_RECORD* action);
void key_repeat_tick(DWORD code, void* data);
std::uint32_t controls_get_event_id_impl(const char* name);
const char* controls_get_event_name_impl(std::uint32_t event_id);
// 0 with the main keyboard map's key text of the event (empty without a
// map); -1 for a size of 0 or an event without a token.
int controls_get_event_key_text(std::uint32_t event_id, char* buffer, std::uint32_t size);
CControlsQuery* controls_get_query();
// Loads the main and slew keyboard maps (the main one enabled), then starts
// the controllers and the head tracker where they are built.
void controls_startup();
// Saves and drops both keyboard maps, then stops controllers and tracker.
void controls_shutdown();
class IControlsMap;
// The keyboard maps between start-up and shutdown, else null.
IControlsMap* controls_main_keyboard_map();
IControlsMap* controls_slew_keyboard_map();
// [CONTROLS] Controls_Current into a buffer of 260: 0, or E_FAIL (empty
// buffer) when missing or empty.
HRESULT controls_current_get(char* buffer);

// The key-hold duration the aircraft's key processing reads (seconds).
float controls_key_hold_duration();

// Fills g_ControlsServices.
void controls_services_install();

// Tests: the clock the key-hold timer reads (seconds); null restores the
// program's clock.
void controls_clock_set_for_tests(double (*clock)());
