#include "tools/bglc/bglcompile.h"

#include <charconv>
#include <cstdint>
#include <sstream>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/bglfile.h"
#include "tools/bglc/bgllist.h"

namespace bglc {
namespace {

struct Subsection {
  std::uint64_t key = 0;
  std::uint32_t records = 0;
  std::vector<unsigned char> data;
};

struct Section {
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  std::vector<Subsection> subsections;
  std::optional<std::uint32_t> tableSize;
  std::optional<std::uint32_t> tableOffset;
};

struct Table {
  std::uint32_t field;
  std::vector<unsigned char> data;
};

struct Field {
  int width;
  std::uint32_t offset;
  std::uint64_t value;
};

struct Text {
  std::optional<bool> newGeneration;
  bool scrambled = false;
  std::uint32_t stamp = 0;
  std::uint32_t version = BGL_VERSION_MIN;
  std::vector<std::uint32_t> cells;
  std::optional<std::uint32_t> sectionCount;
  std::vector<Section> sections;
  bool inSection = false;
  // Older generation.
  bool extended = false;
  std::vector<Field> fields;
  std::vector<Table> tables;
  // The display list being read into a subsection's or table's data.
  std::vector<unsigned char>* listTarget = nullptr;
  std::string listText;
  int listFirstLine = 0;
};

struct Refused {
  std::string why;
};

struct TableName {
  const char* name;
  std::uint32_t field;
};
constexpr TableName kTables[] = {
    {"vor", BGL_OLDGEN_OFF_VOR_TABLE},   {"indexed", BGL_OLDGEN_OFF_INDEXED_DATA},
    {"marked", BGL_OLDGEN_OFF_MARKED_0x32}, {"terrain", BGL_OLDGEN_OFF_TERRAIN},
    {"objects", BGL_OLDGEN_OFF_OBJECTS}, {"library", BGL_OLDGEN_OFF_LIBRARY},
    {"names", BGL_OLDGEN_OFF_NAMES},     {"ndb", BGL_OLDGEN_OFF_NDB},
    {"misc", BGL_OLDGEN_OFF_MISC},       {"magvar", BGL_OLDGEN_OFF_MAGVAR},
    {"exclusions", BGL_OLDGEN_OFF_EXCLUSIONS},
};

// Words of one line, read in order.
class Line {
 public:
  explicit Line(const std::string& text) {
    std::istringstream in(text.substr(0, text.find('#')));
    for (std::string w; in >> w;) m_words.push_back(w);
  }
  bool empty() const { return m_words.empty(); }
  bool done() const { return m_next >= m_words.size(); }
  std::string word(const char* what) {
    if (done()) throw Refused{std::string("missing ") + what};
    return m_words[m_next++];
  }
  bool take(const char* keyword) {
    if (done() || m_words[m_next] != keyword) return false;
    ++m_next;
    return true;
  }
  // Signed values keep their two's-complement bits.
  std::uint64_t number(const char* what, std::uint64_t max) {
    const std::string w = word(what);
    const bool negative = !w.empty() && w[0] == '-';
    std::string_view digits(w);
    if (negative) digits.remove_prefix(1);
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      digits.remove_prefix(2);
      base = 16;
    }
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
      throw Refused{std::string("bad number for ") + what + ": " + w};
    if (negative) {
      if (v > (max >> 1) + 1) throw Refused{std::string("out of range for ") + what + ": " + w};
      return (~v + 1) & max;
    }
    if (v > max) throw Refused{std::string("out of range for ") + what + ": " + w};
    return v;
  }
  std::uint32_t u32(const char* what) { return static_cast<std::uint32_t>(number(what, 0xFFFFFFFFu)); }
  std::vector<unsigned char> bytes() {
    std::vector<unsigned char> out;
    while (!done()) {
      const std::string w = word("bytes");
      if (w.size() % 2) throw Refused{"odd count of hex digits: " + w};
      for (std::size_t i = 0; i < w.size(); i += 2) {
        unsigned v = 0;
        auto [end, ec] = std::from_chars(w.data() + i, w.data() + i + 2, v, 16);
        if (ec != std::errc() || end != w.data() + i + 2) throw Refused{"bad hex bytes: " + w};
        out.push_back(static_cast<unsigned char>(v));
      }
    }
    return out;
  }
  void end() {
    if (!done()) throw Refused{"unexpected '" + m_words[m_next] + "'"};
  }

