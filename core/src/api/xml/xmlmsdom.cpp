#include "core/src/api/xml/xmlmsdom.h"

#include "core/src/api/debugr.h"
#include "core/src/api/xml/xmlinvalid.h"
#include "core/src/platform/com/oleauto.h"

using namespace plat::xml;
using plat::com::SysAllocString;
using plat::com::SysFreeString;
using plat::com::SysStringLen;

namespace {

// Each getter keeps its last result here until its next call (per thread,
// so readers on different threads never share a buffer).
thread_local std::u16string t_nodeXml;
thread_local std::u16string t_name;
thread_local std::u16string t_text;
thread_local std::u16string t_cdata;
thread_local std::u16string t_comment;
thread_local std::u16string t_attribute;
thread_local std::u16string t_docXml;

// Takes the text over (frees it) and returns the buffer's copy.
LPCWSTR keep(std::u16string& buffer, BSTR text) {
  buffer.assign(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
  return buffer.c_str();
}

// An argument text as the parser's string type; null arrives as empty.
class Bstr {
 public:
  explicit Bstr(LPCWSTR text) : m_text(SysAllocString(text ? text : u"")) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(m_text); }
  operator BSTR() const { return m_text; }
  bool ok() const { return m_text != nullptr; }

 private:
  BSTR m_text;
};

// One reference, released at the end of the scope.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (m_p) m_p->Release();
  }
  T** out() { return &m_p; }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  T* detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }

 private:
  T* m_p = nullptr;
};

VARIANT unknown_or_empty(IUnknown* object) {
  VARIANT v{};
  v.vt = object ? VT_UNKNOWN : VT_EMPTY;
  v.punkVal = object;
  return v;
}

bool is_counted(DOMNodeType t) {
  return t == NODE_ELEMENT || t == NODE_CDATA_SECTION || t == NODE_PROCESSING_INSTRUCTION ||
         t == NODE_COMMENT;
}

// From `node` (whose reference is taken over) along its siblings to the
// first element, CDATA section, processing instruction or comment.
IXmlNodeImpl* first_counted(IXMLDOMNode* node) {
  while (node) {
    DOMNodeType type;
    if (FAILED(node->get_nodeType(&type))) {
      OZV_ASSERT(0 && "no node type?");
      node->Release();
      return CInvalidXmlNodeImpl::Instance();
    }
    if (is_counted(type)) return new CMsXmlNodeImpl(node);
    IXMLDOMNode* next = nullptr;
    if (FAILED(node->get_nextSibling(&next))) next = nullptr;
    node->Release();
    node = next;
  }
  return CInvalidXmlNodeImpl::Instance();
}

// The result of a call that hands out a node through `out` (read after the
// call, which has run by the time the arguments are complete).
template <class T>
IXmlNodeImpl* node_or_invalid(HRESULT hr, T** out) {
  T* node = *out;
  if (hr == S_OK && node) return new CMsXmlNodeImpl(node);
  if (node) node->Release();
  return CInvalidXmlNodeImpl::Instance();
}

IXmlNodeListImpl* list_or_none(HRESULT hr, IXMLDOMNodeList** out) {
  IXMLDOMNodeList* list = *out;
  if (SUCCEEDED(hr) && list) return new CMsXmlNodeListImpl(list);
  if (list) list->Release();
  return nullptr;
}

IXMLDOMNode* dom_node_of(IXmlNodeImpl* child) {
  auto* c = dynamic_cast<CMsXmlNodeImpl*>(child);
  return c ? c->GetNode() : nullptr;
}

}  // namespace

