// The handler classes of the value types, for the modules that make or
// derive from them (the editor pages derive from the text handler).
#pragma once

#include <atomic>

#include "core/src/propsys/proptypes.h"

class CTypeBase : public ISimPropertyType {
 public:
  CTypeBase() = default;
  CTypeBase(const CTypeBase&) = delete;
  CTypeBase& operator=(const CTypeBase&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Reserved() override;
  HRESULT GetEditorPage(void* descriptor) override;
  // The dialog-item calls of the window layer are not there yet.
  HRESULT FromDialogItem(const _SIMID* spid, HWND dialog, int id, void* value) override;
  HRESULT ToDialogItem(const _SIMID* spid, const void* value, HWND dialog, int id) override;

 protected:
  virtual ~CTypeBase() = default;

 private:
  std::atomic<ULONG> m_refs{1};
};

// What every fixed-size type shares: 24-byte copies and frees, raw binary
// reads and writes of `size` bytes.
class CTypeFixed : public CTypeBase {
 public:
  explicit CTypeFixed(ULONG size) : m_size(size) {}
  ULONG GetValueSize(const void* value) override;
  HRESULT Copy(const _SIMID* spid, const void* source, void* destination) override;
  HRESULT Free(const _SIMID* spid, void* value) override;
  HRESULT ReadBinary(const _SIMID* spid, ISequentialStream* stream, ULONG cb, const BinarySerializeContext* context,
                     void* value) override;
  HRESULT WriteBinary(const _SIMID* spid, const void* value, ISequentialStream* stream, ULONG* cb,
                      const BinarySerializeContext* context) override;

 protected:
  // Bounds through Compare: min above the value or max below it fails.
  HRESULT ValidateByCompare(const void* value, const void* min, const void* max);
  const ULONG m_size;
};

// LONG and ULONG (the flag tells them apart for validation).
class CType32bit : public CTypeFixed {
 public:
  explicit CType32bit(bool isSigned) : CTypeFixed(4), m_signed(isSigned) {}
  const char* GetTypeName() override { return "32-bit Integer"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;

 private:
  const bool m_signed;
};

class CTypeByte4 : public CType32bit {
 public:
  CTypeByte4() : CType32bit(false) {}
  const char* GetTypeName() override { return "Quad Byte"; }
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeFloat : public CType32bit {
 public:
  CTypeFloat() : CType32bit(false) {}
  const char* GetTypeName() override { return "Float"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeEnum : public CType32bit {
 public:
  CTypeEnum() : CType32bit(true) {}
  const char* GetTypeName() override { return "Enum"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeBool : public CTypeFixed {
 public:
  CTypeBool() : CTypeFixed(4) {}
  const char* GetTypeName() override { return "Bool"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

// LONG2: two separate 32-bit numbers.
class CType64bit : public CTypeFixed {
 public:
  CType64bit() : CTypeFixed(8) {}
  const char* GetTypeName() override { return "64-bit Integer"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeDouble : public CType64bit {
 public:
  const char* GetTypeName() override { return "Double"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeFloat2 : public CType64bit {
 public:
  const char* GetTypeName() override { return "Float2"; }
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeFileTime : public CType64bit {
 public:
  const char* GetTypeName() override { return "FileTime"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

// LONG4: four 32-bit numbers.
class CType128bit : public CTypeFixed {
 public:
  CType128bit() : CTypeFixed(16) {}
  const char* GetTypeName() override { return "128-bit Integer"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeGuid : public CType128bit {
 public:
  const char* GetTypeName() override { return "GUID"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeFloat4 : public CType128bit {
 public:
  const char* GetTypeName() override { return "Float4"; }
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypePBH : public CType128bit {
 public:
  const char* GetTypeName() override { return "PBH"; }
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

class CTypeLLA : public CTypeFixed {
 public:
  CTypeLLA() : CTypeFixed(24) {}
  const char* GetTypeName() override { return "LLA"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  int Compare(const void* a, const void* b) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
};

// TEXT and MLTEXT: an owned narrow text or null.
class CTypeString : public CTypeBase {
 public:
  const char* GetTypeName() override { return "String"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  ULONG GetValueSize(const void* value) override;
  int Compare(const void* a, const void* b) override;
  HRESULT Copy(const _SIMID* spid, const void* source, void* destination) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
  HRESULT Free(const _SIMID* spid, void* value) override;
  HRESULT ReadBinary(const _SIMID* spid, ISequentialStream* stream, ULONG cb, const BinarySerializeContext* context,
                     void* value) override;
  HRESULT WriteBinary(const _SIMID* spid, const void* value, ISequentialStream* stream, ULONG* cb,
                      const BinarySerializeContext* context) override;
};

class CTypeUnknown : public CTypeBase {
 public:
  const char* GetTypeName() override { return "Unknown"; }
};

// SET: a counted set pointer; child sets are records of their own in
// documents, so the value has no text and no bytes.
class CTypePropertySet : public CTypeUnknown {
 public:
  const char* GetTypeName() override { return "Property Set"; }
  HRESULT Validate(const void* value, const void* min, const void* max) override;
  ULONG GetValueSize(const void* value) override;
  int Compare(const void* a, const void* b) override;
  HRESULT Copy(const _SIMID* spid, const void* source, void* destination) override;
  HRESULT FromText(const _SIMID* spid, const char* text, void* value) override;
  HRESULT ToText(const _SIMID* spid, const void* value, char** text) override;
  HRESULT Free(const _SIMID* spid, void* value) override;
  HRESULT ReadBinary(const _SIMID* spid, ISequentialStream* stream, ULONG cb, const BinarySerializeContext* context,
                     void* value) override;
  HRESULT WriteBinary(const _SIMID* spid, const void* value, ISequentialStream* stream, ULONG* cb,
                      const BinarySerializeContext* context) override;
};

// Text scanning shared by the value types.
namespace proptype_text {

// Characters the C library's conversions skip before a number.
bool IsBlank(char c);
// Past one character (a whole UTF-8 sequence).
const char* NextChar(const char* p);
// strtol base 10 on a 32-bit long: saturating; *end == p when no digits.
LONG ParseLong(const char* p, const char** end);
// strtoul base 10 on a 32-bit unsigned long (a minus sign negates).
ULONG ParseULong(const char* p, const char** end);
// strtod without the locale: blanks, sign, digits, point, exponent,
// "inf" and "nan"; *end == p when no number.
double ParseReal(const char* p, const char** end);
// The text without its leading and trailing blanks, in a heap copy.
char* TrimmedCopy(const char* text);
// A new heap copy of a text; null when out of memory.
char* HeapText(const char* text);
// A new heap text formatted whole (no value's text form is cut short).
HRESULT FormatText(char** out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace proptype_text
