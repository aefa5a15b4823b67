#include "core/src/platform/win/clipboard.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace plat::win {
namespace {

struct Clipboard {
  std::mutex lock;
  bool open = false;
  std::thread::id holder;
  std::string text;  // the clipboard when there is no display
};

Clipboard& board() {
  static Clipboard* c = new Clipboard;  // outlives every static user
  return *c;
}

// The desktop's clipboard is reachable once the program's video is up on a
// real display.
bool use_display() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool held_by_me(Clipboard& c) { return c.open && c.holder == std::this_thread::get_id(); }

}  // namespace

BOOL OpenClipboard(HWND) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> g(c.lock);
  if (c.open) return held_by_me(c) ? TRUE : FALSE;
  c.open = true;
  c.holder = std::this_thread::get_id();
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::mutex> g(c.lock);
  if (!held_by_me(c)) return FALSE;
  c.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::mutex> g(c.lock);
  if (!held_by_me(c)) return FALSE;
  if (use_display()) SDL_SetClipboardText("");
  c.text.clear();
  return TRUE;
}

BOOL SetClipboardText(const char* text) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> g(c.lock);
  if (!held_by_me(c) || !text) return FALSE;
  if (use_display()) return SDL_SetClipboardText(text) == 0 ? TRUE : FALSE;
  c.text = text;
  return TRUE;
}

DWORD GetClipboardText(char* buffer, DWORD size) {
  Clipboard& c = board();
  std::string text;
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (use_display()) {
      char* t = SDL_GetClipboardText();
      text = t ? t : "";
      SDL_free(t);
    } else {
      text = c.text;
    }
  }
  if (buffer && size > 0) {
    size_t n = text.size() < size ? text.size() : size - 1;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return static_cast<DWORD>(text.size());
}

}  // namespace plat::win
