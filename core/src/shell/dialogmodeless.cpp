// The table of open modeless dialogs: listed while shown, so that the
// message loop can give them their keyboard messages and Hide can put them
// all away.
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/table.h"
#include "core/src/platform/win/ctl/dialog.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow.h"

namespace win = plat::win;

namespace {

constexpr UINT WM_L_DIALOG_MESSAGE = 0x464;

struct ModelessState {
  TABLE dialogs = table_init(8, sizeof(HWND));
};
ModelessState s;

int find_position(HWND dialog) {
  for (std::int32_t i = 0; i < s.dialogs.Count; ++i) {
    auto* entry = static_cast<HWND*>(table_entry(&s.dialogs, i));
    if (entry && *entry == dialog) return i;
  }
  return -1;
}

void set_mda(int mode, bool set) {
  if (MainWindow* window = main_window()) window->SetMDAMode(mode, set);
}

struct MessageWalk {
  MSG* message;
  int position;
  bool taken;
};

int message_step(void* entry, void* context) {
  auto* walk = static_cast<MessageWalk*>(context);
  HWND dialog = *static_cast<HWND*>(entry);
  const int position = walk->position++;
  if (!win::IsWindow(dialog)) {
    table_delete_entry(&s.dialogs, position);
    return 0;
  }
  // The dialog's own answer to 0x464 first, then the dialog keys (Enter,
  // Escape, Tab).
  if (win::SendMessageA(dialog, WM_L_DIALOG_MESSAGE, 0, reinterpret_cast<LPARAM>(walk->message)) ||
      win::IsDialogMessageA(dialog, walk->message)) {
    walk->taken = true;
    return 1;
  }
  return 0;
}

}  // namespace

void dialog_show_modeless(HWND dialog, int show) {
  const int position = find_position(dialog);
  if (show) {
    set_mda(MDA_MODELESS, true);
    OZV_ASSERT_MSG(position < 0, "!CurEntry");
    if (position < 0) {
      if (auto* entry = static_cast<HWND*>(table_create_entry(&s.dialogs))) *entry = dialog;
    }
    win::ShowWindow(dialog, SW_SHOW);
    win::UpdateWindow(dialog);
    return;
  }
  win::ShowWindow(dialog, SW_HIDE);
  win::UpdateWindow(dialog);
  if (position >= 0) table_delete_entry(&s.dialogs, position);
  set_mda(MDA_MODELESS, false);
}

void dialog_modeless_hide_all() {
  for (std::int32_t i = s.dialogs.Count - 1; i >= 0; --i) {
    auto* entry = static_cast<HWND*>(table_entry(&s.dialogs, i));
    if (!entry) continue;
    if (win::IsWindow(*entry)) win::ShowWindow(*entry, SW_HIDE);
    table_delete_entry(&s.dialogs, i);
  }
}

bool dialog_modeless_message(MSG* message) {
  MessageWalk walk{message, 0, false};
  table_enumerate(&s.dialogs, &walk, message_step, 0);
  return walk.taken;
}

int dialog_modeless_count() { return s.dialogs.Count; }

void dialog_modeless_table_free() { table_free(&s.dialogs); }
