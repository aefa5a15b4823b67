#include "core/src/platform/win/ctl/dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win {

namespace {

// Beyond the three public words: the modal state and the result.
constexpr int kEndedWord = static_cast<int>(3 * sizeof(LONG_PTR));
constexpr int kResultWord = static_cast<int>(4 * sizeof(LONG_PTR));
constexpr int kExtraBytes = static_cast<int>(5 * sizeof(LONG_PTR));
constexpr DWORD kErrorResourceNameNotFound = 1814;

const DLGTEMPLATE_ENTRY* FindTemplate(HINSTANCE instance, LPCSTR name) {
  const auto* module = reinterpret_cast<const DIALOG_RESOURCE_MODULE*>(instance);
  if (!module || !name) return nullptr;
  long id = 0;
  if (reinterpret_cast<std::uintptr_t>(name) < 0x10000) {
    id = static_cast<long>(reinterpret_cast<std::uintptr_t>(name));
  } else if (name[0] == '#') {
    char* end = nullptr;
    errno = 0;
    id = std::strtol(name + 1, &end, 10);
    if (errno || !end || *end || end == name + 1) return nullptr;
  } else {
    return nullptr;
  }
  for (int i = 0; i < module->count; ++i)
    if (module->templates[i].id == id) return &module->templates[i];
  return nullptr;
}

bool IsDialog(HWND hwnd) {
  char name[16];
  return hwnd && GetClassNameA(hwnd, name, sizeof name) > 0 && std::strcmp(name, WC_DIALOG) == 0;
}

HWND FirstTabStop(HWND dialog) {
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return w;
  }
  return nullptr;
}

HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
  HWND candidates[256];
  int count = 0;
  for (HWND w = GetWindow(dialog, GW_CHILD); w && count < 256; w = GetWindow(w, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) candidates[count++] = w;
  }
  if (!count) return nullptr;
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (candidates[i] == from || IsChild(candidates[i], from)) at = i;
  if (at < 0) return candidates[backwards ? count - 1 : 0];
  return candidates[(at + (backwards ? count - 1 : 1)) % count];
}

HWND CreateFromTemplate(const DLGTEMPLATE_ENTRY* t, HWND parent, DLGPROC proc, LPARAM param) {
  // WS_VISIBLE waits until the items exist and WM_INITDIALOG has run.
  const DWORD style = t->style & ~WS_VISIBLE;
  HWND dialog = CreateWindowExA(t->exStyle, WC_DIALOG, t->caption ? t->caption : "", style, t->x, t->y, t->cx, t->cy,
                                parent, nullptr, nullptr, nullptr);
  if (!dialog) return nullptr;
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  for (int i = 0; i < t->count; ++i) {
    const DLGITEM_ENTRY& item = t->items[i];
    HWND control = CreateWindowExA(item.exStyle, item.className, item.text ? item.text : "", item.style | WS_CHILD,
                                   item.x, item.y, item.cx, item.cy, dialog,
                                   reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), nullptr, nullptr);
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
  }
  HWND focus = FirstTabStop(dialog);
  if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus && IsWindow(focus))
    SetFocus(focus);
  if (!IsWindow(dialog)) return nullptr;
  if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

}  // namespace

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, msg, wParam, lParam);
    if (handled)
      return msg == WM_INITDIALOG ? handled : (IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0);
    if (!IsWindow(dialog)) return 0;
  }
  switch (msg) {
    case WM_INITDIALOG:
      return 0;
    case WM_CLOSE:
      // Closing a dialog is its Cancel.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case DM_GETDEFID:
      return 0;
    default:
      return DefWindowProcA(dialog, msg, wParam, lParam);
  }
}

bool dialog_register_class() { return ctl::register_control_class(WC_DIALOG, &DefDlgProcA, kExtraBytes, CS_DBLCLKS); }

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const DLGTEMPLATE_ENTRY* t = FindTemplate(instance, templateName);
  if (!t) {
    sys::SetLastError(kErrorResourceNameNotFound);
    return nullptr;
  }
  if (!dialog_register_class()) return nullptr;
  return CreateFromTemplate(t, parent, proc, param);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const DLGTEMPLATE_ENTRY* t = FindTemplate(instance, templateName);
  if (!t) {
    sys::SetLastError(kErrorResourceNameNotFound);
    return -1;
  }
  if (!dialog_register_class()) return -1;
  // A dialog is owned by a top-level window: a child given as parent
  // stands for its top-level window, which is the one disabled meanwhile.
  if (parent && (static_cast<DWORD>(GetWindowLongA(parent, GWL_STYLE)) & WS_CHILD))
    parent = GetAncestor(parent, GA_ROOT);
  const bool parentWasEnabled = parent && IsWindowEnabled(parent);
  if (parentWasEnabled) EnableWindow(parent, FALSE);
  HWND dialog = CreateFromTemplate(t, parent, proc, param);
  INT_PTR result = -1;
  if (dialog) {
    if (!GetWindowLongPtrA(dialog, kEndedWord)) ShowWindow(dialog, SW_SHOW);
    MSG msg;
    while (IsWindow(dialog) && !GetWindowLongPtrA(dialog, kEndedWord)) {
      const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      if (got <= 0) {
        // WM_QUIT belongs to the outer loop: hand it back and end.
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (IsDialogMessageA(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (IsWindow(dialog)) {
      result = GetWindowLongPtrA(dialog, kResultWord);
      DestroyWindow(dialog);
    } else {
      result = -1;
    }
  }
  if (parentWasEnabled && IsWindow(parent)) EnableWindow(parent, TRUE);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!IsDialog(dialog)) return FALSE;
  SetWindowLongPtrA(dialog, kResultWord, result);
  SetWindowLongPtrA(dialog, kEndedWord, 1);
  ShowWindow(dialog, SW_HIDE);
  // Wakes a modal loop waiting for input.
  PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !msg->hwnd) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message != WM_KEYDOWN) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
  }
  const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  constexpr LRESULT kWantAllKeys = 0x0004;
  constexpr LRESULT kWantTab = 0x0002;
  switch (msg->wParam) {
    case VK_RETURN:
    case VK_ESCAPE:
      if (!(code & kWantAllKeys)) {
        const int id = msg->wParam == VK_RETURN ? IDOK : IDCANCEL;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        return TRUE;
      }
      break;
    case VK_TAB:
      if (!(code & (kWantAllKeys | kWantTab))) {
        if (HWND next = NextTabStop(dialog, msg->hwnd, false)) SetFocus(next);
        return TRUE;
      }
      break;
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (static_cast<int>(GetWindowLongPtrA(w, GWLP_ID)) == id) return w;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongPtrA(hwnd, GWLP_ID)); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextA(item, buffer, size)) : 0;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  if (!*p || (!isSigned && *p == '-')) return 0;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(p, &end, 10);
  while (end && *end == ' ') ++end;
  if (errno || !end || *end || end == p) return 0;
  if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, ctl::BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, ctl::BM_GETCHECK, 0, 0));
}

}  // namespace plat::win
