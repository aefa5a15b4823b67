#include "core/src/platform/win/ctl/updown.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

struct UpDown {
  int lower = 0;
  int upper = 100;
  int pos = 0;
  HWND buddy = nullptr;
};

UpDown* State(HWND hwnd) { return control_state<UpDown>(hwnd); }

int Clamp(const UpDown& s, int value) {
  const int lo = s.lower < s.upper ? s.lower : s.upper;
  const int hi = s.lower < s.upper ? s.upper : s.lower;
  return value < lo ? lo : value > hi ? hi : value;
}

void ShowInBuddy(HWND hwnd, const UpDown& s) {
  if (!s.buddy || !(control_style(hwnd) & UDS_SETBUDDYINT)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", s.pos);
  SetWindowTextA(s.buddy, text);
}

// The buddy's number when it holds one inside the range.
bool ReadBuddy(HWND hwnd, const UpDown& s, int* value) {
  if (!s.buddy || !(control_style(hwnd) & UDS_SETBUDDYINT)) return true;
  char text[64];
  GetWindowTextA(s.buddy, text, sizeof text);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || end == text || *end || Clamp(s, static_cast<int>(v)) != v) return false;
  *value = static_cast<int>(v);
  return true;
}

// With UDS_ARROWKEYS the buddy's Up and Down keys step the control: the
// buddy's procedure is wrapped while it is the buddy.
constexpr char kOwnerProp[] = "OzvUpDownOwner";
constexpr char kProcProp[] = "OzvUpDownBuddyProc";

void Step(HWND hwnd, int direction);

LRESULT BuddyProc(HWND buddy, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<WNDPROC>(GetPropA(buddy, kProcProp));
  HWND owner = static_cast<HWND>(GetPropA(buddy, kOwnerProp));
  if (msg == WM_KEYDOWN && owner && (wParam == static_cast<WPARAM>(VK_UP) || wParam == static_cast<WPARAM>(VK_DOWN))) {
    Step(owner, wParam == static_cast<WPARAM>(VK_UP) ? 1 : -1);
    return 0;
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    RemovePropA(buddy, kOwnerProp);
    RemovePropA(buddy, kProcProp);
  }
  const LRESULT result =
      proc ? CallWindowProcA(proc, buddy, msg, wParam, lParam) : DefWindowProcA(buddy, msg, wParam, lParam);
  return msg == WM_GETDLGCODE ? result | 0x0001 /* DLGC_WANTARROWS */ : result;
}

void AttachBuddy(HWND hwnd, HWND buddy) {
  if (!buddy || !IsWindow(buddy) || !(control_style(hwnd) & UDS_ARROWKEYS) || GetPropA(buddy, kProcProp)) return;
  SetPropA(buddy, kOwnerProp, hwnd);
  SetPropA(buddy, kProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrA(buddy, GWLP_WNDPROC)));
  SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
}

void DetachBuddy(HWND hwnd, HWND buddy) {
  if (!buddy || !IsWindow(buddy) || GetPropA(buddy, kOwnerProp) != hwnd) return;
  SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(buddy, kProcProp)));
  RemovePropA(buddy, kOwnerProp);
  RemovePropA(buddy, kProcProp);
}

void Step(HWND hwnd, int direction) {
  UpDown* s = State(hwnd);
  if (!s) return;
  int current = s->pos;
  if (ReadBuddy(hwnd, *s, &current)) s->pos = current;
  // Up moves toward the upper end of the range, whichever number is larger.
  const int delta = s->upper >= s->lower ? direction : -direction;
  HWND parent = GetParent(hwnd);
  NMUPDOWN nm{{hwnd, static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID)), UDN_DELTAPOS}, s->pos, delta};
  if (parent && SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  long long next = static_cast<long long>(s->pos) + nm.iDelta;
  const int lo = s->lower < s->upper ? s->lower : s->upper;
  const int hi = s->lower < s->upper ? s->upper : s->lower;
  if (next < lo || next > hi) {
    if (control_style(hwnd) & UDS_WRAP)
      next = next < lo ? hi : lo;
    else
      next = next < lo ? lo : hi;
  }
  s->pos = static_cast<int>(next);
  ShowInBuddy(hwnd, *s);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (parent)
    SendMessageA(parent, (control_style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, s->pos & 0xFFFF), reinterpret_cast<LPARAM>(hwnd));
}

