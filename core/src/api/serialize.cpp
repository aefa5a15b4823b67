// Strings, blobs and Rect2D in serialised form.
#include "core/src/api/serialize.h"

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

namespace {

// Whether `count` more bytes lie between the position and the end.
bool fits(const Buffer& buffer, ULONGLONG count) {
  return buffer.m_pData && buffer.m_cbLength <= buffer.m_cbCapacity &&
         count <= buffer.m_cbCapacity - buffer.m_cbLength;
}

}  // namespace

void serialize_overflow_report(bool writing) {
  OZV_ASSERT_MSG(false, writing ? "Buffer overflow while serializing" : "Buffer overflow while deserializing");
}

bool Serialize_impl(Buffer& buffer, const std::string& text) {
  if (text.size() > 0xFFFFFFFFu) {
    serialize_overflow_report(true);
    return false;
  }
  // Length and bytes are checked together, so a string that does not fit
  // leaves no stray length behind.
  if (!fits(buffer, sizeof(std::uint32_t) + text.size())) {
    serialize_overflow_report(true);
    return false;
  }
  SerializeIntrinsic(buffer, static_cast<std::uint32_t>(text.size()));
  if (!text.empty()) std::memcpy(buffer.m_pData + buffer.m_cbLength, text.data(), text.size());
  buffer.m_cbLength += text.size();
  return true;
}

bool Serialize_impl(Buffer& buffer, const SerializedBlob& blob) {
  if (!fits(buffer, sizeof(std::uint32_t) + static_cast<ULONGLONG>(blob.cbSize)) || (blob.cbSize && !blob.pData)) {
    serialize_overflow_report(true);
    return false;
  }
  SerializeIntrinsic(buffer, static_cast<std::uint32_t>(blob.cbSize));
  if (blob.cbSize) std::memcpy(buffer.m_pData + buffer.m_cbLength, blob.pData, blob.cbSize);
  buffer.m_cbLength += blob.cbSize;
  return true;
}

bool Deserialize_impl(Buffer& buffer, std::string* text) {
  std::uint32_t length = 0;
  const ULONGLONG start = buffer.m_cbLength;
  if (!text || !DeserializeIntrinsic(buffer, &length)) return false;
  // The length comes from the data: check it before anything is sized by it.
  if (!fits(buffer, length)) {
    buffer.m_cbLength = start;
    serialize_overflow_report(false);
    return false;
  }
  text->assign(reinterpret_cast<const char*>(buffer.m_pData + buffer.m_cbLength), length);
  buffer.m_cbLength += length;
  return true;
}

bool Deserialize_impl(Buffer& buffer, SerializedBlob* blob) {
  std::uint32_t size = 0;
  const ULONGLONG start = buffer.m_cbLength;
  if (!blob || !DeserializeIntrinsic(buffer, &size)) return false;
  if (!fits(buffer, size) || size > MEMORY_MAX_REQUEST) {
    buffer.m_cbLength = start;
    serialize_overflow_report(false);
    return false;
  }
  serialized_blob_free(blob);
  if (size) {
    void* block = nullptr;
    memory_alloc_new(MEMORY_KIND_DEFAULT, size, &block, 0);
    blob->pData = static_cast<BYTE*>(block);
    std::memcpy(blob->pData, buffer.m_pData + buffer.m_cbLength, size);
  }
  blob->cbSize = size;
  buffer.m_cbLength += size;
  return true;
}

void serialized_blob_free(SerializedBlob* blob) {
  if (!blob) return;
  if (blob->pData) memory_free_ptr(blob->pData);
  blob->pData = nullptr;
  blob->cbSize = 0;
}

bool Rect2D::Serialize(Buffer& buffer) const {
  if (!fits(buffer, GetSerializedSize())) {
    serialize_overflow_report(true);
    return false;
  }
  return SerializeIntrinsic(buffer, m_left) && SerializeIntrinsic(buffer, m_top) &&
         SerializeIntrinsic(buffer, m_right) && SerializeIntrinsic(buffer, m_bottom);
}

bool Rect2D::Deserialize(Buffer& buffer) {
  if (!fits(buffer, GetSerializedSize())) {
    serialize_overflow_report(false);
    return false;
  }
  return DeserializeIntrinsic(buffer, &m_left) && DeserializeIntrinsic(buffer, &m_top) &&
         DeserializeIntrinsic(buffer, &m_right) && DeserializeIntrinsic(buffer, &m_bottom);
}
