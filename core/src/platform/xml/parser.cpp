#include "core/src/platform/xml/parser.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>

#include "core/src/platform/com/com.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/xml/utf.h"
#include "core/src/platform/sys/file.h"

namespace plat::xml::detail {
namespace {

// Nothing outside the document is ever fetched: not a DTD, not an entity.
xmlParserInputPtr refuse_loader(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void quiet_generic(void*, const char*, ...) {}
void quiet_structured(void*, xmlErrorPtr) {}

Session* session_of(void* ctx) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  return ctxt ? static_cast<Session*>(ctxt->_private) : nullptr;
}

void on_structured(void* ctx, xmlErrorPtr report) {
  if (Session* s = session_of(ctx)) s->on_report(static_cast<xmlParserCtxtPtr>(ctx), report);
}

void refuse_entity(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  if (Session* s = session_of(ctx)) s->on_refused(static_cast<xmlParserCtxtPtr>(ctx), "entity");
}

void refuse_unparsed(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
  if (Session* s = session_of(ctx)) s->on_refused(static_cast<xmlParserCtxtPtr>(ctx), "entity");
}

// A declaration without a default adds nothing to the elements, so it may
// stay (the tree keeps it); one with a default is refused.
void attribute_decl(void* ctx, const xmlChar* elem, const xmlChar* name, int type, int def,
                    const xmlChar* defaultValue, xmlEnumerationPtr tree) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (defaultValue) {
    xmlFreeEnumeration(tree);
    if (Session* s = session_of(ctx)) s->on_refused(ctxt, "attribute default");
    return;
  }
  if (ctxt && ctxt->inSubset == 1 && ctxt->myDoc && ctxt->myDoc->intSubset) {
    xmlSAX2AttributeDecl(ctx, elem, name, type, def, defaultValue, tree);
  } else {
    xmlFreeEnumeration(tree);
  }
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The program path a URL names; false for a scheme other than file.
bool path_of_url(std::u16string_view url, std::string& path) {
  const std::string u = utf8_from_utf16(url);
  if (starts_with_nocase(u, "file://")) {
    path.clear();
    for (std::size_t i = 7; i < u.size(); ++i) {
      if (u[i] == '%' && i + 2 < u.size() && hex_value(u[i + 1]) >= 0 && hex_value(u[i + 2]) >= 0) {
        path += static_cast<char>(hex_value(u[i + 1]) * 16 + hex_value(u[i + 2]));
        i += 2;
      } else {
        path += u[i];
      }
    }
    return true;
  }
  // "scheme:" of two or more letters: http, ftp and the like.
  std::size_t i = 0;
  while (i < u.size() && ((u[i] >= 'a' && u[i] <= 'z') || (u[i] >= 'A' && u[i] <= 'Z') ||
                          (i > 0 && ((u[i] >= '0' && u[i] <= '9') || u[i] == '+' ||
                                     u[i] == '-' || u[i] == '.'))))
    ++i;
  if (i >= 2 && i < u.size() && u[i] == ':') return false;
  path = u;
  return true;
}

std::u16string reason_of_errno(int error) { return utf16_from_utf8(std::strerror(error)); }

}  // namespace

void ensure_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(refuse_loader);
    xmlThrDefSetGenericErrorFunc(nullptr, quiet_generic);
    xmlThrDefSetStructuredErrorFunc(nullptr, quiet_structured);
  });
  // The parser's fallback channels are per thread; errors reach us through
  // each parse's own hook, never the console.
  thread_local bool quiet = false;
  if (!quiet) {
    xmlSetGenericErrorFunc(nullptr, quiet_generic);
    xmlSetStructuredErrorFunc(nullptr, quiet_structured);
    quiet = true;
  }
}

HRESULT code_of(int parserError) {
  return static_cast<HRESULT>(static_cast<std::uint32_t>(XML_E_PARSE_BASE) |
                              (static_cast<std::uint32_t>(parserError) & 0xFFFu));
}

void set_error(ErrorInfo& error, const xmlError* report, const xmlParserCtxt* ctxt) {
  error.code = code_of(report->code ? report->code : XML_ERR_INTERNAL_ERROR);
  error.line = report->line;
  error.column = report->int2;
  std::string_view message = report->message ? report->message : "XML parse error";
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.remove_suffix(1);
  error.reason = utf16_from_utf8(message);
  error.filepos = 0;
  if (ctxt && ctxt->input && ctxt->input->cur && ctxt->input->base) {
    const unsigned long long pos =
        ctxt->input->consumed + static_cast<unsigned long long>(ctxt->input->cur - ctxt->input->base);
    error.filepos = pos > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<LONG>(pos);
  }
}

void set_error(ErrorInfo& error, HRESULT code, const char* reason) {
  error.code = code;
  error.line = 0;
  error.column = 0;
  error.filepos = 0;
  error.reason = utf16_from_utf8(reason);
}

