#include "tools/bglc/bgllist.h"

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "core/src/api/text/textnumber.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bglinterp.h"

namespace bglc {
namespace {

struct OpInfo {
  const char* id;    // the constant's name, a single word
  const char* name;  // the stored name
  unsigned base;
  unsigned countOffset;
  unsigned elementSize;
};

constexpr OpInfo kOps[kBglOpcodeCount] = {
#define BGLOP(code, id, name, base, off, elem, d, a, q) {#id, name, base, off, elem},
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};

// Field kinds of known layouts: r i16 and R i32 offsets from the record,
// e u16 offset forward from the record, w u16, s i16, d u32, D i32, f float.
// Fields past the layout are 16-bit words (or typed), or `elements` where
// given. The layouts are those of the records that jump, call or select,
// and of the variable records.
struct Layout {
  unsigned opcode;
  const char* fields;
  char elements;
};

constexpr Layout kLayouts[] = {
    {BGLOP_CASE, "wwr", 'r'},
    {BGLOP_JUMP, "r", 0},
    {BGLOP_IFIN_BOX_PLANE, "rsssssswww", 0},
    {BGLOP_IFIN2, "rwsswss", 0},
    {BGLOP_IFIN3, "rwsswsswss", 0},
    {BGLOP_CALL, "r", 0},
    {BGLOP_IFIN1, "rwss", 0},
    {BGLOP_SEPARATION_PLANE, "rsssD", 0},
    {BGLOP_SETWRD, "ws", 0},
    {BGLOP_ADDOBJ_32, "R", 0},
    {BGLOP_REJECT, "rsssw", 0},
    {BGLOP_ADDOBJ, "r", 0},
    {BGLOP_INSTANCE_CALL, "rwww", 0},
    {BGLOP_IFMASK, "rww", 0},
    {BGLOP_VINSTANCE_CALL, "rw", 0},
    {BGLOP_SHADOW_CALL, "r", 0},
    {BGLOP_SHADOW_VICALL, "rw", 0},
    {BGLOP_POINT_VICALL, "rssswwwwww", 0},
    {BGLOP_VAR_SEG, "w", 0},
    {BGLOP_BAO_LIBRARY, "r", 0},
    {BGLOP_VAR2LOW64K, "ww", 0},
    {BGLOP_LOW64K2VAR, "ww", 0},
    {BGLOP_MOVWRD, "ww", 0},
    {BGLOP_SET_WEATHER, "r", 0},
    {BGLOP_IFSIZEV, "rww", 0},
    {BGLOP_IFVIS, "rw", 'w'},
    {BGLOP_LIST, "ew", 'e'},
    {BGLOP_IFSIZEH, "rww", 0},
    {BGLOP_AREA_SENSE, "rw", 0},
    {BGLOP_IFINBOXP, "rssssss", 0},
    {BGLOP_ADD_CATEGORY, "rw", 0},
    {BGLOP_ADD_MOUNTAIN, "r", 0},
    {BGLOP_SELECT, "wwR", 0},
    {BGLOP_SETWORD_LOW64K, "ws", 0},
    {BGLOP_JUMP_32, "R", 0},
    {BGLOP_VAR_BASE_32, "d", 0},
    {BGLOP_CALL_32, "R", 0},
    {BGLOP_ADDCAT_32, "Rw", 0},
    {BGLOP_VFILE_MARKER, "w", 0},
    {BGLOP_CRASH, "wwr", 0},
    {BGLOP_CRASH_START, "ww", 0},
    {BGLOP_CRASH_SPHERE, "rw", 0},
    {BGLOP_CRASH_BOX, "rsssssswww", 0},
    {BGLOP_INTERPOLATE, "DsDsDs", 0},
    {BGLOP_OVERRIDE, "d", 0},
    {BGLOP_SPRITE_VICALL, "rssswwwwww", 0},
    {BGLOP_IFIN_INSTANCED_BOX_PLANE, "rsssssswww", 0},
    {BGLOP_IFINF1, "Rwff", 0},
    {BGLOP_MOD, "DDDDDD", 0},
};

const Layout* layout_of(unsigned opcode) {
  for (const Layout& l : kLayouts)
    if (l.opcode == opcode) return &l;
  return nullptr;
}

int kind_width(char kind) { return kind == 'R' || kind == 'd' || kind == 'D' || kind == 'f' ? 4 : 2; }
bool kind_relative(char kind) { return kind == 'r' || kind == 'R' || kind == 'e'; }

bool is_grid(unsigned opcode) {
  return opcode == BGLOP_ELEVATION_MAP || opcode == BGLOP_TILED_ELEVATION_MAP ||
         opcode == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP;
}

// The bytes a record's size is read from.
std::size_t size_fields_end(unsigned opcode) {
  if (opcode == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP) return 24;
  if (is_grid(opcode)) return 6;
  return kOps[opcode].elementSize ? kOps[opcode].countOffset + 2 : 2;
}

bool same_letters(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

struct Refused {
  int line;
  std::string why;
};

bool is_label_name(const std::string& w) {
  if (w.empty() || !(std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_' || w[0] == '.')) return false;
  for (char c : w)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return true;
}

// An integer operand; hexadecimal ones may give a signed field's bits.
struct Number {
  std::int64_t value;
  bool hex;
};

bool parse_number(const std::string& w, Number* n) {
  std::size_t digits = (w[0] == '-' || w[0] == '+') ? 1 : 0;
  n->hex = w.size() > digits + 1 && w[digits] == '0' && (w[digits + 1] == 'x' || w[digits + 1] == 'X');
  long long v = 0;
  bool overflow = false;
  const char* end = text_scan_integer(w.c_str(), n->hex ? 16 : 10, &v, &overflow);
  if (end != w.c_str() + w.size() || end == w.c_str() || overflow || std::isspace(static_cast<unsigned char>(w[0])))
    return false;
  n->value = v;
  return true;
}

bool fits(const Number& n, int bits, bool isSigned) {
  const std::int64_t top = (std::int64_t{1} << bits) - 1;
  if (!isSigned) return n.value >= 0 && n.value <= top;
  const std::int64_t half = std::int64_t{1} << (bits - 1);
  return (n.value >= -half && n.value < half) || (n.hex && n.value >= 0 && n.value <= top);
}

void put(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

struct Fixup {
  std::size_t record;
  std::size_t at;
  char kind;
  std::string label;
  int line;
};

class Assembler {
 public:
  void Line(const std::string& text, int line) {
    std::string clean = text.substr(0, text.find('#'));
    for (char& c : clean)
      if (c == ',') c = ' ';
    std::istringstream in(clean);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    std::size_t next = 0;
    if (!words.empty() && words[0].size() > 1 && words[0].back() == ':') {
      Label(words[0].substr(0, words[0].size() - 1), line);
      next = 1;
    }
    if (next >= words.size()) return;
    const std::string name = words[next];
    const std::vector<std::string> operands(words.begin() + static_cast<std::ptrdiff_t>(next) + 1, words.end());
    if (name == "data") return Data(operands, line);
    for (unsigned code = 0; code < kBglOpcodeCount; ++code)
      if (name == kOps[code].id || name == kOps[code].name) return Record(code, operands, line);
    std::string why = "unknown opcode '" + name + "'";
    for (unsigned code = 0; code < kBglOpcodeCount; ++code)
      if (same_letters(name, kOps[code].id)) why += std::string("; did you mean ") + kOps[code].id + "?";
    throw Refused{line, why};
  }

  std::vector<unsigned char> Finish() {
    for (const Fixup& f : m_fixups) {
      const auto found = m_labels.find(f.label);
      if (found == m_labels.end()) throw Refused{f.line, "undefined label '" + f.label + "'"};
      const std::int64_t rel = static_cast<std::int64_t>(found->second.first) - static_cast<std::int64_t>(f.record);
      const Number n{rel, false};
      if (f.kind == 'e' && !fits(n, 16, false))
        throw Refused{f.line, "label '" + f.label + "' is " + std::to_string(rel) +
                                  " bytes from the record; a list offset reaches 0 to 65535 bytes forward"};
      if (!fits(n, kind_width(f.kind) * 8, f.kind != 'e'))
        throw Refused{f.line, "label '" + f.label + "' is " + std::to_string(rel) +
                                  " bytes from the record, beyond a 16-bit offset (the _32 forms reach further)"};
      std::uint64_t bits = static_cast<std::uint64_t>(rel);
      for (int i = 0; i < kind_width(f.kind); ++i)
        m_out[f.record + f.at + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    return m_out;
  }

 private:
  void Label(const std::string& name, int line) {
    if (!is_label_name(name)) throw Refused{line, "bad label name '" + name + "'"};
    const auto [it, added] = m_labels.emplace(name, std::make_pair(m_out.size(), line));
    if (!added)
      throw Refused{line, "label '" + name + "' defined twice (first on line " + std::to_string(it->second.second) + ")"};
  }

  static void put_float(std::vector<unsigned char>& rec, const std::string& value, const std::string& where,
                        int line) {
    double d = 0;
    if (value.empty() || text_scan_double(value.c_str(), &d) != value.c_str() + value.size())
      throw Refused{line, "bad number for " + where + ": " + value};
    const float f = static_cast<float>(d);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    put(rec, bits, 4);
  }

  // A generic operand: a 16-bit word, or a typed value. Appends it.
  void Generic(std::vector<unsigned char>& rec, const std::string& w, const std::string& where, int line) {
    static const struct {
      const char* prefix;
      int bits;
      bool isSigned;
    } kTypes[] = {{"u8:", 8, false},   {"i8:", 8, true},   {"u16:", 16, false}, {"i16:", 16, true},
                  {"u32:", 32, false}, {"i32:", 32, true}, {"f32:", 32, true}};
    for (const auto& t : kTypes) {
      const std::size_t n = std::strlen(t.prefix);
      if (w.compare(0, n, t.prefix) != 0) continue;
      const std::string value = w.substr(n);
      if (t.prefix[0] == 'f') return put_float(rec, value, where, line);
      Number num{};
      if (value.empty() || !parse_number(value, &num)) throw Refused{line, "bad number for " + where + ": " + w};
      if (!fits(num, t.bits, t.isSigned)) throw Refused{line, "out of range for " + where + ": " + w};
      return put(rec, static_cast<std::uint64_t>(num.value), t.bits / 8);
    }
    Number num{};
    if (!parse_number(w, &num)) throw Refused{line, "bad number for " + where + ": " + w};
    if (num.value < -32768 || num.value > 0xFFFF) throw Refused{line, "out of range for " + where + ": " + w};
    put(rec, static_cast<std::uint64_t>(num.value), 2);
  }

  void Data(const std::vector<std::string>& operands, int line) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < operands.size(); ++i)
      Generic(bytes, operands[i], "data operand " + std::to_string(i + 1), line);
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
  }

  void Record(unsigned code, const std::vector<std::string>& operands, int line) {
    const OpInfo& op = kOps[code];
    const Layout* layout = layout_of(code);
    const std::size_t fieldCount = layout ? std::strlen(layout->fields) : 0;
    const std::size_t recordAt = m_out.size();
    std::vector<unsigned char> rec;
    put(rec, code, 2);
    std::vector<Fixup> fixups;
    bool counted = false;
    for (std::size_t i = 0; i < operands.size(); ++i) {
      const std::string& w = operands[i];
      const std::string where = "operand " + std::to_string(i + 1) + " of " + op.id;
      if (w == "*") {
        if (!op.elementSize || rec.size() != op.countOffset)
          throw Refused{line, std::string("'*' stands only for an element record's count; ") + where + " is not one"};
        counted = true;
        put(rec, 0, 2);
        continue;
      }
      const char kind = i < fieldCount ? layout->fields[i] : layout && layout->elements ? layout->elements : 'x';
      if (kind == 'x') {
        Generic(rec, w, where, line);
        continue;
      }
      const int width = kind_width(kind);
      if (kind == 'f') {
        put_float(rec, w, where, line);
        continue;
      }
      if (kind_relative(kind) && is_label_name(w)) {
        fixups.push_back({recordAt, rec.size(), kind, w, line});
        put(rec, 0, width);
        continue;
      }
      Number num{};
      if (!parse_number(w, &num))
        throw Refused{line, "bad number for " + where + ": " + w + (kind_relative(kind) ? " (nor a label)" : "")};
      const bool isSigned = kind == 'r' || kind == 'R' || kind == 's' || kind == 'D';
      if (!fits(num, width * 8, isSigned)) throw Refused{line, "out of range for " + where + ": " + w};
      put(rec, static_cast<std::uint64_t>(num.value), width);
    }
    Size(code, rec, counted, operands.size(), line);
    m_out.insert(m_out.end(), rec.begin(), rec.end());
    m_fixups.insert(m_fixups.end(), fixups.begin(), fixups.end());
  }

  // Checks the record against its size rule, filling a '*' count, an
  // unfilled LIST table and the pad byte.
  void Size(unsigned code, std::vector<unsigned char>& rec, bool counted, std::size_t given, int line) {
    const OpInfo& op = kOps[code];
    const Layout* layout = layout_of(code);
    if (!op.elementSize && !is_grid(code)) {
      if (rec.size() == op.base) return;
      const char* fields = layout ? layout->fields : "";
      std::size_t layoutBytes = 2;
      for (const char* f = fields; *f; ++f) layoutBytes += kind_width(*f);
      if (layoutBytes == op.base)
        throw Refused{line, std::string(op.id) + " takes " + std::to_string(std::strlen(fields)) + " operand" +
                                (std::strlen(fields) == 1 ? "" : "s") + ", got " + std::to_string(given)};
      throw Refused{line, std::string(op.id) + " takes " + std::to_string(op.base - 2) + " bytes of operands, got " +
                              std::to_string(rec.size() - 2)};
    }
    if (rec.size() < size_fields_end(code))
      throw Refused{line, std::string(op.id) + ": its operands end before the fields its size is read from (" +
                              std::to_string(size_fields_end(code) - 2) + " bytes of operands)"};
    if (code == BGLOP_LIST && given == 2 && !counted) rec.resize(rec.size() + 2u * LeLoad<std::uint16_t>(&rec[4]));
    if (counted) {
      std::size_t count = 0;
      if (op.base == 0) {
        count = rec.size();
      } else {
        const std::size_t extra = rec.size() >= op.base ? rec.size() - op.base : 0;
        if (rec.size() < op.base || extra % op.elementSize)
          throw Refused{line, std::string(op.id) + ": " + std::to_string(rec.size()) + " bytes are not " +
                                  std::to_string(op.base) + " plus whole elements of " +
                                  std::to_string(op.elementSize)};
        count = extra / op.elementSize;
      }
      if (count > 0xFFFF) throw Refused{line, std::string(op.id) + ": more than 65535 counted"};
      LeStore<std::uint16_t>(&rec[op.countOffset], static_cast<std::uint16_t>(count));
    }
    const std::uint64_t size = bgl_record_size(rec.data(), rec.size());
    if (size == rec.size() + 1 && size % 2 == 0) rec.push_back(0);
    else if (size != rec.size())
      throw Refused{line, std::string(op.id) + ": its size rule makes it " + std::to_string(size) +
                              " bytes; the operands give " + std::to_string(rec.size())};
  }

  std::vector<unsigned char> m_out;
  std::map<std::string, std::pair<std::size_t, int>> m_labels;
  std::vector<Fixup> m_fixups;
};

void print_field(std::string& text, char kind, const unsigned char* p, std::size_t recordAt) {
  char buffer[64];
  switch (kind) {
    case 'r':
    case 'R': {
      const std::int64_t rel = kind == 'r' ? LeLoad<std::int16_t>(p) : LeLoad<std::int32_t>(p);
      std::snprintf(buffer, sizeof buffer, " %" PRId64 "(->0x%04" PRIX64 ")", rel,
                    static_cast<std::uint64_t>(static_cast<std::int64_t>(recordAt) + rel));
      if (static_cast<std::int64_t>(recordAt) + rel < 0) std::snprintf(buffer, sizeof buffer, " %" PRId64, rel);
      break;
    }
    case 'e': {
      const unsigned v = LeLoad<std::uint16_t>(p);
      if (v) std::snprintf(buffer, sizeof buffer, " %u(->0x%04zX)", v, recordAt + v);
      else std::snprintf(buffer, sizeof buffer, " 0");
      break;
    }
    case 'w': std::snprintf(buffer, sizeof buffer, " %u", static_cast<unsigned>(LeLoad<std::uint16_t>(p))); break;
    case 's': std::snprintf(buffer, sizeof buffer, " %d", static_cast<int>(LeLoad<std::int16_t>(p))); break;
    case 'd': std::snprintf(buffer, sizeof buffer, " %" PRIu32, LeLoad<std::uint32_t>(p)); break;
    case 'D': std::snprintf(buffer, sizeof buffer, " %" PRId32, LeLoad<std::int32_t>(p)); break;
    case 'f': std::snprintf(buffer, sizeof buffer, " %.9g", static_cast<double>(LeLoad<float>(p))); break;
    default: std::snprintf(buffer, sizeof buffer, " 0x%04X", static_cast<unsigned>(LeLoad<std::uint16_t>(p))); break;
  }
  text += buffer;
}

}  // namespace

const char* ListLayout(unsigned opcode) {
  const Layout* l = layout_of(opcode);
  return l ? l->fields : "";
}

Result AssembleList(const std::string& text, int firstLine) {
  Result result;
  Assembler a;
  std::istringstream in(text);
  int line = firstLine - 1;
  try {
    for (std::string l; std::getline(in, l);) a.Line(l, ++line);
    result.bytes = a.Finish();
  } catch (const Refused& r) {
    result.bytes.clear();
    result.error = "line " + std::to_string(r.line) + ": " + r.why;
  }
  return result;
}

ListWalk WalkList(const unsigned char* bytes, std::size_t size) {
  ListWalk walk;
  char buffer[160];
  std::size_t at = 0;
  while (at < size) {
    const std::size_t left = size - at;
    const unsigned char* r = bytes + at;
    if (left < 2) {
      std::snprintf(buffer, sizeof buffer, "0x%04zX: 1 byte left over, not a record", at);
      walk.error = buffer;
      break;
    }
    const unsigned code = LeLoad<std::uint16_t>(r);
    if (code >= kBglOpcodeCount) {
      std::snprintf(buffer, sizeof buffer, "0x%04zX: 0x%04X is not a display-list opcode", at, code);
      walk.error = buffer;
      break;
    }
    const OpInfo& op = kOps[code];
    if (left < size_fields_end(code)) {
      std::snprintf(buffer, sizeof buffer, "0x%04zX: %s is cut off before the fields its size is read from", at,
                    op.name);
      walk.error = buffer;
      break;
    }
    const std::uint64_t recordSize = bgl_record_size(r, left);
    if (recordSize < 2) {
      std::snprintf(buffer, sizeof buffer, "0x%04zX: %s has a size of %" PRIu64 ", not a record", at, op.name,
                    recordSize);
      walk.error = buffer;
      break;
    }
    if (recordSize > left) {
      std::snprintf(buffer, sizeof buffer, "0x%04zX: %s of %" PRIu64 " bytes runs past the end (%zu left)", at,
                    op.name, recordSize, left);
      walk.error = buffer;
      break;
    }
    std::snprintf(buffer, sizeof buffer, "0x%04zX  %s", at, op.name);
    walk.text += buffer;
    const Layout* layout = layout_of(code);
    const char* fields = layout ? layout->fields : "";
    std::size_t p = 2;
    for (; *fields && p + kind_width(*fields) <= recordSize; p += kind_width(*fields), ++fields)
      print_field(walk.text, *fields, r + p, at);
    const char rest = layout && layout->elements ? layout->elements : 'x';
    for (; p + 2 <= recordSize; p += 2) print_field(walk.text, rest, r + p, at);
    if (p < recordSize) {
      std::snprintf(buffer, sizeof buffer, " u8:0x%02X", r[p]);
      walk.text += buffer;
    }
    walk.text += '\n';
    ++walk.records;
    at += recordSize;
  }
  return walk;
}

}  // namespace bglc
