// The SAX handlers of the XML front end: the content handler that builds
// the element tree, the error handler that keeps the last error, and the
// two parse entry points.
#include <cinttypes>
#include <string>

#include "core/src/api/files/filestream.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/xml/xmldoc.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/com/comobject.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/textconv.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/simpropfiles.h"

using plat::com::IsEqualIID;
using plat::xml::ISAXAttributes;
using plat::xml::ISAXContentHandler;
using plat::xml::ISAXErrorHandler;
using plat::xml::ISAXLocator;
using plat::xml::ISAXXMLReader;

namespace {

constexpr HRESULT kNoErrorObject = static_cast<HRESULT>(0x80070001u);

CXmlElement* DefaultElementFactory(CXmlElement* parent, const WCHAR* name, int length) {
  auto* element = new (std::nothrow) CXmlElement();
  if (!element) return nullptr;
  if (FAILED(element->SetName(name, length)) || (parent && !parent->AddChild(element))) {
    delete element;
    return nullptr;
  }
  element->SetParent(parent);
  return element;
}

CXmlItem* DefaultAttributeFactory(CXmlElement* element, const WCHAR* name, int length) {
  auto* item = new (std::nothrow) CXmlItem();
  if (!item) return nullptr;
  if (FAILED(item->SetName(name, length)) || !element || !element->AddAttribute(item)) {
    delete item;
    return nullptr;
  }
  item->SetParent(element);
  return item;
}

std::string Narrow(const WCHAR* text) {
  char* s = nullptr;
  WideToAnsi(&s, text);
  std::string out = s ? s : "";
  SimFree(s);
  return out;
}

class CSaxErrorHandler final : public plat::com::ComObjects<ISAXErrorHandler, ISAXError> {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return Answer(riid, object, {{&plat::xml::IID_ISAXErrorHandler, static_cast<ISAXErrorHandler*>(this)},
                                 {&IID_ISAXError, static_cast<ISAXError*>(this)}});
  }

  HRESULT error(ISAXLocator* locator, const WCHAR* message, HRESULT code) override {
    Record(locator, message, code, SAX_LEVEL_ERROR);
    return S_OK;
  }
  HRESULT fatalError(ISAXLocator* locator, const WCHAR* message, HRESULT code) override {
    Record(locator, message, code, SAX_LEVEL_FATAL);
    return S_OK;
  }
  HRESULT ignorableWarning(ISAXLocator* locator, const WCHAR* message, HRESULT code) override {
    Record(locator, message, code, SAX_LEVEL_WARNING);
    return S_OK;
  }

  HRESULT GetErrorInfo(HRESULT* code, int* level, int* line, int* column, WCHAR* documentId, int documentIdSize,
                       WCHAR* message, int messageSize) override {
    if (code) *code = m_code;
    if (level) *level = m_level;
    if (line) *line = m_line;
    if (column) *column = m_column;
    CopyOut(m_documentId, documentId, documentIdSize);
    CopyOut(m_message, message, messageSize);
    return S_OK;
  }

  HRESULT WriteToLog(std::FILE* file) override {
    if (!file) return E_INVALIDARG;
    HRESULT code = 0;
    int level = 0, line = 0, column = 0;
    WCHAR documentId[MAX_PATH];
    WCHAR message[MAX_PATH];
    GetErrorInfo(&code, &level, &line, &column, documentId, MAX_PATH, message, MAX_PATH);
    WCHAR path[MAX_PATH];
    ULONG size = MAX_PATH;
    if (!StripFileUrl(documentId, path, &size)) return S_OK;
    int n = WideLength(message);
    if (n >= 1040) return S_OK;
    while (n > 0 && (message[n - 1] == u'\r' || message[n - 1] == u'\n')) message[--n] = 0;
    const char* word = LevelWord(level);
    const std::string p = Narrow(path), m = Narrow(message);
    if (*word)
      std::fprintf(file, "%s(%ld) : %s %s %08lX: %s\n", p.c_str(), static_cast<long>(line), "VSC SAX", word,
                   static_cast<unsigned long>(static_cast<std::uint32_t>(code)), m.c_str());
    else
      std::fprintf(file, "%s(%ld) : %s error %08lX: %s\n", p.c_str(), static_cast<long>(line), "VSC SAX",
                   static_cast<unsigned long>(static_cast<std::uint32_t>(code)), m.c_str());
    return S_OK;
  }

