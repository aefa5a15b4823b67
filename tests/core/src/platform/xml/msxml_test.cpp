#include "core/src/platform/xml/msxml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/src/api/files/memorystream.h"
#include "core/src/platform/com/com.h"
#include "tests/core/temp_folder.h"

namespace {

using namespace plat::xml;
using plat::com::SysAllocString;
using plat::com::SysAllocStringLen;
using plat::com::SysFreeString;
using plat::com::SysStringLen;

// A BSTR for the length of one call.
class B {
 public:
  explicit B(const std::u16string& s) : m(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  ~B() { SysFreeString(m); }
  operator BSTR() const { return m; }

 private:
  BSTR m;
};

std::u16string take(BSTR b) {
  std::u16string s(b ? b : u"", SysStringLen(b));
  SysFreeString(b);
  return s;
}

std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

template <class T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  T** out() {
    if (p) p->Release();
    p = nullptr;
    return &p;
  }
  T* operator->() const { return p; }
};

IXMLDOMDocument* new_document() {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(DllGetClassObject(CLSID_DOMDocument60, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IXMLDOMDocument* doc = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc)), S_OK);
  factory->Release();
  return doc;
}

ISAXXMLReader* new_reader() {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(DllGetClassObject(CLSID_SAXXMLReader60, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  ISAXXMLReader* reader = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ISAXXMLReader, reinterpret_cast<void**>(&reader)), S_OK);
  factory->Release();
  return reader;
}

VARIANT bstr_variant(BSTR b) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = b;
  return v;
}

VARIANT unknown_variant(IUnknown* u) {
  VARIANT v{};
  v.vt = VT_UNKNOWN;
  v.punkVal = u;
  return v;
}

bool load_text(IXMLDOMDocument* doc, const std::u16string& text) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  doc->loadXML(B(text), &ok);
  return ok == VARIANT_TRUE;
}

bool load_path(IXMLDOMDocument* doc, const std::string& path) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  B p(u16(path));
  doc->load(bstr_variant(p), &ok);
  return ok == VARIANT_TRUE;
}

// A stream over exactly these bytes.
IMemoryStream* stream_of(const std::string& bytes) {
  IMemoryStream* s = nullptr;
  EXPECT_EQ(memory_stream_create(&s), S_OK);
  ULONG wrote = 0;
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &wrote);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

bool load_bytes(IXMLDOMDocument* doc, const std::string& bytes) {
  IMemoryStream* s = stream_of(bytes);
  VARIANT_BOOL ok = VARIANT_FALSE;
  doc->load(unknown_variant(s), &ok);
  s->Release();
  return ok == VARIANT_TRUE;
}

struct ParseErrorInfo {
  LONG code = 0, line = 0, column = 0;
  std::u16string reason;
};

ParseErrorInfo parse_error(IXMLDOMDocument* doc) {
  Ref<IXMLDOMParseError> e;
  EXPECT_EQ(doc->get_parseError(e.out()), S_OK);
  ParseErrorInfo info;
  e->get_errorCode(&info.code);
  e->get_line(&info.line);
  e->get_linepos(&info.column);
  BSTR r = nullptr;
  e->get_reason(&r);
  info.reason = take(r);
  return info;
}

std::u16string text_of(IXMLDOMNode* n) {
  BSTR b = nullptr;
  EXPECT_EQ(n->get_text(&b), S_OK);
  return take(b);
}

std::u16string select_text(IXMLDOMNode* from, const std::u16string& path) {
  Ref<IXMLDOMNode> n;
  if (from->selectSingleNode(B(path), n.out()) != S_OK) return u"<missing>";
  return text_of(n.p);
}

