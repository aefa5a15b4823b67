// The property system's XML front end: any bytes parse into an element tree
// or fail with the parser's error, and whatever tree comes back can be
// walked, searched, changed and dumped.
#include <cstddef>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/files/memorystream.h"
#include "core/src/propsys/saxtree.h"
#include "fuzz/fuzz_quiet.h"

namespace {

int Walk(CXmlElement* e, int depth) {
  int n = 0;
  for (; e; e = static_cast<CXmlElement*>(e->GetNext())) {
    ++n;
    e->GetName();
    e->GetValue();
    for (CXmlItem* a = e->GetFirstAttribute(); a; a = a->GetNext()) a->GetValue();
    e->FindChild("x");
    e->GetAttributeValue("id");
    n += Walk(e->GetFirstChild(), depth + 1);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();

  IMemoryStream* in = nullptr;
  if (FAILED(memory_stream_create(&in))) __builtin_trap();
  in->Write(data, static_cast<ULONG>(size), nullptr);
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  VARIANT source;
  plat::com::VariantInit(&source);
  source.vt = VT_UNKNOWN;
  source.punkVal = in;
  ISAXContent* content = nullptr;
  ISAXError* error = nullptr;
  const HRESULT hr = XmlParseToElementTree(&source, nullptr, &content, &error);
  if (SUCCEEDED(hr)) {
    if (!content) __builtin_trap();
    CXmlElement* root = nullptr;
    content->GetRootElement(&root);
    if (root) {
      Walk(root, 0);
      if (CXmlElement* first = root->GetFirstChild()) root->RemoveChild(first->GetName());
      root->RemoveAttribute(u"id");
    }
    content->Release();
  } else {
    if (content) __builtin_trap();
    if (error) {
      WCHAR message[64];
      int line = 0, column = 0;
      error->GetErrorInfo(nullptr, nullptr, &line, &column, nullptr, 0, message, 64);
      error->Release();
    }
  }
  in->Release();
  return 0;
}
