// The DOM back end of the XML document layer, over the parser's DOM
// document (plat::xml). Missing results come back as the shared null
// objects of xmlinvalid.h.
#pragma once

#include <string>

#include "core/src/api/xml/xmldoc.h"
#include "core/src/platform/xml/msxml.h"

// A new DOM document from the class factory LoadMSXML took, with
// asynchronous loading off. E_FAIL when the parser is not available.
HRESULT CreateDOMDocument(plat::xml::IXMLDOMDocument** document);

class CMsXmlAttributeImpl final : public IXmlAttributeImpl {
 public:
  // Holds its own reference on the map (which may be null: no attributes).
  CMsXmlAttributeImpl(plat::xml::IXMLDOMNamedNodeMap* attributes, int index);
  ~CMsXmlAttributeImpl() override;

  void Release() override { delete this; }
  IXmlAttributeImpl* Clone() override { return new CMsXmlAttributeImpl(m_pAttributes, m_index); }
  bool IsValid() override { return m_index >= 0; }
  LPCWSTR GetName() override { return m_name.c_str(); }
  LPCWSTR GetValue() override { return m_value.c_str(); }
  IXmlAttributeImpl* GetNextAttribute() override;

 private:
  plat::xml::IXMLDOMNamedNodeMap* m_pAttributes;
  int m_index;
  std::u16string m_name;
  std::u16string m_value;
};

class CMsXmlNodeImpl final : public IXmlNodeImpl {
 public:
  // Takes over one reference; a null node is an invalid node whose every
  // operation gives an empty result.
  explicit CMsXmlNodeImpl(plat::xml::IXMLDOMNode* node) : m_pNode(node) {}
  ~CMsXmlNodeImpl() override;

  void Release() override { delete this; }
  IXmlNodeImpl* Clone() override;
  bool IsValid() override { return m_pNode != nullptr; }
  int GetType() override;
  LPCWSTR GetXml() override;
  bool SetXml(LPCWSTR text) override;
  LPCWSTR GetName() override;
  bool SetName(LPCWSTR name) override;
  LPCWSTR GetText() override;
  bool SetText(LPCWSTR text) override;
  LPCWSTR GetCDATA() override;
  bool SetCDATA(LPCWSTR text) override { return SetText(text); }
  LPCWSTR GetComment() override;
  bool SetComment(LPCWSTR text) override { return SetText(text); }
  IXmlAttributeImpl* GetAttribute(int index) override;
  LPCWSTR GetAttribute(LPCWSTR name) override;
  bool SetAttribute(LPCWSTR name, LPCWSTR value) override;
  bool RemoveAttribute(LPCWSTR name) override;
  IXmlNodeImpl* GetFirstChild() override;
  IXmlNodeImpl* GetNextSibling() override;
  bool InsertChild(IXmlNodeImpl* child, int position) override;
  bool RemoveNode() override;
  IXmlNodeImpl* GetElementByTagName(LPCWSTR path) override;
  IXmlNodeListImpl* GetElementsByTagName(LPCWSTR path) override;
  IXmlNodeListImpl* GetAllElementsByTagName(LPCWSTR path) override;

  plat::xml::IXMLDOMNode* GetNode() const { return m_pNode; }

 private:
  plat::xml::IXMLDOMNode* m_pNode;
};

class CMsXmlNodeListImpl final : public IXmlNodeListImpl {
 public:
  // Takes over one reference.
  explicit CMsXmlNodeListImpl(plat::xml::IXMLDOMNodeList* list) : m_pList(list) {}
  ~CMsXmlNodeListImpl() override;

  int GetLength() override;
  IXmlNodeImpl* GetItem(int index) override;

 private:
  plat::xml::IXMLDOMNodeList* m_pList;
};

class CMsXmlDocImpl final : public IXmlDocImpl {
 public:
  CMsXmlDocImpl() = default;
  CMsXmlDocImpl(const CMsXmlDocImpl&) = delete;
  CMsXmlDocImpl& operator=(const CMsXmlDocImpl&) = delete;
  ~CMsXmlDocImpl() override;

  bool Load(IStream* stream) override;
  bool Save(IStream* stream, LPCWSTR encoding) override;
  LPCWSTR GetXml() override;
  bool SetXml(LPCWSTR text) override;
  void PrepareForSave() override {}
  IXmlNodeImpl* GetFirstChild() override;
  bool InsertChild(IXmlNodeImpl* child, int position) override;
  IXmlNodeImpl* GetDocumentElement() override;
  IXmlNodeImpl* GetElementByTagName(LPCWSTR path) override;
  IXmlNodeListImpl* GetElementsByTagName(LPCWSTR path) override;
  IXmlNodeListImpl* GetAllElementsByTagName(LPCWSTR tagName) override;
  IXmlNodeImpl* CreateElement(LPCWSTR name) override;
  IXmlNodeImpl* CreateCDATASection(LPCWSTR text) override;
  IXmlNodeImpl* CreateComment(LPCWSTR text) override;
  IXmlNodeImpl* CreateProcessingInstruction(LPCWSTR target) override;
  // A file by its path (a program path or a file URL).
  bool Load(LPCWSTR path);
  bool Save(LPCWSTR path, LPCWSTR encoding);

 private:
  bool Create();
  bool LoadFrom(const VARIANT& source);
  bool SaveTo(const VARIANT& destination, LPCWSTR encoding);
  bool SetEncoding(LPCWSTR encoding);

  plat::xml::IXMLDOMDocument* m_pDoc = nullptr;
};