CMsXmlAttributeImpl::CMsXmlAttributeImpl(IXMLDOMNamedNodeMap* attributes, int index)
    : m_pAttributes(attributes), m_index(index) {
  if (m_pAttributes) m_pAttributes->AddRef();
  Ref<IXMLDOMNode> attribute;
  if (!m_pAttributes || index < 0 || m_pAttributes->get_item(index, attribute.out()) != S_OK ||
      !attribute) {
    m_index = -1;
    return;
  }
  BSTR text = nullptr;
  if (SUCCEEDED(attribute->get_nodeName(&text))) m_name.assign(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
  text = nullptr;
  if (SUCCEEDED(attribute->get_text(&text))) m_value.assign(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
}

CMsXmlAttributeImpl::~CMsXmlAttributeImpl() {
  if (m_pAttributes) m_pAttributes->Release();
}

IXmlAttributeImpl* CMsXmlAttributeImpl::GetNextAttribute() {
  // Past the end stays past the end, so a loop never starts over.
  return new CMsXmlAttributeImpl(m_pAttributes, m_index < 0 ? -1 : m_index + 1);
}

CMsXmlNodeImpl::~CMsXmlNodeImpl() {
  if (m_pNode) m_pNode->Release();
}

IXmlNodeImpl* CMsXmlNodeImpl::Clone() {
  if (m_pNode) m_pNode->AddRef();
  return new CMsXmlNodeImpl(m_pNode);
}

int CMsXmlNodeImpl::GetType() {
  DOMNodeType type;
  if (!m_pNode || FAILED(m_pNode->get_nodeType(&type))) return XML_NODE_NONE;
  switch (type) {
    case NODE_ELEMENT: return XML_NODE_ELEMENT;
    case NODE_CDATA_SECTION: return XML_NODE_CDATA;
    case NODE_COMMENT: return XML_NODE_COMMENT;
    case NODE_PROCESSING_INSTRUCTION: return XML_NODE_PI;
    default: return XML_NODE_NONE;
  }
}

LPCWSTR CMsXmlNodeImpl::GetXml() {
  BSTR text = nullptr;
  if (!m_pNode || FAILED(m_pNode->get_xml(&text))) return nullptr;
  return keep(t_nodeXml, text);
}

bool CMsXmlNodeImpl::SetXml(LPCWSTR) {
  OZV_ASSERT(0 && "NOT IMPLEMENTED");
  return false;
}

LPCWSTR CMsXmlNodeImpl::GetName() {
  BSTR text = nullptr;
  if (!m_pNode || FAILED(m_pNode->get_nodeName(&text))) return nullptr;
  return keep(t_name, text);
}

bool CMsXmlNodeImpl::SetName(LPCWSTR) {
  OZV_ASSERT(0 && "NOT IMPLEMENTED");
  return false;
}

LPCWSTR CMsXmlNodeImpl::GetText() {
  BSTR text = nullptr;
  if (GetType() != XML_NODE_ELEMENT || FAILED(m_pNode->get_text(&text))) return nullptr;
  return keep(t_text, text);
}

bool CMsXmlNodeImpl::SetText(LPCWSTR text) {
  Bstr value(text);
  return m_pNode && value.ok() && SUCCEEDED(m_pNode->put_text(value));
}

LPCWSTR CMsXmlNodeImpl::GetCDATA() {
  BSTR text = nullptr;
  if (GetType() != XML_NODE_CDATA || FAILED(m_pNode->get_text(&text))) return nullptr;
  return keep(t_cdata, text);
}

LPCWSTR CMsXmlNodeImpl::GetComment() {
  BSTR text = nullptr;
  if (GetType() != XML_NODE_COMMENT || FAILED(m_pNode->get_text(&text))) return nullptr;
  return keep(t_comment, text);
}

IXmlAttributeImpl* CMsXmlNodeImpl::GetAttribute(int index) {
  Ref<IXMLDOMNamedNodeMap> attributes;
  if (m_pNode && FAILED(m_pNode->get_attributes(attributes.out()))) return new CMsXmlAttributeImpl(nullptr, -1);
  return new CMsXmlAttributeImpl(attributes.get(), index);
}

LPCWSTR CMsXmlNodeImpl::GetAttribute(LPCWSTR name) {
  Ref<IXMLDOMElement> element;
  if (!m_pNode || FAILED(m_pNode->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.out()))))
    return nullptr;
  Bstr key(name);
  VARIANT value{};
  if (!key.ok() || FAILED(element->getAttribute(key, &value)) || value.vt == VT_NULL) return nullptr;
  if (value.vt == VT_BSTR) return keep(t_attribute, value.bstrVal);
  plat::com::VariantClear(&value);
  t_attribute.clear();
  return t_attribute.c_str();
}

