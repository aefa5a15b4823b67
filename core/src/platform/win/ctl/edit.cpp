#include "core/src/platform/win/ctl/edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/clipboard.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

// Room between the border and the text.
constexpr int kMargin = 2;

struct Line {
  size_t start;
  size_t length;  // without the line break
};

struct Edit {
  HWND hwnd = nullptr;
  std::string text;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is
  DWORD limit = EDIT_DEFAULT_LIMIT;
  bool modified = false;
  bool canUndo = false;
  std::string undoText;
  size_t undoAnchor = 0;
  size_t undoCaret = 0;
  HFONT font = nullptr;
  int scrollX = 0;      // pixels of text scrolled out on the left
  int firstLine = 0;    // the top visible line (multi-line)
  bool focused = false;
  bool selecting = false;  // the left button is down in the text
};

DWORD style_of(const Edit& e) { return control_style(e.hwnd); }
bool multiline(const Edit& e) { return (style_of(e) & ES_MULTILINE) != 0; }
bool read_only(const Edit& e) { return (style_of(e) & ES_READONLY) != 0; }

bool is_cont(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A position on a character's first byte and never between "\r" and "\n".
size_t snap(const Edit& e, size_t pos) {
  pos = std::min(pos, e.text.size());
  while (pos > 0 && pos < e.text.size() && is_cont(e.text[pos])) --pos;
  if (pos > 0 && pos < e.text.size() && e.text[pos - 1] == '\r' && e.text[pos] == '\n') --pos;
  return pos;
}

size_t prev_pos(const Edit& e, size_t pos) {
  if (pos == 0) return 0;
  if (pos >= 2 && e.text[pos - 2] == '\r' && e.text[pos - 1] == '\n') return pos - 2;
  --pos;
  while (pos > 0 && is_cont(e.text[pos])) --pos;
  return pos;
}

size_t next_pos(const Edit& e, size_t pos) {
  if (pos >= e.text.size()) return e.text.size();
  if (e.text[pos] == '\r' && pos + 1 < e.text.size() && e.text[pos + 1] == '\n') return pos + 2;
  ++pos;
  while (pos < e.text.size() && is_cont(e.text[pos])) ++pos;
  return pos;
}

bool is_word_char(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

size_t word_left(const Edit& e, size_t pos) {
  while (pos > 0 && !is_word_char(e.text[pos - 1])) pos = prev_pos(e, pos);
  while (pos > 0 && is_word_char(e.text[pos - 1])) pos = prev_pos(e, pos);
  return pos;
}

size_t word_right(const Edit& e, size_t pos) {
  while (pos < e.text.size() && is_word_char(e.text[pos])) pos = next_pos(e, pos);
  while (pos < e.text.size() && !is_word_char(e.text[pos])) pos = next_pos(e, pos);
  return pos;
}

std::vector<Line> lines_of(const Edit& e) {
  std::vector<Line> out;
  size_t start = 0;
  if (multiline(e)) {
    for (size_t i = 0; i < e.text.size(); ++i) {
      if (e.text[i] == '\n') {
        const size_t end = (i > start && e.text[i - 1] == '\r') ? i - 1 : i;
        out.push_back({start, end - start});
        start = i + 1;
      }
    }
  }
  out.push_back({start, e.text.size() - start});
  return out;
}

size_t line_index_of(const std::vector<Line>& lines, size_t pos) {
  size_t i = 0;
  while (i + 1 < lines.size() && pos >= lines[i + 1].start) ++i;
  return i;
}

size_t sel_start(const Edit& e) { return std::min(e.anchor, e.caret); }
size_t sel_end(const Edit& e) { return std::max(e.anchor, e.caret); }

// Text measured with the control's font on a scratch DC.
class Measure {
 public:
  explicit Measure(const Edit& e) {
    using namespace plat::gdi;
    m_dc = CreateCompatibleDC(nullptr);
    if (m_dc) SelectObject(m_dc, e.font ? static_cast<HGDIOBJ>(e.font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  ~Measure() {
    if (m_dc) plat::gdi::DeleteDC(m_dc);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int width(const char* s, size_t n) const {
    SIZE size{0, 0};
    if (m_dc && n) plat::gdi::GetTextExtentPoint32A(m_dc, s, static_cast<int>(n), &size);
    return size.cx;
  }
  int height() const {
    plat::gdi::TEXTMETRICA tm{};
    if (m_dc && plat::gdi::GetTextMetricsA(m_dc, &tm)) return std::max<int>(1, tm.tmHeight);
    return 16;
  }

 private:
  HDC m_dc = nullptr;
};

// What is drawn: the text, or the password character for each character.
std::string shown_line(const Edit& e, const Line& line) {
  std::string s = e.text.substr(line.start, line.length);
  if (style_of(e) & ES_PASSWORD) {
    size_t n = 0;
    for (char c : s)
      if (!is_cont(c)) ++n;
    s.assign(n, '*');
  }
  return s;
}

// Bytes of the shown line that correspond to `bytes` bytes of the real one.
size_t shown_offset(const Edit& e, const Line& line, size_t bytes) {
  if (!(style_of(e) & ES_PASSWORD)) return bytes;
  size_t n = 0;
  for (size_t i = 0; i < bytes; ++i)
    if (!is_cont(e.text[line.start + i])) ++n;
  return n;
}

RECT format_rect(const Edit& e) {
  RECT rc;
  GetClientRect(e.hwnd, &rc);
  rc.left += kMargin;
  rc.right = std::max(rc.left, rc.right - kMargin);
  if (!multiline(e)) {
    rc.top += 1;
  }
  return rc;
}

int caret_x(const Edit& e, const Measure& m, const std::vector<Line>& lines, size_t pos) {
  const Line& line = lines[line_index_of(lines, pos)];
  const std::string shown = shown_line(e, line);
  return m.width(shown.data(), shown_offset(e, line, pos - line.start));
}

// The position nearest to x (relative to the line's start) on a line.
size_t pos_at_x(const Edit& e, const Measure& m, const Line& line, int x) {
  size_t best = line.start;
  int bestDistance = std::abs(x);
  const std::string shown = shown_line(e, line);
  for (size_t p = line.start; p < line.start + line.length;) {
    p = next_pos(e, p);
    p = std::min(p, line.start + line.length);
    const int w = m.width(shown.data(), shown_offset(e, line, p - line.start));
    if (std::abs(x - w) < bestDistance) {
      bestDistance = std::abs(x - w);
      best = p;
    }
    if (w > x) break;
  }
  return best;
}

void redraw(const Edit& e) { InvalidateRect(e.hwnd, nullptr, TRUE); }

// Scrolls so that the caret is inside the formatting rectangle.
void scroll_to_caret(Edit& e) {
  const Measure m(e);
  const std::vector<Line> lines = lines_of(e);
  const RECT fr = format_rect(e);
  const int visibleWidth = std::max(1, static_cast<int>(fr.right - fr.left));
  const int x = caret_x(e, m, lines, e.caret);
  if (x < e.scrollX) {
    // Scroll back by a quarter of the width so some text shows left of the caret.
    e.scrollX = std::max(0, x - visibleWidth / 4);
  } else if (x >= e.scrollX + visibleWidth) {
    e.scrollX = x - visibleWidth + 1 + visibleWidth / 4;
  }
  if (multiline(e)) {
    const int lineHeight = m.height();
    const int visibleLines = std::max(1, static_cast<int>(fr.bottom - fr.top) / lineHeight);
    const int line = static_cast<int>(line_index_of(lines, e.caret));
    if (line < e.firstLine) e.firstLine = line;
    if (line >= e.firstLine + visibleLines) e.firstLine = line - visibleLines + 1;
  }
}

void notify(const Edit& e, WORD code) { notify_parent_command(e.hwnd, code); }

// The window keeps a copy of the text for GetWindowText.
void sync_window_text(const Edit& e) { DefWindowProcA(e.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str())); }

void set_selection(Edit& e, size_t anchor, size_t caret) {
  anchor = snap(e, anchor);
  caret = snap(e, caret);
  if (anchor == e.anchor && caret == e.caret) return;
  e.anchor = anchor;
  e.caret = caret;
  scroll_to_caret(e);
  redraw(e);
}

void changed(Edit& e) {
  e.modified = true;
  sync_window_text(e);
  scroll_to_caret(e);
  redraw(e);
  notify(e, EN_UPDATE);
  notify(e, EN_CHANGE);
}

// Puts `in` in place of the selection as far as the limit allows; false
// when nothing changed.
bool replace_selection(Edit& e, std::string in, bool undoable) {
  if (!multiline(e)) {
    // A single line takes what comes before the first line break.
    const size_t cut = in.find_first_of("\r\n");
    if (cut != std::string::npos) in.resize(cut);
  }
  const DWORD style = style_of(e);
  for (char& c : in) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const size_t start = sel_start(e);
  const size_t end = sel_end(e);
  const size_t kept = e.text.size() - (end - start);
  const size_t room = kept >= e.limit ? 0 : e.limit - kept;
  bool cutAtLimit = false;
  if (in.size() > room) {
    size_t n = room;
    while (n > 0 && n < in.size() && is_cont(in[n])) --n;
    if (n > 0 && in[n - 1] == '\r' && n < in.size() && in[n] == '\n') --n;
    in.resize(n);
    cutAtLimit = true;
  }
  if (in.empty() && start == end) {
    if (cutAtLimit) notify(e, EN_MAXTEXT);
    return false;
  }
  if (undoable) {
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.canUndo = true;
  }
  e.text.replace(start, end - start, in);
  e.anchor = e.caret = start + in.size();
  changed(e);
  if (cutAtLimit) notify(e, EN_MAXTEXT);
  return true;
}

bool delete_range(Edit& e, size_t from, size_t to) {
  if (from == to) return false;
  e.anchor = from;
  e.caret = to;
  return replace_selection(e, std::string(), true);
}

void copy_selection(const Edit& e) {
  if (style_of(e) & ES_PASSWORD) return;  // a password is never handed out
  if (sel_start(e) == sel_end(e)) return;
  if (!OpenClipboard(e.hwnd)) return;
  EmptyClipboard();
  SetClipboardText(e.text.substr(sel_start(e), sel_end(e) - sel_start(e)).c_str());
  CloseClipboard();
}

void paste(Edit& e) {
  if (read_only(e)) return;
  const DWORD length = GetClipboardText(nullptr, 0);
  std::string in(length + 1, '\0');
  const DWORD got = GetClipboardText(in.data(), static_cast<DWORD>(in.size()));
  in.resize(std::min<size_t>(got, length));
  replace_selection(e, in, true);
}

void undo(Edit& e) {
  if (!e.canUndo) return;
  // Undo of an undo puts the change back, as the system's edit does.
  std::swap(e.text, e.undoText);
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  e.anchor = snap(e, e.anchor);
  e.caret = snap(e, e.caret);
  changed(e);
}

std::string utf8_of(UINT cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp < 0xE000) return std::string();  // a lone surrogate is no character
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

void on_char(Edit& e, UINT cp) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (cp) {
    case 0x01: set_selection(e, 0, e.text.size()); return;  // Ctrl+A
    case 0x03: copy_selection(e); return;                    // Ctrl+C
    case 0x16: paste(e); return;                             // Ctrl+V
    case 0x18:                                               // Ctrl+X
      if (!read_only(e)) {
        copy_selection(e);
        if (!(style_of(e) & ES_PASSWORD)) delete_range(e, sel_start(e), sel_end(e));
      }
      return;
    case 0x1A:  // Ctrl+Z
      if (!read_only(e)) undo(e);
      return;
    default: break;
  }
  if (read_only(e)) return;
  if (cp == '\b') {
    if (sel_start(e) != sel_end(e)) {
      delete_range(e, sel_start(e), sel_end(e));
    } else {
      const size_t from = ctrl ? word_left(e, e.caret) : prev_pos(e, e.caret);
      delete_range(e, from, e.caret);
    }
    return;
  }
  if (cp == '\r' || cp == '\n') {
    if (multiline(e)) replace_selection(e, "\r\n", true);
    return;
  }
  if (cp == '\t') {
    if (multiline(e)) replace_selection(e, "\t", true);
    return;
  }
  if (cp < 0x20 || cp == 0x7F) return;
  if ((style_of(e) & ES_NUMBER) && !(cp >= '0' && cp <= '9')) return;
  replace_selection(e, utf8_of(cp), true);
}

void on_keydown(Edit& e, int vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const std::vector<Line> lines = lines_of(e);
  const size_t lineIndex = line_index_of(lines, e.caret);
  size_t to = e.caret;
  switch (vk) {
    case VK_LEFT:
      if (!shift && sel_start(e) != sel_end(e) && !ctrl) {
        to = sel_start(e);
      } else {
        to = ctrl ? word_left(e, e.caret) : prev_pos(e, e.caret);
      }
      break;
    case VK_RIGHT:
      if (!shift && sel_start(e) != sel_end(e) && !ctrl) {
        to = sel_end(e);
      } else {
        to = ctrl ? word_right(e, e.caret) : next_pos(e, e.caret);
      }
      break;
    case VK_HOME: to = ctrl ? 0 : lines[lineIndex].start; break;
    case VK_END: to = ctrl ? e.text.size() : lines[lineIndex].start + lines[lineIndex].length; break;
    case VK_UP:
    case VK_DOWN: {
      if (!multiline(e)) {
        // A single line treats them as left and right, as the system does.
        to = vk == VK_UP ? prev_pos(e, e.caret) : next_pos(e, e.caret);
        break;
      }
      if ((vk == VK_UP && lineIndex == 0) || (vk == VK_DOWN && lineIndex + 1 >= lines.size())) break;
      const Measure m(e);
      const int x = caret_x(e, m, lines, e.caret);
      to = pos_at_x(e, m, lines[vk == VK_UP ? lineIndex - 1 : lineIndex + 1], x);
      break;
    }
    case VK_DELETE:
      if (read_only(e)) return;
      if (shift) {  // Shift+Delete cuts
        copy_selection(e);
        delete_range(e, sel_start(e), sel_end(e));
      } else if (sel_start(e) != sel_end(e)) {
        delete_range(e, sel_start(e), sel_end(e));
      } else {
        delete_range(e, e.caret, ctrl ? word_right(e, e.caret) : next_pos(e, e.caret));
      }
      return;
    case VK_INSERT:
      if (ctrl) copy_selection(e);
      else if (shift) paste(e);
      return;
    default:
      return;
  }
  set_selection(e, shift ? e.anchor : to, to);
}

size_t pos_at_point(const Edit& e, POINT pt) {
  const Measure m(e);
  const std::vector<Line> lines = lines_of(e);
  const RECT fr = format_rect(e);
  size_t line = 0;
  if (multiline(e)) {
    const int row = (pt.y - fr.top) / m.height() + e.firstLine;
    line = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(lines.size()) - 1));
  }
  return pos_at_x(e, m, lines[line], pt.x - fr.left + e.scrollX);
}

void paint(const Edit& e, HDC dc) {
  using namespace plat::gdi;
  RECT rc;
  GetClientRect(e.hwnd, &rc);
  const bool enabled = IsWindowEnabled(e.hwnd) != 0;
  // Like the system's: read-only and disabled fields ask the parent as
  // static text does.
  const UINT ask = (read_only(e) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor((read_only(e) || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW));
  HBRUSH back = reinterpret_cast<HBRUSH>(
      SendMessageA(GetParent(e.hwnd), ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(e.hwnd)));
  if (!back) back = GetSysColorBrush((read_only(e) || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRect(dc, &rc, back);
  if (style_of(e) & WS_BORDER) FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));

  const int saved = SaveDC(dc);
  const RECT fr = format_rect(e);
  IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
  SelectObject(dc, e.font ? static_cast<HGDIOBJ>(e.font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const Measure m(e);
  const int lineHeight = m.height();
  const std::vector<Line> lines = lines_of(e);
  const size_t selA = sel_start(e), selB = sel_end(e);
  const bool showSel = selA != selB && (e.focused || (style_of(e) & ES_NOHIDESEL));
  const COLORREF textColor = GetTextColor(dc);
  for (size_t i = static_cast<size_t>(e.firstLine); i < lines.size(); ++i) {
    const int y = fr.top + static_cast<int>(i - static_cast<size_t>(e.firstLine)) * lineHeight;
    if (y >= fr.bottom) break;
    const Line& line = lines[i];
    const std::string shown = shown_line(e, line);
    const int x0 = fr.left - e.scrollX;
    if (showSel && selB > line.start && selA < line.start + line.length + 1) {
      const size_t a = std::max(selA, line.start) - line.start;
      const size_t b = std::min(selB, line.start + line.length) - line.start;
      const int xa = m.width(shown.data(), shown_offset(e, line, a));
      const int xb = m.width(shown.data(), shown_offset(e, line, b));
      RECT hi{x0 + xa, y, x0 + xb, y + lineHeight};
      FillRect(dc, &hi, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    TextOutA(dc, x0, y, shown.data(), static_cast<int>(shown.size()));
    if (showSel && selB > line.start && selA < line.start + line.length) {
      // The selected part again, in the highlight text colour.
      const size_t a = std::max(selA, line.start) - line.start;
      const size_t b = std::min(selB, line.start + line.length) - line.start;
      const size_t sa = shown_offset(e, line, a), sb = shown_offset(e, line, b);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOutA(dc, x0 + m.width(shown.data(), sa), y, shown.data() + sa, static_cast<int>(sb - sa));
      SetTextColor(dc, textColor);
    }
  }
  if (e.focused) {
    const size_t li = line_index_of(lines, e.caret);
    const int x = fr.left - e.scrollX + caret_x(e, m, lines, e.caret);
    const int y = fr.top + (static_cast<int>(li) - e.firstLine) * lineHeight;
    RECT caret{x, y, x + 1, y + lineHeight};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  RestoreDC(dc, saved);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = control_state<Edit>(hwnd);
  if (!e) {
    if (msg == WM_NCCREATE) {
      e = control_state_create<Edit>(hwnd);
      if (!e) return FALSE;
      e->hwnd = hwnd;
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
      if (!(cs && (cs->style & ES_MULTILINE))) {
        const size_t cut = e->text.find_first_of("\r\n");
        if (cut != std::string::npos) e->text.resize(cut);
      }
      sync_window_text(*e);
      return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_NCDESTROY:
      return control_state_lifetime<Edit>(hwnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return paint_client(hwnd, msg, wParam, [e](HDC dc) { paint(*e, dc); });
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      scroll_to_caret(*e);
      return 0;
    case WM_SETFONT:
      e->font = reinterpret_cast<HFONT>(wParam);
      scroll_to_caret(*e);
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) redraw(*e);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    case WM_GETDLGCODE:
      return 0x0001 | 0x0080 | 0x0004;  // arrows, chars, has selection
    case WM_SETTEXT: {
      const char* in = lParam ? reinterpret_cast<const char*>(lParam) : "";
      e->text = in;
      if (!multiline(*e)) {
        const size_t cut = e->text.find_first_of("\r\n");
        if (cut != std::string::npos) e->text.resize(cut);
      }
      e->anchor = e->caret = 0;
      e->scrollX = 0;
      e->firstLine = 0;
      e->canUndo = false;
      e->modified = false;
      sync_window_text(*e);
      redraw(*e);
      if (!multiline(*e)) {
        notify(*e, EN_UPDATE);
        notify(*e, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_SETFOCUS:
      e->focused = true;
      redraw(*e);
      notify(*e, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      e->selecting = false;
      redraw(*e);
      notify(*e, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      redraw(*e);
      return 0;
    case WM_CHAR:
      on_char(*e, static_cast<UINT>(wParam));
      return 0;
    case WM_KEYDOWN:
      on_keydown(*e, static_cast<int>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const size_t pos = pos_at_point(*e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      const bool extend = (wParam & MK_SHIFT) != 0;
      set_selection(*e, extend ? e->anchor : pos, pos);
      e->selecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      // A double click selects the word under the pointer.
      const size_t pos = pos_at_point(*e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      size_t a = pos, b = pos;
      while (a > 0 && is_word_char(e->text[a - 1])) a = prev_pos(*e, a);
      while (b < e->text.size() && is_word_char(e->text[b])) b = next_pos(*e, b);
      set_selection(*e, a, b);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->selecting) {
        const size_t pos = pos_at_point(*e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        set_selection(*e, e->anchor, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->selecting) {
        e->selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e->selecting = false;
      return 0;
    case WM_SETCURSOR:
      return DefWindowProcA(hwnd, msg, wParam, lParam);

    case WM_CUT:
      if (!read_only(*e)) {
        copy_selection(*e);
        delete_range(*e, sel_start(*e), sel_end(*e));
      }
      return 0;
    case WM_COPY:
      copy_selection(*e);
      return 0;
    case WM_PASTE:
      paste(*e);
      return 0;
    case WM_CLEAR:
      if (!read_only(*e)) delete_range(*e, sel_start(*e), sel_end(*e));
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!e->canUndo || read_only(*e)) return FALSE;
      undo(*e);
      return TRUE;
    case EM_CANUNDO:
      return e->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e->canUndo = false;
      e->undoText.clear();
      return 0;

    case EM_GETSEL: {
      const auto a = static_cast<DWORD>(sel_start(*e)), b = static_cast<DWORD>(sel_end(*e));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // Positions past 0xFFFF do not fit the packed answer.
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
    }
    case EM_SETSEL: {
      const auto start = static_cast<std::intptr_t>(static_cast<int>(wParam));
      const auto end = static_cast<std::intptr_t>(static_cast<int>(lParam));
      if (start < 0) {
        set_selection(*e, e->caret, e->caret);
        return 0;
      }
      const size_t to = end < 0 ? e->text.size() : static_cast<size_t>(end);
      set_selection(*e, static_cast<size_t>(start), to);
      return 0;
    }
    case EM_REPLACESEL:
      replace_selection(*e, lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0);
      return 0;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = format_rect(*e);
      return 0;
    case EM_SCROLLCARET:
      scroll_to_caret(*e);
      redraw(*e);
      return TRUE;
    case EM_GETMODIFY:
      return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      e->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(lines_of(*e).size());
    case EM_LINEINDEX: {
      const std::vector<Line> lines = lines_of(*e);
      const int line = static_cast<int>(wParam);
      const size_t index = line < 0 ? line_index_of(lines, e->caret) : static_cast<size_t>(line);
      return index < lines.size() ? static_cast<LRESULT>(lines[index].start) : -1;
    }
    case EM_LINEFROMCHAR: {
      const std::vector<Line> lines = lines_of(*e);
      const int pos = static_cast<int>(wParam);
      const size_t at = pos < 0 ? e->caret : std::min(static_cast<size_t>(pos), e->text.size());
      return static_cast<LRESULT>(line_index_of(lines, at));
    }
    case EM_LINELENGTH: {
      const std::vector<Line> lines = lines_of(*e);
      const int pos = static_cast<int>(wParam);
      if (pos < 0) {
        // The unselected characters on the lines the selection touches.
        const Line& a = lines[line_index_of(lines, sel_start(*e))];
        const Line& b = lines[line_index_of(lines, sel_end(*e))];
        return static_cast<LRESULT>((sel_start(*e) - a.start) + (b.start + b.length - sel_end(*e)));
      }
      return static_cast<LRESULT>(lines[line_index_of(lines, std::min(static_cast<size_t>(pos), e->text.size()))].length);
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer) return 0;
      WORD size = 0;
      std::memcpy(&size, buffer, sizeof size);
      const std::vector<Line> lines = lines_of(*e);
      const size_t index = multiline(*e) ? static_cast<size_t>(wParam) : 0;
      if (index >= lines.size()) return 0;
      const size_t n = std::min<size_t>(size, lines[index].length);
      std::memcpy(buffer, e->text.data() + lines[index].start, n);
      return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT:
      e->limit = wParam ? static_cast<DWORD>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(e->limit);
    case EM_SETREADONLY: {
      DWORD style = style_of(*e);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
      redraw(*e);
      return TRUE;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool edit_register_class() { return register_control_class(WC_EDITA, &proc, sizeof(void*), CS_DBLCLKS); }

}  // namespace plat::win::ctl
