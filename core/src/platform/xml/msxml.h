// The XML parser services in the shape of MSXML 6: a DOM document with XPath
// selection and a SAX2 reader, over libxml2. Only the calls the program
// makes are here, in the system's slot order with the slots nobody calls
// left out (a Windows build would forward to the real interfaces).
//
// Outside documents are untrusted: there is no network access, no DTD is
// loaded, entity declarations are refused (so nothing expands), nesting is
// bounded and a document may hold at most kMaxDocumentBytes bytes. Paths are
// program paths ('\' or '/', names matched without case); a "URL" is such a
// path or a "file://" URL, any other scheme is refused.
#pragma once

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/com/oleauto.h"
#include "core/src/platform/com/stream.h"

namespace plat::xml {

// Larger documents are refused before parsing: the program's own files are
// far smaller, and a tree built from this many bytes of tiny elements already
// takes some hundreds of megabytes.
constexpr ULONGLONG kMaxDocumentBytes = 16ull * 1024 * 1024;

// parseError codes of our own beside the parser's: 0xC00CE000 plus the
// parser's error number for a document that is not well formed.
constexpr HRESULT XML_E_PARSE_BASE = static_cast<HRESULT>(0xC00CE000u);
constexpr HRESULT XML_E_TOO_LARGE = static_cast<HRESULT>(0xC00CF001u);
constexpr HRESULT XML_E_ENTITY_DECL = static_cast<HRESULT>(0xC00CF002u);
constexpr HRESULT XML_E_NETWORK = static_cast<HRESULT>(0xC00CF003u);

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMElement;
struct IXMLDOMParseError;

// Getters that find nothing answer S_FALSE with a null result. Texts come
// back as BSTRs the caller frees.
struct IXMLDOMNode : IUnknown {
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
  virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;
  // Elements only (S_FALSE otherwise).
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  // A refChild that is VT_EMPTY or VT_NULL appends. `outNewChild` may be null.
  virtual HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild,
                               IXMLDOMNode** outNewChild) = 0;
  virtual HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** oldChild) = 0;
  virtual HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
  // The text of the node and everything below it, leading and trailing white
  // space removed (the document keeps its white space as read).
  virtual HRESULT get_text(BSTR* text) = 0;
  // Replaces the node's content (an element's children) by the text.
  virtual HRESULT put_text(BSTR text) = 0;
  virtual HRESULT get_xml(BSTR* xml) = 0;
  // XPath 1.0 relative to this node.
  virtual HRESULT selectNodes(BSTR query, IXMLDOMNodeList** result) = 0;
  virtual HRESULT selectSingleNode(BSTR query, IXMLDOMNode** result) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMNodeList : IUnknown {
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
  virtual HRESULT get_length(LONG* length) = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

// The attributes of one element, live: changes to the element show here.
struct IXMLDOMNamedNodeMap : IUnknown {
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
  virtual HRESULT get_length(LONG* length) = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

// Answered by QueryInterface on element nodes only.
struct IXMLDOMElement : IXMLDOMNode {
  // S_FALSE and VT_NULL when the attribute is absent, else a VT_BSTR.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
  // The value is VT_BSTR (other kinds: DISP_E_TYPEMISMATCH).
  virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
  virtual HRESULT removeAttribute(BSTR name) = 0;

 protected:
  ~IXMLDOMElement() = default;
};

// What went wrong in the last load: errorCode 0 when it succeeded. Line and
// column count from 1.
struct IXMLDOMParseError : IUnknown {
  virtual HRESULT get_errorCode(LONG* code) = 0;
  virtual HRESULT get_url(BSTR* url) = 0;
  virtual HRESULT get_reason(BSTR* reason) = 0;
  virtual HRESULT get_line(LONG* line) = 0;
  virtual HRESULT get_linepos(LONG* column) = 0;
  virtual HRESULT get_filepos(LONG* position) = 0;

 protected:
  ~IXMLDOMParseError() = default;
};

// The document. Its XML declaration, when it has one, is its first child: a
// processing instruction named "xml"; saving writes the bytes in the
// encoding that declaration names (UTF-8 without one).
struct IXMLDOMDocument : IXMLDOMNode {
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
  virtual HRESULT createElement(BSTR tagName, IXMLDOMElement** element) = 0;
  virtual HRESULT createCDATASection(BSTR data, IXMLDOMNode** node) = 0;
  virtual HRESULT createComment(BSTR data, IXMLDOMNode** node) = 0;
  virtual HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMNode** node) = 0;
  // Elements of that name ("*" for all) in document order.
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** result) = 0;
  virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;
  // Loading is always synchronous; the flag is accepted for the call's shape.
  virtual HRESULT put_async(VARIANT_BOOL isAsync) = 0;
  // The source is a path or URL (VT_BSTR) or a stream (VT_UNKNOWN). A load
  // that fails leaves an empty document, S_FALSE and *success false.
  virtual HRESULT load(VARIANT source, VARIANT_BOOL* success) = 0;
  virtual HRESULT loadXML(BSTR text, VARIANT_BOOL* success) = 0;
  // The destination is a path (VT_BSTR; the file is replaced atomically) or
  // a stream (VT_UNKNOWN).
  virtual HRESULT save(VARIANT destination) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

struct ISAXLocator : IUnknown {
  virtual HRESULT getColumnNumber(int* column) = 0;
  virtual HRESULT getLineNumber(int* line) = 0;
  virtual HRESULT getPublicId(const WCHAR** publicId) = 0;
  virtual HRESULT getSystemId(const WCHAR** systemId) = 0;

 protected:
  ~ISAXLocator() = default;
};

// Valid during the one startElement call it is handed to. Texts are not
// zero-terminated: use the lengths. Indexes past the end give E_INVALIDARG.
struct ISAXAttributes : IUnknown {
  virtual HRESULT getLength(int* length) = 0;
  virtual HRESULT getURI(int index, const WCHAR** uri, int* uriLength) = 0;
  virtual HRESULT getLocalName(int index, const WCHAR** localName, int* localNameLength) = 0;
  virtual HRESULT getQName(int index, const WCHAR** qName, int* qNameLength) = 0;
  virtual HRESULT getName(int index, const WCHAR** uri, int* uriLength, const WCHAR** localName,
                          int* localNameLength, const WCHAR** qName, int* qNameLength) = 0;
  virtual HRESULT getIndexFromName(const WCHAR* uri, int uriLength, const WCHAR* localName,
                                   int localNameLength, int* index) = 0;
  virtual HRESULT getIndexFromQName(const WCHAR* qName, int qNameLength, int* index) = 0;
  virtual HRESULT getValue(int index, const WCHAR** value, int* valueLength) = 0;
  virtual HRESULT getValueFromName(const WCHAR* uri, int uriLength, const WCHAR* localName,
                                   int localNameLength, const WCHAR** value,
                                   int* valueLength) = 0;
  virtual HRESULT getValueFromQName(const WCHAR* qName, int qNameLength, const WCHAR** value,
                                    int* valueLength) = 0;

 protected:
  ~ISAXAttributes() = default;
};

// A failed result from any callback ends the parse with that result.
struct ISAXContentHandler : IUnknown {
  virtual HRESULT putDocumentLocator(ISAXLocator* locator) = 0;
  virtual HRESULT startDocument() = 0;
  virtual HRESULT endDocument() = 0;
  virtual HRESULT startPrefixMapping(const WCHAR* prefix, int prefixLength, const WCHAR* uri,
                                     int uriLength) = 0;
  virtual HRESULT endPrefixMapping(const WCHAR* prefix, int prefixLength) = 0;
  virtual HRESULT startElement(const WCHAR* uri, int uriLength, const WCHAR* localName,
                               int localNameLength, const WCHAR* qName, int qNameLength,
                               ISAXAttributes* attributes) = 0;
  virtual HRESULT endElement(const WCHAR* uri, int uriLength, const WCHAR* localName,
                             int localNameLength, const WCHAR* qName, int qNameLength) = 0;
  virtual HRESULT characters(const WCHAR* chars, int length) = 0;
  virtual HRESULT ignorableWhitespace(const WCHAR* chars, int length) = 0;
  virtual HRESULT processingInstruction(const WCHAR* target, int targetLength, const WCHAR* data,
                                        int dataLength) = 0;
  virtual HRESULT skippedEntity(const WCHAR* name, int nameLength) = 0;

 protected:
  ~ISAXContentHandler() = default;
};

// The message is zero-terminated. A fatal error ends the parse whatever the
// handler answers; after an error or a warning the parse goes on when the
// handler answers success.
struct ISAXErrorHandler : IUnknown {
  virtual HRESULT error(ISAXLocator* locator, const WCHAR* message, HRESULT code) = 0;
  virtual HRESULT fatalError(ISAXLocator* locator, const WCHAR* message, HRESULT code) = 0;
  virtual HRESULT ignorableWarning(ISAXLocator* locator, const WCHAR* message, HRESULT code) = 0;

 protected:
  ~ISAXErrorHandler() = default;
};

// Handlers are held with a reference while registered.
struct ISAXXMLReader : IUnknown {
  virtual HRESULT getContentHandler(ISAXContentHandler** handler) = 0;
  virtual HRESULT putContentHandler(ISAXContentHandler* handler) = 0;
  virtual HRESULT getErrorHandler(ISAXErrorHandler** handler) = 0;
  virtual HRESULT putErrorHandler(ISAXErrorHandler* handler) = 0;
  // The input is the document text (VT_BSTR) or a stream (VT_UNKNOWN).
  // Returns S_OK, the parse error's code, or a handler's failure.
  virtual HRESULT parse(VARIANT input) = 0;
  virtual HRESULT parseURL(const WCHAR* url) = 0;

 protected:
  ~ISAXXMLReader() = default;
};

// Stands in for the class factory interface until the COM layer has one.
struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

inline constexpr IID IID_IXMLDOMNode = {
    0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNodeList = {
    0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNamedNodeMap = {
    0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMElement = {
    0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMParseError = {
    0x3EFAA426, 0x272F, 0x11D2, {0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A, 0x77, 0x82}};
inline constexpr IID IID_ISAXXMLReader = {
    0xA4F96ED0, 0xF829, 0x476E, {0x81, 0xC0, 0xCD, 0xC7, 0xBD, 0x2A, 0x08, 0x02}};
inline constexpr IID IID_ISAXContentHandler = {
    0x1545CDFA, 0x9E4E, 0x4497, {0xA8, 0xA4, 0x2B, 0xF7, 0xD0, 0x11, 0x2C, 0x44}};
inline constexpr IID IID_ISAXErrorHandler = {
    0xA60511C4, 0xCCF5, 0x479E, {0x98, 0xA3, 0xDC, 0x8D, 0xC5, 0x45, 0xB7, 0xD0}};
inline constexpr IID IID_ISAXAttributes = {
    0xF078ABE1, 0x45D2, 0x4832, {0x91, 0xEA, 0x44, 0x66, 0xCE, 0x2F, 0x25, 0xC9}};
inline constexpr IID IID_ISAXLocator = {
    0x9B7E472A, 0x0DE4, 0x4640, {0xBF, 0xF3, 0x84, 0xD3, 0x8A, 0x05, 0x1C, 0x31}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline constexpr CLSID CLSID_DOMDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
inline constexpr CLSID CLSID_SAXXMLReader60 = {
    0x88D96A0C, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

// The library's class-object entry: the factory of the DOM document or SAX
// reader class. Sets the parser up on first use (once per process).
// CLASS_E_CLASSNOTAVAILABLE for another class.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

}  // namespace plat::xml