  HRESULT ShowMessageBox(HWND owner) override {
    HRESULT code = 0;
    int level = 0, line = 0, column = 0;
    WCHAR documentId[MAX_PATH];
    WCHAR message[MAX_PATH];
    GetErrorInfo(&code, &level, &line, &column, documentId, MAX_PATH, message, MAX_PATH);
    const char* word = level == SAX_LEVEL_WARNING ? "Warning"
                       : (level == SAX_LEVEL_ERROR || level == SAX_LEVEL_FATAL) ? "Error"
                                                                                : "Message";
    char text[512];
    std::snprintf(text, sizeof text, "XML parser %s:\n\nFile: %s\nLine: %d\nColumn: %d\n\n%s (%08lX)", word,
                  Narrow(documentId).c_str(), line, column, Narrow(message).c_str(),
                  static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
    plat::win::MessageBoxA(owner, text, "Error", plat::win::MB_OK);
    return S_OK;
  }

 private:
  ~CSaxErrorHandler() {
    SimFree(m_documentId);
    SimFree(m_message);
  }

  static const char* LevelWord(int level) {
    if (level == SAX_LEVEL_WARNING) return "warning";
    if (level == SAX_LEVEL_ERROR || level == SAX_LEVEL_FATAL) return "error";
    return "";
  }

  static void CopyOut(const WCHAR* text, WCHAR* buffer, int size) {
    if (!buffer || size <= 0) return;
    int n = 0;
    if (text)
      for (; text[n] && n < size - 1; ++n) buffer[n] = text[n];
    buffer[n] = 0;
  }

  void Record(ISAXLocator* locator, const WCHAR* message, HRESULT code, int level) {
    SimFreeString(m_documentId);
    SimFreeString(m_message);
    m_code = code;
    m_level = level;
    m_line = m_column = 0;
    if (locator) {
      locator->getColumnNumber(&m_column);
      locator->getLineNumber(&m_line);
      const WCHAR* id = nullptr;
      if (FAILED(locator->getPublicId(&id)) || !id || !*id) {
        id = nullptr;
        locator->getSystemId(&id);
      }
      CopyWideString(id, &m_documentId);
    }
    CopyWideString(message, &m_message);
  }

  HRESULT m_code = 0;
  int m_level = 0;
  int m_line = 0;
  int m_column = 0;
  WCHAR* m_documentId = nullptr;
  WCHAR* m_message = nullptr;
};

class CSaxContentHandler final : public plat::com::ComObjects<ISAXContentHandler, ISAXContent> {
 public:
  CSaxContentHandler(XmlElementFactory elementFactory, XmlAttributeFactory attributeFactory)
      : m_elementFactory(elementFactory ? elementFactory : DefaultElementFactory),
        m_attributeFactory(attributeFactory ? attributeFactory : DefaultAttributeFactory) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    return Answer(riid, object, {{&plat::xml::IID_ISAXContentHandler, static_cast<ISAXContentHandler*>(this)},
                                 {&IID_ISAXContent, static_cast<ISAXContent*>(this)}});
  }

