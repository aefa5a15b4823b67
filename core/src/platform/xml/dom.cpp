#include "core/src/platform/xml/dom.h"

#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <new>

#include "core/src/platform/com/com.h"
#include "core/src/platform/com/comobject.h"
#include "core/src/platform/xml/utf.h"

namespace plat::xml::detail {
namespace {

const char* as_chars(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* as_xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

bool is_parent_kind(const xmlNode* n) {
  return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE ||
         n->type == XML_DOCUMENT_FRAG_NODE;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string content_of(const xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? as_chars(c) : "";
  xmlFree(c);
  return s;
}

void quiet_xpath(void*, xmlErrorPtr) {}

// Links `child` (already out of any tree) under `parent`, before `ref` or at
// the end. Done by hand: the library's own calls merge neighbouring text
// nodes, freeing one that a node object may hold.
void link_child(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref) {
  child->parent = parent;
  if (ref) {
    child->next = ref;
    child->prev = ref->prev;
    if (ref->prev) ref->prev->next = child;
    else parent->children = child;
    ref->prev = child;
  } else {
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last) parent->last->next = child;
    else parent->children = child;
    parent->last = child;
  }
}

HRESULT no_node(IXMLDOMNode** out) {
  *out = nullptr;
  return S_FALSE;
}

class NodeList final : public plat::com::ComObject<IXMLDOMNodeList, IID_IXMLDOMNodeList> {
 public:
  NodeList(DocState* state, std::vector<xmlNodePtr> nodes) : m_state(state), m_nodes(std::move(nodes)) {
    m_state->AddRef();
  }
  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_POINTER;
    if (index < 0 || static_cast<std::size_t>(index) >= m_nodes.size()) return no_node(item);
    *item = new_node(m_state, m_nodes[static_cast<std::size_t>(index)]);
    return S_OK;
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(m_nodes.size());
    return S_OK;
  }

 private:
  ~NodeList() { m_state->Release(); }
  DocState* m_state;
  std::vector<xmlNodePtr> m_nodes;
};

class AttributeMap final : public plat::com::ComObject<IXMLDOMNamedNodeMap, IID_IXMLDOMNamedNodeMap> {
 public:
  AttributeMap(DocState* state, xmlNodePtr element) : m_state(state), m_element(element) {
    m_state->AddRef();
  }
  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_POINTER;
    LONG i = 0;
    for (xmlAttrPtr a = m_element->properties; a; a = a->next, ++i) {
      if (i == index) {
        *item = new_node(m_state, reinterpret_cast<xmlNodePtr>(a));
        return S_OK;
      }
    }
    return no_node(item);
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    LONG n = 0;
    for (xmlAttrPtr a = m_element->properties; a; a = a->next) ++n;
    *length = n;
    return S_OK;
  }

 private:
  ~AttributeMap() { m_state->Release(); }
  DocState* m_state;
  xmlNodePtr m_element;
};

xmlAttrPtr find_attribute(xmlNodePtr element, const std::string& name) {
  for (xmlAttrPtr a = element->properties; a; a = a->next) {
    if (qualified_name(reinterpret_cast<xmlNodePtr>(a)) == name) return a;
  }
  return nullptr;
}

// An attribute's value is one literal text node: the library's own setter
// would read '&' as the start of an entity reference.
bool set_attribute_value(DocState* state, xmlAttrPtr attr, const std::string& value) {
  xmlNodePtr text = xmlNewDocTextLen(state->doc(), as_xml(value), static_cast<int>(value.size()));
  if (!text) return false;
  for (xmlNodePtr c = attr->children; c;) {
    xmlNodePtr next = c->next;
    state->detach(c);
    c = next;
  }
  link_child(reinterpret_cast<xmlNodePtr>(attr), text, nullptr);
  return true;
}

class Node final : public NodeObject<IXMLDOMElement> {
 public:
  Node(DocState* s, xmlNodePtr n) {
    state = s;
    node = n;
    state->AddRef();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    IXMLDOMElement* element = node->type == XML_ELEMENT_NODE ? this : nullptr;
    return Answer(riid, object, {{&IID_IXMLDOMNode, static_cast<IXMLDOMNode*>(this)},
                                 {&IID_IXMLDOMElement, element},
                                 {&IID_OzvXmlNodeCore, static_cast<NodeCore*>(this)}});
  }

  HRESULT put_text(BSTR text) override { return node_put_text(*this, text); }