// With UDS_ALIGNRIGHT or UDS_ALIGNLEFT the control takes its place at that
// side of the buddy, which gives up the width.
void Align(HWND hwnd, HWND buddy) {
  const DWORD style = control_style(hwnd);
  if (!buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(hwnd);
  RECT b, self;
  GetWindowRect(buddy, &b);
  GetWindowRect(hwnd, &self);
  POINT tl = {b.left, b.top};
  ScreenToClient(parent, &tl);
  const int width = self.right - self.left;
  const int bw = b.right - b.left;
  const int bh = b.bottom - b.top;
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(buddy, tl.x, tl.y, bw - width, bh, TRUE);
    MoveWindow(hwnd, tl.x + bw - width, tl.y, width, bh, TRUE);
  } else {
    MoveWindow(hwnd, tl.x, tl.y, width, bh, TRUE);
    MoveWindow(buddy, tl.x + width, tl.y, bw - width, bh, TRUE);
  }
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  const bool horz = (control_style(hwnd) & UDS_HORZ) != 0;
  RECT first = r, second = r;
  if (horz)
    first.right = second.left = (r.left + r.right) / 2;
  else
    first.bottom = second.top = (r.top + r.bottom) / 2;
  for (const RECT& half : {first, second}) {
    gdi::FillRect(dc, &half, gdi::GetSysColorBrush(gdi::COLOR_BTNFACE));
    gdi::FrameRect(dc, &half, gdi::GetSysColorBrush(gdi::COLOR_BTNSHADOW));
  }
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_BTNTEXT));
  const UINT format = gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE;
  gdi::DrawTextA(dc, horz ? "<" : "^", 1, &first, format);
  gdi::DrawTextA(dc, horz ? ">" : "v", 1, &second, format);
}

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDown* s = State(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      return control_state_lifetime<UpDown>(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      if (s && (control_style(hwnd) & UDS_AUTOBUDDY)) {
        // The sibling made just before the control.
        s->buddy = GetWindow(hwnd, GW_HWNDPREV);
        Align(hwnd, s->buddy);
        AttachBuddy(hwnd, s->buddy);
      }
      return 0;
    case WM_DESTROY:
      if (s) DetachBuddy(hwnd, s->buddy);
      return 0;
    case WM_NCDESTROY:
      return control_state_lifetime<UpDown>(hwnd, msg, wParam, lParam);
    case UDM_SETRANGE:
      if (s) {
        s->upper = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        s->lower = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        s->pos = Clamp(*s, s->pos);
      }
      return 0;
    case UDM_SETRANGE32:
      if (s) {
        s->lower = static_cast<int>(wParam);
        s->upper = static_cast<int>(lParam);
        s->pos = Clamp(*s, s->pos);
      }
      return 0;
    case UDM_GETRANGE:
      return s ? MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower)) : 0;
    case UDM_GETRANGE32:
      if (s && wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (s && lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      if (!s) return 0;
      const int old = s->pos;
      const int wanted = msg == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))
                                           : static_cast<int>(lParam);
      s->pos = Clamp(*s, wanted);
      ShowInBuddy(hwnd, *s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      if (!s) return 0;
      int value = s->pos;
      const bool ok = ReadBuddy(hwnd, *s, &value);
      if (ok) s->pos = value;
      if (msg == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return s->pos;
      }
      return MAKELONG(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_SETBUDDY: {
      if (!s) return 0;
      HWND old = s->buddy;
      DetachBuddy(hwnd, old);
      s->buddy = reinterpret_cast<HWND>(wParam);
      Align(hwnd, s->buddy);
      AttachBuddy(hwnd, s->buddy);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return s ? reinterpret_cast<LRESULT>(s->buddy) : 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(hwnd)) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      const bool horz = (control_style(hwnd) & UDS_HORZ) != 0;
      // Up is the upper half (the right half of a horizontal control).
      const bool up =
          horz ? GET_X_LPARAM(lParam) >= (r.left + r.right) / 2 : GET_Y_LPARAM(lParam) < (r.top + r.bottom) / 2;
      Step(hwnd, up ? 1 : -1);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_UP) || wParam == static_cast<WPARAM>(VK_DOWN))
        Step(hwnd, wParam == static_cast<WPARAM>(VK_UP) ? 1 : -1);
      return 0;
    case WM_PAINT:
      return paint_client(hwnd, msg, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool updown_register_class() { return register_control_class(UPDOWN_CLASSA, &UpDownProc, sizeof(LONG_PTR), 0); }

}  // namespace plat::win::ctl