 private:
  std::vector<std::string> m_words;
  std::size_t m_next = 0;
};

void SubsectionLine(Line& l, Section& s, Text& t) {
  Subsection sub;
  const bool wide = (s.flags & BGL_INDEX_WIDE_KEYS) != 0;
  if (l.take("key")) {
    sub.key = l.number("key", wide ? ~std::uint64_t{0} : 0xFFFFFFFFu);
  } else {
    const std::uint32_t u = l.u32("u"), v = l.u32("v");
    const auto level = static_cast<int>(l.number("level", wide ? 31 : 15));
    if (level < 32 && ((std::uint64_t{u} >> level) != 0 || (std::uint64_t{v} >> level) != 0))
      throw Refused{"cell outside its level"};
    sub.key = wide ? TPACKEDQMID<std::uint64_t>::FromLevelRowColumn(level, v, u)
                   : TPACKEDQMID<std::uint32_t>::FromLevelRowColumn(level, v, u);
  }
  if (l.take("records")) sub.records = l.u32("records");
  const bool list = l.take("list");
  if (!list && l.take("data")) sub.data = l.bytes();
  l.end();
  if (!s.subsections.empty() && sub.key <= s.subsections.back().key)
    throw Refused{"subsections must be in ascending key order"};
  s.subsections.push_back(std::move(sub));
  if (list) t.listTarget = &s.subsections.back().data;
}

void NewLine(const std::string& keyword, Line& l, Text& t) {
  if (t.inSection) {
    Section& s = t.sections.back();
    if (keyword == "subsection") return SubsectionLine(l, s, t);
    if (keyword == "tablesize") s.tableSize = l.u32("size");
    else if (keyword == "tableoffset") s.tableOffset = l.u32("offset");
    else if (keyword == "end") t.inSection = false;
    else throw Refused{"unknown statement in a section: " + keyword};
    return l.end();
  }
  if (keyword == "form") {
    const std::string f = l.word("form");
    if (f != "plain" && f != "scrambled") throw Refused{"form is plain or scrambled"};
    t.scrambled = f == "scrambled";
  } else if (keyword == "stamp") {
    t.stamp = l.u32("stamp");
  } else if (keyword == "version") {
    t.version = l.u32("version");
  } else if (keyword == "sectioncount") {
    t.sectionCount = l.u32("count");
  } else if (keyword == "cell") {
    if (t.cells.size() == BGL_NEWGEN_CELL_COUNT) throw Refused{"more than 8 cells"};
    if (l.take("key")) {
      t.cells.push_back(l.u32("key"));
    } else {
      const std::uint32_t u = l.u32("u"), v = l.u32("v");
      t.cells.push_back(TPACKEDQMID<std::uint32_t>::FromLevelRowColumn(static_cast<int>(l.number("level", 15)), v, u));
    }
  } else if (keyword == "section") {
    Section s;
    s.type = l.u32("type");
    if (!l.take("index")) throw Refused{"section needs 'index <kind>'"};
    s.flags = static_cast<std::uint32_t>(l.number("index kind", 0xFF));
    if (l.take("keys")) {
      const std::uint64_t bits = l.number("key width", 64);
      if (bits != 32 && bits != 64) throw Refused{"keys are 32 or 64 bits"};
      if (bits == 64) s.flags |= BGL_INDEX_WIDE_KEYS;
    }
    t.sections.push_back(std::move(s));
    t.inSection = true;
  } else {
    throw Refused{"unknown statement: " + keyword};
  }
  l.end();
}

void OldLine(const std::string& keyword, Line& l, Text& t) {
  if (keyword == "bounds") {
    t.fields.push_back({4, BGL_OLDGEN_OFF_NORTH, l.u32("north")});
    t.fields.push_back({4, BGL_OLDGEN_OFF_SOUTH, l.u32("south")});
    t.fields.push_back({4, BGL_OLDGEN_OFF_EAST, l.u32("east")});
    t.fields.push_back({4, BGL_OLDGEN_OFF_WEST, l.u32("west")});
  } else if (keyword == "vor") {
    t.fields.push_back({2, BGL_OLDGEN_OFF_VOR_LOW, l.number("lowest channel", 0xFFFF)});
    t.fields.push_back({2, BGL_OLDGEN_OFF_VOR_HIGH, l.number("highest channel", 0xFFFF)});
  } else if (keyword == "extended") {
    t.extended = true;
  } else if (keyword == "set") {
    const std::string w = l.word("width");
    const int width = w == "u8" ? 1 : w == "u16" ? 2 : w == "u32" ? 4 : w == "u64" ? 8 : 0;
    if (width == 0) throw Refused{"set takes u8, u16, u32 or u64"};
    const std::uint32_t offset = l.u32("offset");
    if (offset + width > BGL_OLDGEN_HEADER_READ) throw Refused{"field beyond the header"};
    const std::uint64_t max = width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
    t.fields.push_back({width, offset, l.number("value", max)});
  } else if (keyword == "table") {
    const std::string name = l.word("table name");
    const TableName* found = nullptr;
    for (const TableName& n : kTables)
      if (name == n.name) found = &n;
    if (!found) throw Refused{"unknown table: " + name};
    if (l.take("list")) {
      t.tables.push_back({found->field, {}});
      t.listTarget = &t.tables.back().data;
    } else {
      t.tables.push_back({found->field, l.bytes()});
    }
  } else {
    throw Refused{"unknown statement: " + keyword};
  }
  l.end();
}

std::vector<unsigned char> WriteNew(const Text& t) {
  const std::uint32_t count = static_cast<std::uint32_t>(t.sections.size());
  std::vector<unsigned char> out(BGL_NEWGEN_HEADER_SIZE + std::size_t{count} * BGL_SECTION_RECORD_SIZE);
  const std::uint32_t magic = t.scrambled ? BGL_MAGIC_NEWGEN_SCRAMBLED : BGL_MAGIC_NEWGEN_PLAIN;
  LeStore<std::uint32_t>(&out[0], magic);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_STAMP], t.stamp);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_VERSION], t.version);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_SECTION_COUNT], t.sectionCount.value_or(count));
  for (std::size_t i = 0; i < t.cells.size(); ++i)
    LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_CELLS + 4 * i], t.cells[i]);
  // Subsection tables first, then every data block.
  std::vector<std::uint32_t> tableAt(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Section& s = t.sections[i];
    tableAt[i] = static_cast<std::uint32_t>(out.size());
    const std::size_t recordSize = (s.flags & BGL_INDEX_WIDE_KEYS) ? BGL_SUBSECTION_SIZE_64 : BGL_SUBSECTION_SIZE_32;
    out.resize(out.size() + recordSize * s.subsections.size());
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Section& s = t.sections[i];
    const bool wide = (s.flags & BGL_INDEX_WIDE_KEYS) != 0;
    const std::size_t recordSize = wide ? BGL_SUBSECTION_SIZE_64 : BGL_SUBSECTION_SIZE_32;
    for (std::size_t j = 0; j < s.subsections.size(); ++j) {
      const Subsection& sub = s.subsections[j];
      const auto dataAt = static_cast<std::uint32_t>(out.size());
      out.insert(out.end(), sub.data.begin(), sub.data.end());
      unsigned char* r = &out[tableAt[i] + j * recordSize];
      if (wide) {
        LeStore<std::uint64_t>(r, sub.key);
        r += 8;
      } else {
        LeStore<std::uint32_t>(r, static_cast<std::uint32_t>(sub.key));
        r += 4;
      }
      LeStore<std::uint32_t>(r, sub.records);
      LeStore<std::uint32_t>(r + 4, dataAt);
      LeStore<std::uint32_t>(r + 8, static_cast<std::uint32_t>(sub.data.size()));
    }
    unsigned char* record = &out[BGL_NEWGEN_HEADER_SIZE + std::size_t{i} * BGL_SECTION_RECORD_SIZE];
    LeStore<std::uint32_t>(record, s.type);
    LeStore<std::uint32_t>(record + 4, s.flags);
    LeStore<std::uint32_t>(record + 8, static_cast<std::uint32_t>(s.subsections.size()));
    LeStore<std::uint32_t>(record + 12, s.tableOffset.value_or(tableAt[i]));
    LeStore<std::uint32_t>(record + 16,
                           s.tableSize.value_or(static_cast<std::uint32_t>(recordSize * s.subsections.size())));
  }
  bgl_section_table_unscramble(magic, t.stamp, count, &out[BGL_NEWGEN_HEADER_SIZE]);
  return out;
}

