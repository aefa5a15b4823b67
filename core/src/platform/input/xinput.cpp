#include "core/src/platform/input/xinput.h"

#include <SDL.h>

namespace plat::input {

namespace {

struct Pad {
  SDL_GameController* controller = nullptr;
  XINPUT_GAMEPAD last{};
  DWORD packet = 0;
};
Pad g_pad;

bool xinput_type(int index) {
  const SDL_GameControllerType t = SDL_GameControllerTypeForIndex(index);
  return t == SDL_CONTROLLER_TYPE_XBOX360 || t == SDL_CONTROLLER_TYPE_XBOXONE;
}

// The first attached pad of the XInput type, opened and kept while it stays.
SDL_GameController* pad() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
  if (g_pad.controller && SDL_GameControllerGetAttached(g_pad.controller)) return g_pad.controller;
  if (g_pad.controller) {
    SDL_GameControllerClose(g_pad.controller);
    g_pad = Pad{};
  }
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    if (!SDL_IsGameController(i) || !xinput_type(i)) continue;
    g_pad.controller = SDL_GameControllerOpen(i);
    if (g_pad.controller) break;
  }
  return g_pad.controller;
}

SHORT up_positive(Sint16 v) { return static_cast<SHORT>(v == -32768 ? 32767 : -v); }

BYTE trigger(Sint16 v) { return static_cast<BYTE>(v <= 0 ? 0 : (v * 255 + 16383) / 32767); }

}  // namespace

DWORD XInputGetState(DWORD user, XINPUT_STATE* state) {
  if (user != 0 || !state) return ERROR_DEVICE_NOT_CONNECTED;
  SDL_GameController* c = pad();
  if (!c) return ERROR_DEVICE_NOT_CONNECTED;
  SDL_GameControllerUpdate();
  XINPUT_GAMEPAD g{};
  static const struct {
    SDL_GameControllerButton button;
    WORD bit;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
      {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
      {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
      {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
      {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
  };
  for (const auto& b : kButtons)
    if (SDL_GameControllerGetButton(c, b.button)) g.wButtons |= b.bit;
  g.bLeftTrigger = trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  g.bRightTrigger = trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  g.sThumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  g.sThumbLY = up_positive(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  g.sThumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  g.sThumbRY = up_positive(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  const bool changed = g.wButtons != g_pad.last.wButtons || g.bLeftTrigger != g_pad.last.bLeftTrigger ||
                       g.bRightTrigger != g_pad.last.bRightTrigger || g.sThumbLX != g_pad.last.sThumbLX ||
                       g.sThumbLY != g_pad.last.sThumbLY || g.sThumbRX != g_pad.last.sThumbRX ||
                       g.sThumbRY != g_pad.last.sThumbRY;
  if (changed) ++g_pad.packet;
  g_pad.last = g;
  state->dwPacketNumber = g_pad.packet;
  state->Gamepad = g;
  return 0;
}

DWORD XInputSetState(DWORD user, XINPUT_VIBRATION* vibration) {
  if (user != 0 || !vibration) return ERROR_DEVICE_NOT_CONNECTED;
  SDL_GameController* c = pad();
  if (!c) return ERROR_DEVICE_NOT_CONNECTED;
  // XInput motors run until changed; SDL's rumble runs for a time.
  constexpr Uint32 kLongest = 0xFFFF;
  if (SDL_GameControllerRumble(c, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed, kLongest) != 0)
    return ERROR_DEVICE_NOT_CONNECTED;
  return 0;
}

}  // namespace plat::input
