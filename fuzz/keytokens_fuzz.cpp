// Key combination texts from outside (mapping documents, clients, gauges):
// any text parses or is refused, and what parses writes a text that parses
// back to the same keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/controls/keytokens.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const std::string text = raw.substr(0, raw.find('\0'));
  std::uint32_t code = 0, modifiers = 0;
  KeyTokens_ParseKey(text.c_str(), &code, &modifiers);
  fuzz_check(code <= 255 && modifiers <= 7);
  KBDKEYEVT e{};
  if (!KeyTokens_StringToKBDKEYEVT(text.c_str(), &e)) return 0;
  fuzz_check(e.key0 != 0 && e.key0 <= 255 && e.key1 <= 255 && e.key1 != e.key0 && e.mod1 == (e.key1 ? e.mod0 : 0));
  char written[256];
  KeyTokens_KBDKEYEVTToString(&e, written);
  KBDKEYEVT again{};
  fuzz_check(KeyTokens_StringToKBDKEYEVT(written, &again) == 1);
  fuzz_check(again.key0 == e.key0 && again.mod0 == e.mod0 && again.key1 == e.key1 && again.mod1 == e.mod1);
  return 0;
}
