// The XML document layer: every XML file of the program is read or written
// through these small value objects over a back end, either as a document
// (DOM with XPath paths) or as a stream of element callbacks (SAX).
//
// All text is UTF-16. Texts returned by getters stay valid until the next
// call of the same getter on the same thread; copy them to keep them.
// Missing nodes and attributes are shared null objects whose operations
// (all but IsValid) assert "invalid method called" and give empty results.
#pragma once

#include "core/src/platform/com/stream.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/xml/msxml.h"

// Node types as GetType gives them; text nodes have none of their own.
constexpr int XML_NODE_NONE = 0;
constexpr int XML_NODE_ELEMENT = 1;
constexpr int XML_NODE_CDATA = 2;
constexpr int XML_NODE_COMMENT = 3;
constexpr int XML_NODE_PI = 4;

class IXmlAttributeImpl;
class IXmlNodeListImpl;

// A back end's node. Results that are objects are new ones the caller
// releases (null meaning none); texts follow the getter rule above.
class IXmlNodeImpl {
 public:
  virtual ~IXmlNodeImpl() = default;
  virtual void Release() = 0;
  virtual IXmlNodeImpl* Clone() = 0;
  virtual bool IsValid() = 0;
  virtual int GetType() = 0;
  virtual LPCWSTR GetXml() = 0;
  virtual bool SetXml(LPCWSTR text) = 0;
  virtual LPCWSTR GetName() = 0;
  virtual bool SetName(LPCWSTR name) = 0;
  virtual LPCWSTR GetText() = 0;
  virtual bool SetText(LPCWSTR text) = 0;
  virtual LPCWSTR GetCDATA() = 0;
  virtual bool SetCDATA(LPCWSTR text) = 0;
  virtual LPCWSTR GetComment() = 0;
  virtual bool SetComment(LPCWSTR text) = 0;
  virtual IXmlAttributeImpl* GetAttribute(int index) = 0;
  virtual LPCWSTR GetAttribute(LPCWSTR name) = 0;
  virtual bool SetAttribute(LPCWSTR name, LPCWSTR value) = 0;
  virtual bool RemoveAttribute(LPCWSTR name) = 0;
  virtual IXmlNodeImpl* GetFirstChild() = 0;
  virtual IXmlNodeImpl* GetNextSibling() = 0;
  virtual bool InsertChild(IXmlNodeImpl* child, int position) = 0;
  virtual bool RemoveNode() = 0;
  virtual IXmlNodeImpl* GetElementByTagName(LPCWSTR path) = 0;
  virtual IXmlNodeListImpl* GetElementsByTagName(LPCWSTR path) = 0;
  virtual IXmlNodeListImpl* GetAllElementsByTagName(LPCWSTR path) = 0;
};

class IXmlAttributeImpl {
 public:
  virtual ~IXmlAttributeImpl() = default;
  virtual void Release() = 0;
  virtual IXmlAttributeImpl* Clone() = 0;
  virtual bool IsValid() = 0;
  virtual LPCWSTR GetName() = 0;
  virtual LPCWSTR GetValue() = 0;
  virtual IXmlAttributeImpl* GetNextAttribute() = 0;
};

class IXmlNodeListImpl {
 public:
  virtual ~IXmlNodeListImpl() = default;
  virtual int GetLength() = 0;
  virtual IXmlNodeImpl* GetItem(int index) = 0;
};

class IXmlDocImpl {
 public:
  virtual ~IXmlDocImpl() = default;
  virtual bool Load(IStream* stream) = 0;
  virtual bool Save(IStream* stream, LPCWSTR encoding) = 0;
  virtual LPCWSTR GetXml() = 0;
  virtual bool SetXml(LPCWSTR text) = 0;
  // Called before saving; the DOM back end has nothing to do.
  virtual void PrepareForSave() = 0;
  virtual IXmlNodeImpl* GetFirstChild() = 0;
  virtual bool InsertChild(IXmlNodeImpl* child, int position) = 0;
  virtual IXmlNodeImpl* GetDocumentElement() = 0;
  virtual IXmlNodeImpl* GetElementByTagName(LPCWSTR path) = 0;
  virtual IXmlNodeListImpl* GetElementsByTagName(LPCWSTR path) = 0;
  virtual IXmlNodeListImpl* GetAllElementsByTagName(LPCWSTR tagName) = 0;
  virtual IXmlNodeImpl* CreateElement(LPCWSTR name) = 0;
  virtual IXmlNodeImpl* CreateCDATASection(LPCWSTR text) = 0;
  virtual IXmlNodeImpl* CreateComment(LPCWSTR text) = 0;
  virtual IXmlNodeImpl* CreateProcessingInstruction(LPCWSTR target) = 0;
};