bool CMsXmlNodeImpl::SetAttribute(LPCWSTR name, LPCWSTR value) {
  Ref<IXMLDOMElement> element;
  if (!m_pNode || FAILED(m_pNode->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.out()))))
    return false;
  Bstr key(name);
  Bstr text(value);
  if (!key.ok() || !text.ok()) return false;
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return SUCCEEDED(element->setAttribute(key, v));
}

bool CMsXmlNodeImpl::RemoveAttribute(LPCWSTR name) {
  Ref<IXMLDOMElement> element;
  if (!m_pNode || FAILED(m_pNode->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.out()))))
    return false;
  Bstr key(name);
  if (key.ok()) element->removeAttribute(key);
  return true;
}

IXmlNodeImpl* CMsXmlNodeImpl::GetFirstChild() {
  IXMLDOMNode* child = nullptr;
  if (!m_pNode) return nullptr;
  if (FAILED(m_pNode->get_firstChild(&child))) child = nullptr;
  return first_counted(child);
}

IXmlNodeImpl* CMsXmlNodeImpl::GetNextSibling() {
  IXMLDOMNode* next = nullptr;
  if (!m_pNode) return nullptr;
  if (FAILED(m_pNode->get_nextSibling(&next))) next = nullptr;
  return first_counted(next);
}

bool CMsXmlNodeImpl::InsertChild(IXmlNodeImpl* child, int position) {
  IXMLDOMNode* newChild = dom_node_of(child);
  if (!m_pNode || !newChild) return false;
  Ref<IXMLDOMNode> before;
  if (position >= 0) {
    // Past `position` children of the counted kinds; what comes next (if
    // anything) is where the new child goes.
    IXMLDOMNode* n = nullptr;
    if (FAILED(m_pNode->get_firstChild(&n))) n = nullptr;
    int passed = 0;
    while (n && passed < position) {
      DOMNodeType type;
      if (SUCCEEDED(n->get_nodeType(&type)) && is_counted(type)) ++passed;
      IXMLDOMNode* next = nullptr;
      if (FAILED(n->get_nextSibling(&next))) next = nullptr;
      n->Release();
      n = next;
    }
    *before.out() = n;
  }
  return SUCCEEDED(m_pNode->insertBefore(newChild, unknown_or_empty(before.get()), nullptr));
}

bool CMsXmlNodeImpl::RemoveNode() {
  Ref<IXMLDOMNode> parent;
  if (!m_pNode || m_pNode->get_parentNode(parent.out()) != S_OK || !parent) return false;
  return SUCCEEDED(parent->removeChild(m_pNode, nullptr));
}

IXmlNodeImpl* CMsXmlNodeImpl::GetElementByTagName(LPCWSTR path) {
  if (!m_pNode) return nullptr;
  Bstr query(path);
  IXMLDOMNode* found = nullptr;
  return node_or_invalid(query.ok() ? m_pNode->selectSingleNode(query, &found) : E_OUTOFMEMORY, &found);
}

IXmlNodeListImpl* CMsXmlNodeImpl::GetElementsByTagName(LPCWSTR path) {
  if (!m_pNode) return nullptr;
  Bstr query(path);
  IXMLDOMNodeList* found = nullptr;
  return list_or_none(query.ok() ? m_pNode->selectNodes(query, &found) : E_OUTOFMEMORY, &found);
}

IXmlNodeListImpl* CMsXmlNodeImpl::GetAllElementsByTagName(LPCWSTR path) {
  return GetElementsByTagName(path);
}

CMsXmlNodeListImpl::~CMsXmlNodeListImpl() {
  if (m_pList) m_pList->Release();
}

