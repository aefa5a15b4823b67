#include "core/src/platform/win/keystate.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace plat::win {
namespace {

// 0 none, 1 up, 2 down.
std::atomic<unsigned char> g_forced[256];

bool sdl_key_down(int vk) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetKeyboardFocus() == nullptr) return false;
  SDL_Keymod mod = SDL_GetModState();
  switch (vk) {
    case VK_SHIFT: return (mod & KMOD_SHIFT) != 0;
    case VK_CONTROL: return (mod & KMOD_CTRL) != 0;
    case VK_MENU: return (mod & KMOD_ALT) != 0;
    default: break;
  }
  // Letters and digits share their codes with their characters.
  SDL_Keycode key = SDLK_UNKNOWN;
  if (vk >= 'A' && vk <= 'Z') key = static_cast<SDL_Keycode>(vk - 'A' + 'a');
  else if (vk >= '0' && vk <= '9') key = static_cast<SDL_Keycode>(vk);
  if (key == SDLK_UNKNOWN) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  SDL_Scancode sc = SDL_GetScancodeFromKey(key);
  return state && sc > 0 && sc < count && state[sc];
}

}  // namespace

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  unsigned char f = g_forced[virtualKey].load();
  bool down = f ? f == 2 : sdl_key_down(virtualKey);
  return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

void KeyStateSetForTest(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  g_forced[virtualKey].store(down ? 2 : 1);
}

void KeyStateResetForTest() {
  for (auto& f : g_forced) f.store(0);
}

}  // namespace plat::win
