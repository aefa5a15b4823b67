// Build tool: reads the key-event token list and writes the controls
// module's token and alias tables and the KEY_* header other subsystems
// include. Refuses a list that breaks the table's rules (a repeated id,
// names equal ignoring case, characters outside A-Z, 0-9 and '_', names
// longer than 36), so a bad edit stops the build instead of the program.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  bool alias;
  unsigned long id;
  unsigned long flags;
  unsigned long description;
  std::string name;  // empty: no name
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  std::exit(1);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<Row> read_rows(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, 0, "cannot open");
  std::vector<Row> rows;
  std::set<unsigned long> ids;
  std::set<std::string> names;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream s(text);
    std::string kind, id, flags, name;
    unsigned long description = 0;
    if (!(s >> kind >> id >> flags >> description >> name)) fail(path, line, "expected: kind id flags description name");
    Row r{};
    if (kind == "alias")
      r.alias = true;
    else if (kind != "token")
      fail(path, line, "unknown kind " + kind);
    char* end = nullptr;
    r.id = std::strtoul(id.c_str(), &end, 16);
    if (*end || r.id < 0x10000 || r.id > 0x1054A) fail(path, line, "bad event id " + id);
    r.flags = std::strtoul(flags.c_str(), &end, 16);
    if (*end) fail(path, line, "bad flags " + flags);
    r.description = description;
    if (name != "-") {
      if (name.size() > 36) fail(path, line, "name longer than 36 characters");
      for (char c : name)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
          fail(path, line, "name outside A-Z, 0-9 and _");
      if (!names.insert(upper(name)).second) fail(path, line, "name repeated: " + name);
      r.name = name;
    } else if (r.alias) {
      fail(path, line, "an alias needs a name");
    }
    if (!r.alias && !ids.insert(r.id).second) fail(path, line, "event id repeated");
    if (r.alias && !ids.count(r.id)) fail(path, line, "alias of an id the table lacks");
    rows.push_back(r);
  }
  return rows;
}

void write_if_changed(const std::string& path, const std::string& text) {
  std::ifstream old(path, std::ios::binary);
  if (old) {
    std::ostringstream s;
    s << old.rdbuf();
    if (s.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) fail(path, 0, "cannot write");
}

std::string hex(unsigned long v, int width) {
  char b[32];
  std::snprintf(b, sizeof b, "0x%0*lX", width, v);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: eventtokens_gen <list> <header out> <source out>\n";
    return 2;
  }
  const std::vector<Row> rows = read_rows(argv[1]);

  std::ostringstream h;
  h << "// Generated from the key-event token list; do not edit.\n"
       "#pragma once\n\n#include <cstdint>\n\n"
       "constexpr std::uint32_t KEY_ID_MIN = 0x10000;\n"
       "constexpr std::uint32_t KEY_ID_MAX = 0x1054A;\n\n";
  for (const Row& r : rows)
    if (!r.alias && !r.name.empty()) h << "constexpr std::uint32_t KEY_" << r.name << " = " << hex(r.id, 5) << ";\n";

  std::ostringstream c;
  size_t tokens = 0, aliases = 0;
  for (const Row& r : rows) (r.alias ? aliases : tokens)++;
  c << "// Generated from the key-event token list; do not edit.\n"
       "#include \"core/src/controls/eventtokens.h\"\n\n"
       "const ControlsDataRecord g_ControlsEventTokens[CONTROLS_EVENT_TOKEN_COUNT] = {\n";
  auto row = [&](const Row& r) {
    c << "    {" << hex(r.id, 5) << ", " << r.description << ", "
      << (r.name.empty() ? std::string("nullptr") : "\"" + r.name + "\"") << ", " << hex(r.flags, 8) << "},\n";
  };
  for (const Row& r : rows)
    if (!r.alias) row(r);
  c << "};\n\nconst ControlsDataRecord g_ControlsEventAliases[CONTROLS_EVENT_ALIAS_COUNT] = {\n";
  for (const Row& r : rows)
    if (r.alias) row(r);
  c << "};\n\nstatic_assert(" << tokens << " == CONTROLS_EVENT_TOKEN_COUNT && " << aliases
    << " == CONTROLS_EVENT_ALIAS_COUNT, \"the token list and the tables' sizes differ\");\n";

  write_if_changed(argv[2], h.str());
  write_if_changed(argv[3], c.str());
  return 0;
}
