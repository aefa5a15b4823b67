// The container's text variables written and read with any text and any
// buffer size: a text past its limit is refused whole (the stored one
// stays), a read never runs past the buffer and what is stored reads back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/containers/aircraftcontainer.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size < 2) return 0;
  const bool font = data[0] & 1;
  const int readSize = data[1] % 64;
  REFGUID guid = font ? VAR_TailNumberFont : VAR_TailNumber;
  const std::size_t limit = font ? TAIL_FONT_MAX_LENGTH : TAIL_NUMBER_MAX_LENGTH;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  auto* container = new CAircraftContainer();
  container->SetString(guid, "OLD", 0);
  const int set = container->SetString(guid, text.c_str(), 0);
  const std::size_t length = std::strlen(text.c_str());
  if ((set == 0) != (length <= limit)) __builtin_trap();
  const std::string expected = set == 0 ? text.c_str() : "OLD";
  char buffer[65];
  std::memset(buffer, 'q', sizeof buffer);
  const int got = readSize ? container->GetText(guid, buffer, readSize, 0) : -1;
  if (readSize && (got == 0) != (expected.size() < static_cast<std::size_t>(readSize))) __builtin_trap();
  if (got == 0 && expected != buffer) __builtin_trap();
  if (buffer[readSize] != 'q') __builtin_trap();
  int number = 0;
  if (container->GetInteger(guid, &number) != -1) __builtin_trap();
  container->Release();
  return 0;
}