int CMsXmlNodeListImpl::GetLength() {
  LONG length = 0;
  if (!m_pList || FAILED(m_pList->get_length(&length))) return 0;
  return length;
}

IXmlNodeImpl* CMsXmlNodeListImpl::GetItem(int index) {
  IXMLDOMNode* item = nullptr;
  if (!m_pList) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pList->get_item(index, &item), &item);
}

CMsXmlDocImpl::~CMsXmlDocImpl() {
  if (m_pDoc) m_pDoc->Release();
}

bool CMsXmlDocImpl::Create() {
  return m_pDoc || SUCCEEDED(CreateDOMDocument(&m_pDoc));
}

bool CMsXmlDocImpl::LoadFrom(const VARIANT& source) {
  if (m_pDoc) {
    m_pDoc->Release();
    m_pDoc = nullptr;
  }
  VARIANT_BOOL loaded = VARIANT_FALSE;
  return Create() && SUCCEEDED(m_pDoc->load(source, &loaded)) && loaded == VARIANT_TRUE;
}

bool CMsXmlDocImpl::Load(IStream* stream) {
  if (!stream) return false;
  return LoadFrom(unknown_or_empty(stream));
}

bool CMsXmlDocImpl::Load(LPCWSTR path) {
  if (!path || !*path) return false;
  Bstr name(path);
  if (!name.ok()) return false;
  VARIANT source{};
  source.vt = VT_BSTR;
  source.bstrVal = name;
  return LoadFrom(source);
}

bool CMsXmlDocImpl::SetEncoding(LPCWSTR encoding) {
  // The declaration is the processing instruction named "xml"; another
  // instruction before the root is content and stays.
  IXMLDOMNode* n = nullptr;
  if (FAILED(m_pDoc->get_firstChild(&n))) n = nullptr;
  while (n) {
    DOMNodeType type;
    BSTR name = nullptr;
    const bool declaration = SUCCEEDED(n->get_nodeType(&type)) && type == NODE_PROCESSING_INSTRUCTION &&
                             SUCCEEDED(n->get_nodeName(&name)) && name && std::u16string_view(name) == u"xml";
    SysFreeString(name);
    if (declaration) {
      m_pDoc->removeChild(n, nullptr);
      n->Release();
      break;
    }
    IXMLDOMNode* next = nullptr;
    const HRESULT hr = n->get_nextSibling(&next);
    n->Release();
    if (FAILED(hr)) {
      OZV_ASSERT(0 && "unable to get next node");
      return false;
    }
    n = next;
  }
  const std::u16string data = u"version='1.0' encoding='" + std::u16string(encoding) + u"'";
  Bstr target(u"xml");
  Bstr text(data.c_str());
  Ref<IXMLDOMNode> declaration;
  if (!target.ok() || !text.ok() ||
      FAILED(m_pDoc->createProcessingInstruction(target, text, declaration.out())))
    return false;
  Ref<IXMLDOMNode> first;
  if (FAILED(m_pDoc->get_firstChild(first.out()))) return false;
  Ref<IXMLDOMNode> inserted;
  const HRESULT hr =
      m_pDoc->insertBefore(declaration.get(), unknown_or_empty(first.get()), inserted.out());
  return SUCCEEDED(hr) && inserted.get() == declaration.get();
}

bool CMsXmlDocImpl::SaveTo(const VARIANT& destination, LPCWSTR encoding) {
  if (!m_pDoc) return false;
  if (encoding && !SetEncoding(encoding)) {
    OZV_ASSERT(0 && "unable to set encoding");
    return false;
  }
  return SUCCEEDED(m_pDoc->save(destination));
}

bool CMsXmlDocImpl::Save(IStream* stream, LPCWSTR encoding) {
  if (!stream) return false;
  return SaveTo(unknown_or_empty(stream), encoding);
}

bool CMsXmlDocImpl::Save(LPCWSTR path, LPCWSTR encoding) {
  if (!path || !*path) return false;
  Bstr name(path);
  if (!name.ok()) return false;
  VARIANT destination{};
  destination.vt = VT_BSTR;
  destination.bstrVal = name;
  return SaveTo(destination, encoding);
}

