#include "core/src/platform/input/headtracker.h"

#include <strings.h>

#include <string>
#include <vector>

namespace plat::input {

namespace {

struct Entry {
  std::string name;
  const HeadTrackerProvider* provider;
};

std::vector<Entry>& providers() {
  static std::vector<Entry> list;
  return list;
}

}  // namespace

void HeadTrackerProviderRegister(const char* libraryName, const HeadTrackerProvider* provider) {
  if (!libraryName) return;
  auto& list = providers();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (strcasecmp(it->name.c_str(), libraryName) == 0) {
      list.erase(it);
      break;
    }
  }
  if (provider) list.push_back(Entry{libraryName, provider});
}

const HeadTrackerProvider* HeadTrackerProviderFind(const char* libraryName) {
  if (!libraryName) return nullptr;
  for (const auto& e : providers())
    if (strcasecmp(e.name.c_str(), libraryName) == 0) return e.provider;
  return nullptr;
}

}  // namespace plat::input