std::vector<unsigned char> WriteOld(const Text& t) {
  std::vector<unsigned char> out(t.extended ? BGL_OLDGEN_HEADER_READ : BGL_OLDGEN_HEADER_SHORT);
  if (t.extended) LeStore<std::uint32_t>(&out[BGL_OLDGEN_OFF_EXTENDED], BGL_MAGIC_OLDGEN_EXTENDED);
  for (const Field& f : t.fields) {
    if (f.offset + f.width > out.size()) throw Refused{"field beyond the short header (add 'extended')"};
    for (int b = 0; b < f.width; ++b) out[f.offset + b] = static_cast<unsigned char>(f.value >> (8 * b));
  }
  for (const Table& table : t.tables) {
    LeStore<std::uint32_t>(&out[table.field], static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), table.data.begin(), table.data.end());
  }
  return out;
}

}  // namespace

Result Compile(const std::string& source, Form form) {
  Result result;
  Text t;
  std::istringstream in(source);
  int number = 0;
  try {
    for (std::string text; std::getline(in, text);) {
      ++number;
      Line l(text);
      if (t.listTarget) {
        if (l.empty() || !l.take("endlist")) {
          t.listText += text + "\n";
          continue;
        }
        l.end();
        Result list = AssembleList(t.listText, t.listFirstLine);
        if (!list.error.empty()) return list;
        *t.listTarget = std::move(list.bytes);
        t.listTarget = nullptr;
        t.listText.clear();
        continue;
      }
      if (l.empty()) continue;
      const std::string keyword = l.word("statement");
      if (keyword == "generation") {
        if (t.newGeneration) throw Refused{"generation given twice"};
        const std::string g = l.word("generation");
        if (g != "new" && g != "old") throw Refused{"generation is new or old"};
        t.newGeneration = g == "new";
        l.end();
      } else if (!t.newGeneration) {
        throw Refused{"the text starts with 'generation new' or 'generation old'"};
      } else if (*t.newGeneration) {
        NewLine(keyword, l, t);
      } else {
        OldLine(keyword, l, t);
      }
      t.listFirstLine = number + 1;
    }
    if (t.listTarget) throw Refused{"list without 'endlist'"};
    if (!t.newGeneration) throw Refused{"no 'generation' statement"};
    if (t.inSection) throw Refused{"section without 'end'"};
    if (form != Form::AsWritten) t.scrambled = form == Form::Scrambled;
    result.bytes = *t.newGeneration ? WriteNew(t) : WriteOld(t);
  } catch (const Refused& r) {
    result.bytes.clear();
    result.error = "line " + std::to_string(number) + ": " + r.why;
  }
  return result;
}

}  // namespace bglc