LPCWSTR CMsXmlDocImpl::GetXml() {
  BSTR text = nullptr;
  if (!m_pDoc || FAILED(m_pDoc->get_xml(&text))) return nullptr;
  return keep(t_docXml, text);
}

bool CMsXmlDocImpl::SetXml(LPCWSTR text) {
  Bstr xml(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  return xml.ok() && Create() && SUCCEEDED(m_pDoc->loadXML(xml, &loaded)) && loaded == VARIANT_TRUE;
}

IXmlNodeImpl* CMsXmlDocImpl::GetFirstChild() {
  IXMLDOMNode* child = nullptr;
  if (!m_pDoc) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pDoc->get_firstChild(&child), &child);
}

bool CMsXmlDocImpl::InsertChild(IXmlNodeImpl* child, int position) {
  IXMLDOMNode* newChild = dom_node_of(child);
  if (!m_pDoc || !newChild) return false;
  Ref<IXMLDOMNodeList> children;
  Ref<IXMLDOMNode> before;
  if (SUCCEEDED(m_pDoc->get_childNodes(children.out())) && children && position >= 0)
    children->get_item(position, before.out());
  return SUCCEEDED(m_pDoc->insertBefore(newChild, unknown_or_empty(before.get()), nullptr));
}

IXmlNodeImpl* CMsXmlDocImpl::GetDocumentElement() {
  IXMLDOMElement* root = nullptr;
  if (!m_pDoc) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pDoc->get_documentElement(&root), &root);
}

IXmlNodeImpl* CMsXmlDocImpl::GetElementByTagName(LPCWSTR path) {
  if (!m_pDoc) return CInvalidXmlNodeImpl::Instance();
  Bstr query(path);
  IXMLDOMNode* found = nullptr;
  return node_or_invalid(query.ok() ? m_pDoc->selectSingleNode(query, &found) : E_OUTOFMEMORY, &found);
}

IXmlNodeListImpl* CMsXmlDocImpl::GetElementsByTagName(LPCWSTR path) {
  if (!m_pDoc) return nullptr;
  Bstr query(path);
  IXMLDOMNodeList* found = nullptr;
  return list_or_none(query.ok() ? m_pDoc->selectNodes(query, &found) : E_OUTOFMEMORY, &found);
}

IXmlNodeListImpl* CMsXmlDocImpl::GetAllElementsByTagName(LPCWSTR tagName) {
  if (!m_pDoc) return nullptr;
  Bstr name(tagName);
  IXMLDOMNodeList* found = nullptr;
  return list_or_none(name.ok() ? m_pDoc->getElementsByTagName(name, &found) : E_OUTOFMEMORY, &found);
}

IXmlNodeImpl* CMsXmlDocImpl::CreateElement(LPCWSTR name) {
  Bstr tag(name);
  IXMLDOMElement* element = nullptr;
  if (!tag.ok() || !Create()) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pDoc->createElement(tag, &element), &element);
}

IXmlNodeImpl* CMsXmlDocImpl::CreateCDATASection(LPCWSTR text) {
  Bstr data(text);
  IXMLDOMNode* node = nullptr;
  if (!data.ok() || !Create()) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pDoc->createCDATASection(data, &node), &node);
}

IXmlNodeImpl* CMsXmlDocImpl::CreateComment(LPCWSTR text) {
  Bstr data(text);
  IXMLDOMNode* node = nullptr;
  if (!data.ok() || !Create()) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pDoc->createComment(data, &node), &node);
}

IXmlNodeImpl* CMsXmlDocImpl::CreateProcessingInstruction(LPCWSTR target) {
  Bstr name(target);
  Bstr data(u"version=\"1.0\"");
  IXMLDOMNode* node = nullptr;
  if (!name.ok() || !data.ok() || !Create()) return CInvalidXmlNodeImpl::Instance();
  return node_or_invalid(m_pDoc->createProcessingInstruction(name, data, &node), &node);
}
