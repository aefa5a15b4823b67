// Every key of an INI file as crudini reads it, for tests that check what
// was written.
#pragma once

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace view_test {

// Every key of an INI file as crudini reads it, by section and key without
// case ("" for a missing one); one run per file keeps the tests quick.
class IniKeys {
 public:
  explicit IniKeys(const std::filesystem::path& file) {
    const std::string command = "crudini --get --format=lines '" + file.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) {
      std::string line = buffer.data();
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      const size_t close = line.find(" ] ");
      const size_t equals = line.find(" = ", close);
      if (line.rfind("[ ", 0) != 0 || close == std::string::npos || equals == std::string::npos) continue;
      m_keys[fold(line.substr(2, close - 2)) + "\n" + fold(line.substr(close + 3, equals - close - 3))] =
          line.substr(equals + 3);
    }
  }
  std::string get(const char* section, const char* key) const {
    auto it = m_keys.find(fold(section) + "\n" + fold(key));
    return it == m_keys.end() ? std::string() : it->second;
  }

 private:
  static std::string fold(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  std::map<std::string, std::string> m_keys;
};

}  // namespace view_test
