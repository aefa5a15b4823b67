// Values taken one after another from the fuzz input; past its end they
// read as zero, so every input drives a whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzReader {
  const std::uint8_t* p;
  std::size_t left;
  template <class T>
  T take() {
    T v{};
    const std::size_t n = left < sizeof v ? left : sizeof v;
    std::memcpy(&v, p, n);
    p += n, left -= n;
    return v;
  }
};