  HRESULT putDocumentLocator(ISAXLocator* locator) override {
    if (locator) locator->AddRef();
    if (m_pLocator) m_pLocator->Release();
    m_pLocator = locator;
    return S_OK;
  }
  HRESULT startDocument() override { return S_OK; }
  HRESULT endDocument() override { return S_OK; }
  HRESULT startPrefixMapping(const WCHAR*, int, const WCHAR*, int) override { return S_OK; }
  HRESULT endPrefixMapping(const WCHAR*, int) override { return S_OK; }
  HRESULT startElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* qName, int qNameLength,
                       ISAXAttributes* attributes) override {
    ++m_depth;
    CXmlElement* element = m_elementFactory(m_pCurrent, qName, qNameLength);
    // Without its element the tree could no longer follow the document.
    if (!element) return E_OUTOFMEMORY;
    if (!m_pRoot) m_pRoot = element;
    m_pCurrent = element;
    if (m_pLocator) {
      int line = 0;
      m_pLocator->getLineNumber(&line);
      element->SetLine(line);
    }
    if (attributes) {
      for (int i = 0;; ++i) {
        const WCHAR *uri = nullptr, *local = nullptr, *qname = nullptr;
        int uriLength = 0, localLength = 0, qnameLength = 0;
        if (FAILED(attributes->getName(i, &uri, &uriLength, &local, &localLength, &qname, &qnameLength))) break;
        CXmlItem* item = m_attributeFactory(element, qname, qnameLength);
        if (!item) continue;
        const WCHAR* value = nullptr;
        int valueLength = 0;
        if (SUCCEEDED(attributes->getValue(i, &value, &valueLength))) item->SetValue(value, valueLength);
        item->SetLine(element->GetLine());
      }
    }
    m_bInElement = true;
    return S_OK;
  }
  HRESULT endElement(const WCHAR*, int, const WCHAR*, int, const WCHAR*, int) override {
    m_bInElement = false;
    if (m_pCurrent) m_pCurrent = m_pCurrent->GetParent();
    --m_depth;
    return S_OK;
  }
  HRESULT characters(const WCHAR* chars, int length) override {
    if (m_pCurrent && m_bInElement) return m_pCurrent->AppendValue(chars, length);
    return S_OK;
  }
  HRESULT ignorableWhitespace(const WCHAR*, int) override { return S_OK; }
  HRESULT processingInstruction(const WCHAR*, int, const WCHAR*, int) override { return S_OK; }
  HRESULT skippedEntity(const WCHAR*, int) override { return S_OK; }

  HRESULT Parse(VARIANT source) override {
    if (m_pError) {
      m_pError->Release();
      m_pError = nullptr;
    }
    const bool bstr = source.vt == VT_BSTR && source.bstrVal && *source.bstrVal;
    const bool unknown = source.vt == VT_UNKNOWN && source.punkVal;
    if (!bstr && !unknown) return E_INVALIDARG;
    ISAXXMLReader* reader = nullptr;
    HRESULT hr = CreateSAXXMLReader(&reader);
    if (FAILED(hr)) return hr;
    reader->putContentHandler(static_cast<ISAXContentHandler*>(this));
    ISAXErrorHandler* errorHandler = nullptr;
    hr = CreateSaxHandler(plat::xml::IID_ISAXErrorHandler, nullptr, nullptr, reinterpret_cast<void**>(&errorHandler));
    if (FAILED(hr) || !errorHandler) {
      reader->putContentHandler(nullptr);
      reader->Release();
      return E_OUTOFMEMORY;
    }
    reader->putErrorHandler(errorHandler);
    errorHandler->QueryInterface(IID_ISAXError, reinterpret_cast<void**>(&m_pError));
    hr = bstr ? reader->parseURL(source.bstrVal) : reader->parse(source);
    if (FAILED(reader->putErrorHandler(nullptr)))
      SIMPROP_DIAG("(((HRESULT)(pReader->putErrorHandler( 0 ))) >= 0)");
    if (FAILED(reader->putContentHandler(nullptr)))
      SIMPROP_DIAG("(((HRESULT)(pReader->putContentHandler( 0 ))) >= 0)");
    errorHandler->Release();
    reader->Release();
    return hr;
  }
  HRESULT GetErrorHandler(ISAXError** error) override {
    if (!error) return E_POINTER;
    *error = m_pError;
    if (!m_pError) return kNoErrorObject;
    m_pError->AddRef();
    return S_OK;
  }
  HRESULT GetRootElement(CXmlElement** root) override {
    if (!root) return E_POINTER;
    *root = m_pRoot;
    return S_OK;
  }
  HRESULT DumpToFile(const char* path, const WCHAR* header, const WCHAR* comment) override {
    if (!m_pRoot) return E_FAIL;
    std::u16string real;
    if (!path || !file_system_path_w(path, real)) return E_INVALIDARG;
    HANDLE file = plat::sys::CreateFileW(real.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HResultFromLastError();
    auto put = [&](const WCHAR* text) {
      const std::string s = Narrow(text);
      DWORD written = 0;
      if (!s.empty()) plat::sys::WriteFile(file, s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
    };
    put(header);
    put(u"\r\n");
    put(u"<!--\r\n\r\n");
    put(comment);
    put(u"\r\n\r\n-->\r\n\r\n");
    m_pRoot->Write(file, 0);
    plat::sys::CloseHandle(file);
    return S_OK;
  }

 private:
  ~CSaxContentHandler() {
    delete m_pRoot;
    if (m_pLocator) m_pLocator->Release();
    if (m_pError) m_pError->Release();
  }

  bool m_bInElement = false;
  ISAXLocator* m_pLocator = nullptr;
  int m_depth = -1;
  CXmlElement* m_pRoot = nullptr;
  CXmlElement* m_pCurrent = nullptr;
  ISAXError* m_pError = nullptr;
  XmlElementFactory m_elementFactory;
  XmlAttributeFactory m_attributeFactory;
};

}  // namespace

