// The language string table: every user-visible text, read from
// "lang_xx.txt". A text is found by its id (its line number in load order)
// or by its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

// Room reserved before the first load.
constexpr std::size_t LANGUAGE_STRINGS_RESERVE = 15228;
// Longest text a lookup by id copies.
constexpr int LANGUAGE_STRING_MAX = 2048;
// Longest key; the rest of a longer key is skipped.
constexpr std::size_t LANGUAGE_KEY_MAX = 255;

class LanguageStrings {
 public:
  // Appends the lines of one open file; false at a corrupted line (the lines
  // before it stay).
  bool ParseStringTableFile(std::FILE* file);
  // The same over a file's whole content in memory.
  bool ParseStringTableText(const char* data, std::size_t size);

  // The stored text of an id, null for ids 0, 0xFFFF and beyond the last.
  const char* Text(std::uint32_t id) const;
  std::uint32_t Count() const { return static_cast<std::uint32_t>(m_texts.size()); }
  // The id of the last line read with a key of this hash; 0 when none.
  std::uint32_t IdOfHash(std::uint32_t hash) const;
  void Clear();

  std::vector<std::string> m_texts;
  std::unordered_map<std::uint32_t, std::uint32_t> m_keys;
  std::vector<std::string> m_extraFiles;

 private:
  bool ParseLine(const char* line, std::size_t length);
};

// The process-wide table.
LanguageStrings& language_strings();

// The hash of a key, as the key map uses it.
std::uint32_t language_key_hash(const char* key, std::size_t length);

bool language_strings_load(const char* languageCode);
bool language_strings_register_file(const char* fileName);
// Forgets every text, key and extra file (at process exit; tests).
void language_strings_free();
int language_string_get(std::uint32_t id, char* buffer, int capacity);
const char* language_string_ptr_get(std::uint32_t id);
const char* resource_string_lookup_by_key(const char* key);