  HRESULT getAttribute(BSTR name, VARIANT* value) override {
    if (!value) return E_POINTER;
    plat::com::VariantInit(value);
    value->vt = VT_NULL;
    xmlAttrPtr a = find_attribute(node, utf8_of(name));
    if (!a) return S_FALSE;
    BSTR text = nullptr;
    const HRESULT hr = bstr_of(content_of(reinterpret_cast<xmlNodePtr>(a)), &text);
    if (FAILED(hr)) return hr;
    value->vt = VT_BSTR;
    value->bstrVal = text;
    return S_OK;
  }
  HRESULT setAttribute(BSTR name, VARIANT value) override {
    if (value.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    const std::u16string_view v(value.bstrVal ? value.bstrVal : u"",
                                plat::com::SysStringLen(value.bstrVal));
    if (!is_xml_text(v)) return E_INVALIDARG;
    const std::string n = utf8_of(name);
    if (!is_xml_name(n)) return E_INVALIDARG;
    const std::string text = utf8_from_utf16(v);
    if (xmlAttrPtr a = find_attribute(node, n))
      return set_attribute_value(state, a, text) ? S_OK : E_OUTOFMEMORY;
    return xmlNewProp(node, as_xml(n), as_xml(text)) ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT removeAttribute(BSTR name) override {
    xmlAttrPtr a = find_attribute(node, utf8_of(name));
    if (!a) return S_FALSE;
    state->detach(reinterpret_cast<xmlNodePtr>(a));
    return S_OK;
  }

 private:
  ~Node() { state->Release(); }
};

bool is_ancestor_or_self(const xmlNode* maybeAncestor, const xmlNode* n) {
  for (; n; n = n->parent)
    if (n == maybeAncestor) return true;
  return false;
}

// What may go where: a document holds one element and any comments and
// processing instructions; elements and fragments hold content.
bool may_hold(const xmlNode* parent, const xmlNode* child) {
  switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
      return parent->type != XML_DOCUMENT_NODE;
    default:
      return false;
  }
}

std::string trimmed(std::string s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

DocState::~DocState() {
  std::sort(m_parked.begin(), m_parked.end());
  m_parked.erase(std::unique(m_parked.begin(), m_parked.end()), m_parked.end());
  // Decide every root first: freeing one frees what hangs below it.
  std::vector<xmlNodePtr> roots;
  for (xmlNodePtr n : m_parked)
    if (!n->parent) roots.push_back(n);
  for (xmlNodePtr n : roots) xmlFreeNode(n);
  xmlFreeDoc(m_doc);
}

void DocState::detach(xmlNodePtr node) {
  xmlUnlinkNode(node);
  park(node);
}

NodeCore* core_of(IUnknown* object) {
  if (!object) return nullptr;
  void* core = nullptr;
  if (FAILED(object->QueryInterface(IID_OzvXmlNodeCore, &core)) || !core) return nullptr;
  object->Release();  // the caller's own reference keeps it alive
  return static_cast<NodeCore*>(core);
}

IXMLDOMNode* new_node(DocState* state, xmlNodePtr node) {
  return static_cast<IXMLDOMElement*>(new Node(state, node));
}

IXMLDOMNodeList* new_node_list(DocState* state, std::vector<xmlNodePtr> nodes) {
  return new NodeList(state, std::move(nodes));
}

std::string utf8_of(BSTR text) {
  return text ? utf8_from_utf16(std::u16string_view(text, plat::com::SysStringLen(text))) : std::string();
}

HRESULT bstr_of(std::string_view utf8, BSTR* out) {
  const std::u16string w = utf16_from_utf8(utf8);
  *out = plat::com::SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::string qualified_name(const xmlNode* node) {
  std::string name = node->name ? as_chars(node->name) : "";
  if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns &&
      node->ns->prefix)
    name = std::string(as_chars(node->ns->prefix)) + ":" + name;
  return name;
}

HRESULT node_name(const NodeCore& c, BSTR* name) {
  if (!name) return E_POINTER;
  switch (c.node->type) {
    case XML_TEXT_NODE: return bstr_of("#text", name);
    case XML_CDATA_SECTION_NODE: return bstr_of("#cdata-section", name);
    case XML_COMMENT_NODE: return bstr_of("#comment", name);
    case XML_DOCUMENT_NODE: return bstr_of("#document", name);
    case XML_DOCUMENT_FRAG_NODE: return bstr_of("#document-fragment", name);
    default: return bstr_of(qualified_name(c.node), name);
  }
}

HRESULT node_type(const NodeCore& c, DOMNodeType* type) {
  if (!type) return E_POINTER;
  switch (c.node->type) {
    case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
    case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
    case XML_TEXT_NODE: *type = NODE_TEXT; break;
    case XML_CDATA_SECTION_NODE: *type = NODE_CDATA_SECTION; break;
    case XML_ENTITY_REF_NODE: *type = NODE_ENTITY_REFERENCE; break;
    case XML_PI_NODE: *type = NODE_PROCESSING_INSTRUCTION; break;
    case XML_COMMENT_NODE: *type = NODE_COMMENT; break;
    case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE: *type = NODE_DOCUMENT_TYPE; break;
    case XML_DOCUMENT_FRAG_NODE: *type = NODE_DOCUMENT_FRAGMENT; break;
    default: *type = NODE_INVALID; break;
  }
  return S_OK;
}

HRESULT node_parent(const NodeCore& c, IXMLDOMNode** parent) {
  if (!parent) return E_POINTER;
  if (c.node->type == XML_ATTRIBUTE_NODE || !c.node->parent) return no_node(parent);
  *parent = new_node(c.state, c.node->parent);
  return S_OK;
}

HRESULT node_children(const NodeCore& c, IXMLDOMNodeList** children) {
  if (!children) return E_POINTER;
  std::vector<xmlNodePtr> list;
  if (is_parent_kind(c.node))
    for (xmlNodePtr n = c.node->children; n; n = n->next) list.push_back(n);
  *children = new_node_list(c.state, std::move(list));
  return S_OK;
}

HRESULT node_first_child(const NodeCore& c, IXMLDOMNode** child) {
  if (!child) return E_POINTER;
  if (!is_parent_kind(c.node) || !c.node->children) return no_node(child);
  *child = new_node(c.state, c.node->children);
  return S_OK;
}

HRESULT node_next_sibling(const NodeCore& c, IXMLDOMNode** sibling) {
  if (!sibling) return E_POINTER;
  if (c.node->type == XML_ATTRIBUTE_NODE || c.node->type == XML_DOCUMENT_NODE || !c.node->next)
    return no_node(sibling);
  *sibling = new_node(c.state, c.node->next);
  return S_OK;
}

HRESULT node_attributes(const NodeCore& c, IXMLDOMNamedNodeMap** attributes) {
  if (!attributes) return E_POINTER;
  *attributes = nullptr;
  if (c.node->type != XML_ELEMENT_NODE) return S_FALSE;
  *attributes = new AttributeMap(c.state, c.node);
  return S_OK;
}

HRESULT node_insert_before(const NodeCore& c, IXMLDOMNode* newChild, const VARIANT& refChild,
                           IXMLDOMNode** outNewChild) {
  if (outNewChild) *outNewChild = nullptr;
  NodeCore* child = core_of(newChild);
  if (!child || child->state != c.state) return E_INVALIDARG;
  xmlNodePtr parent = c.node;
  xmlNodePtr node = child->node;
  if (!is_parent_kind(parent) || !may_hold(parent, node)) return E_FAIL;
  // A node may not go below itself.
  if (is_ancestor_or_self(node, parent)) return E_INVALIDARG;

  xmlNodePtr ref = nullptr;
  if (refChild.vt == VT_UNKNOWN || refChild.vt == 9 /* VT_DISPATCH */) {
    if (refChild.punkVal) {
      NodeCore* r = core_of(refChild.punkVal);
      if (!r || r->state != c.state || r->node->parent != parent) return E_INVALIDARG;
      ref = r->node;
    }
  } else if (refChild.vt != VT_EMPTY && refChild.vt != VT_NULL) {
    return E_INVALIDARG;
  }
  if (parent->type == XML_DOCUMENT_NODE && node->type == XML_ELEMENT_NODE) {
    for (xmlNodePtr n = parent->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE && n != node) return E_FAIL;  // one root only
  }
  if (ref != node) {
    if (ref && ref->prev == node) {
      // already in place
    } else {
      if (node->parent) xmlUnlinkNode(node);
      link_child(parent, node, ref);
      if (node->type == XML_ELEMENT_NODE) xmlReconciliateNs(c.state->doc(), node);
    }
  }
  if (outNewChild) {
    newChild->AddRef();
    *outNewChild = newChild;
  }
  return S_OK;
}

HRESULT node_remove_child(const NodeCore& c, IXMLDOMNode* child, IXMLDOMNode** oldChild) {
  if (oldChild) *oldChild = nullptr;
  NodeCore* k = core_of(child);
  if (!k || k->state != c.state || k->node->parent != c.node ||
      k->node->type == XML_ATTRIBUTE_NODE)
    return E_INVALIDARG;
  c.state->detach(k->node);
  if (oldChild) {
    child->AddRef();
    *oldChild = child;
  }
  return S_OK;
}

HRESULT node_get_text(const NodeCore& c, BSTR* text) {
  if (!text) return E_POINTER;
  switch (c.node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
      return bstr_of(trimmed(content_of(c.node)), text);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_ATTRIBUTE_NODE:
      return bstr_of(content_of(c.node), text);
    default:
      return bstr_of("", text);
  }
}

HRESULT node_put_text(const NodeCore& c, BSTR text) {
  const std::u16string_view w(text ? text : u"", plat::com::SysStringLen(text));
  if (!is_xml_text(w)) return E_INVALIDARG;
  const std::string s = utf8_from_utf16(w);
  xmlNodePtr n = c.node;
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE: {
      xmlNodePtr t = nullptr;
      if (!s.empty() && !(t = xmlNewDocTextLen(c.state->doc(), as_xml(s), static_cast<int>(s.size()))))
        return E_OUTOFMEMORY;
      for (xmlNodePtr k = n->children; k;) {
        xmlNodePtr next = k->next;
        c.state->detach(k);
        k = next;
      }
      if (t) link_child(n, t, nullptr);
      return S_OK;
    }
    case XML_ATTRIBUTE_NODE:
      return set_attribute_value(c.state, reinterpret_cast<xmlAttrPtr>(n), s) ? S_OK : E_OUTOFMEMORY;
    case XML_COMMENT_NODE:
      // What would end the comment early cannot be written back.
      if (s.find("--") != std::string::npos || (!s.empty() && s.back() == '-')) return E_INVALIDARG;
      break;
    case XML_PI_NODE:
      if (s.find("?>") != std::string::npos) return E_INVALIDARG;
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
      break;
    default:
      return E_FAIL;
  }
  xmlNodeSetContentLen(n, as_xml(s), static_cast<int>(s.size()));
  return S_OK;
}

HRESULT serialise(xmlDocPtr doc, std::string& bytes, bool asText) {
  std::string encoding = "UTF-8";
  if (!asText) {
    for (xmlNodePtr n = doc->children; n; n = n->next) {
      if (n->type == XML_PI_NODE && n->name && xmlStrcmp(n->name, BAD_CAST "xml") == 0) {
        const std::string e = declared_encoding(content_of(n));
        if (!e.empty()) encoding = e;
        break;
      }
    }
  }
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) return E_OUTOFMEMORY;
  // The declaration, when there is one, is a node of the tree.
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, encoding.c_str(), XML_SAVE_NO_DECL);
  if (!save) {
    xmlBufferFree(buffer);
    return E_FAIL;  // no converter for that encoding
  }
  const long written = xmlSaveDoc(save, doc);
  const int closed = xmlSaveClose(save);
  HRESULT hr = S_OK;
  if (written < 0 || closed < 0) {
    hr = E_FAIL;
  } else {
    bytes.assign(as_chars(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
  }
  xmlBufferFree(buffer);
  return hr;
}

HRESULT node_get_xml(const NodeCore& c, BSTR* xml) {
  if (!xml) return E_POINTER;
  if (c.node->type == XML_DOCUMENT_NODE) {
    std::string bytes;
    const HRESULT hr = serialise(reinterpret_cast<xmlDocPtr>(c.node), bytes, true);
    if (FAILED(hr)) return hr;
    return bstr_of(bytes, xml);
  }
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) return E_OUTOFMEMORY;
  const int length = xmlNodeDump(buffer, c.state->doc(), c.node, 0, 0);
  std::string_view text;
  if (length >= 0)
    text = std::string_view(as_chars(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
  if (c.node->type == XML_ATTRIBUTE_NODE && !text.empty() && text.front() == ' ') text.remove_prefix(1);
  const HRESULT hr = length < 0 ? E_FAIL : bstr_of(text, xml);
  xmlBufferFree(buffer);
  return hr;
}

HRESULT node_select(const NodeCore& c, BSTR query, IXMLDOMNodeList** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!query) return E_INVALIDARG;
  ensure_init();
  const std::string q = utf8_of(query);
  xmlXPathContextPtr x = xmlXPathNewContext(c.state->doc());
  if (!x) return E_OUTOFMEMORY;
  x->error = quiet_xpath;
  x->node = c.node;
  xmlXPathObjectPtr found = xmlXPathEvalExpression(as_xml(q), x);
  HRESULT hr = S_OK;
  std::vector<xmlNodePtr> nodes;
  if (!found || found->type != XPATH_NODESET) {
    hr = E_FAIL;  // a bad expression, or one that gives no nodes
  } else if (found->nodesetval) {
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
      xmlNodePtr n = found->nodesetval->nodeTab[i];
      // Namespace entries are not nodes of the tree.
      if (n && n->type != XML_NAMESPACE_DECL) nodes.push_back(n);
    }
  }
  xmlXPathFreeObject(found);
  xmlXPathFreeContext(x);
  if (SUCCEEDED(hr)) *result = new_node_list(c.state, std::move(nodes));
  return hr;
}

HRESULT node_select_single(const NodeCore& c, BSTR query, IXMLDOMNode** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  IXMLDOMNodeList* list = nullptr;
  HRESULT hr = node_select(c, query, &list);
  if (FAILED(hr)) return hr;
  hr = list->get_item(0, result);
  list->Release();
  return hr;
}

}  // namespace plat::xml::detail