std::string utf16le(const std::u16string& s, bool bom) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t c : s) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::string utf16be(const std::u16string& s) {
  std::string out = "\xFE\xFF";
  for (char16_t c : s) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

TEST(XmlDom, ReadsNestedElementsAttributesAndTextThroughXPath) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<root><a n='1'><b>one</b><b>two &amp; more</b></a><c/></root>"));
  EXPECT_EQ(select_text(doc.p, u"/root/a/b[2]"), u"two & more");
  Ref<IXMLDOMNodeList> list;
  ASSERT_EQ(doc->selectNodes(B(u"//b"), list.out()), S_OK);
  LONG length = 0;
  list->get_length(&length);
  EXPECT_EQ(length, 2);

  Ref<IXMLDOMNode> a;
  ASSERT_EQ(doc->selectSingleNode(B(u"root/a"), a.out()), S_OK);
  Ref<IXMLDOMElement> element;
  ASSERT_EQ(a->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.out())), S_OK);
  VARIANT v{};
  EXPECT_EQ(element->getAttribute(B(u"n"), &v), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(take(v.bstrVal), u"1");
  EXPECT_EQ(element->getAttribute(B(u"missing"), &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_NULL);
  EXPECT_EQ(select_text(a.p, u"b[1]"), u"one");
  EXPECT_EQ(select_text(doc.p, u"//nothing"), u"<missing>");
  EXPECT_EQ(doc->selectNodes(B(u"//b[["), list.out()), E_FAIL);
  EXPECT_EQ(doc->selectNodes(B(u"count(//b)"), list.out()), E_FAIL);
}

// Which interfaces each object answers, and that IUnknown is the node
// interface's own pointer (identity comparisons rely on it).
TEST(XmlDom, ObjectsAnswerTheirInterfacesOnly) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<root>text</root>"));
  auto answer = [](IUnknown* object, REFIID riid) {
    void* out = &out;
    const HRESULT hr = object->QueryInterface(riid, &out);
    if (hr == S_OK) static_cast<IUnknown*>(out)->Release();
    else EXPECT_EQ(out, nullptr);
    return hr == S_OK ? out : nullptr;
  };
  void* const self = static_cast<IXMLDOMDocument*>(doc.p);
  EXPECT_EQ(answer(doc.p, IID_IUnknown), self);
  EXPECT_EQ(answer(doc.p, IID_IXMLDOMNode), self);
  EXPECT_EQ(answer(doc.p, IID_IXMLDOMDocument), self);
  EXPECT_EQ(answer(doc.p, IID_IXMLDOMElement), nullptr);

  Ref<IXMLDOMNode> root, text;
  ASSERT_EQ(doc->selectSingleNode(B(u"root"), root.out()), S_OK);
  ASSERT_EQ(root->get_firstChild(text.out()), S_OK);
  EXPECT_EQ(answer(root.p, IID_IUnknown), static_cast<void*>(root.p));
  EXPECT_EQ(answer(root.p, IID_IXMLDOMElement), static_cast<void*>(root.p));
  EXPECT_EQ(answer(root.p, IID_IXMLDOMDocument), nullptr);
  EXPECT_EQ(answer(text.p, IID_IUnknown), static_cast<void*>(text.p));
  EXPECT_EQ(answer(text.p, IID_IXMLDOMNode), static_cast<void*>(text.p));
  EXPECT_EQ(answer(text.p, IID_IXMLDOMElement), nullptr);  // elements only
  EXPECT_EQ(doc->QueryInterface(IID_IXMLDOMNode, nullptr), E_POINTER);
  EXPECT_EQ(text->QueryInterface(IID_IXMLDOMNode, nullptr), E_POINTER);
}

