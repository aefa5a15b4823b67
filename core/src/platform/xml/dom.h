// The DOM side's shared pieces: the tree a document and its node objects
// share, and the node object itself. Included by the layer's own sources.
#pragma once

#include <libxml/tree.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/src/platform/com/comobject.h"
#include "core/src/platform/xml/msxml.h"
#include "core/src/platform/xml/parser.h"

namespace plat::xml::detail {

// One parsed or built tree. Every node object holds a reference, so a tree
// outlives a reload of its document for as long as someone still holds one
// of its nodes. No node of the tree is freed while the tree lives: nodes
// taken out (removed, replaced by text) are parked here and freed with it,
// which is what keeps every node object valid.
class DocState {
 public:
  explicit DocState(xmlDocPtr doc) : m_doc(doc) {}
  DocState(const DocState&) = delete;
  DocState& operator=(const DocState&) = delete;

  void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  xmlDocPtr doc() const { return m_doc; }
  // A node (with what is below it) that is not, or no longer, in the tree.
  void park(xmlNodePtr node) { m_parked.push_back(node); }
  // Takes a node out of wherever it is and parks it.
  void detach(xmlNodePtr node);

 private:
  ~DocState();
  std::atomic<LONG> m_refs{1};
  xmlDocPtr m_doc;
  std::vector<xmlNodePtr> m_parked;
};

// What the node objects and the document object have in common: which node
// of which tree they stand for.
struct NodeCore {
  DocState* state = nullptr;
  xmlNodePtr node = nullptr;
};

// Our own node object behind an interface pointer of this layer (null for
// someone else's object). No reference is added.
NodeCore* core_of(IUnknown* object);

// A new node object (one reference) for a node of the tree.
IXMLDOMNode* new_node(DocState* state, xmlNodePtr node);
// A new list object over the given nodes.
IXMLDOMNodeList* new_node_list(DocState* state, std::vector<xmlNodePtr> nodes);

// The node operations, shared by node objects and the document object.
HRESULT node_name(const NodeCore& c, BSTR* name);
HRESULT node_type(const NodeCore& c, DOMNodeType* type);
HRESULT node_parent(const NodeCore& c, IXMLDOMNode** parent);
HRESULT node_children(const NodeCore& c, IXMLDOMNodeList** children);
HRESULT node_first_child(const NodeCore& c, IXMLDOMNode** child);
HRESULT node_next_sibling(const NodeCore& c, IXMLDOMNode** sibling);
HRESULT node_attributes(const NodeCore& c, IXMLDOMNamedNodeMap** attributes);
HRESULT node_insert_before(const NodeCore& c, IXMLDOMNode* newChild, const VARIANT& refChild,
                           IXMLDOMNode** outNewChild);
HRESULT node_remove_child(const NodeCore& c, IXMLDOMNode* child, IXMLDOMNode** oldChild);
HRESULT node_get_text(const NodeCore& c, BSTR* text);
HRESULT node_put_text(const NodeCore& c, BSTR text);
HRESULT node_get_xml(const NodeCore& c, BSTR* xml);
HRESULT node_select(const NodeCore& c, BSTR query, IXMLDOMNodeList** result);
HRESULT node_select_single(const NodeCore& c, BSTR query, IXMLDOMNode** result);

// The node object and the document object: the count, and the node
// interface's methods over the node operations. Each adds its own
// QueryInterface and put_text.
template <class Interface>
class NodeObject : public plat::com::ComObjects<Interface>, protected NodeCore {
 public:
  HRESULT get_nodeName(BSTR* name) override { return node_name(*this, name); }
  HRESULT get_nodeType(DOMNodeType* type) override { return node_type(*this, type); }
  HRESULT get_parentNode(IXMLDOMNode** parent) override { return node_parent(*this, parent); }
  HRESULT get_childNodes(IXMLDOMNodeList** children) override {
    return node_children(*this, children);
  }
  HRESULT get_firstChild(IXMLDOMNode** child) override { return node_first_child(*this, child); }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override {
    return node_next_sibling(*this, sibling);
  }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    return node_attributes(*this, attributes);
  }
  HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** out) override {
    return node_insert_before(*this, newChild, refChild, out);
  }
  HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** oldChild) override {
    return node_remove_child(*this, child, oldChild);
  }
  HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** out) override {
    VARIANT none{};
    return node_insert_before(*this, newChild, none, out);
  }
  HRESULT get_text(BSTR* text) override { return node_get_text(*this, text); }
  HRESULT get_xml(BSTR* xml) override { return node_get_xml(*this, xml); }
  HRESULT selectNodes(BSTR query, IXMLDOMNodeList** result) override {
    return node_select(*this, query, result);
  }
  HRESULT selectSingleNode(BSTR query, IXMLDOMNode** result) override {
    return node_select_single(*this, query, result);
  }

 protected:
  NodeObject() = default;
};

// Texts in and out.
std::string utf8_of(BSTR text);
HRESULT bstr_of(std::string_view utf8, BSTR* out);
std::string qualified_name(const xmlNode* node);
// The whole document as bytes in the encoding its declaration names.
HRESULT serialise(xmlDocPtr doc, std::string& bytes, bool asText);

// The node objects' private interface id (core_of asks for it).
inline constexpr IID IID_OzvXmlNodeCore = {
    0x5C0E7A1D, 0x3B52, 0x4F0B, {0x9E, 0x61, 0x2D, 0x84, 0xC7, 0x1A, 0x90, 0x3E}};

}  // namespace plat::xml::detail
