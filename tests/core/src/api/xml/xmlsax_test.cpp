// The streaming face against the document face: the same document gives the
// same names, attribute values and texts through both, and a document that
// would expand entities is refused by both.
#include "core/src/api/xml/xmlsax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/files/memorystream.h"
#include "core/src/api/xml/xmldoc.h"
#include "core/src/platform/sys/textconv.h"
#include "tests/support/report_capture.h"

namespace {

bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The document face gives an element's text without its outer white space.
std::u16string trimmed(std::u16string s) {
  while (!s.empty() && is_space(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  return s.substr(i);
}

std::u16string text_of(LPCWSTR text) { return text ? std::u16string(text) : u"<null>"; }

// One element as both faces see it: name, attributes in order, and the text
// of an element without child elements.
struct Element {
  std::u16string name;
  std::u16string attributes;
  std::u16string text;
  bool leaf = true;
};

// "<name a=v b=v>text" per element in document order.
std::u16string flatten(const std::vector<Element>& elements) {
  std::u16string out;
  for (const Element& e : elements) out += u"<" + e.name + e.attributes + u">" + (e.leaf ? e.text : u"");
  return out;
}

// The attributes by index, each also read back by its name.
std::u16string attributes_of(const CXmlNode& node) {
  std::u16string out;
  for (CXmlAttribute a = node.GetAttribute(0); a.IsValid(); a = a.GetNextAttribute()) {
    const std::u16string name = text_of(a.GetName());
    const std::u16string value = text_of(a.GetValue());
    EXPECT_EQ(text_of(node.GetAttribute(name.c_str())), value) << "attribute read by name";
    out += u" " + name + u"=" + value;
  }
  return out;
}

void walk(const CXmlNode& node, std::vector<Element>& out) {
  const std::size_t at = out.size();
  out.push_back({text_of(node.GetName()), attributes_of(node), text_of(node.GetText())});
  for (CXmlNode n = node.GetFirstChild(); n.IsValid(); n = n.GetNextSibling()) {
    if (n.GetType() != XML_NODE_ELEMENT) continue;
    out[at].leaf = false;
    walk(n, out);
  }
}

class Collector : public CXmlNodeHandler {
 public:
  std::vector<Element> elements;

  bool OnBeginNode(CXmlNode& node) override {
    if (!m_open.empty()) elements[m_open.back()].leaf = false;
    m_open.push_back(elements.size());
    elements.push_back({text_of(node.GetName()), attributes_of(node), u""});
    return true;
  }
  bool OnText(LPCWSTR text) override {
    if (!m_open.empty()) elements[m_open.back()].text += text_of(text);
    return true;
  }
  bool OnEndNode(CXmlNode&) override {
    if (m_open.empty()) return false;
    Element& e = elements[m_open.back()];
    e.text = trimmed(e.text);
    m_open.pop_back();
    return true;
  }

 private:
  std::vector<std::size_t> m_open;
};

IMemoryStream* stream_of(const std::string& bytes) {
  IMemoryStream* s = nullptr;
  if (FAILED(memory_stream_create(&s))) return nullptr;
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

// The document through the document face; false when it does not load.
bool read_as_document(const std::string& bytes, std::vector<Element>& out) {
  IMemoryStream* in = stream_of(bytes);
  CXmlDoc doc;
  const bool ok = in && doc.Load(in);
  if (in) in->Release();
  if (ok) walk(doc.GetDocumentElement(), out);
  return ok;
}

// The document through the streaming face; false when the walk fails.
bool read_as_stream(const std::string& bytes, std::vector<Element>& out) {
  IMemoryStream* in = stream_of(bytes);
  Collector collector;
  const bool ok = in && CXmlDoc::ProcessXML(in, collector);
  if (in) in->Release();
  out = std::move(collector.elements);
  return ok;
}

struct Encoding {
  const char* name;
  const char16_t* declaration;  // put before the document when not null
  bool utf16, bigEndian, bom;
};

constexpr Encoding kEncodings[] = {
    {"UTF-8", nullptr, false, false, false},
    {"UTF-8 with BOM", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false, false, true},
    {"UTF-16 LE with BOM", nullptr, true, false, true},
    {"UTF-16 BE with BOM", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", true, true, true},
    {"UTF-16 LE without BOM", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", true, false, false},
    {"UTF-16 BE without BOM", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", true, true, false},
};

std::string encoded(const Encoding& e, std::u16string text) {
  if (e.declaration) text = e.declaration + text;
  std::string out;
  if (!e.utf16) {
    const int length = static_cast<int>(text.size());
    const int need = plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, text.data(), length, nullptr, 0,
                                                    nullptr, nullptr);
    out.resize(static_cast<std::size_t>(need));
    plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, text.data(), length, out.data(), need, nullptr, nullptr);
    return e.bom ? "\xEF\xBB\xBF" + out : out;
  }
  if (e.bom) text = u"\uFEFF" + text;
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += e.bigEndian ? hi : lo;
    out += e.bigEndian ? lo : hi;
  }
  return out;
}

struct Case {
  const char* what;
  const char16_t* document;
  const char16_t* expected;  // the elements flattened
};

const Case kCases[] = {
    {"a literal ampersand, by entity and by reference", u"<r a=\"x &amp; y &#38; z\"/>", u"<r a=x & y & z>"},
    {"every predefined entity", u"<r a='&lt;&gt;&amp;&quot;&apos;' b=\"&apos;&quot;\">&lt;&gt;&amp;&quot;&apos;</r>",
     u"<r a=<>&\"' b='\"><>&\"'"},
    {"decimal and hexadecimal references",
     u"<r a=\"&#65;&#x42;&#x43;&#x00e9;&#8364;&#x26;&#60;\">&#65;&#x42;&#x26;</r>",
     u"<r a=ABC\u00E9\u20AC&<>AB&"},
    {"characters outside the BMP", u"<r a=\"&#x1F600;&#128512;\U0001F600\">&#x1F600;\U0001F600</r>",
     u"<r a=\U0001F600\U0001F600\U0001F600>\U0001F600\U0001F600"},
    {"references that spell references", u"<r a=\"&amp;amp; &amp;#38; &#38;#38; &#x26;lt;\">&amp;lt;&#38;#38;</r>",
     u"<r a=&amp; &#38; &#38; &lt;>&lt;&#38;"},
    {"white space by reference and literally", u"<r a=\"a&#9;b&#10;c&#13;d\te\nf  g\"/>",
     u"<r a=a\tb\nc\rd e f  g>"},
    {"text beside the markup",
     u"<r><e k=\"1 &amp; 2\">one &amp; <f k=\"&#x26;&amp;\"/>two</e><g>\u00E9&#233;\u20AC</g></r>",
     u"<r><e k=1 & 2><f k=&&><g>\u00E9\u00E9\u20AC"},
    {"an attribute that is nothing but a reference", u"<r a=\"&amp;\" b=\"&#38;\" c=\"\"/>", u"<r a=& b=& c=>"},
};

TEST(XmlFaces, StreamingFaceGivesWhatTheDocumentFaceGives) {
  for (const Case& c : kCases) {
    for (const Encoding& e : kEncodings) {
      SCOPED_TRACE(std::string(c.what) + ", " + e.name);
      const std::string bytes = encoded(e, c.document);
      std::vector<Element> dom, sax;
      ozv_test::ReportCapture capture;
      const bool domOk = read_as_document(bytes, dom);
      const bool saxOk = read_as_stream(bytes, sax);
      ASSERT_TRUE(domOk);
      ASSERT_TRUE(saxOk);
      EXPECT_EQ(capture.assertions(), 0);
      EXPECT_EQ(flatten(sax), flatten(dom));
      EXPECT_EQ(flatten(dom), std::u16string(c.expected));
    }
  }
}

// Nested entity definitions, each ten of the one before: nine levels
// would make a thousand million copies.
std::string laughs(const std::string& body) {
  std::string d = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
  for (int level = 1; level <= 9; ++level) {
    d += "<!ENTITY l" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) d += "&l" + std::to_string(level - 1) + ";";
    d += "\">";
  }
  return d + "]>" + body;
}

TEST(XmlFaces, DocumentsThatWouldExpandAreRefusedByBothFaces) {
  const struct {
    const char* what;
    std::string document;
  } hostile[] = {
      {"nested entities in text", laughs("<l>&l9;</l>")},
      {"nested entities in an attribute", laughs("<l a=\"&l9;\"/>")},
      {"one entity used many times", "<!DOCTYPE l [<!ENTITY a \"" + std::string(1000, 'a') + "\">]><l>" +
                                         std::string("&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;") + "</l>"},
      {"an external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>"},
      {"a parameter entity", "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]><r>&x;</r>"},
      {"an attribute default", "<!DOCTYPE r [<!ATTLIST r a CDATA \"d\">]><r/>"},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    std::vector<Element> dom, sax;
    ozv_test::ReportCapture capture;
    EXPECT_FALSE(read_as_document(h.document, dom));
    EXPECT_EQ(capture.assertions(), 0);
    EXPECT_FALSE(read_as_stream(h.document, sax));
    EXPECT_TRUE(sax.empty());
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "XML Parse Fatal Error"), 1);
    EXPECT_EQ(capture.assertions(), 1);
  }
}

TEST(XmlFaces, DtdNamedOutsideTheDocumentIsNeverRead) {
  // Read, that file would not parse as a DTD and the load would fail.
  const std::string document = "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r a=\"1 &amp; 2\">3</r>";
  std::vector<Element> dom, sax;
  ozv_test::ReportCapture capture;
  ASSERT_TRUE(read_as_document(document, dom));
  ASSERT_TRUE(read_as_stream(document, sax));
  EXPECT_EQ(capture.assertions(), 0);
  EXPECT_EQ(flatten(dom), u"<r a=1 & 2>3");
  EXPECT_EQ(flatten(sax), flatten(dom));
}

}  // namespace
