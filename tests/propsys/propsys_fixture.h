// Shared helpers of the property-system tests: XML text parsed into an
// element tree, and memory streams over bytes.
#pragma once

#include <string>

#include "core/src/api/memorystream.h"
#include "core/src/platform/com/oleauto.h"
#include "core/src/propsys/saxtree.h"

namespace ozv_propsys_test {

// A memory stream holding the bytes, positioned at 0.
inline IStream* StreamOf(const std::string& bytes) {
  IMemoryStream* stream = nullptr;
  if (FAILED(memory_stream_create(&stream))) return nullptr;
  ULONG written = 0;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

// The bytes a memory stream holds.
inline std::string BytesOf(IStream* stream) {
  IMemoryStream* memory = nullptr;
  if (FAILED(stream->QueryInterface(IID_IMemoryStream, reinterpret_cast<void**>(&memory)))) return {};
  void* data = nullptr;
  DWORD size = 0;
  memory->GetBuffer(&data, &size);
  std::string out(static_cast<const char*>(data), size);
  memory->Release();
  return out;
}

struct Tree {
  ISAXContent* content = nullptr;
  HRESULT hr = S_OK;
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  Tree(Tree&& other) noexcept : content(other.content), hr(other.hr) { other.content = nullptr; }
  ~Tree() {
    if (content) content->Release();
  }
  CXmlElement* root() const {
    CXmlElement* r = nullptr;
    if (content) content->GetRootElement(&r);
    return r;
  }
};

inline Tree ParseText(const std::string& xml, ISAXError** error = nullptr) {
  Tree t;
  IStream* stream = StreamOf(xml);
  VARIANT source;
  plat::com::VariantInit(&source);
  source.vt = VT_UNKNOWN;
  source.punkVal = stream;
  t.hr = XmlParseToElementTree(&source, nullptr, &t.content, error);
  stream->Release();
  return t;
}

}  // namespace ozv_propsys_test

#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/symbolmanager.h"

namespace ozv_propsys_test {

// A symbol manager with the built-in value types for one test; destroyed
// with everything it loaded at the end.
class ManagerScope {
 public:
  ManagerScope() {
    CSymbolManager::DestroyInstance();
    manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
  }
  ~ManagerScope() { CSymbolManager::DestroyInstance(); }
  ManagerScope(const ManagerScope&) = delete;
  ManagerScope& operator=(const ManagerScope&) = delete;

  ISimPropertyType* Type(const _SIMID& id) const {
    ISimPropertyType* handler = nullptr;
    manager->FindTypeHandler(&id, &handler, nullptr);
    return handler;
  }

  CSymbolManager* manager;
};

}  // namespace ozv_propsys_test
