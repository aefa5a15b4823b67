#include "core/src/platform/input/virtualjoystick.h"

#include <SDL.h>

#include <map>

namespace plat::input {

namespace {

struct Attached {
  SDL_Joystick* joystick;
  void (*rumble)(void*, std::uint16_t, std::uint16_t);
  void* user;
};

// Owned records: SDL's rumble callback reaches them through its user data.
std::map<int, Attached*>& attached() {
  static std::map<int, Attached*> m;
  return m;
}

int SDLCALL on_rumble(void* userdata, Uint16 low, Uint16 high) {
  const auto* a = static_cast<const Attached*>(userdata);
  if (a && a->rumble) a->rumble(a->user, low, high);
  return 0;
}

int index_of(int handle) {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == handle) return i;
  return -1;
}

SDL_Joystick* joystick_of(int handle) {
  auto it = attached().find(handle);
  return it == attached().end() ? nullptr : it->second->joystick;
}

}  // namespace

bool VirtualJoystickStart() {
  const Uint32 wanted = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
  return SDL_WasInit(wanted) == wanted || SDL_InitSubSystem(wanted) == 0;
}

int VirtualJoystickAttach(const VirtualJoystickDesc& desc) {
  if (!VirtualJoystickStart()) return -1;
  // The record must stay where SDL's callback finds it: allocate first.
  auto* record = new Attached{nullptr, desc.rumble, desc.user};
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = desc.gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
  d.naxes = static_cast<Uint16>(desc.axes);
  d.nbuttons = static_cast<Uint16>(desc.buttons);
  d.nhats = static_cast<Uint16>(desc.hats);
  d.vendor_id = desc.vendor;
  d.product_id = desc.product;
  d.name = desc.name;
  if (desc.gamepad) {
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  }
  d.userdata = record;
  d.Rumble = &on_rumble;
  const int index = SDL_JoystickAttachVirtualEx(&d);
  if (index < 0) {
    delete record;
    return -1;
  }
  record->joystick = SDL_JoystickOpen(index);
  if (!record->joystick) {
    SDL_JoystickDetachVirtual(index);
    delete record;
    return -1;
  }
  const int handle = SDL_JoystickInstanceID(record->joystick);
  attached()[handle] = record;
  return handle;
}

bool VirtualJoystickDetach(int handle) {
  auto it = attached().find(handle);
  if (it == attached().end()) return false;
  Attached* record = it->second;
  attached().erase(it);
  SDL_JoystickClose(record->joystick);
  const int index = index_of(handle);
  const bool ok = index >= 0 && SDL_JoystickDetachVirtual(index) == 0;
  SDL_JoystickUpdate();
  delete record;
  return ok;
}

void VirtualJoystickAxis(int handle, int axis, std::int16_t value) {
  if (SDL_Joystick* j = joystick_of(handle)) SDL_JoystickSetVirtualAxis(j, axis, value);
}

void VirtualJoystickButton(int handle, int button, bool pressed) {
  if (SDL_Joystick* j = joystick_of(handle)) SDL_JoystickSetVirtualButton(j, button, pressed ? 1 : 0);
}

void VirtualJoystickHat(int handle, int hat, DWORD hundredths) {
  SDL_Joystick* j = joystick_of(handle);
  if (!j) return;
  static const Uint8 kHats[8] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                                 SDL_HAT_DOWN, SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,  SDL_HAT_LEFTUP};
  const Uint8 value = hundredths == 0xFFFFFFFF ? SDL_HAT_CENTERED : kHats[(hundredths / 4500) % 8];
  SDL_JoystickSetVirtualHat(j, hat, value);
}

void VirtualJoystickDetachAll() {
  while (!attached().empty()) VirtualJoystickDetach(attached().begin()->first);
}

}  // namespace plat::input
