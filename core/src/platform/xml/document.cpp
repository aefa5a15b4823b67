// The DOM document object: loading (parse into a fresh tree), saving, the
// node factory calls and the parse error of the last load.
#include <libxml/parserInternals.h>

#include <new>

#include "core/src/platform/com/com.h"
#include "core/src/platform/com/comobject.h"
#include "core/src/platform/xml/dom.h"
#include "core/src/platform/xml/objects.h"
#include "core/src/platform/xml/utf.h"

namespace plat::xml::detail {
namespace {

const xmlChar* as_xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Keeps the first error of a tree-building parse; refusals end the parse.
class DomSession final : public Session {
 public:
  explicit DomSession(ErrorInfo& error) : m_error(error) {}
  // The first error, unless a fatal one follows: that is what ended the load.
  void on_report(xmlParserCtxtPtr ctxt, const xmlError* report) override {
    if (report->level < XML_ERR_ERROR || m_fatal || m_refused) return;
    if (!m_error.code || report->level == XML_ERR_FATAL) set_error(m_error, report, ctxt);
    m_fatal = report->level == XML_ERR_FATAL;
  }
  void on_refused(xmlParserCtxtPtr ctxt, const char* what) override {
    if (!m_fatal && !m_refused) {
      const std::string reason = std::string("The document declares an ") + what +
                                 "; declarations that expand are not allowed.";
      set_error(m_error, XML_E_ENTITY_DECL, reason.c_str());
      m_error.line = xmlSAX2GetLineNumber(ctxt);
      m_error.column = xmlSAX2GetColumnNumber(ctxt);
    }
    m_refused = true;
    stop_quietly(ctxt);
  }
  bool refused() const { return m_refused; }

 private:
  ErrorInfo& m_error;
  bool m_fatal = false;
  bool m_refused = false;
};

// The declaration becomes the tree's first node, as the program expects to
// find and replace it there.
bool add_declaration(xmlDocPtr doc, const std::string& bytes) {
  std::string data;
  if (!declaration_data(bytes, data)) return true;
  xmlNodePtr pi = xmlNewDocPI(doc, BAD_CAST "xml", as_xml(data));
  if (!pi) return false;
  if (doc->children) xmlAddPrevSibling(doc->children, pi);
  else xmlAddChild(reinterpret_cast<xmlNodePtr>(doc), pi);
  return true;
}

// Null (and `error` set) when the bytes are not a document we accept.
xmlDocPtr parse_tree(const std::string& bytes, bool utf8Text, ErrorInfo& error) {
  if (bytes.size() > kMaxDocumentBytes) {
    set_error(error, XML_E_TOO_LARGE, "The document is too large.");
    return nullptr;
  }
  if (bytes.empty()) {
    set_error(error, code_of(XML_ERR_DOCUMENT_EMPTY), "Document is empty");
    error.line = error.column = 1;
    return nullptr;
  }
  DomSession session(error);
  xmlParserCtxtPtr ctxt = new_context(bytes, utf8Text, &session);
  if (!ctxt) {
    set_error(error, E_OUTOFMEMORY, "Out of memory.");
    return nullptr;
  }
  xmlParseDocument(ctxt);
  xmlDocPtr doc = ctxt->myDoc;
  ctxt->myDoc = nullptr;
  const bool ok = doc && ctxt->wellFormed && !session.refused();
  free_context(ctxt);
  if (ok && !add_declaration(doc, bytes)) {
    set_error(error, E_OUTOFMEMORY, "Out of memory.");
    xmlFreeDoc(doc);
    return nullptr;
  }
  if (!ok) {
    if (!error.code) set_error(error, code_of(XML_ERR_INTERNAL_ERROR), "The document is not well formed.");
    xmlFreeDoc(doc);
    return nullptr;
  }
  error = ErrorInfo{};
  return doc;
}

class ParseError final : public plat::com::ComObject<IXMLDOMParseError, IID_IXMLDOMParseError> {
 public:
  explicit ParseError(ErrorInfo info) : m_info(std::move(info)) {}
  HRESULT get_errorCode(LONG* code) override { return put(code, m_info.code); }
  HRESULT get_url(BSTR* url) override { return text(url, m_info.url); }
  HRESULT get_reason(BSTR* reason) override { return text(reason, m_info.reason); }
  HRESULT get_line(LONG* line) override { return put(line, m_info.line); }
  HRESULT get_linepos(LONG* column) override { return put(column, m_info.column); }
  HRESULT get_filepos(LONG* position) override { return put(position, m_info.filepos); }