void install_hooks(xmlSAXHandler* sax) {
  sax->initialized = XML_SAX2_MAGIC;
  sax->entityDecl = refuse_entity;
  sax->unparsedEntityDecl = refuse_unparsed;
  sax->attributeDecl = attribute_decl;
  sax->serror = on_structured;
  // Warnings and errors come through serror alone.
  sax->warning = nullptr;
  sax->error = nullptr;
  sax->fatalError = nullptr;
}

xmlParserCtxtPtr new_context(const std::string& bytes, bool utf8Text, Session* session) {
  ensure_init();
  if (bytes.empty() || bytes.size() > kMaxDocumentBytes) return nullptr;
  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
  if (!ctxt) return nullptr;
  xmlCtxtUseOptions(ctxt, kParserOptions | (utf8Text ? XML_PARSE_IGNORE_ENC : 0));
  ctxt->_private = session;
  ctxt->userData = ctxt;
  install_hooks(ctxt->sax);
  return ctxt;
}

void stop_quietly(xmlParserCtxtPtr ctxt) {
  ctxt->wellFormed = 0;
  ctxt->disableSAX = 1;
}

void free_context(xmlParserCtxtPtr ctxt) {
  if (!ctxt) return;
  ctxt->_private = nullptr;
  // Without a tree of our own the parser makes a stand-in document to keep
  // a DTD's declarations in; it is not freed with the context.
  if (ctxt->myDoc) {
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
}

bool declaration_data(std::string_view bytes, std::string& data) {
  std::size_t i = 0;
  int unit = 1;
  bool bigEndian = false;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    i = 3;
  } else if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    i = 2, unit = 2;
  } else if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    i = 2, unit = 2, bigEndian = true;
  } else if (bytes.size() >= 4 && at(0) == '<' && at(1) == 0 && at(2) == '?' && at(3) == 0) {
    unit = 2;
  } else if (bytes.size() >= 4 && at(0) == 0 && at(1) == '<' && at(2) == 0 && at(3) == '?') {
    unit = 2, bigEndian = true;
  }
  // The declaration is plain ASCII and short; read it as such.
  std::string text;
  while (i + unit <= bytes.size() && text.size() < 512) {
    unsigned c = unit == 1 ? at(i) : bigEndian ? (at(i) << 8 | at(i + 1)) : (at(i + 1) << 8 | at(i));
    if (c == 0 || c > 0x7E) break;
    text += static_cast<char>(c);
    i += unit;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "?>") == 0) break;
  }
  if (text.size() < 8 || text.compare(0, 5, "<?xml") != 0) return false;
  if (text[5] != ' ' && text[5] != '\t' && text[5] != '\r' && text[5] != '\n') return false;
  if (text.compare(text.size() - 2, 2, "?>") != 0) return false;
  std::string_view d(text);
  d = d.substr(5, d.size() - 7);
  while (!d.empty() && (d.front() == ' ' || d.front() == '\t' || d.front() == '\r' || d.front() == '\n'))
    d.remove_prefix(1);
  while (!d.empty() && (d.back() == ' ' || d.back() == '\t' || d.back() == '\r' || d.back() == '\n'))
    d.remove_suffix(1);
  data.assign(d);
  return true;
}

std::string declared_encoding(std::string_view data) {
  const std::size_t at = data.find("encoding");
  if (at == std::string_view::npos) return {};
  std::size_t i = at + 8;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t')) ++i;
  if (i >= data.size() || data[i] != '=') return {};
  ++i;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t')) ++i;
  if (i >= data.size() || (data[i] != '"' && data[i] != '\'')) return {};
  const char quote = data[i++];
  const std::size_t end = data.find(quote, i);
  if (end == std::string_view::npos) return {};
  return std::string(data.substr(i, end - i));
}

HRESULT read_url(std::u16string_view url, std::string& bytes, ErrorInfo& error) {
  bytes.clear();
  error.url.assign(url);
  std::string path;
  if (!path_of_url(url, path)) {
    set_error(error, XML_E_NETWORK, "Network access is off: only files are read.");
    return error.code;
  }
  plat::shell::ResolvedPath resolved;
  if (!plat::shell::path_resolve(path.c_str(), resolved)) {
    set_error(error, E_INVALIDARG, "The path is not valid.");
    return error.code;
  }
  const int fd = ::open(resolved.real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    error.code = plat::com::HResultFromErrno(e);
    error.reason = reason_of_errno(e);
    return error.code;
  }
  struct stat st;
  HRESULT hr = S_OK;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    set_error(error, E_ACCESSDENIED, "Not a file.");
    hr = error.code;
  } else if (static_cast<ULONGLONG>(st.st_size) > kMaxDocumentBytes) {
    set_error(error, XML_E_TOO_LARGE, "The document is too large.");
    hr = error.code;
  } else {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int e = errno;
        error.code = plat::com::HResultFromErrno(e);
        error.reason = reason_of_errno(e);
        hr = error.code;
        break;
      }
      if (n == 0) break;  // shrank while reading: take what is there
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (FAILED(hr)) bytes.clear();
  return hr;
}

