#include "core/src/api/xml/xmldoc.h"

#include <mutex>

#include "core/src/api/debugr.h"
#include "core/src/api/files/filestream.h"
#include "core/src/api/xml/xmlinvalid.h"
#include "core/src/api/xml/xmlmsdom.h"
#include "core/src/include/tstring.h"
#include "core/src/platform/sys/file.h"

using namespace plat::xml;

namespace {

// The parser's two class factories, taken once and held for the life of
// the process.
struct XmlModule {
  std::mutex lock;
  bool tried = false;
  IClassFactory* domFactory = nullptr;
  IClassFactory* saxFactory = nullptr;
};

XmlModule& module() {
  static XmlModule s_module;
  return s_module;
}

IXmlNodeImpl* node_or_invalid(IXmlNodeImpl* impl) { return impl ? impl : CInvalidXmlNodeImpl::Instance(); }

IXmlAttributeImpl* attribute_or_invalid(IXmlAttributeImpl* impl) {
  return impl ? impl : CInvalidXmlAttributeImpl::Instance();
}

}  // namespace

// The parser is linked into the program, so there is no library to load:
// taking its class factories is all that is left of loading it.
bool LoadMSXML() {
  XmlModule& m = module();
  std::lock_guard<std::mutex> guard(m.lock);
  if (m.domFactory && m.saxFactory) return true;
  if (m.tried) return false;
  m.tried = true;
  if (FAILED(DllGetClassObject(CLSID_DOMDocument60, IID_IClassFactory, reinterpret_cast<void**>(&m.domFactory)))) {
    m.domFactory = nullptr;
    OZV_ASSERT_MSG(false, "Unable to get class factory for CLSID_DOMDocument");
    return false;
  }
  if (FAILED(DllGetClassObject(CLSID_SAXXMLReader60, IID_IClassFactory, reinterpret_cast<void**>(&m.saxFactory)))) {
    m.saxFactory = nullptr;
    OZV_ASSERT_MSG(false, "Unable to get class factory for CLSID_SAXXMLReader");
    return false;
  }
  return true;
}

HRESULT CreateSAXXMLReader(ISAXXMLReader** reader) {
  if (!reader) return E_POINTER;
  *reader = nullptr;
  if (!LoadMSXML()) return E_FAIL;
  return module().saxFactory->CreateInstance(nullptr, IID_ISAXXMLReader, reinterpret_cast<void**>(reader));
}

HRESULT CreateDOMDocument(IXMLDOMDocument** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!LoadMSXML()) return E_FAIL;
  const HRESULT hr =
      module().domFactory->CreateInstance(nullptr, IID_IXMLDOMDocument, reinterpret_cast<void**>(document));
  if (SUCCEEDED(hr)) (*document)->put_async(VARIANT_FALSE);
  return hr;
}

CXmlAttribute::CXmlAttribute(IXmlAttributeImpl* impl) : m_pImpl(attribute_or_invalid(impl)) {}

CXmlAttribute::CXmlAttribute(const CXmlAttribute& other)
    : m_pImpl(attribute_or_invalid(other.m_pImpl->Clone())) {}

CXmlAttribute& CXmlAttribute::operator=(const CXmlAttribute& other) {
  if (this != &other) {
    IXmlAttributeImpl* copy = attribute_or_invalid(other.m_pImpl->Clone());
    m_pImpl->Release();
    m_pImpl = copy;
  }
  return *this;
}

CXmlAttribute::~CXmlAttribute() { m_pImpl->Release(); }

CXmlNode::CXmlNode(IXmlNodeImpl* impl) : m_pImpl(node_or_invalid(impl)) {}

CXmlNode::CXmlNode(const CXmlNode& other) : m_pImpl(node_or_invalid(other.m_pImpl->Clone())) {}

CXmlNode& CXmlNode::operator=(const CXmlNode& other) {
  if (this != &other) {
    IXmlNodeImpl* copy = node_or_invalid(other.m_pImpl->Clone());
    m_pImpl->Release();
    m_pImpl = copy;
  }
  return *this;
}

CXmlNode::~CXmlNode() { m_pImpl->Release(); }

void CXmlNode::CheckNodeType(int nodeType) const { OZV_ASSERT(nodeType == m_pImpl->GetType()); }

CXmlAttribute CXmlNode::GetAttribute(int index) const {
  CheckNodeType(XML_NODE_ELEMENT);
  return CXmlAttribute(m_pImpl->GetAttribute(index));
}

LPCWSTR CXmlNode::GetAttribute(LPCWSTR name) const {
  CheckNodeType(XML_NODE_ELEMENT);
  return m_pImpl->GetAttribute(name);
}

bool CXmlNode::SetAttribute(LPCWSTR name, LPCWSTR value) {
  CheckNodeType(XML_NODE_ELEMENT);
  return m_pImpl->SetAttribute(name, value);
}

bool CXmlNode::RemoveAttribute(LPCWSTR name) {
  CheckNodeType(XML_NODE_ELEMENT);
  return m_pImpl->RemoveAttribute(name);
}

CXmlNodeList CXmlNode::GetElementsByTagName(LPCWSTR path) const {
  return CXmlNodeList(m_pImpl->GetElementsByTagName(path));
}

CXmlNodeList CXmlNode::GetAllElementsByTagName(LPCWSTR path) const {
  return CXmlNodeList(m_pImpl->GetAllElementsByTagName(path));
}

CXmlNodeList::~CXmlNodeList() { delete m_pImpl; }

CXmlNode CXmlNodeList::GetItem(int index) const {
  if (!m_pImpl) return CXmlNode(CInvalidXmlNodeImpl::Instance());
  IXmlNodeImpl* item = m_pImpl->GetItem(index);
  if (!item) return CXmlNode(nullptr);
  CXmlNode node(item->Clone());
  item->Release();
  return node;
}

CXmlDoc::CXmlDoc() : m_pImpl(new CMsXmlDocImpl()) {}

CXmlDoc::~CXmlDoc() { delete m_pImpl; }

// The file layer's streams carry the bytes; the name goes over in the ANSI
// code page. Reading opens for reading only: a read-and-write open would
// refuse read-only files and rewrite every file it loads.
bool CXmlDoc::Load(LPCWSTR fileName) {
  if (!fileName) return false;
  TStringA name;
  name.assign(fileName);
  FileStream* stream = file_stream_create(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!stream) return false;
  const bool loaded = Load(stream);
  stream->Release();
  return loaded;
}

// The file layer replaces the file whole when the stream closes; a save
// that failed half-way leaves the old file as it was.
bool CXmlDoc::Save(LPCWSTR fileName) {
  if (!fileName) return false;
  TStringA name;
  name.assign(fileName);
  FileStream* stream = file_stream_create(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!stream) return false;
  const bool saved = Save(stream, u"UTF-8");
  if (!saved) stream->AbandonWrites();
  stream->Release();
  return saved;
}