 private:
  ~ParseError() = default;
  static HRESULT put(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT text(BSTR* out, const std::u16string& value) {
    if (!out) return E_POINTER;
    *out = plat::com::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  ErrorInfo m_info;
};

class Document final : public NodeObject<IXMLDOMDocument> {
 public:
  // Null tree when memory ran out; the factory checks.
  Document() { reset(xmlNewDoc(BAD_CAST "1.0")); }
  bool ok() const { return state != nullptr; }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    IXMLDOMDocument* document = this;
    return Answer(riid, object, {{&IID_IXMLDOMDocument, document},
                                 {&IID_IXMLDOMNode, document},
                                 {&IID_OzvXmlNodeCore, static_cast<NodeCore*>(this)}});
  }

  HRESULT put_text(BSTR) override { return E_FAIL; }

  HRESULT get_documentElement(IXMLDOMElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    xmlNodePtr root = xmlDocGetRootElement(state->doc());
    if (!root) return S_FALSE;
    IXMLDOMNode* n = new_node(state, root);
    const HRESULT hr = n->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
    n->Release();
    return hr;
  }
  HRESULT createElement(BSTR tagName, IXMLDOMElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    const std::string name = utf8_of(tagName);
    if (!is_xml_name(name)) return E_INVALIDARG;
    xmlNodePtr n = xmlNewDocNode(state->doc(), nullptr, as_xml(name), nullptr);
    if (!n) return E_OUTOFMEMORY;
    state->park(n);
    IXMLDOMNode* node = new_node(state, n);
    const HRESULT hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
    node->Release();
    return hr;
  }
  HRESULT createCDATASection(BSTR data, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    std::string text;
    if (!text_of(data, text)) return E_INVALIDARG;
    return made(xmlNewCDataBlock(state->doc(), as_xml(text), static_cast<int>(text.size())), node);
  }
  HRESULT createComment(BSTR data, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    std::string text;
    if (!text_of(data, text) || text.find("--") != std::string::npos ||
        (!text.empty() && text.back() == '-'))
      return E_INVALIDARG;
    return made(xmlNewDocComment(state->doc(), as_xml(text)), node);
  }
  HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    const std::string name = utf8_of(target);
    std::string text;
    if (!is_xml_name(name) || !text_of(data, text) || text.find("?>") != std::string::npos)
      return E_INVALIDARG;
    return made(xmlNewDocPI(state->doc(), as_xml(name), as_xml(text)), node);
  }
  HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** result) override {
    if (!result) return E_POINTER;
    const std::string name = utf8_of(tagName);
    const bool all = name == "*";
    std::vector<xmlNodePtr> found;
    // Document order without recursion: down first, then along, then up.
    xmlNodePtr n = state->doc()->children;
    while (n) {
      if (n->type == XML_ELEMENT_NODE && (all || qualified_name(n) == name)) found.push_back(n);
      if (n->type == XML_ELEMENT_NODE && n->children) {
        n = n->children;
        continue;
      }
      while (n && !n->next) {
        n = n->parent;
        if (n == reinterpret_cast<xmlNodePtr>(state->doc())) n = nullptr;
      }
      if (n) n = n->next;
    }
    *result = new_node_list(state, std::move(found));
    return S_OK;
  }
  HRESULT get_parseError(IXMLDOMParseError** error) override {
    if (!error) return E_POINTER;
    *error = new ParseError(m_error);
    return S_OK;
  }
  HRESULT put_async(VARIANT_BOOL isAsync) override {
    m_async = isAsync;
    return S_OK;
  }
  HRESULT load(VARIANT source, VARIANT_BOOL* success) override {
    if (success) *success = VARIANT_FALSE;
    std::string bytes;
    ErrorInfo error;
    HRESULT hr;
    if (source.vt == VT_BSTR) {
      hr = read_url(std::u16string_view(source.bstrVal ? source.bstrVal : u"",
                                        plat::com::SysStringLen(source.bstrVal)),
                    bytes, error);
    } else if (source.vt == VT_UNKNOWN || source.vt == 9 /* VT_DISPATCH */) {
      hr = read_stream(source.punkVal, bytes, error);
    } else {
      return E_INVALIDARG;
    }
    return finish_load(SUCCEEDED(hr) ? parse_tree(bytes, false, error) : nullptr, error, success);
  }
  HRESULT loadXML(BSTR text, VARIANT_BOOL* success) override {
    if (success) *success = VARIANT_FALSE;
    ErrorInfo error;
    const UINT length = plat::com::SysStringLen(text);
    if (length > kMaxDocumentBytes) {
      set_error(error, XML_E_TOO_LARGE, "The document is too large.");
      return finish_load(nullptr, error, success);
    }
    const std::string bytes = utf8_of(text);
    return finish_load(parse_tree(bytes, true, error), error, success);
  }
  HRESULT save(VARIANT destination) override {
    std::string bytes;
    HRESULT hr = serialise(state->doc(), bytes, false);
    if (FAILED(hr)) return hr;
    if (destination.vt == VT_BSTR) {
      if (!destination.bstrVal || !*destination.bstrVal) return E_INVALIDARG;
      return write_url(std::u16string_view(destination.bstrVal,
                                           plat::com::SysStringLen(destination.bstrVal)),
                       bytes);
    }
    if (destination.vt == VT_UNKNOWN || destination.vt == 9 /* VT_DISPATCH */)
      return write_stream(destination.punkVal, bytes);
    return E_INVALIDARG;
  }

