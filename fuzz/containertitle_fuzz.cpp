// The multiplayer title block another computer sends: four 256-byte texts,
// terminated or not. Each text the container answers ends inside its slot
// (a text without its terminator is dropped whole) and every copy ends
// inside the caller's buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/containers/aircraftcontainer.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size < 1) return 0;
  // The first byte picks the caller's buffer size; the rest fills the block.
  const int bufferSize = data[0] % 300;
  char* block = new char[MULTIPLAYER_TITLE_SIZE];
  std::memset(block, 'z', MULTIPLAYER_TITLE_SIZE);
  std::memcpy(block, data + 1, size - 1 < MULTIPLAYER_TITLE_SIZE ? size - 1 : MULTIPLAYER_TITLE_SIZE);
  auto* container = new CAircraftContainer();
  container->SetMultiplayerTitle(block);
  for (int kind : {2, 29, 30, 36}) {
    char buffer[300 + 1];
    std::memset(buffer, 'q', sizeof buffer);
    const int answered = container->GetCfgString(kind, buffer, bufferSize, 0);
    if (bufferSize == 0) {
      if (answered || buffer[0] != 'q') __builtin_trap();
      continue;
    }
    if (!answered) __builtin_trap();
    const void* end = std::memchr(buffer, 0, static_cast<std::size_t>(bufferSize));
    if (!end) __builtin_trap();
    if (static_cast<const char*>(end) - buffer >= MULTIPLAYER_TITLE_SLOT) __builtin_trap();
    if (buffer[bufferSize] != 'q') __builtin_trap();
  }
  container->Release();
  return 0;
}
