// The SAX2 reader: the parser's events in UTF-16 to the registered content
// and error handlers, with a locator that stays usable after the parse (a
// handler may keep it).
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/src/platform/com/com.h"
#include "core/src/platform/com/comobject.h"
#include "core/src/platform/xml/objects.h"
#include "core/src/platform/xml/parser.h"
#include "core/src/platform/xml/utf.h"

namespace plat::xml::detail {
namespace {

using plat::com::IsEqualIID;

std::string_view view(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

int length_of(const std::u16string& s) { return static_cast<int>(s.size()); }

class Locator final : public plat::com::ComObject<ISAXLocator, IID_ISAXLocator> {
 public:
  explicit Locator(std::u16string systemId) : m_systemId(std::move(systemId)) {}
  HRESULT getColumnNumber(int* column) override {
    if (!column) return E_POINTER;
    *column = m_ctxt && !m_pinned ? xmlSAX2GetColumnNumber(m_ctxt) : m_column;
    return S_OK;
  }
  HRESULT getLineNumber(int* line) override {
    if (!line) return E_POINTER;
    *line = m_ctxt && !m_pinned ? xmlSAX2GetLineNumber(m_ctxt) : m_line;
    return S_OK;
  }
  HRESULT getPublicId(const WCHAR** publicId) override {
    if (!publicId) return E_POINTER;
    *publicId = u"";
    return S_OK;
  }
  HRESULT getSystemId(const WCHAR** systemId) override {
    if (!systemId) return E_POINTER;
    *systemId = m_systemId.c_str();
    return S_OK;
  }
  void attach(xmlParserCtxtPtr ctxt) { m_ctxt = ctxt; }
  // The parse is over: the last position stays.
  void detach() {
    if (m_ctxt) {
      m_line = xmlSAX2GetLineNumber(m_ctxt);
      m_column = xmlSAX2GetColumnNumber(m_ctxt);
    }
    m_ctxt = nullptr;
  }
  // A position given by a report rather than by the parser's cursor, which
  // may already have moved on; `pinned` holds it while the parse runs.
  void set_position(int line, int column, bool pinned = false) {
    m_line = line;
    m_column = column;
    m_pinned = pinned;
  }
  void unpin() { m_pinned = false; }

 private:
  ~Locator() = default;
  xmlParserCtxtPtr m_ctxt = nullptr;
  int m_line = 0;
  int m_column = 0;
  bool m_pinned = false;
  std::u16string m_systemId;
};

// One per parse, filled for each start-element event and empty between
// them; counted, so a handler that keeps it past the event reads nothing
// rather than freed memory.
class Attributes final : public plat::com::ComObject<ISAXAttributes, IID_ISAXAttributes> {
 public:
  struct Item {
    std::u16string uri, local, qname, value;
  };
  std::vector<Item> items;
  int count = 0;

  HRESULT getLength(int* length) override {
    if (!length) return E_POINTER;
    *length = count;
    return S_OK;
  }
  HRESULT getURI(int index, const WCHAR** uri, int* uriLength) override {
    if (!uri || !uriLength) return E_POINTER;
    if (!valid(index)) return E_INVALIDARG;
    give(items[index].uri, uri, uriLength);
    return S_OK;
  }
  HRESULT getLocalName(int index, const WCHAR** localName, int* localNameLength) override {
    if (!localName || !localNameLength) return E_POINTER;
    if (!valid(index)) return E_INVALIDARG;
    give(items[index].local, localName, localNameLength);
    return S_OK;
  }
  HRESULT getQName(int index, const WCHAR** qName, int* qNameLength) override {
    if (!qName || !qNameLength) return E_POINTER;
    if (!valid(index)) return E_INVALIDARG;
    give(items[index].qname, qName, qNameLength);
    return S_OK;
  }
  HRESULT getName(int index, const WCHAR** uri, int* uriLength, const WCHAR** localName,
                  int* localNameLength, const WCHAR** qName, int* qNameLength) override {
    if (!uri || !uriLength || !localName || !localNameLength || !qName || !qNameLength)
      return E_POINTER;
    if (!valid(index)) return E_INVALIDARG;
    give(items[index].uri, uri, uriLength);
    give(items[index].local, localName, localNameLength);
    give(items[index].qname, qName, qNameLength);
    return S_OK;
  }
  HRESULT getIndexFromName(const WCHAR* uri, int uriLength, const WCHAR* localName,
                           int localNameLength, int* index) override {
    if (!index) return E_POINTER;
    *index = -1;
    if ((!uri && uriLength) || !localName || uriLength < 0 || localNameLength < 0)
      return E_INVALIDARG;
    const std::u16string_view u(uri ? uri : u"", static_cast<std::size_t>(uriLength));
    const std::u16string_view l(localName, static_cast<std::size_t>(localNameLength));
    for (int i = 0; i < count; ++i) {
      if (items[i].uri == u && items[i].local == l) {
        *index = i;
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
  HRESULT getIndexFromQName(const WCHAR* qName, int qNameLength, int* index) override {
    if (!index) return E_POINTER;
    *index = -1;
    if (!qName || qNameLength < 0) return E_INVALIDARG;
    const std::u16string_view q(qName, static_cast<std::size_t>(qNameLength));
    for (int i = 0; i < count; ++i) {
      if (items[i].qname == q) {
        *index = i;
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
  HRESULT getValue(int index, const WCHAR** value, int* valueLength) override {
    if (!value || !valueLength) return E_POINTER;
    if (!valid(index)) return E_INVALIDARG;
    give(items[index].value, value, valueLength);
    return S_OK;
  }
  HRESULT getValueFromName(const WCHAR* uri, int uriLength, const WCHAR* localName,
                           int localNameLength, const WCHAR** value, int* valueLength) override {
    if (!value || !valueLength) return E_POINTER;
    int i = -1;
    const HRESULT hr = getIndexFromName(uri, uriLength, localName, localNameLength, &i);
    if (FAILED(hr)) return hr;
    give(items[i].value, value, valueLength);
    return S_OK;
  }
  HRESULT getValueFromQName(const WCHAR* qName, int qNameLength, const WCHAR** value,
                            int* valueLength) override {
    if (!value || !valueLength) return E_POINTER;
    int i = -1;
    const HRESULT hr = getIndexFromQName(qName, qNameLength, &i);
    if (FAILED(hr)) return hr;
    give(items[i].value, value, valueLength);
    return S_OK;
  }

 private:
  ~Attributes() = default;
  bool valid(int index) const { return index >= 0 && index < count; }
  static void give(const std::u16string& s, const WCHAR** text, int* length) {
    *text = s.c_str();
    *length = length_of(s);
  }
};

// One parse: forwards the parser's events and reports to the handlers.
class SaxSession final : public Session {
 public:
  SaxSession(ISAXContentHandler* content, ISAXErrorHandler* errors, Locator* locator)
      : m_content(content), m_errors(errors), m_locator(locator), m_attributes(new Attributes) {}
  ~SaxSession() { m_attributes->Release(); }
  SaxSession(const SaxSession&) = delete;
  SaxSession& operator=(const SaxSession&) = delete;

  HRESULT result() const { return m_result; }
  bool stopped() const { return m_stopped; }

  void on_report(xmlParserCtxtPtr ctxt, const xmlError* report) override {
    if (m_stopped) return;
    ErrorInfo info;
    set_error(info, report, ctxt);
    m_locator->set_position(info.line, info.column, true);
    const std::u16string message = info.reason;
    if (report->level == XML_ERR_FATAL) {
      if (m_errors) m_errors->fatalError(m_locator, message.c_str(), info.code);
      m_locator->unpin();
      // The parser raises no further events after a fatal error.
      m_result = info.code;
      m_stopped = true;
      return;
    }
    HRESULT hr = S_OK;
    if (m_errors) {
      hr = report->level == XML_ERR_WARNING
               ? m_errors->ignorableWarning(m_locator, message.c_str(), info.code)
               : m_errors->error(m_locator, message.c_str(), info.code);
    }
    m_locator->unpin();
    if (FAILED(hr)) fail(ctxt, hr);
  }
  void on_refused(xmlParserCtxtPtr ctxt, const char* what) override {
    if (m_stopped) return;
    const std::string reason = std::string("The document declares an ") + what +
                               "; declarations that expand are not allowed.";
    const std::u16string message = utf16_from_utf8(reason);
    if (m_errors) m_errors->fatalError(m_locator, message.c_str(), XML_E_ENTITY_DECL);
    fail(ctxt, XML_E_ENTITY_DECL);
  }

  // Ends the parse with `hr` as its result; no more events are raised.
  void fail(xmlParserCtxtPtr ctxt, HRESULT hr) {
    if (SUCCEEDED(m_result)) m_result = hr;
    m_stopped = true;
    stop_quietly(ctxt);
  }
  void check(xmlParserCtxtPtr ctxt, HRESULT hr) {
    if (FAILED(hr)) fail(ctxt, hr);
  }

  static SaxSession* of(void* ctx) {
    return static_cast<SaxSession*>(static_cast<Session*>(static_cast<xmlParserCtxtPtr>(ctx)->_private));
  }
  static xmlParserCtxtPtr ctxt_of(void* ctx) { return static_cast<xmlParserCtxtPtr>(ctx); }

  static void start_document(void* ctx) {
    SaxSession* s = of(ctx);
    if (!s->m_stopped && s->m_content) s->check(ctxt_of(ctx), s->m_content->startDocument());
  }
  static void end_document(void* ctx) {
    SaxSession* s = of(ctx);
    // The parser calls this even after an error; the handler hears of a
    // document's end only when it was whole.
    if (!s->m_stopped && ctxt_of(ctx)->wellFormed && s->m_content)
      s->check(ctxt_of(ctx), s->m_content->endDocument());
  }
  static void start_element(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                            const xmlChar* uri, int nbNamespaces, const xmlChar** namespaces,
                            int nbAttributes, int, const xmlChar** attributes) {
    SaxSession* s = of(ctx);
    if (s->m_stopped) return;
    xmlParserCtxtPtr ctxt = ctxt_of(ctx);
    std::vector<std::u16string> prefixes;
    for (int i = 0; i < nbNamespaces && s->m_content; ++i) {
      std::u16string p = utf16_from_utf8(view(namespaces[2 * i]));
      const std::u16string u = utf16_from_utf8(view(namespaces[2 * i + 1]));
      if (FAILED(s->m_content->startPrefixMapping(p.c_str(), length_of(p), u.c_str(), length_of(u))))
        return s->fail(ctxt, E_FAIL);
      prefixes.push_back(std::move(p));
    }
    s->m_prefixes.push_back(std::move(prefixes));
    Attributes& a = *s->m_attributes;
    if (static_cast<int>(a.items.size()) < nbAttributes) a.items.resize(static_cast<std::size_t>(nbAttributes));
    a.count = nbAttributes;
    for (int i = 0; i < nbAttributes; ++i) {
      const xmlChar** at = attributes + 5 * i;
      Attributes::Item& item = a.items[static_cast<std::size_t>(i)];
      item.local = utf16_from_utf8(view(at[0]));
      item.uri = utf16_from_utf8(view(at[2]));
      item.qname = at[1] ? utf16_from_utf8(std::string(view(at[1])) + ":" + std::string(view(at[0])))
                         : item.local;
      item.value.clear();
      append_attribute_value(item.value, std::string_view(reinterpret_cast<const char*>(at[3]),
                                                          static_cast<std::size_t>(at[4] - at[3])));
    }
    s->names(localname, prefix, uri);
    if (s->m_content) {
      const HRESULT hr = s->m_content->startElement(
          s->m_uri.c_str(), length_of(s->m_uri), s->m_local.c_str(), length_of(s->m_local),
          s->m_qname.c_str(), length_of(s->m_qname), &a);
      s->check(ctxt, hr);
    }
    a.count = 0;
  }
  static void end_element(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                          const xmlChar* uri) {
    SaxSession* s = of(ctx);
    if (s->m_stopped) return;
    xmlParserCtxtPtr ctxt = ctxt_of(ctx);
    s->names(localname, prefix, uri);
    if (s->m_content) {
      const HRESULT hr =
          s->m_content->endElement(s->m_uri.c_str(), length_of(s->m_uri), s->m_local.c_str(),
                                   length_of(s->m_local), s->m_qname.c_str(), length_of(s->m_qname));
      s->check(ctxt, hr);
    }
    if (s->m_prefixes.empty()) return;
    std::vector<std::u16string> prefixes = std::move(s->m_prefixes.back());
    s->m_prefixes.pop_back();
    for (const std::u16string& p : prefixes) {
      if (s->m_stopped || !s->m_content) break;
      s->check(ctxt, s->m_content->endPrefixMapping(p.c_str(), length_of(p)));
    }
  }
  static void characters(void* ctx, const xmlChar* chars, int length) {
    SaxSession* s = of(ctx);
    if (s->m_stopped || !s->m_content || length <= 0) return;
    s->m_text.clear();
    append_utf16(s->m_text, std::string_view(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length)));
    s->check(ctxt_of(ctx), s->m_content->characters(s->m_text.c_str(), length_of(s->m_text)));
  }
  static void whitespace(void* ctx, const xmlChar* chars, int length) {
    SaxSession* s = of(ctx);
    if (s->m_stopped || !s->m_content || length <= 0) return;
    s->m_text.clear();
    append_utf16(s->m_text, std::string_view(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length)));
    s->check(ctxt_of(ctx), s->m_content->ignorableWhitespace(s->m_text.c_str(), length_of(s->m_text)));
  }
  static void processing_instruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    SaxSession* s = of(ctx);
    if (s->m_stopped || !s->m_content) return;
    const std::u16string t = utf16_from_utf8(view(target));
    const std::u16string d = utf16_from_utf8(view(data));
    s->check(ctxt_of(ctx), s->m_content->processingInstruction(t.c_str(), length_of(t), d.c_str(),
                                                                length_of(d)));
  }
  static void reference(void* ctx, const xmlChar* name) {
    SaxSession* s = of(ctx);
    if (s->m_stopped || !s->m_content) return;
    const std::u16string n = utf16_from_utf8(view(name));
    s->check(ctxt_of(ctx), s->m_content->skippedEntity(n.c_str(), length_of(n)));
  }

 private:
  void names(const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    m_local = utf16_from_utf8(view(localname));
    m_uri = utf16_from_utf8(view(uri));
    m_qname = prefix ? utf16_from_utf8(std::string(view(prefix)) + ":" + std::string(view(localname)))
                     : m_local;
  }

  ISAXContentHandler* m_content;
  ISAXErrorHandler* m_errors;
  Locator* m_locator;
  HRESULT m_result = S_OK;
  bool m_stopped = false;
  Attributes* m_attributes;
  std::vector<std::vector<std::u16string>> m_prefixes;
  std::u16string m_uri, m_local, m_qname, m_text;
};

class Reader final : public plat::com::ComObject<ISAXXMLReader, IID_ISAXXMLReader> {
 public:
  HRESULT getContentHandler(ISAXContentHandler** handler) override { return get(m_content, handler); }
  HRESULT putContentHandler(ISAXContentHandler* handler) override { return put(m_content, handler); }
  HRESULT getErrorHandler(ISAXErrorHandler** handler) override { return get(m_errors, handler); }
  HRESULT putErrorHandler(ISAXErrorHandler* handler) override { return put(m_errors, handler); }

  HRESULT parse(VARIANT input) override {
    std::string bytes;
    ErrorInfo error;
    if (input.vt == VT_BSTR) {
      const UINT length = plat::com::SysStringLen(input.bstrVal);
      if (length > kMaxDocumentBytes) {
        set_error(error, XML_E_TOO_LARGE, "The document is too large.");
        return refuse(error, u"");
      }
      bytes = utf8_from_utf16(std::u16string_view(input.bstrVal ? input.bstrVal : u"", length));
      return run(bytes, true, u"");
    }
    if (input.vt == VT_UNKNOWN || input.vt == 9 /* VT_DISPATCH */) {
      if (FAILED(read_stream(input.punkVal, bytes, error))) return refuse(error, u"");
      return run(bytes, false, u"");
    }
    return E_INVALIDARG;
  }
  HRESULT parseURL(const WCHAR* url) override {
    if (!url) return E_INVALIDARG;
    const std::u16string u(url);
    std::string bytes;
    ErrorInfo error;
    if (FAILED(read_url(u, bytes, error))) return refuse(error, u);
    return run(bytes, false, u);
  }

 private:
  ~Reader() {
    if (m_content) m_content->Release();
    if (m_errors) m_errors->Release();
  }
  template <class T>
  static HRESULT get(T* held, T** out) {
    if (!out) return E_POINTER;
    *out = held;
    if (held) held->AddRef();
    return S_OK;
  }
  template <class T>
  static HRESULT put(T*& held, T* handler) {
    if (handler) handler->AddRef();
    if (held) held->Release();
    held = handler;
    return S_OK;
  }

  // A document that never reached the parser: the error handler hears why.
  HRESULT refuse(const ErrorInfo& error, const std::u16string& url) {
    if (m_errors) {
      Locator* locator = new Locator(url);
      locator->set_position(error.line, error.column);
      ISAXErrorHandler* errors = m_errors;
      errors->AddRef();
      errors->fatalError(locator, error.reason.c_str(), error.code);
      errors->Release();
      locator->Release();
    }
    return error.code;
  }

  HRESULT run(const std::string& bytes, bool utf8Text, const std::u16string& url) {
    ensure_init();
    if (bytes.empty()) {
      ErrorInfo error;
      set_error(error, code_of(XML_ERR_DOCUMENT_EMPTY), "Document is empty");
      error.line = error.column = 1;
      return refuse(error, url);
    }
    if (bytes.size() > kMaxDocumentBytes) {
      ErrorInfo error;
      set_error(error, XML_E_TOO_LARGE, "The document is too large.");
      return refuse(error, url);
    }
    // The handlers stay with us for the parse even if they are replaced.
    ISAXContentHandler* content = m_content;
    ISAXErrorHandler* errors = m_errors;
    if (content) content->AddRef();
    if (errors) errors->AddRef();
    Locator* locator = new Locator(url);
    HRESULT hr = S_OK;
    {
      SaxSession session(content, errors, locator);
      xmlParserCtxtPtr ctxt = new_context(bytes, utf8Text, &session);
      if (!ctxt) {
        hr = E_OUTOFMEMORY;
      } else {
        xmlSAXHandler* sax = ctxt->sax;
        std::memset(sax, 0, sizeof *sax);
        install_hooks(sax);
        sax->startDocument = SaxSession::start_document;
        sax->endDocument = SaxSession::end_document;
        sax->startElementNs = SaxSession::start_element;
        sax->endElementNs = SaxSession::end_element;
        sax->characters = SaxSession::characters;
        sax->cdataBlock = SaxSession::characters;
        sax->ignorableWhitespace = SaxSession::whitespace;
        sax->processingInstruction = SaxSession::processing_instruction;
        sax->reference = SaxSession::reference;
        locator->attach(ctxt);
        if (content) hr = content->putDocumentLocator(locator);
        if (SUCCEEDED(hr)) {
          xmlParseDocument(ctxt);
          hr = session.result();
          if (SUCCEEDED(hr) && !ctxt->wellFormed) hr = code_of(XML_ERR_INTERNAL_ERROR);
        }
        locator->detach();
        free_context(ctxt);
      }
    }
    locator->Release();
    if (content) content->Release();
    if (errors) errors->Release();
    return SUCCEEDED(hr) ? S_OK : hr;
  }

  ISAXContentHandler* m_content = nullptr;
  ISAXErrorHandler* m_errors = nullptr;
};

}  // namespace

HRESULT create_sax_reader(REFIID riid, void** object) {
  Reader* reader = new (std::nothrow) Reader();
  if (!reader) return E_OUTOFMEMORY;
  const HRESULT hr = reader->QueryInterface(riid, object);
  reader->Release();
  return hr;
}

}  // namespace plat::xml::detail
