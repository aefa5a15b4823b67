// Event names from outside (mapping files, gauges, client programs): any
// text resolves to 0 or to an id whose token or alias equals it ignoring
// ASCII case, and the id's token resolves back to the same id.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/controls/controls.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/eventtokens.h"
#include "fuzz/fuzz_quiet.h"

namespace {

bool same_ignoring_case(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

bool names(std::uint32_t id, const std::string& text) {
  for (const ControlsDataRecord* table : {g_ControlsEventTokens, g_ControlsEventAliases}) {
    const std::uint32_t n = table == g_ControlsEventTokens ? CONTROLS_EVENT_TOKEN_COUNT : CONTROLS_EVENT_ALIAS_COUNT;
    for (std::uint32_t i = 0; i < n; ++i)
      if (table[i].event_id == id && table[i].name && same_ignoring_case(text, table[i].name)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  // The two tables the controls module makes, for the whole run.
  static IControlsData* tables[2] = {};
  if (!tables[0]) {
    controls_services_install();
    IControlsData_New(&tables[0]);
    tables[0]->Add(g_ControlsEventTokens, CONTROLS_EVENT_TOKEN_COUNT);
    IControlsData_New(&tables[1]);
    tables[1]->Add(g_ControlsEventAliases, CONTROLS_EVENT_ALIAS_COUNT);
  }
  // Texts stop at their first zero byte, as C strings do.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = text.substr(0, text.find('\0'));
  const std::uint32_t id = controls_get_event_id(name.c_str());
  if (id == 0) return 0;
  if (!names(id, name)) __builtin_trap();
  const char* token = controls_get_event_name(id);
  if (!token || controls_get_event_id(token) != id) __builtin_trap();
  return 0;
}