 private:
  ~Document() {
    if (state) state->Release();
  }
  // Swaps in a new tree; nodes handed out keep the old one alive.
  bool reset(xmlDocPtr doc) {
    if (!doc) return false;
    DocState* fresh = new (std::nothrow) DocState(doc);
    if (!fresh) {
      xmlFreeDoc(doc);
      return false;
    }
    if (state) state->Release();
    state = fresh;
    node = reinterpret_cast<xmlNodePtr>(doc);
    return true;
  }
  HRESULT finish_load(xmlDocPtr doc, const ErrorInfo& error, VARIANT_BOOL* success) {
    m_error = error;
    if (doc) {
      if (!reset(doc)) return E_OUTOFMEMORY;
      m_error = ErrorInfo{};
      if (success) *success = VARIANT_TRUE;
      return S_OK;
    }
    // A failed load leaves an empty document, as a fresh one.
    if (!reset(xmlNewDoc(BAD_CAST "1.0"))) return E_OUTOFMEMORY;
    return S_FALSE;
  }
  static bool text_of(BSTR data, std::string& out) {
    const std::u16string_view w(data ? data : u"", plat::com::SysStringLen(data));
    if (!is_xml_text(w)) return false;
    out = utf8_from_utf16(w);
    return true;
  }
  HRESULT made(xmlNodePtr n, IXMLDOMNode** node) {
    if (!n) return E_OUTOFMEMORY;
    state->park(n);
    *node = new_node(state, n);
    return S_OK;
  }

  ErrorInfo m_error;
  VARIANT_BOOL m_async = VARIANT_TRUE;
};

}  // namespace

HRESULT create_document(REFIID riid, void** object) {
  Document* doc = new (std::nothrow) Document();
  if (!doc) return E_OUTOFMEMORY;
  if (!doc->ok()) {
    doc->Release();
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = doc->QueryInterface(riid, object);
  doc->Release();
  return hr;
}

}  // namespace plat::xml::detail