TEST(XmlDom, MalformedDocumentReportsCodeLineAndColumn) {
  struct Case {
    const char16_t* text;
    LONG line;
  } cases[] = {
      {u"<root>\n  <a>\n</root>", 3},
      {u"<root>\n<a x=1/></root>", 2},
      {u"<a>&undeclared;</a>", 1},
      {u"<a></a><b/>", 1},
      {u"", 1},
  };
  for (const Case& c : cases) {
    Ref<IXMLDOMDocument> doc{new_document()};
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(doc->loadXML(B(c.text), &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    const ParseErrorInfo e = parse_error(doc.p);
    EXPECT_EQ(static_cast<std::uint32_t>(e.code) & 0xFFFFF000u, 0xC00CE000u) << std::string(c.text, c.text + 3);
    EXPECT_EQ(e.line, c.line);
    EXPECT_GT(e.column, 0);
    EXPECT_FALSE(e.reason.empty());
    // A failed load leaves an empty document.
    Ref<IXMLDOMElement> root;
    EXPECT_EQ(doc->get_documentElement(root.out()), S_FALSE);
  }
}

TEST(XmlDom, SuccessfulLoadClearsTheParseError) {
  Ref<IXMLDOMDocument> doc{new_document()};
  EXPECT_FALSE(load_text(doc.p, u"<a>"));
  EXPECT_TRUE(load_text(doc.p, u"<a/>"));
  EXPECT_EQ(parse_error(doc.p).code, 0);
}

const char kLaughs[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE lolz [\n"
    " <!ENTITY lol \"lol\">\n"
    " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
    " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
    " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
    " <!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
    "]>\n"
    "<lolz>&lol9;</lolz>";

TEST(XmlDom, DeclarationsThatExpandAreRefused) {
  const char* documents[] = {
      kLaughs,
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY % p \"<!ELEMENT r ANY>\"> %p;]><r/>",
      "<!DOCTYPE r [<!ATTLIST r big CDATA \"aaaaaaaaaaaaaaaa\">]><r/>",
  };
  for (const char* text : documents) {
    Ref<IXMLDOMDocument> doc{new_document()};
    EXPECT_FALSE(load_bytes(doc.p, text)) << text;
    const ParseErrorInfo e = parse_error(doc.p);
    EXPECT_EQ(e.code, XML_E_ENTITY_DECL) << text;
    EXPECT_GE(e.line, 1);
  }
  // Declarations that add nothing to the content stay allowed.
  Ref<IXMLDOMDocument> doc{new_document()};
  EXPECT_TRUE(load_bytes(doc.p, "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>]><r a='1'/>"));
}

TEST(XmlDom, ExternalDtdAndEntitiesAreNeverFetched) {
  ozv_test::TempFolder folder;
  folder.write("ext.dtd", "<!ENTITY e \"from the dtd\"><!ATTLIST r extra CDATA \"defaulted\">");
  const auto path = folder.write("doc.xml",
                                 "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"ext.dtd\">\n<r>[&e;]</r>");
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_path(doc.p, path.string()));
  EXPECT_EQ(select_text(doc.p, u"/r"), u"[]");
  Ref<IXMLDOMNodeList> extra;
  ASSERT_EQ(doc->selectNodes(B(u"/r/@extra"), extra.out()), S_OK);
  LONG n = -1;
  extra->get_length(&n);
  EXPECT_EQ(n, 0);
}

TEST(XmlDom, NetworkUrlsAreRefused) {
  for (const char16_t* url : {u"http://127.0.0.1/doc.xml", u"ftp://host/doc.xml", u"HTTPS://host/x"}) {
    Ref<IXMLDOMDocument> doc{new_document()};
    VARIANT_BOOL ok = VARIANT_TRUE;
    B u(url);
    EXPECT_EQ(doc->load(bstr_variant(u), &ok), S_FALSE);
    EXPECT_EQ(parse_error(doc.p).code, XML_E_NETWORK);
  }
}

TEST(XmlDom, ReadsFilesByProgramPathAndFileUrl) {
  ozv_test::TempFolder folder;
  folder.write("Sub/Doc.XML", "<r>x</r>");
  Ref<IXMLDOMDocument> doc{new_document()};
  EXPECT_TRUE(load_path(doc.p, folder.program() + "\\sub\\doc.xml"));
  EXPECT_TRUE(load_path(doc.p, "file://" + folder.path().string() + "/Sub/Doc.XML"));
  EXPECT_FALSE(load_path(doc.p, folder.program() + "\\sub\\absent.xml"));
  EXPECT_NE(parse_error(doc.p).code, 0);
}

TEST(XmlDom, DocumentsOverTheSizeLimitAreRefused) {
  ozv_test::TempFolder folder;
  const auto path = folder.write("big.xml", "<r>");
  std::filesystem::resize_file(path, kMaxDocumentBytes + 1);
  Ref<IXMLDOMDocument> doc{new_document()};
  EXPECT_FALSE(load_path(doc.p, path.string()));
  EXPECT_EQ(parse_error(doc.p).code, XML_E_TOO_LARGE);
}

TEST(XmlDom, ReadsUtf8AndUtf16InEitherByteOrder) {
  const std::u16string body = u"<r>Z\u00FCrich \u2708 \U0001F6E9</r>";
  const std::u16string declared = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body;
  const std::string utf8 = "<r>Z\xC3\xBCrich \xE2\x9C\x88 \xF0\x9F\x9B\xA9</r>";
  const std::string inputs[] = {
      utf8,
      "\xEF\xBB\xBF" + utf8,
      utf16le(body, true),
      utf16be(body),
      utf16le(declared, false),
  };
  for (const std::string& bytes : inputs) {
    Ref<IXMLDOMDocument> doc{new_document()};
    ASSERT_TRUE(load_bytes(doc.p, bytes));
    EXPECT_EQ(select_text(doc.p, u"/r"), u"Z\u00FCrich \u2708 \U0001F6E9");
  }
}

TEST(XmlDom, TextIsTakenAsIsWhateverItsDeclarationSays) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<?xml version='1.0' encoding='ISO-8859-1'?><a>\u00E9</a>"));
  EXPECT_EQ(select_text(doc.p, u"/a"), u"\u00E9");
}

TEST(XmlDom, DeclarationIsTheFirstChildAndIsSavedOnce) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><r/>"));
  Ref<IXMLDOMNode> first;
  ASSERT_EQ(doc->get_firstChild(first.out()), S_OK);
  DOMNodeType type;
  first->get_nodeType(&type);
  EXPECT_EQ(type, NODE_PROCESSING_INSTRUCTION);
  BSTR name = nullptr;
  first->get_nodeName(&name);
  EXPECT_EQ(take(name), u"xml");

  IMemoryStream* out = nullptr;
  ASSERT_EQ(memory_stream_create(&out), S_OK);
  ASSERT_EQ(doc->save(unknown_variant(out)), S_OK);
  void* data = nullptr;
  DWORD size = 0;
  out->GetBuffer(&data, &size);
  const std::string saved(static_cast<const char*>(data), size);
  out->Release();
  EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<r/>\n");
}

TEST(XmlDom, SavesInTheDeclaredEncoding) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<?xml version='1.0' encoding='UTF-16'?><r>\u00E9</r>"));
  IMemoryStream* out = nullptr;
  ASSERT_EQ(memory_stream_create(&out), S_OK);
  ASSERT_EQ(doc->save(unknown_variant(out)), S_OK);
  void* data = nullptr;
  DWORD size = 0;
  out->GetBuffer(&data, &size);
  const std::string saved(static_cast<const char*>(data), size);
  out->Release();
  Ref<IXMLDOMDocument> again{new_document()};
  ASSERT_TRUE(load_bytes(again.p, saved));
  EXPECT_EQ(select_text(again.p, u"/r"), u"\u00E9");
  ASSERT_GE(saved.size(), 2u);
  EXPECT_TRUE(saved[0] == '<' ? saved[1] == '\0' : (saved[0] == '\xFF' && saved[1] == '\xFE'));
}

