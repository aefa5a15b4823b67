// The parts of the XML layer that touch libxml2 directly and are shared by
// the DOM and the SAX side: one-time set-up, the locked-down parser options,
// reading and writing document bytes, and what a failed parse reports.
// Included by the layer's own sources only.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "core/src/platform/xml/msxml.h"

namespace plat::xml::detail {

// No network, no DTD loading, no entity substitution, no XInclude, and the
// parser's built-in limits on depth and text size stay on (no HUGE).
constexpr int kParserOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

// What a failed load or parse reports; code 0 means none.
struct ErrorInfo {
  HRESULT code = 0;
  LONG line = 0;
  LONG column = 0;
  LONG filepos = 0;
  std::u16string reason;
  std::u16string url;
};

// Sets the parser up for the process (once) and quiets its console output on
// the calling thread. Every entry of the layer calls it.
void ensure_init();

// The result code of a parser error number.
HRESULT code_of(int parserError);
// Fills `error` from the parser's report (trailing line break removed).
void set_error(ErrorInfo& error, const xmlError* report, const xmlParserCtxt* ctxt);
void set_error(ErrorInfo& error, HRESULT code, const char* reason);

// One parse, reached from the parser context (its _private). The context
// is its own callbacks' user data, so every callback finds both.
struct Session {
  // Every error and warning the parser reports, in order.
  virtual void on_report(xmlParserCtxtPtr ctxt, const xmlError* report) = 0;
  // An entity or attribute-list declaration: nothing may expand inside a
  // document, neither entities nor attribute defaults, so it is refused.
  virtual void on_refused(xmlParserCtxtPtr ctxt, const char* what) = 0;

 protected:
  ~Session() = default;
};

// A parser context over `bytes` with the options and limits set, building a
// tree with the parser's own callbacks (a SAX side replaces them but keeps
// the refusals and the error hook). With `utf8Text` the bytes are taken as
// UTF-8 whatever the document declares (text that came in as UTF-16). Null
// when out of memory or for empty bytes.
xmlParserCtxtPtr new_context(const std::string& bytes, bool utf8Text, Session* session);
// Sets the refusals and the error hook in a callback table.
void install_hooks(xmlSAXHandler* sax);
// Ends the parse without another callback; what is left is only scanned.
void stop_quietly(xmlParserCtxtPtr ctxt);
void free_context(xmlParserCtxtPtr ctxt);

// The data of the document's XML declaration ("version=\"1.0\" ...") when it
// has one, read from the raw bytes (UTF-8 or UTF-16 either way round).
bool declaration_data(std::string_view bytes, std::string& data);
// The encoding named in declaration data, empty when none.
std::string declared_encoding(std::string_view data);

// A program path or "file://" URL read whole. Other schemes are refused
// (XML_E_NETWORK), as are files over the size limit (XML_E_TOO_LARGE).
HRESULT read_url(std::u16string_view url, std::string& bytes, ErrorInfo& error);
// The rest of a stream (VT_UNKNOWN source) read whole, same limit.
HRESULT read_stream(IUnknown* source, std::string& bytes, ErrorInfo& error);
// The stream's own Write until everything is written.
HRESULT write_stream(IUnknown* destination, const std::string& bytes);
// Replaces the file at a program path or file URL atomically (temporary
// file, flush, rename). A read-only file is refused with E_ACCESSDENIED.
HRESULT write_url(std::u16string_view url, const std::string& bytes);

// Appends an attribute value as the parser hands it to a SAX callback, read
// into plain text. Without entity substitution the parser keeps every '&' of the
// value (from "&amp;" or a character reference) as "&#38;" for its tree
// builder to read again; that second reading is done here, the way the tree
// builder does it, so both faces give the same value.
void append_attribute_value(std::u16string& out, std::string_view raw);

// Only characters XML 1.0 can carry, so what is saved can be read again.
bool is_xml_text(std::u16string_view text);
// A name the serialiser writes unchanged and the parser reads back.
bool is_xml_name(const std::string& name);

}  // namespace plat::xml::detail
