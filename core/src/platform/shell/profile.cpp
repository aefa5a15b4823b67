#include "core/src/platform/shell/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"

namespace plat::shell {
namespace {

// Profiles are small; anything larger is not one of ours.
constexpr off_t kMaxProfileBytes = 16 * 1024 * 1024;

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A line of the file as read, with what it means.
struct Line {
  enum Kind { Other, Section, Entry } kind = Other;
  std::string raw;        // without the line end
  std::string name;       // section or key name
  std::string value;      // entry value, trimmed
  bool hasEquals = false;
};

struct Profile {
  std::string bom;
  std::string eol = "\r\n";
  bool endsWithEol = true;
  std::vector<Line> lines;
};

void classify(Line& l) {
  std::string_view t = trim(l.raw);
  l.kind = Line::Other;
  l.hasEquals = false;
  if (t.empty() || t.front() == ';') return;
  if (t.front() == '[') {
    t.remove_prefix(1);
    size_t close = t.find(']');
    if (close != std::string_view::npos) t = t.substr(0, close);
    l.kind = Line::Section;
    l.name.assign(trim(t));
    return;
  }
  l.kind = Line::Entry;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    l.name.assign(t);
    l.value.clear();
  } else {
    l.hasEquals = true;
    l.name.assign(trim(t.substr(0, eq)));
    l.value.assign(trim(t.substr(eq + 1)));
  }
}

void parse(const std::string& text, Profile& p) {
  std::string_view s(text);
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF &&
      static_cast<unsigned char>(s[1]) == 0xBB && static_cast<unsigned char>(s[2]) == 0xBF) {
    p.bom.assign(s.substr(0, 3));
    s.remove_prefix(3);
  }
  size_t firstNl = s.find('\n');
  p.eol = (firstNl != std::string_view::npos && firstNl > 0 && s[firstNl - 1] == '\r') ||
                  firstNl == std::string_view::npos
              ? "\r\n"
              : "\n";
  p.endsWithEol = s.empty() || s.back() == '\n';
  while (!s.empty()) {
    size_t nl = s.find('\n');
    std::string_view line = nl == std::string_view::npos ? s : s.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    p.lines.emplace_back();
    p.lines.back().raw.assign(line);
    classify(p.lines.back());
    s.remove_prefix(nl == std::string_view::npos ? s.size() : nl + 1);
  }
}

// False with errno set when the file exists but cannot be read; a missing
// file reads as empty.
bool load(const std::string& real, Profile& p, bool* exists) {
  *exists = false;
  int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  if (st.st_size > kMaxProfileBytes) {
    ::close(fd);
    errno = EFBIG;
    return false;
  }
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (static_cast<off_t>(text.size()) > kMaxProfileBytes) {
      ::close(fd);
      errno = EFBIG;
      return false;
    }
  }
  ::close(fd);
  *exists = true;
  parse(text, p);
  return true;
}

bool read_profile(LPCSTR fileName, Profile& p) {
  if (!fileName || !*fileName) return false;
  ResolvedPath r;
  if (!path_resolve(fileName, r) || !r.exists) return false;
  bool exists = false;
  return load(r.real, p, &exists) && exists;
}

// Index of the first section named `section`, or -1.
long find_section(const Profile& p, std::string_view section) {
  for (size_t i = 0; i < p.lines.size(); ++i)
    if (p.lines[i].kind == Line::Section && same_name(p.lines[i].name, section))
      return static_cast<long>(i);
  return -1;
}

// One past the last line of the section that starts at `start`.
size_t section_end(const Profile& p, size_t start) {
  size_t i = start + 1;
  while (i < p.lines.size() && p.lines[i].kind != Line::Section) ++i;
  return i;
}

const Line* find_key(const Profile& p, std::string_view section, std::string_view key) {
  long s = find_section(p, section);
  if (s < 0) return nullptr;
  size_t end = section_end(p, static_cast<size_t>(s));
  for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i)
    if (p.lines[i].kind == Line::Entry && same_name(p.lines[i].name, key)) return &p.lines[i];
  return nullptr;
}

