// XML documents: any bytes load (or are refused) without harm through the
// DOM and the SAX faces, as bytes and as UTF-16 text; what loads can be
// walked, queried, changed and saved, and what is saved loads again. Where
// both faces read a document, they read the same attribute values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/files/memorystream.h"
#include "core/src/api/xml/xmldoc.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_streams.h"

namespace {

// Reads everything a handler may read, and stops at a depth now and then.
class Walker : public CXmlNodeHandler {
 public:
  int depth = 0;
  bool OnBeginNode(CXmlNode& node) override {
    node.GetName();
    for (CXmlAttribute a = node.GetAttribute(0); a.IsValid(); a = a.GetNextAttribute()) {
      a.GetName();
      a.GetValue();
    }
    node.GetAttribute(u"id");
    return ++depth < 200;
  }
  bool OnText(LPCWSTR text) override { return text != nullptr; }
  bool OnEndNode(CXmlNode& node) override {
    node.GetName();
    --depth;
    return true;
  }
};

std::u16string text_of(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Every element's attribute values, in document order.
void add_values(const CXmlNode& node, std::vector<std::u16string>& values) {
  std::u16string v;
  for (CXmlAttribute a = node.GetAttribute(0); a.IsValid(); a = a.GetNextAttribute()) v += text_of(a.GetValue()) + u'|';
  values.push_back(std::move(v));
}

void document_values(const CXmlNode& node, std::vector<std::u16string>& values) {
  add_values(node, values);
  for (CXmlNode n = node.GetFirstChild(); n.IsValid(); n = n.GetNextSibling())
    if (n.GetType() == XML_NODE_ELEMENT) document_values(n, values);
}

class ValueCollector : public CXmlNodeHandler {
 public:
  std::vector<std::u16string> values;
  bool OnBeginNode(CXmlNode& node) override {
    add_values(node, values);
    return true;
  }
};

void walk(const CXmlNode& node, int depth) {
  for (CXmlNode n = node.GetFirstChild(); n.IsValid() && depth < 64; n = n.GetNextSibling()) {
    n.GetName();
    n.GetXml();
    n.GetText();
    n.GetCDATA();
    n.GetComment();
    if (n.GetType() == XML_NODE_ELEMENT) {
      for (CXmlAttribute a = n.GetAttribute(0); a.IsValid(); a = a.GetNextAttribute()) a.GetValue();
      walk(n, depth + 1);
    }
  }
}

void exercise(CXmlDoc& doc) {
  doc.GetXml();
  CXmlNode root = doc.GetDocumentElement();
  if (!root.IsValid()) return;
  walk(root, 0);
  doc.GetElementsByTagName(u"//*[@id]").GetLength();
  doc.GetAllElementsByTagName(u"*").GetLength();
  root.GetElementByTagName(u"*[1]/text()");
  CXmlNode added = doc.CreateElement(u"added");
  added.SetAttribute(u"id", u"<&>");
  root.InsertChild(added, 1);
  root.SetAttribute(u"checked", u"1");

  IMemoryStream* out = nullptr;
  if (FAILED(memory_stream_create(&out))) __builtin_trap();
  if (doc.Save(out, u"UTF-8")) {
    LARGE_INTEGER zero{};
    out->Seek(zero, STREAM_SEEK_SET, nullptr);
    CXmlDoc again;
    // What was saved from a well-formed tree is well formed.
    if (!again.Load(out)) __builtin_trap();
  }
  out->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();

  IMemoryStream* in = fuzz_memory_stream(data, size);
  LARGE_INTEGER zero{};
  {
    CXmlDoc doc;
    if (doc.Load(in)) {
      std::vector<std::u16string> fromDocument;
      document_values(doc.GetDocumentElement(), fromDocument);
      in->Seek(zero, STREAM_SEEK_SET, nullptr);
      ValueCollector fromStream;
      if (CXmlDoc::ProcessXML(in, fromStream) && fromStream.values != fromDocument) __builtin_trap();
      exercise(doc);
    }
  }
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  Walker walker;
  CXmlDoc::ProcessXML(in, walker);
  in->Release();

  // The same bytes as UTF-16 text.
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  CXmlDoc doc;
  if (doc.SetXml(text.c_str())) exercise(doc);
  return 0;
}
