// The streaming face of the XML document layer: the SAX reader's events
// turned into IXmlNodeHandler calls with transient element nodes.
#pragma once

#include <string>

#include "core/src/api/xml/xmldoc.h"
#include "core/src/platform/xml/msxml.h"

// One attribute of the element event being handled.
class CSaxAttributeImpl final : public IXmlAttributeImpl {
 public:
  // Holds a reference on the collection; the index is clamped to its length
  // (which marks the position past the end).
  CSaxAttributeImpl(plat::xml::ISAXAttributes* attributes, int index);
  ~CSaxAttributeImpl() override;

  void Release() override { delete this; }
  IXmlAttributeImpl* Clone() override { return new CSaxAttributeImpl(m_pAttributes, m_index); }
  bool IsValid() override { return m_index < m_length; }
  LPCWSTR GetName() override;
  LPCWSTR GetValue() override;
  IXmlAttributeImpl* GetNextAttribute() override {
    return new CSaxAttributeImpl(m_pAttributes, m_index + 1);
  }

 private:
  plat::xml::ISAXAttributes* m_pAttributes;
  int m_length = 0;
  int m_index = 0;
};

// The element of one start or end event: its local name and, for a start,
// the event's attributes. Lives for one callback; a clone the handler keeps
// is a copy of its own (the attributes read empty once the event is over).
class CSaxNodeImpl final : public IXmlNodeImpl {
 public:
  CSaxNodeImpl(const WCHAR* localName, int localNameLength, plat::xml::ISAXAttributes* attributes);
  ~CSaxNodeImpl() override;

  void Release() override;
  IXmlNodeImpl* Clone() override;
  bool IsValid() override { return true; }
  int GetType() override { return XML_NODE_ELEMENT; }
  LPCWSTR GetName() override;
  IXmlAttributeImpl* GetAttribute(int index) override;
  LPCWSTR GetAttribute(LPCWSTR name) override;

  LPCWSTR GetXml() override;
  bool SetXml(LPCWSTR text) override;
  bool SetName(LPCWSTR name) override;
  LPCWSTR GetText() override;
  bool SetText(LPCWSTR text) override;
  LPCWSTR GetCDATA() override;
  bool SetCDATA(LPCWSTR text) override;
  LPCWSTR GetComment() override;
  bool SetComment(LPCWSTR text) override;
  bool SetAttribute(LPCWSTR name, LPCWSTR value) override;
  bool RemoveAttribute(LPCWSTR name) override;
  IXmlNodeImpl* GetFirstChild() override;
  IXmlNodeImpl* GetNextSibling() override;
  bool InsertChild(IXmlNodeImpl* child, int position) override;
  bool RemoveNode() override;
  IXmlNodeImpl* GetElementByTagName(LPCWSTR path) override;
  IXmlNodeListImpl* GetElementsByTagName(LPCWSTR path) override;
  IXmlNodeListImpl* GetAllElementsByTagName(LPCWSTR path) override;

 private:
  std::u16string m_localName;
  plat::xml::ISAXAttributes* m_pAttributes;
  bool m_owned = false;
};

// Reports the reader's errors and warnings as assertion messages
// "XML Parse <severity>: Line <n>, Column <n>. <message>" and lets the
// parse go on where the reader allows. Not reference counted.
class CSaxDocErrorHandler final : public plat::xml::ISAXErrorHandler {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT error(plat::xml::ISAXLocator* locator, const WCHAR* message, HRESULT code) override;
  HRESULT fatalError(plat::xml::ISAXLocator* locator, const WCHAR* message, HRESULT code) override;
  HRESULT ignorableWarning(plat::xml::ISAXLocator* locator, const WCHAR* message, HRESULT code) override;
  HRESULT warning(plat::xml::ISAXLocator* locator, const WCHAR* message, HRESULT code);

  static HRESULT ReportError(const char* severity, plat::xml::ISAXLocator* locator, const WCHAR* message);
};