// Length of the longest prefix of `s` within `limit` bytes that does not
// split a UTF-8 sequence.
size_t utf8_cut(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s.size();
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

DWORD copy_value(std::string_view v, LPSTR buffer, DWORD size) {
  size_t n = utf8_cut(v, size - 1);
  if (n > 0) std::memcpy(buffer, v.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// Zero-separated list, ended by a second zero; cut lists return size - 2.
DWORD copy_list(const std::vector<std::string_view>& items, LPSTR buffer, DWORD size) {
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  size_t pos = 0;  // never past size - 1
  for (std::string_view it : items) {
    if (pos + it.size() + 1 > size - 1) {
      // What fits of this item, then the two closing zeros at the very end.
      size_t room = pos < size - 2 ? size - 2 - pos : 0;
      size_t n = utf8_cut(it, room);
      if (n > 0) std::memcpy(buffer + pos, it.data(), n);
      std::memset(buffer + pos + n, 0, size - pos - n);
      return size - 2;
    }
    if (!it.empty()) std::memcpy(buffer + pos, it.data(), it.size());
    pos += it.size();
    buffer[pos++] = 0;
  }
  buffer[pos] = 0;
  if (pos == 0) buffer[1] = 0;
  return static_cast<DWORD>(pos);
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool has_line_break(const char* s) { return s && (std::strchr(s, '\n') || std::strchr(s, '\r')); }

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  Profile p;
  bool have = read_profile(fileName, p);
  if (!section) {
    std::vector<std::string_view> names;
    if (have)
      for (const Line& l : p.lines)
        if (l.kind == Line::Section) {
          bool seen = false;
          for (std::string_view n : names) seen = seen || same_name(n, l.name);
          if (!seen) names.push_back(l.name);
        }
    return copy_list(names, buffer, size);
  }
  if (!key) {
    std::vector<std::string_view> names;
    long s = have ? find_section(p, section) : -1;
    if (s >= 0) {
      size_t end = section_end(p, static_cast<size_t>(s));
      for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i)
        if (p.lines[i].kind == Line::Entry) names.push_back(p.lines[i].name);
    }
    return copy_list(names, buffer, size);
  }
  if (have)
    if (const Line* l = find_key(p, section, key)) return copy_value(unquote(l->value), buffer, size);
  std::string_view def = defaultValue ? std::string_view(defaultValue) : std::string_view();
  while (!def.empty() && is_blank(def.back())) def.remove_suffix(1);
  return copy_value(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  Profile p;
  if (!section || !key || !read_profile(fileName, p)) return static_cast<UINT>(defaultValue);
  const Line* l = find_key(p, section, key);
  if (!l) return static_cast<UINT>(defaultValue);
  std::string_view v = unquote(l->value);
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  unsigned base = 10;
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::uint64_t n = 0;
  for (; i < v.size(); ++i) {
    char c = v[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (base == 16 && fold(c) >= 'A' && fold(c) <= 'F') d = static_cast<unsigned>(fold(c) - 'A' + 10);
    else break;
    n = n * base + d;
    if (n > 0xFFFFFFFFull) n = 0xFFFFFFFFull;  // saturate rather than wrap
  }
  std::uint32_t u = static_cast<std::uint32_t>(n);
  return negative ? 0u - u : u;
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  Profile p;
  std::vector<std::string> texts;
  if (section && read_profile(fileName, p)) {
    long s = find_section(p, section);
    if (s >= 0) {
      size_t end = section_end(p, static_cast<size_t>(s));
      for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i) {
        const Line& l = p.lines[i];
        if (l.kind != Line::Entry) continue;
        std::string t(l.name);
        if (l.hasEquals) {
          t += '=';
          t += l.value;
        }
        texts.push_back(std::move(t));
      }
    }
  }
  std::vector<std::string_view> views(texts.begin(), texts.end());
  return copy_list(views, buffer, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section && !key && !value) return FALSE;  // cache flush: nothing is cached
  if (!section || !fileName || !*fileName || has_line_break(section) || has_line_break(key) ||
      has_line_break(value) || std::strchr(section, ']') || (key && std::strchr(key, '=')) ||
      (key && trim(key).empty())) {
    errno = EINVAL;
    return FALSE;
  }
  ResolvedPath r;
  if (!path_resolve(fileName, r)) {
    errno = EINVAL;
    return FALSE;
  }
  std::string real = r.real;
  // Write through a link to the file it names.
  if (r.exists) {
    if (char* rp = ::realpath(real.c_str(), nullptr)) {
      real = rp;
      std::free(rp);
    }
  }
  struct stat st {};
  bool exists = ::stat(real.c_str(), &st) == 0;
  // Read-only means no write bit as well as no permission: the owner (or
  // root) could write it, but the user marked it not to be.
  if (exists && (::access(real.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
    errno = EACCES;
    return FALSE;
  }
  Profile p;
  bool loaded = false;
  if (!load(real, p, &loaded)) return FALSE;

  long s = find_section(p, section);
  if (!key) {
    if (s < 0) return TRUE;
    size_t end = section_end(p, static_cast<size_t>(s));
    p.lines.erase(p.lines.begin() + s, p.lines.begin() + static_cast<long>(end));
  } else {
    Line entry;
    if (value) {
      entry.raw = std::string(trim(key)) + "=" + value;
      entry.kind = Line::Entry;
    }
    if (s < 0) {
      if (!value) return TRUE;
      if (!p.lines.empty() && !trim(p.lines.back().raw).empty()) p.lines.emplace_back();
      Line head;
      head.raw = std::string("[") + section + "]";
      p.lines.push_back(std::move(head));
      p.lines.push_back(std::move(entry));
    } else {
      size_t end = section_end(p, static_cast<size_t>(s));
      size_t found = end;
      for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i)
        if (p.lines[i].kind == Line::Entry && same_name(p.lines[i].name, key)) {
          found = i;
          break;
        }
      if (found < end) {
        if (value) p.lines[found] = std::move(entry);
        else p.lines.erase(p.lines.begin() + static_cast<long>(found));
      } else {
        if (!value) return TRUE;
        // After the section's last line that is not blank.
        size_t at = end;
        while (at > static_cast<size_t>(s) + 1 && trim(p.lines[at - 1].raw).empty()) --at;
        p.lines.insert(p.lines.begin() + static_cast<long>(at), std::move(entry));
      }
    }
  }

  std::string text = p.bom;
  for (size_t i = 0; i < p.lines.size(); ++i) {
    text += p.lines[i].raw;
    if (i + 1 < p.lines.size() || p.endsWithEol) text += p.eol;
  }
  return plat::sys::FileReplaceContents(real.c_str(), text.data(), text.size());
}

bool profile_user_config_path(const char* name, bool create, std::string& realPath) {
  realPath.clear();
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return false;
    base = std::string(home) + "/.config";
  }
  std::string folder = base + "/ozv";
  if (create) {
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  realPath = folder;
  if (name && *name) {
    realPath += '/';
    realPath += name;
  }
  return true;
}

}  // namespace plat::shell
