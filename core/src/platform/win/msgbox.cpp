#include "core/src/platform/win/msgbox.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/userstate.h"

namespace plat::win {
namespace {

struct BoxState {
  std::atomic<MessageBoxHook> hook{nullptr};
  std::atomic<void*> ctx{nullptr};
  std::atomic<bool> marshalAlways{false};
};
BoxState g_box;

struct Button {
  int id;
  const char* label;
};

int buttons_for(UINT type, Button out[3]) {
  switch (type & 0xF) {
    case MB_OKCANCEL: out[0] = {IDOK, "OK"}; out[1] = {IDCANCEL, "Cancel"}; return 2;
    case MB_ABORTRETRYIGNORE:
      out[0] = {IDABORT, "Abort"}; out[1] = {IDRETRY, "Retry"}; out[2] = {IDIGNORE, "Ignore"}; return 3;
    case MB_YESNOCANCEL:
      out[0] = {IDYES, "Yes"}; out[1] = {IDNO, "No"}; out[2] = {IDCANCEL, "Cancel"}; return 3;
    case MB_YESNO: out[0] = {IDYES, "Yes"}; out[1] = {IDNO, "No"}; return 2;
    case MB_RETRYCANCEL: out[0] = {IDRETRY, "Retry"}; out[1] = {IDCANCEL, "Cancel"}; return 2;
    default: out[0] = {IDOK, "OK"}; return 1;
  }
}

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  if (drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0)) return false;
  return (d && *d) || (w && *w);
}

}  // namespace

int MessageBoxDefaultAnswer(UINT type) {
  Button b[3];
  int n = buttons_for(type, b);
  int def = static_cast<int>((type >> 8) & 0xF);
  if (def >= n) def = 0;
  return b[def].id;
}

void MessageBoxSetHook(MessageBoxHook fn, void* ctx) {
  g_box.ctx.store(ctx);
  g_box.hook.store(fn);
}

static const char* button_label(UINT type, int id) {
  Button b[3];
  int n = buttons_for(type, b);
  for (int i = 0; i < n; ++i)
    if (b[i].id == id) return b[i].label;
  return "?";
}

static int show_box(const char* text, const char* caption, UINT type, bool textShown) {
  if (MessageBoxHook h = g_box.hook.load()) return h(g_box.ctx.load(), text, caption, type);

  if (have_display()) {
    Button b[3];
    int n = buttons_for(type, b);
    SDL_MessageBoxButtonData data[3] = {};
    int def = static_cast<int>((type >> 8) & 0xF);
    for (int i = 0; i < n; ++i) {
      data[i].buttonid = b[i].id;
      data[i].text = b[i].label;
      if (i == def) data[i].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    }
    SDL_MessageBoxData box = {};
    UINT icon = type & 0xF0;
    box.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                         : SDL_MESSAGEBOX_INFORMATION;
    box.title = caption;
    box.message = text;
    box.numbuttons = n;
    box.buttons = data;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) == 0 && pressed > 0) return pressed;
  }

  int answer = MessageBoxDefaultAnswer(type);
  std::string line = std::string("[message box] ") + caption;
  if (!textShown) line += std::string(": ") + text;
  line += std::string(" -> ") + button_label(type, answer) + "\n";
  plat::sys::OutputDebugStringA(line.c_str());
  return answer;
}

void MessageBoxMarshalForTest(bool always) { g_box.marshalAlways.store(always); }

static int message_box(const char* text, const char* caption, UINT type, bool textShown) {
  if (!text) text = "";
  if (!caption) caption = "";
  // The display's boxes belong to the main thread; a log line or a test's
  // answer does not need it.
  const bool always = g_box.marshalAlways.load();
  if (always || (have_display() && !g_box.hook.load()))
    return detail::run_on_main([&] { return show_box(text, caption, type, textShown); });
  return show_box(text, caption, type, textShown);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  return message_box(text, caption, type, false);
}

int MessageBoxTextShownA(HWND, const char* text, const char* caption, UINT type) {
  return message_box(text, caption, type, true);
}

}  // namespace plat::win