HRESULT CreateSaxHandler(REFIID riid, XmlElementFactory elementFactory, XmlAttributeFactory attributeFactory,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(riid, plat::xml::IID_ISAXContentHandler) || IsEqualIID(riid, IID_ISAXContent)) {
    auto* handler = new (std::nothrow) CSaxContentHandler(elementFactory, attributeFactory);
    if (!handler) return E_NOINTERFACE;
    const HRESULT hr = handler->QueryInterface(riid, object);
    handler->Release();
    return hr;
  }
  if (IsEqualIID(riid, plat::xml::IID_ISAXErrorHandler) || IsEqualIID(riid, IID_ISAXError)) {
    auto* handler = new (std::nothrow) CSaxErrorHandler();
    if (!handler) return E_NOINTERFACE;
    const HRESULT hr = handler->QueryInterface(riid, object);
    static_cast<ISAXErrorHandler*>(handler)->Release();
    return hr;
  }
  return E_NOINTERFACE;
}

HRESULT XmlParseToElementTree(const VARIANT* source, HWND owner, ISAXContent** content, ISAXError** error) {
  if (content) *content = nullptr;
  if (error) *error = nullptr;
  if (!content) return E_POINTER;
  if (!source || (source->vt != VT_BSTR && source->vt != VT_UNKNOWN))
    SIMPROP_DIAG("pvarSrc->vt == VT_BSTR || pvarSrc->vt == VT_UNKNOWN");
  ISAXContent* handler = nullptr;
  HRESULT hr = CreateSaxHandler(IID_ISAXContent, nullptr, nullptr, reinterpret_cast<void**>(&handler));
  if (FAILED(hr)) return hr;
  if (!handler) return E_FAIL;
  VARIANT empty;
  plat::com::VariantInit(&empty);
  hr = handler->Parse(source ? *source : empty);
  if (SUCCEEDED(hr)) {
    *content = handler;
    return hr;
  }
  ISAXError* errorObject = nullptr;
  handler->GetErrorHandler(&errorObject);
  if (errorObject) {
    if (owner) errorObject->ShowMessageBox(owner);
    if (error) {
      *error = errorObject;
    } else {
      errorObject->Release();
    }
  }
  handler->Release();
  return hr;
}

HRESULT XmlParseFileToElementTree(const char* path, HWND owner, ISAXContent** content, ISAXError** error) {
  if (content) *content = nullptr;
  if (error) *error = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  if (!SimFileExists(path)) return SIMERR_FILE_NOT_FOUND;
  std::string real;
  VFS::GetRealPath(path, real);
  WCHAR wide[MAX_PATH + 1];
  const int n = plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, real.c_str(), -1, wide, MAX_PATH + 1);
  if (n <= 0) return E_INVALIDARG;
  VARIANT source;
  plat::com::VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = plat::com::SysAllocString(wide);
  if (!source.bstrVal) return E_OUTOFMEMORY;
  const HRESULT hr = XmlParseToElementTree(&source, owner, content, error);
  plat::com::VariantClear(&source);
  return hr;
}