class CXmlAttribute {
 public:
  // Takes over the reference; null stands for the invalid attribute.
  explicit CXmlAttribute(IXmlAttributeImpl* impl);
  CXmlAttribute(const CXmlAttribute& other);
  CXmlAttribute& operator=(const CXmlAttribute& other);
  virtual ~CXmlAttribute();

  bool IsValid() const { return m_pImpl->IsValid(); }
  LPCWSTR GetName() const { return m_pImpl->GetName(); }
  LPCWSTR GetValue() const { return m_pImpl->GetValue(); }
  CXmlAttribute GetNextAttribute() const { return CXmlAttribute(m_pImpl->GetNextAttribute()); }

  IXmlAttributeImpl* m_pImpl;
};

class CXmlNodeList;

class CXmlNode {
 public:
  // Takes over the reference; null stands for the invalid node.
  explicit CXmlNode(IXmlNodeImpl* impl);
  CXmlNode(const CXmlNode& other);
  CXmlNode& operator=(const CXmlNode& other);
  virtual ~CXmlNode();

  bool IsValid() const { return m_pImpl->IsValid(); }
  int GetType() const { return m_pImpl->GetType(); }
  // Asserts that the node is of the given type.
  void CheckNodeType(int nodeType) const;
  LPCWSTR GetXml() const { return m_pImpl->GetXml(); }
  bool SetXml(LPCWSTR text) { return m_pImpl->SetXml(text); }
  LPCWSTR GetName() const { return m_pImpl->GetName(); }
  bool SetName(LPCWSTR name) { return m_pImpl->SetName(name); }
  LPCWSTR GetText() const { return m_pImpl->GetText(); }
  bool SetText(LPCWSTR text) { return m_pImpl->SetText(text); }
  LPCWSTR GetCDATA() const { return m_pImpl->GetCDATA(); }
  bool SetCDATA(LPCWSTR text) { return m_pImpl->SetCDATA(text); }
  LPCWSTR GetComment() const { return m_pImpl->GetComment(); }
  bool SetComment(LPCWSTR text) { return m_pImpl->SetComment(text); }
  // Attributes belong to elements: each of these checks the type first.
  CXmlAttribute GetAttribute(int index) const;
  LPCWSTR GetAttribute(LPCWSTR name) const;
  bool SetAttribute(LPCWSTR name, LPCWSTR value);
  bool RemoveAttribute(LPCWSTR name);
  CXmlNode GetFirstChild() const { return CXmlNode(m_pImpl->GetFirstChild()); }
  CXmlNode GetNextSibling() const { return CXmlNode(m_pImpl->GetNextSibling()); }
  // A negative position, or one past the counted children, appends.
  bool InsertChild(CXmlNode& child, int position) { return m_pImpl->InsertChild(child.m_pImpl, position); }
  bool RemoveNode() { return m_pImpl->RemoveNode(); }
  // XPath paths relative to this node.
  CXmlNode GetElementByTagName(LPCWSTR path) const {
    return CXmlNode(m_pImpl->GetElementByTagName(path));
  }
  CXmlNodeList GetElementsByTagName(LPCWSTR path) const;
  CXmlNodeList GetAllElementsByTagName(LPCWSTR path) const;

  IXmlNodeImpl* m_pImpl;
};

class CXmlNodeList {
 public:
  // Takes over the list; null is a list without back end (empty).
  explicit CXmlNodeList(IXmlNodeListImpl* impl) : m_pImpl(impl) {}
  CXmlNodeList(CXmlNodeList&& other) noexcept : m_pImpl(other.m_pImpl) { other.m_pImpl = nullptr; }
  CXmlNodeList(const CXmlNodeList&) = delete;
  CXmlNodeList& operator=(const CXmlNodeList&) = delete;
  virtual ~CXmlNodeList();