TEST(XmlDom, SaveReplacesTheFileWholeAndRefusesAReadOnlyOne) {
  ozv_test::TempFolder folder;
  const auto path = folder.write("out.xml", "old");
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<r a='1'/>"));
  B p(u16(folder.program() + "\\OUT.xml"));
  ASSERT_EQ(doc->save(bstr_variant(p)), S_OK);
  Ref<IXMLDOMDocument> again{new_document()};
  ASSERT_TRUE(load_path(again.p, path.string()));
  EXPECT_EQ(select_text(again.p, u"/r/@a"), u"1");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  ::chmod(path.c_str(), 0444);
  ASSERT_TRUE(load_text(doc.p, u"<changed/>"));
  EXPECT_EQ(doc->save(bstr_variant(p)), E_ACCESSDENIED);
  ASSERT_TRUE(load_path(again.p, path.string()));
  EXPECT_EQ(select_text(again.p, u"/r/@a"), u"1");
}

TEST(XmlDom, NodesStayUsableAfterTheirTreeChanges) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<r><a>1</a><b>2</b></r>"));
  Ref<IXMLDOMNode> r, a, aText;
  ASSERT_EQ(doc->selectSingleNode(B(u"/r"), r.out()), S_OK);
  ASSERT_EQ(doc->selectSingleNode(B(u"/r/a"), a.out()), S_OK);
  ASSERT_EQ(a->get_firstChild(aText.out()), S_OK);
  // Replacing the children and reloading leave the held nodes readable.
  ASSERT_EQ(r->put_text(B(u"plain")), S_OK);
  EXPECT_EQ(text_of(aText.p), u"1");
  EXPECT_EQ(text_of(r.p), u"plain");
  ASSERT_TRUE(load_text(doc.p, u"<other/>"));
  EXPECT_EQ(text_of(a.p), u"1");
  BSTR name = nullptr;
  r->get_nodeName(&name);
  EXPECT_EQ(take(name), u"r");
}

