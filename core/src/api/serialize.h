// Serialisation into memory buffers. Values are written in the machine's
// byte order (little-endian): a fixed-size value as its bytes, a string or
// a blob as a 32-bit length followed by that many bytes. When writing, the
// Buffer's length is the write position; when reading, its capacity is the
// size of the data and its length the read position. Every access is
// bounds-checked first: one that does not fit is reported and refused.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>

#include "core/src/api/buffer.h"

// Reports the failed bounds check ("Buffer overflow while serializing" or
// "... deserializing").
void serialize_overflow_report(bool writing);

template <typename T>
bool SerializeIntrinsic(Buffer& buffer, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (!buffer.m_pData || buffer.m_cbLength > buffer.m_cbCapacity ||
      sizeof(T) > buffer.m_cbCapacity - buffer.m_cbLength) {
    serialize_overflow_report(true);
    return false;
  }
  std::memcpy(buffer.m_pData + buffer.m_cbLength, &value, sizeof(T));
  buffer.m_cbLength += sizeof(T);
  return true;
}

template <typename T>
bool DeserializeIntrinsic(Buffer& buffer, T* value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (!value || !buffer.m_pData || buffer.m_cbLength > buffer.m_cbCapacity ||
      sizeof(T) > buffer.m_cbCapacity - buffer.m_cbLength) {
    serialize_overflow_report(false);
    return false;
  }
  std::memcpy(value, buffer.m_pData + buffer.m_cbLength, sizeof(T));
  buffer.m_cbLength += sizeof(T);
  return true;
}

// Bytes on the private heap and their count.
struct SerializedBlob {
  BYTE* pData = nullptr;
  DWORD cbSize = 0;
};

bool Serialize_impl(Buffer& buffer, const std::string& text);
bool Serialize_impl(Buffer& buffer, const SerializedBlob& blob);
// The string or blob is replaced only when all of its bytes are there.
bool Deserialize_impl(Buffer& buffer, std::string* text);
bool Deserialize_impl(Buffer& buffer, SerializedBlob* blob);
// Frees a blob's bytes.
void serialized_blob_free(SerializedBlob* blob);

// Objects that write themselves into a Buffer and read themselves back.
class Serializable {
 public:
  virtual bool Serialize(Buffer& buffer) const = 0;
  virtual bool Deserialize(Buffer& buffer) = 0;
  virtual DWORD GetSerializedSize() const = 0;

 protected:
  ~Serializable() = default;
};

class Rect2D : public Serializable {
 public:
  Rect2D() = default;
  Rect2D(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
      : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
  virtual ~Rect2D() = default;

  bool Serialize(Buffer& buffer) const override;
  bool Deserialize(Buffer& buffer) override;
  DWORD GetSerializedSize() const override { return 16; }

  std::int32_t m_left = 0;
  std::int32_t m_top = 0;
  std::int32_t m_right = 0;
  std::int32_t m_bottom = 0;
};