  int GetLength() const { return m_pImpl ? m_pImpl->GetLength() : 0; }
  CXmlNode GetItem(int index) const;

  IXmlNodeListImpl* m_pImpl;
};

// The streaming callbacks; false from any of them stops the parse.
class IXmlNodeHandler {
 public:
  virtual bool OnBeginDocument() = 0;
  virtual bool OnBeginNode(CXmlNode& node) = 0;
  virtual bool OnText(LPCWSTR text) = 0;
  virtual bool OnEndNode(CXmlNode& node) = 0;
  virtual bool OnEndDocument() = 0;
  virtual ~IXmlNodeHandler() = default;
};

// Answers true to everything; handlers override what they need.
class CXmlNodeHandler : public IXmlNodeHandler {
 public:
  bool OnBeginDocument() override { return true; }
  bool OnBeginNode(CXmlNode&) override { return true; }
  bool OnText(LPCWSTR) override { return true; }
  bool OnEndNode(CXmlNode&) override { return true; }
  bool OnEndDocument() override { return true; }
};

class CXmlDoc {
 public:
  // A new document has no tree until the first Load, SetXml or Create call.
  CXmlDoc();
  CXmlDoc(const CXmlDoc&) = delete;
  CXmlDoc& operator=(const CXmlDoc&) = delete;
  virtual ~CXmlDoc();

  // False when the file cannot be read or is not a well-formed document
  // (the document is then empty).
  bool Load(LPCWSTR fileName);
  // Writes UTF-8, replacing the file whole; false when it cannot.
  bool Save(LPCWSTR fileName);
  bool Load(IStream* stream) { return m_pImpl->Load(stream); }
  bool Save(IStream* stream, LPCWSTR encoding) { return m_pImpl->Save(stream, encoding); }
  LPCWSTR GetXml() { return m_pImpl->GetXml(); }
  bool SetXml(LPCWSTR text) { return m_pImpl->SetXml(text); }
  void PrepareForSave() { m_pImpl->PrepareForSave(); }
  CXmlNode GetFirstChild() { return CXmlNode(m_pImpl->GetFirstChild()); }
  bool InsertChild(CXmlNode& child, int position) { return m_pImpl->InsertChild(child.m_pImpl, position); }
  CXmlNode GetDocumentElement() { return CXmlNode(m_pImpl->GetDocumentElement()); }
  CXmlNode GetElementByTagName(LPCWSTR path) { return CXmlNode(m_pImpl->GetElementByTagName(path)); }
  CXmlNodeList GetElementsByTagName(LPCWSTR path) {
    return CXmlNodeList(m_pImpl->GetElementsByTagName(path));
  }
  CXmlNodeList GetAllElementsByTagName(LPCWSTR tagName) {
    return CXmlNodeList(m_pImpl->GetAllElementsByTagName(tagName));
  }
  CXmlNode CreateElement(LPCWSTR name) { return CXmlNode(m_pImpl->CreateElement(name)); }
  CXmlNode CreateCDATASection(LPCWSTR text) { return CXmlNode(m_pImpl->CreateCDATASection(text)); }
  CXmlNode CreateComment(LPCWSTR text) { return CXmlNode(m_pImpl->CreateComment(text)); }
  CXmlNode CreateProcessingInstruction(LPCWSTR target) {
    return CXmlNode(m_pImpl->CreateProcessingInstruction(target));
  }

  // Walks a file (a path or file URL) or the rest of a stream with the SAX
  // reader, calling the handler for each element. True when the whole
  // document was read and no callback said stop; parse errors are reported.
  static bool ProcessXML(LPCWSTR fileName, IXmlNodeHandler& handler);
  static bool ProcessXML(IStream* stream, IXmlNodeHandler& handler);

  IXmlDocImpl* m_pImpl;
};

// Makes the XML parser ready (it is linked in, so this takes its two class
// factories, once per process). False when that failed; never retried.
bool LoadMSXML();
// A new SAX reader: E_POINTER for a null out-pointer, E_FAIL when the parser
// is not available.
HRESULT CreateSAXXMLReader(plat::xml::ISAXXMLReader** reader);
