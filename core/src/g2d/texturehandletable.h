// Small checkable handles ("hints") for objects referred to by number: a
// hint carries an entry's index and an 8-bit checksum that moves on every
// time the entry is freed, so a hint kept past its owner's removal no longer
// matches. One fixed block; main thread only.
#pragma once

#include <cstdint>

class CTextureHandleTable {
 public:
  static constexpr std::uint32_t c_uNullIndex = 0;
  static constexpr std::uint32_t c_uMaxHandles = 4096;
  static constexpr std::uint32_t c_uUnusedValue = 0xDEADBEAF;

  struct HandleEntry {
    void* owner = nullptr;
    std::uint32_t uChecksum = 0;
    std::uint32_t value = c_uUnusedValue;
    std::uint32_t uPrevIndex = 0;
    std::uint32_t uNextIndex = 0;
    bool inUse = false;  // in the used list
  };

  CTextureHandleTable();

  // 0, and the new entry's hint in *puHint; a full table hands out nothing
  // (hint 0) after its report.
  int InsertHandle(void* owner, std::uint32_t* puHint, std::uint32_t value);
  // 0; a bad or stale hint unlinks nothing after its report.
  int RemoveHandle(std::uint32_t uHint);
  static bool IsHintValid(std::uint32_t uHint) { return uHint <= 0xFFFFFF && (uHint & 0xFFFF) < c_uMaxHandles; }

  // The entry a hint names while its checksum matches and it is in use;
  // null otherwise.
  const HandleEntry* Resolve(std::uint32_t uHint) const;

  const HandleEntry& Entry(std::uint32_t index) const { return m_rgheHandles[index]; }
  std::uint32_t FirstIndex() const { return m_uFirstIndex; }
  std::uint32_t FirstFreeIndex() const { return m_uFirstFreeIndex; }

 private:
  HandleEntry m_rgheHandles[c_uMaxHandles];
  std::uint32_t m_uFirstIndex = 0;
  std::uint32_t m_uLastIndex = 0;
  std::uint32_t m_uFirstFreeIndex = 0;
  std::uint32_t m_uLastFreeIndex = 0;
};
