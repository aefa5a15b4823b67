#include "core/src/api/text/languagestrings.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/lookup3.h"
#include "core/src/platform/shell/paths.h"

namespace {

// Lines are read in pieces of this many characters at most, as the reader
// always has: a longer physical line becomes several lines.
constexpr std::size_t kPieceMax = 2047;
// A language file is a few hundred kilobytes; anything near this is damage.
constexpr long kFileMax = 256L * 1024 * 1024;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void replace_all(std::string& s, const char* from, const char* to) {
  const std::size_t fromLen = std::strlen(from), toLen = std::strlen(to);
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + toLen))
    s.replace(at, fromLen, to);
}

// The escapes, in the order the files rely on: pairs of backslashes first,
// so an escaped backslash before t or n still ends up as a tab or newline.
void decode_escapes(std::string& s) {
  replace_all(s, "\\\\", "\\");
  replace_all(s, "\\t", "\t");
  replace_all(s, "\\n", "\n");
  replace_all(s, "\\260", "\xB0");
}

}  // namespace

std::uint32_t language_key_hash(const char* key, std::size_t length) { return hashlittle(key, length, 0); }

bool LanguageStrings::ParseLine(const char* line, std::size_t length) {
  // The text stops where the line does; bytes after a NUL are not text.
  length = strnlen(line, length);
  std::size_t i = 0;
  while (i < length && is_space(line[i])) ++i;
  if (i == length) {
    OZV_ASSERT_MSG(false, "corrupted line");
    return false;
  }
  std::size_t keyEnd = i;
  while (keyEnd < length && !is_space(line[keyEnd])) ++keyEnd;
  const std::size_t keyLen = keyEnd - i < LANGUAGE_KEY_MAX ? keyEnd - i : LANGUAGE_KEY_MAX;
  std::size_t t = keyEnd;
  while (t < length && is_space(line[t])) ++t;
  std::size_t tEnd = t;
  while (tEnd < length && line[tEnd] != '\n') ++tEnd;

  m_keys[language_key_hash(line + i, keyLen)] = Count();
  std::string text(line + t, tEnd - t);
  if (text.find('\\') != std::string::npos) decode_escapes(text);
  m_texts.push_back(std::move(text));
  return true;
}

bool LanguageStrings::ParseStringTableText(const char* raw, std::size_t rawSize) {
  std::size_t at = 0;
  if (rawSize >= 3 && std::memcmp(raw, "\xEF\xBB\xBF", 3) == 0) at = 3;
  // Read as text: CR LF becomes LF before the lines are cut into pieces.
  std::string text;
  text.reserve(rawSize - at);
  for (std::size_t i = at; i < rawSize; ++i) {
    if (raw[i] == '\r' && i + 1 < rawSize && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  const char* data = text.data();
  const std::size_t size = text.size();
  at = 0;
  while (at < size) {
    std::size_t end = at;
    while (end < size && end - at < kPieceMax) {
      if (data[end++] == '\n') break;
    }
    if (!ParseLine(data + at, end - at)) return false;
    at = end;
  }
  return true;
}

bool LanguageStrings::ParseStringTableFile(std::FILE* file) {
  if (!file) return false;
  std::string data;
  char buf[16384];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, file)) > 0) {
    if (data.size() + got > static_cast<std::size_t>(kFileMax)) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "language file too large");
      return false;
    }
    data.append(buf, got);
  }
  if (std::ferror(file)) return false;
  return ParseStringTableText(data.data(), data.size());
}

const char* LanguageStrings::Text(std::uint32_t id) const {
  if (id == 0 || id == 0xFFFF || id >= Count()) return nullptr;
  return m_texts[id].c_str();
}

std::uint32_t LanguageStrings::IdOfHash(std::uint32_t hash) const {
  auto it = m_keys.find(hash);
  return it == m_keys.end() ? 0 : it->second;
}

void LanguageStrings::Clear() {
  std::vector<std::string>().swap(m_texts);
  std::unordered_map<std::uint32_t, std::uint32_t>().swap(m_keys);
  std::vector<std::string>().swap(m_extraFiles);
}

LanguageStrings& language_strings() {
  // Lives for the whole run: texts are read during shutdown too.
  static LanguageStrings* s = new LanguageStrings;
  return *s;
}

bool language_strings_load(const char* languageCode) {
  LanguageStrings& ls = language_strings();
  if (ls.Count() != 0) return false;
  if (!languageCode) {
    OZV_ASSERT(languageCode);
    return false;
  }
  ls.m_texts.reserve(LANGUAGE_STRINGS_RESERVE);
  char name[MAX_PATH];
  if (std::snprintf(name, sizeof name, "lang_%2s.txt", languageCode) >= static_cast<int>(sizeof name)) return false;
  std::FILE* f = plat::shell::path_fopen(name, "rb");
  if (!f) return false;
  bool result = ls.ParseStringTableFile(f);
  std::fclose(f);

  for (const std::string& extra : ls.m_extraFiles) {
    f = plat::shell::path_fopen(extra.c_str(), "rb");
    if (!f) return false;
    result = ls.ParseStringTableFile(f);
    std::fclose(f);
    if (!result) return false;
  }
  ls.m_extraFiles.clear();
  return result;
}

bool language_strings_register_file(const char* fileName) {
  if (!fileName) return false;
  std::FILE* f = plat::shell::path_fopen(fileName, "rb");
  if (!f) return false;
  std::fclose(f);
  language_strings().m_extraFiles.emplace_back(fileName);
  return true;
}

void language_strings_free() { language_strings().Clear(); }

int language_string_get(std::uint32_t id, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = '\0';
  const char* text = language_strings().Text(id);
  if (!text) return 0;
  const std::size_t len = std::strlen(text);
  std::size_t n = len;
  if (n > static_cast<std::size_t>(LANGUAGE_STRING_MAX)) n = LANGUAGE_STRING_MAX;
  if (n > static_cast<std::size_t>(capacity - 1)) n = static_cast<std::size_t>(capacity - 1);
  // A cut text never ends inside a UTF-8 sequence.
  if (n < len) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return len < static_cast<std::size_t>(capacity) ? static_cast<int>(len) : capacity;
}

const char* language_string_ptr_get(std::uint32_t id) { return language_strings().Text(id); }

const char* resource_string_lookup_by_key(const char* key) {
  if (!key) return nullptr;
  const LanguageStrings& ls = language_strings();
  const char* text = ls.Text(ls.IdOfHash(language_key_hash(key, std::strlen(key))));
  return text ? text : key;
}
