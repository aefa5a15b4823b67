#include "core/src/api/xml/xmlsax.h"

#include <cstdio>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/xml/xmlinvalid.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/com/oleauto.h"
#include "core/src/platform/sys/textconv.h"

using namespace plat::xml;

namespace {

// Texts of SAX nodes and attributes: one buffer for all of them, valid until
// the next such call on the thread.
thread_local std::u16string t_saxText;

LPCWSTR keep(const WCHAR* text, int length) {
  t_saxText.assign(text ? text : u"", text && length > 0 ? static_cast<std::size_t>(length) : 0);
  return t_saxText.c_str();
}

void not_for_sax() { OZV_ASSERT(0 && "invalid SAX node method called"); }

// Forwards the reader's content events to the caller's handler; a false
// answer fails the event, which ends the parse. Not reference counted.
class CSaxDocContentHandler final : public ISAXContentHandler {
 public:
  explicit CSaxDocContentHandler(IXmlNodeHandler& handler) : m_handler(handler) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (plat::com::IsEqualIID(riid, IID_IUnknown) || plat::com::IsEqualIID(riid, IID_ISAXContentHandler)) {
      *object = static_cast<ISAXContentHandler*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT putDocumentLocator(ISAXLocator*) override { return S_OK; }
  HRESULT startDocument() override { return result(m_handler.OnBeginDocument()); }
  HRESULT endDocument() override { return result(m_handler.OnEndDocument()); }
  HRESULT startPrefixMapping(const WCHAR*, int, const WCHAR*, int) override { return S_OK; }
  HRESULT endPrefixMapping(const WCHAR*, int) override { return S_OK; }
  HRESULT startElement(const WCHAR*, int, const WCHAR* localName, int localNameLength, const WCHAR*,
                       int, ISAXAttributes* attributes) override {
    CSaxNodeImpl impl(localName, localNameLength, attributes);
    CXmlNode node(&impl);
    return result(m_handler.OnBeginNode(node));
  }
  HRESULT endElement(const WCHAR*, int, const WCHAR* localName, int localNameLength, const WCHAR*,
                     int) override {
    CSaxNodeImpl impl(localName, localNameLength, nullptr);
    CXmlNode node(&impl);
    return result(m_handler.OnEndNode(node));
  }
  HRESULT characters(const WCHAR* chars, int length) override {
    m_text.assign(chars ? chars : u"", chars && length > 0 ? static_cast<std::size_t>(length) : 0);
    return result(m_handler.OnText(m_text.c_str()));
  }
  HRESULT ignorableWhitespace(const WCHAR*, int) override { return S_OK; }
  HRESULT processingInstruction(const WCHAR*, int, const WCHAR*, int) override { return S_OK; }
  HRESULT skippedEntity(const WCHAR*, int) override { return S_OK; }

 private:
  static HRESULT result(bool go_on) { return go_on ? S_OK : E_FAIL; }
  IXmlNodeHandler& m_handler;
  std::u16string m_text;
};

bool run(ISAXXMLReader* reader, IXmlNodeHandler& handler, const VARIANT* input, LPCWSTR url) {
  CSaxDocContentHandler content(handler);
  CSaxDocErrorHandler errors;
  reader->putContentHandler(&content);
  reader->putErrorHandler(&errors);
  const HRESULT hr = input ? reader->parse(*input) : reader->parseURL(url);
  reader->putContentHandler(nullptr);
  reader->putErrorHandler(nullptr);
  return SUCCEEDED(hr);
}

}  // namespace

CSaxAttributeImpl::CSaxAttributeImpl(ISAXAttributes* attributes, int index) : m_pAttributes(attributes) {
  if (m_pAttributes) {
    m_pAttributes->AddRef();
    if (FAILED(m_pAttributes->getLength(&m_length)) || m_length < 0) m_length = 0;
  }
  m_index = index < 0 ? 0 : index > m_length ? m_length : index;
}

CSaxAttributeImpl::~CSaxAttributeImpl() {
  if (m_pAttributes) m_pAttributes->Release();
}

LPCWSTR CSaxAttributeImpl::GetName() {
  const WCHAR* name = nullptr;
  int length = 0;
  if (!IsValid() || FAILED(m_pAttributes->getLocalName(m_index, &name, &length))) return keep(nullptr, 0);
  return keep(name, length);
}

LPCWSTR CSaxAttributeImpl::GetValue() {
  const WCHAR* value = nullptr;
  int length = 0;
  if (!IsValid() || FAILED(m_pAttributes->getValue(m_index, &value, &length))) return keep(nullptr, 0);
  return keep(value, length);
}

CSaxNodeImpl::CSaxNodeImpl(const WCHAR* localName, int localNameLength, ISAXAttributes* attributes)
    : m_localName(localName ? localName : u"",
                  localName && localNameLength > 0 ? static_cast<std::size_t>(localNameLength) : 0),
      m_pAttributes(attributes) {
  if (m_pAttributes) m_pAttributes->AddRef();
}

CSaxNodeImpl::~CSaxNodeImpl() {
  if (m_pAttributes) m_pAttributes->Release();
}

void CSaxNodeImpl::Release() {
  if (m_owned) delete this;
}

IXmlNodeImpl* CSaxNodeImpl::Clone() {
  auto* copy = new CSaxNodeImpl(m_localName.c_str(), static_cast<int>(m_localName.size()), m_pAttributes);
  copy->m_owned = true;
  return copy;
}

LPCWSTR CSaxNodeImpl::GetName() { return keep(m_localName.c_str(), static_cast<int>(m_localName.size())); }

IXmlAttributeImpl* CSaxNodeImpl::GetAttribute(int index) { return new CSaxAttributeImpl(m_pAttributes, index); }

LPCWSTR CSaxNodeImpl::GetAttribute(LPCWSTR name) {
  if (!m_pAttributes || !name) return nullptr;
  const std::u16string_view wanted(name);
  int count = 0;
  if (FAILED(m_pAttributes->getLength(&count))) return nullptr;
  for (int i = 0; i < count; ++i) {
    const WCHAR* local = nullptr;
    int length = 0;
    if (FAILED(m_pAttributes->getLocalName(i, &local, &length)) || length < 0) continue;
    if (std::u16string_view(local, static_cast<std::size_t>(length)) != wanted) continue;
    const WCHAR* value = nullptr;
    if (FAILED(m_pAttributes->getValue(i, &value, &length))) return nullptr;
    return keep(value, length);
  }
  return nullptr;
}

LPCWSTR CSaxNodeImpl::GetXml() { return not_for_sax(), nullptr; }
bool CSaxNodeImpl::SetXml(LPCWSTR) { return not_for_sax(), false; }
bool CSaxNodeImpl::SetName(LPCWSTR) { return not_for_sax(), false; }
LPCWSTR CSaxNodeImpl::GetText() { return not_for_sax(), nullptr; }
bool CSaxNodeImpl::SetText(LPCWSTR) { return not_for_sax(), false; }
LPCWSTR CSaxNodeImpl::GetCDATA() { return not_for_sax(), nullptr; }
bool CSaxNodeImpl::SetCDATA(LPCWSTR) { return not_for_sax(), false; }
LPCWSTR CSaxNodeImpl::GetComment() { return not_for_sax(), nullptr; }
bool CSaxNodeImpl::SetComment(LPCWSTR) { return not_for_sax(), false; }
bool CSaxNodeImpl::SetAttribute(LPCWSTR, LPCWSTR) { return not_for_sax(), false; }
bool CSaxNodeImpl::RemoveAttribute(LPCWSTR) { return not_for_sax(), false; }
IXmlNodeImpl* CSaxNodeImpl::GetFirstChild() { return not_for_sax(), nullptr; }
IXmlNodeImpl* CSaxNodeImpl::GetNextSibling() { return not_for_sax(), nullptr; }
bool CSaxNodeImpl::InsertChild(IXmlNodeImpl*, int) { return not_for_sax(), false; }
bool CSaxNodeImpl::RemoveNode() { return not_for_sax(), false; }
IXmlNodeImpl* CSaxNodeImpl::GetElementByTagName(LPCWSTR) { return not_for_sax(), nullptr; }
IXmlNodeListImpl* CSaxNodeImpl::GetElementsByTagName(LPCWSTR) { return not_for_sax(), nullptr; }
IXmlNodeListImpl* CSaxNodeImpl::GetAllElementsByTagName(LPCWSTR) { return not_for_sax(), nullptr; }

HRESULT CSaxDocErrorHandler::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (plat::com::IsEqualIID(riid, IID_IUnknown) || plat::com::IsEqualIID(riid, IID_ISAXErrorHandler)) {
    *object = static_cast<ISAXErrorHandler*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CSaxDocErrorHandler::error(ISAXLocator* locator, const WCHAR* message, HRESULT) {
  return ReportError("Error", locator, message);
}

HRESULT CSaxDocErrorHandler::fatalError(ISAXLocator* locator, const WCHAR* message, HRESULT) {
  return ReportError("Fatal Error", locator, message);
}

HRESULT CSaxDocErrorHandler::ignorableWarning(ISAXLocator* locator, const WCHAR* message, HRESULT) {
  return ReportError("Ignorable Warning", locator, message);
}

HRESULT CSaxDocErrorHandler::warning(ISAXLocator* locator, const WCHAR* message, HRESULT) {
  return ReportError("Warning", locator, message);
}

HRESULT CSaxDocErrorHandler::ReportError(const char* severity, ISAXLocator* locator, const WCHAR* message) {
  int line = 0;
  int column = 0;
  if (locator) {
    locator->getLineNumber(&line);
    locator->getColumnNumber(&column);
  }
  std::string converted;
  if (message) {
    const int needed = plat::sys::WideCharToMultiByte(plat::sys::CP_ACP, 0, message, -1, nullptr, 0, nullptr, nullptr);
    if (needed > 0) {
      converted.resize(static_cast<std::size_t>(needed));
      plat::sys::WideCharToMultiByte(plat::sys::CP_ACP, 0, message, -1, converted.data(), needed, nullptr, nullptr);
      converted.resize(static_cast<std::size_t>(needed - 1));
    }
  }
  char text[1024];
  string_copy_n(text, converted.c_str(), 1024);
  const std::string formatted = "XML Parse " + std::string(severity) + ": Line " + std::to_string(line) +
                                ", Column " + std::to_string(column) + ". " + text;
  char report[1024];
  string_copy_n(report, formatted.c_str(), sizeof report);
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, report);
  return S_OK;
}

bool CXmlDoc::ProcessXML(IStream* stream, IXmlNodeHandler& handler) {
  ISAXXMLReader* reader = nullptr;
  if (FAILED(CreateSAXXMLReader(&reader)) || !reader) {
    OZV_ASSERT(0 && "Unable to create SAXXMLReader40. Try regsvr32 msxml4.dll in exe dir.");
    return false;
  }
  VARIANT input{};
  input.vt = VT_UNKNOWN;
  input.punkVal = stream;
  const bool ok = stream && run(reader, handler, &input, nullptr);
  reader->Release();
  return ok;
}

bool CXmlDoc::ProcessXML(LPCWSTR fileName, IXmlNodeHandler& handler) {
  ISAXXMLReader* reader = nullptr;
  if (FAILED(CreateSAXXMLReader(&reader)) || !reader) return false;
  const bool ok = fileName && *fileName && run(reader, handler, nullptr, fileName);
  reader->Release();
  return ok;
}
