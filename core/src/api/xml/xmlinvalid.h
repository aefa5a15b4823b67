// The shared null objects that stand for a missing node or attribute: every
// operation but IsValid asserts "invalid method called" and gives an empty
// result. They are never freed; Release does nothing and Clone is itself.
#pragma once

#include "core/src/api/xml/xmldoc.h"

class CInvalidXmlAttributeImpl final : public IXmlAttributeImpl {
 public:
  static CInvalidXmlAttributeImpl* Instance();

  void Release() override {}
  IXmlAttributeImpl* Clone() override { return this; }
  bool IsValid() override { return false; }
  LPCWSTR GetName() override;
  LPCWSTR GetValue() override;
  IXmlAttributeImpl* GetNextAttribute() override;
};

class CInvalidXmlNodeImpl final : public IXmlNodeImpl {
 public:
  static CInvalidXmlNodeImpl* Instance();

  void Release() override {}
  IXmlNodeImpl* Clone() override { return this; }
  bool IsValid() override { return false; }
  int GetType() override;
  LPCWSTR GetXml() override;
  bool SetXml(LPCWSTR text) override;
  LPCWSTR GetName() override;
  bool SetName(LPCWSTR name) override;
  LPCWSTR GetText() override;
  bool SetText(LPCWSTR text) override;
  LPCWSTR GetCDATA() override;
  bool SetCDATA(LPCWSTR text) override;
  LPCWSTR GetComment() override;
  bool SetComment(LPCWSTR text) override;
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
};