TEST(XmlDom, TreeChangesThatWouldBreakTheDocumentAreRefused) {
  Ref<IXMLDOMDocument> doc{new_document()};
  ASSERT_TRUE(load_text(doc.p, u"<r><a/></r>"));
  Ref<IXMLDOMNode> r, a;
  doc->selectSingleNode(B(u"/r"), r.out());
  doc->selectSingleNode(B(u"/r/a"), a.out());
  EXPECT_EQ(a->appendChild(r.p, nullptr), E_INVALIDARG);  // below itself
  Ref<IXMLDOMElement> second;
  ASSERT_EQ(doc->createElement(B(u"second"), second.out()), S_OK);
  EXPECT_EQ(doc->appendChild(second.p, nullptr), E_FAIL);  // a second root
  Ref<IXMLDOMElement> bad;
  EXPECT_EQ(doc->createElement(B(u"1bad"), bad.out()), E_INVALIDARG);
  Ref<IXMLDOMNode> comment;
  EXPECT_EQ(doc->createComment(B(u"a -- b"), comment.out()), E_INVALIDARG);
  Ref<IXMLDOMElement> ae;
  a->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(ae.out()));
  B control(u"x\u0001y");
  EXPECT_EQ(ae->setAttribute(B(u"v"), bstr_variant(control)), E_INVALIDARG);
  // A value with markup characters is kept literally.
  B markup(u"<&amp;\">");
  ASSERT_EQ(ae->setAttribute(B(u"v"), bstr_variant(markup)), S_OK);
  EXPECT_EQ(select_text(doc.p, u"/r/a/@v"), u"<&amp;\">");
}

// Records the content events as short texts.
class Recorder final : public ISAXContentHandler {
 public:
  std::vector<std::string> events;
  HRESULT failAt = S_OK;
  std::string failOn;
  ISAXLocator* locator = nullptr;

