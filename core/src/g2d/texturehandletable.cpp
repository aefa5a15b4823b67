#include "core/src/g2d/texturehandletable.h"

#include "core/src/api/debugr.h"

CTextureHandleTable::CTextureHandleTable() {
  for (std::uint32_t i = 1; i < c_uMaxHandles; ++i) {
    m_rgheHandles[i].uPrevIndex = i - 1;
    m_rgheHandles[i].uNextIndex = i + 1 < c_uMaxHandles ? i + 1 : c_uNullIndex;
  }
  m_uFirstFreeIndex = 1;
  m_uLastFreeIndex = c_uMaxHandles - 1;
}

int CTextureHandleTable::InsertHandle(void* owner, std::uint32_t* puHint, std::uint32_t value) {
  OZV_ASSERT_MSG(puHint != nullptr, "puHint != NULL");
  const std::uint32_t uIndex = m_uFirstFreeIndex;
  if (uIndex == c_uNullIndex) {
    // Full: nothing is handed out, the lists stay as they are.
    OZV_ASSERT_MSG(false, "uIndex != c_uNullIndex");
    if (puHint) *puHint = 0;
    return 0;
  }
  OZV_ASSERT_MSG(uIndex < c_uMaxHandles, "uIndex < c_uMaxHandles");
  HandleEntry& e = m_rgheHandles[uIndex];
  OZV_ASSERT_MSG(e.uPrevIndex == c_uNullIndex, "m_rgheHandles[m_uFirstFreeIndex].uPrevIndex == c_uNullIndex");
  m_uFirstFreeIndex = e.uNextIndex;
  if (m_uFirstFreeIndex != c_uNullIndex)
    m_rgheHandles[m_uFirstFreeIndex].uPrevIndex = c_uNullIndex;
  else
    m_uLastFreeIndex = c_uNullIndex;
  e.uPrevIndex = c_uNullIndex;
  e.uNextIndex = m_uFirstIndex;
  if (m_uFirstIndex != c_uNullIndex) {
    OZV_ASSERT_MSG(m_rgheHandles[m_uFirstIndex].uPrevIndex == c_uNullIndex,
                   "m_rgheHandles[m_uFirstIndex].uPrevIndex == c_uNullIndex");
    m_rgheHandles[m_uFirstIndex].uPrevIndex = uIndex;
  } else {
    m_uLastIndex = uIndex;
  }
  m_uFirstIndex = uIndex;
  e.value = value;
  e.owner = owner;
  e.inUse = true;
  if (puHint) *puHint = ((e.uChecksum & 0xFF) << 16) | uIndex;
  return 0;
}

int CTextureHandleTable::RemoveHandle(std::uint32_t uHint) {
  OZV_ASSERT_MSG(IsHintValid(uHint), "IsHintValid(uHint)");
  const std::uint32_t uIndex = uHint & 0xFFFF;
  const std::uint32_t uChecksum = (uHint >> 16) & 0xFF;
  OZV_ASSERT_MSG(uIndex != c_uNullIndex, "uIndex != c_uNullIndex");
  if (!IsHintValid(uHint) || uIndex == c_uNullIndex) return 0;
  HandleEntry* phe = &m_rgheHandles[uIndex];
  OZV_ASSERT_MSG(phe->uChecksum == uChecksum, "phe->uChecksum == uChecksum");
  // A stale hint, or an entry already free, must not be unlinked again.
  if (phe->uChecksum != uChecksum || !phe->inUse) return 0;
  if (phe->uPrevIndex != c_uNullIndex) {
    m_rgheHandles[phe->uPrevIndex].uNextIndex = phe->uNextIndex;
  } else {
    OZV_ASSERT_MSG(m_uFirstIndex == uIndex, "m_uFirstIndex == uIndex");
    m_uFirstIndex = phe->uNextIndex;
  }
  if (phe->uNextIndex != c_uNullIndex) {
    m_rgheHandles[phe->uNextIndex].uPrevIndex = phe->uPrevIndex;
  } else {
    OZV_ASSERT_MSG(m_uLastIndex == uIndex, "m_uLastIndex == uIndex");
    m_uLastIndex = phe->uPrevIndex;
  }
  phe->uPrevIndex = m_uLastFreeIndex;
  phe->uNextIndex = c_uNullIndex;
  if (m_uLastFreeIndex != c_uNullIndex) {
    OZV_ASSERT_MSG(m_rgheHandles[m_uLastFreeIndex].uNextIndex == c_uNullIndex,
                   "m_rgheHandles[m_uLastFreeIndex].uNextIndex == c_uNullIndex");
    m_rgheHandles[m_uLastFreeIndex].uNextIndex = uIndex;
  } else {
    m_uFirstFreeIndex = uIndex;
  }
  m_uLastFreeIndex = uIndex;
  phe->uChecksum = (phe->uChecksum + 1) & 0xFF;
  phe->inUse = false;
  return 0;
}

const CTextureHandleTable::HandleEntry* CTextureHandleTable::Resolve(std::uint32_t uHint) const {
  if (!IsHintValid(uHint)) return nullptr;
  const std::uint32_t index = uHint & 0xFFFF;
  if (index == c_uNullIndex) return nullptr;
  const HandleEntry& e = m_rgheHandles[index];
  if ((e.uChecksum & 0xFF) != ((uHint >> 16) & 0xFF) || !e.inUse) return nullptr;
  return &e;
}