HRESULT read_stream(IUnknown* source, std::string& bytes, ErrorInfo& error) {
  bytes.clear();
  if (!source) {
    set_error(error, E_INVALIDARG, "No stream.");
    return error.code;
  }
  ISequentialStream* stream = nullptr;
  if (FAILED(source->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&stream))) &&
      FAILED(source->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)))) {
    set_error(error, E_INVALIDARG, "The source is not a stream.");
    return error.code;
  }
  // A stream that knows its size is read into one block: growing a
  // document of megabytes step by step would copy it many times over.
  IStream* sized = nullptr;
  if (SUCCEEDED(source->QueryInterface(IID_IStream, reinterpret_cast<void**>(&sized)))) {
    STATSTG st{};
    if (SUCCEEDED(sized->Stat(&st, STATFLAG_NONAME)) && st.cbSize.QuadPart <= kMaxDocumentBytes)
      bytes.reserve(static_cast<std::size_t>(st.cbSize.QuadPart));
    sized->Release();
  }
  HRESULT result = S_OK;
  char chunk[65536];
  for (;;) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
    if (FAILED(hr)) {
      set_error(error, hr, "The stream could not be read.");
      result = hr;
      break;
    }
    if (got > sizeof chunk) got = sizeof chunk;
    if (bytes.size() + got > kMaxDocumentBytes) {
      set_error(error, XML_E_TOO_LARGE, "The document is too large.");
      result = error.code;
      break;
    }
    bytes.append(chunk, got);
    if (got == 0 || hr != S_OK) break;
  }
  stream->Release();
  if (FAILED(result)) bytes.clear();
  return result;
}

HRESULT write_stream(IUnknown* destination, const std::string& bytes) {
  if (!destination) return E_INVALIDARG;
  ISequentialStream* stream = nullptr;
  if (FAILED(destination->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&stream))) &&
      FAILED(destination->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream))))
    return E_INVALIDARG;
  HRESULT hr = S_OK;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t want = std::min<std::size_t>(bytes.size() - done, 1u << 20);
    ULONG wrote = 0;
    hr = stream->Write(bytes.data() + done, static_cast<ULONG>(want), &wrote);
    if (FAILED(hr)) break;
    if (wrote == 0 || wrote > want) {
      hr = STG_E_MEDIUMFULL;
      break;
    }
    done += wrote;
  }
  stream->Release();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT write_url(std::u16string_view url, const std::string& bytes) {
  ensure_init();
  std::string path;
  if (!path_of_url(url, path)) return XML_E_NETWORK;
  plat::shell::ResolvedPath resolved;
  if (!plat::shell::path_resolve(path.c_str(), resolved)) return E_INVALIDARG;
  const std::string& real = resolved.real;
  if (!plat::sys::FileReplaceContents(real.c_str(), bytes.data(), bytes.size()))
    return HRESULT_FROM_WIN32(plat::sys::GetLastError());
  return S_OK;
}

namespace {

// The code point of the reference body between "&#" and ";" (digits, or 'x'
// and hex digits); 0 when it is not one XML allows.
std::uint32_t char_reference(std::string_view body) {
  const bool hex = !body.empty() && body.front() == 'x';
  if (hex) body.remove_prefix(1);
  if (body.empty()) return 0;
  std::uint32_t cp = 0;
  for (char c : body) {
    const int d = hex ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return 0;
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    if (cp > 0x10FFFF) return 0;
  }
  const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                       (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
  return allowed ? cp : 0;
}

void append_code_point(std::u16string& out, std::uint32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

}  // namespace

void append_attribute_value(std::u16string& out, std::string_view raw) {
  static constexpr struct {
    std::string_view name;
    char c;
  } kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    append_utf16(out, raw.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
    if (amp == std::string_view::npos) break;
    i = amp + 1;
    // Entity declarations are refused, so nothing but a character reference
    // or a predefined entity can stand here; anything else stays as it is.
    // A reference is short: the search for its end is bounded.
    const std::size_t semi = raw.substr(0, i + 32).find(';', i);
    if (semi != std::string_view::npos) {
      const std::string_view body = raw.substr(i, semi - i);
      if (!body.empty() && body.front() == '#') {
        if (const std::uint32_t cp = char_reference(body.substr(1))) {
          append_code_point(out, cp);
          i = semi + 1;
          continue;
        }
      } else {
        bool known = false;
        for (const auto& p : kPredefined) {
          if (p.name == body) {
            out += static_cast<char16_t>(p.c);
            known = true;
            break;
          }
        }
        if (known) {
          i = semi + 1;
          continue;
        }
      }
    }
    out += u'&';
  }
}

bool is_xml_text(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
  }
  return true;
}

bool is_xml_name(const std::string& name) {
  return !name.empty() && xmlValidateName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) == 0;
}

}  // namespace plat::xml::detail