  ~Recorder() {
    if (locator) locator->Release();
  }
  HRESULT QueryInterface(REFIID, void** o) override {
    *o = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT putDocumentLocator(ISAXLocator* l) override {
    l->AddRef();
    if (locator) locator->Release();
    locator = l;
    return S_OK;
  }
  HRESULT startDocument() override { return add("startDocument"); }
  HRESULT endDocument() override { return add("endDocument"); }
  HRESULT startPrefixMapping(const WCHAR* p, int pl, const WCHAR* u, int ul) override {
    return add("prefix " + a(p, pl) + "=" + a(u, ul));
  }
  HRESULT endPrefixMapping(const WCHAR* p, int pl) override { return add("endPrefix " + a(p, pl)); }
  HRESULT startElement(const WCHAR*, int, const WCHAR* l, int ll, const WCHAR* q, int ql,
                       ISAXAttributes* attrs) override {
    std::string e = "start " + a(l, ll) + "|" + a(q, ql);
    int n = 0;
    attrs->getLength(&n);
    for (int i = 0; i < n; ++i) {
      const WCHAR *uri, *local, *qname, *value;
      int ul, ll2, qn, vl;
      attrs->getName(i, &uri, &ul, &local, &ll2, &qname, &qn);
      attrs->getValue(i, &value, &vl);
      e += " " + a(qname, qn) + "=" + a(value, vl);
    }
    return add(e);
  }
  HRESULT endElement(const WCHAR*, int, const WCHAR* l, int ll, const WCHAR*, int) override {
    return add("end " + a(l, ll));
  }
  HRESULT characters(const WCHAR* c, int n) override { return add("text " + a(c, n)); }
  HRESULT ignorableWhitespace(const WCHAR*, int) override { return add("ws"); }
  HRESULT processingInstruction(const WCHAR* t, int tl, const WCHAR* d, int dl) override {
    return add("pi " + a(t, tl) + " " + a(d, dl));
  }
  HRESULT skippedEntity(const WCHAR* n, int nl) override { return add("skipped " + a(n, nl)); }

 private:
  static std::string a(const WCHAR* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
    return out;
  }
  HRESULT add(const std::string& e) {
    events.push_back(e);
    return e == failOn ? failAt : S_OK;
  }
};

class ErrorRecorder final : public ISAXErrorHandler {
 public:
  struct Entry {
    std::string kind;
    int line, column;
    HRESULT code;
  };
  std::vector<Entry> entries;
  HRESULT QueryInterface(REFIID, void** o) override {
    *o = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT error(ISAXLocator* l, const WCHAR*, HRESULT c) override { return add("error", l, c); }
  HRESULT fatalError(ISAXLocator* l, const WCHAR*, HRESULT c) override { return add("fatal", l, c); }
  HRESULT ignorableWarning(ISAXLocator* l, const WCHAR*, HRESULT c) override { return add("warning", l, c); }

 private:
  HRESULT add(const char* kind, ISAXLocator* l, HRESULT code) {
    int line = 0, column = 0;
    l->getLineNumber(&line);
    l->getColumnNumber(&column);
    entries.push_back({kind, line, column, code});
    return S_OK;
  }
};

HRESULT sax_parse(ISAXXMLReader* reader, const std::u16string& text) {
  B t(text);
  VARIANT v = bstr_variant(t);
  return reader->parse(v);
}

TEST(XmlSax, ReportsEventsInDocumentOrder) {
  Recorder content;
  Ref<ISAXXMLReader> reader{new_reader()};
  reader->putContentHandler(&content);
  ASSERT_EQ(sax_parse(reader.p,
                      u"<?pi data?><r a='1' p:b='2' xmlns:p='urn:p'><x>t&lt;</x><![CDATA[c]]></r>"),
            S_OK);
  const std::vector<std::string> expected = {
      "startDocument", "pi pi data",       "prefix p=urn:p", "start r|r a=1 p:b=2", "start x|x",
      "text t<",       "end x",            "text c",         "end r",               "endPrefix p",
      "endDocument"};
  // Character data may come in pieces; join neighbouring ones.
  std::vector<std::string> joined;
  for (const std::string& e : content.events) {
    if (!joined.empty() && e.rfind("text ", 0) == 0 && joined.back().rfind("text ", 0) == 0)
      joined.back() += e.substr(5);
    else
      joined.push_back(e);
  }
  EXPECT_EQ(joined, expected);
}

TEST(XmlSax, FatalErrorIsReportedOnceWithItsPositionAndEndsTheParse) {
  Recorder content;
  ErrorRecorder errors;
  Ref<ISAXXMLReader> reader{new_reader()};
  reader->putContentHandler(&content);
  reader->putErrorHandler(&errors);
  const HRESULT hr = sax_parse(reader.p, u"<r>\n  <a>\n  </b>\n</r><more");
  EXPECT_EQ(static_cast<std::uint32_t>(hr) & 0xFFFFF000u, 0xC00CE000u);
  ASSERT_EQ(errors.entries.size(), 1u);
  EXPECT_EQ(errors.entries[0].kind, "fatal");
  EXPECT_EQ(errors.entries[0].line, 3);
  EXPECT_GT(errors.entries[0].column, 0);
  EXPECT_EQ(errors.entries[0].code, hr);
  EXPECT_NE(content.events.back(), "endDocument");
  // The locator the handler kept still answers after the parse.
  ASSERT_NE(content.locator, nullptr);
  int line = 0;
  EXPECT_EQ(content.locator->getLineNumber(&line), S_OK);
  EXPECT_GT(line, 0);
}

TEST(XmlSax, AFailingCallbackEndsTheParseWithItsResult) {
  Recorder content;
  Ref<ISAXXMLReader> reader{new_reader()};
  content.failOn = "start b|b";
  content.failAt = E_ABORT;
  reader->putContentHandler(&content);
  EXPECT_EQ(sax_parse(reader.p, u"<r><a/><b/><c/></r>"), E_ABORT);
  EXPECT_EQ(content.events.back(), "start b|b");
}

TEST(XmlSax, RefusesEntitiesNetworkAndMissingFiles) {
  Recorder content;
  ErrorRecorder errors;
  Ref<ISAXXMLReader> reader{new_reader()};
  reader->putContentHandler(&content);
  reader->putErrorHandler(&errors);
  IMemoryStream* s = stream_of(kLaughs);
  EXPECT_EQ(reader->parse(unknown_variant(s)), XML_E_ENTITY_DECL);
  s->Release();
  for (const std::string& e : content.events) EXPECT_EQ(e.find("start lolz"), std::string::npos);
  EXPECT_EQ(reader->parseURL(u"http://127.0.0.1/x.xml"), XML_E_NETWORK);
  EXPECT_TRUE(FAILED(reader->parseURL(u"/no/such/folder/x.xml")));
  ASSERT_EQ(errors.entries.size(), 3u);
  for (const auto& e : errors.entries) EXPECT_EQ(e.kind, "fatal");
}

TEST(XmlSax, BrokenDeclarationsLeaveNothingBehind) {
  // The parser keeps a stand-in tree for a DTD even when nobody builds one.
  Recorder content;
  Ref<ISAXXMLReader> reader{new_reader()};
  reader->putContentHandler(&content);
  IMemoryStream* s = stream_of("<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e \"x\xFF>]>\n<r>&e;</r>");
  EXPECT_TRUE(FAILED(reader->parse(unknown_variant(s))));
  s->Release();
}

TEST(XmlSax, ReadsUtf16Streams) {
  Recorder content;
  Ref<ISAXXMLReader> reader{new_reader()};
  reader->putContentHandler(&content);
  IMemoryStream* s = stream_of(utf16le(u"<r a='\u00E9'>x</r>", true));
  EXPECT_EQ(reader->parse(unknown_variant(s)), S_OK);
  s->Release();
  EXPECT_EQ(content.events[1], "start r|r a=?");
}

}  // namespace
