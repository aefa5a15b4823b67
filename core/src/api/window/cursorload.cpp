#include "core/src/api/window/cursorload.h"

#include <cstdint>

#include "core/src/platform/win/cursor.h"
#include "core/src/shell/mainwindow_iface.h"

using namespace plat::win;

namespace {

enum MonoCursor { MONO_ARROW, MONO_IBEAM, MONO_SIZENS, MONO_SIZEWE, MONO_SIZENWSE, MONO_SIZENESW, MONO_COUNT };

constexpr WORD mono_source_id[MONO_COUNT] = {32512, 32513, 32645, 32644, 32642, 32643};

// Copies of the system cursors for full-screen mode, made on first use.
// The display layer's system cursors are already drawn by the system in
// every mode, so the copy is the shared system cursor itself.
struct CursorCache {
  HCURSOR cursors[MONO_COUNT] = {};
};
CursorCache g_cursors;

HCURSOR mono_cursor(MonoCursor which) {
  HCURSOR& c = g_cursors.cursors[which];
  if (!c) c = LoadCursorA(nullptr, MAKEINTRESOURCEA(mono_source_id[which]));
  return c;
}

bool fullscreen_and_active() {
  return g_pMainWindow && g_pMainWindow->IsFullScreen() && g_pMainWindow->IsAppActive();
}

}  // namespace

HCURSOR cursor_load(HINSTANCE instance, LPCSTR name) {
  if (!instance && fullscreen_and_active()) {
    const std::uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<std::uintptr_t>(name) : 0;
    switch (id) {
      case 32513:
        return mono_cursor(MONO_IBEAM);
      case 32642:
        return mono_cursor(MONO_SIZENWSE);
      case 32643:
        return mono_cursor(MONO_SIZENESW);
      case 32644:
        return mono_cursor(MONO_SIZEWE);
      case 32645:
        return mono_cursor(MONO_SIZENS);
      default:
        return mono_cursor(MONO_ARROW);
    }
  }
  return LoadCursorA(instance, name);
}

int cursor_set_for_hittest(AWIND*, int hitTest) {
  if (!fullscreen_and_active()) return 0;
  WORD id = 32512;
  switch (hitTest) {
    case 10:  // left
    case 11:  // right
      id = 32644;
      break;
    case 12:  // top
    case 15:  // bottom
      id = 32645;
      break;
    case 13:  // top-left
    case 17:  // bottom-right
      id = 32642;
      break;
    case 14:  // top-right
    case 16:  // bottom-left
      id = 32643;
      break;
    default:
      break;
  }
  SetCursor(cursor_load(nullptr, MAKEINTRESOURCEA(id)));
  return 1;
}
