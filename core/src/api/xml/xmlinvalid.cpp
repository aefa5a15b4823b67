#include "core/src/api/xml/xmlinvalid.h"

#include "core/src/api/debugr.h"

namespace {

void invalid() { OZV_ASSERT_MSG(false, "invalid method called"); }

}  // namespace

CInvalidXmlAttributeImpl* CInvalidXmlAttributeImpl::Instance() {
  static CInvalidXmlAttributeImpl s_invalid;
  return &s_invalid;
}

LPCWSTR CInvalidXmlAttributeImpl::GetName() { return invalid(), nullptr; }
LPCWSTR CInvalidXmlAttributeImpl::GetValue() { return invalid(), nullptr; }
IXmlAttributeImpl* CInvalidXmlAttributeImpl::GetNextAttribute() { return invalid(), nullptr; }

CInvalidXmlNodeImpl* CInvalidXmlNodeImpl::Instance() {
  static CInvalidXmlNodeImpl s_invalid;
  return &s_invalid;
}

int CInvalidXmlNodeImpl::GetType() { return invalid(), XML_NODE_NONE; }
LPCWSTR CInvalidXmlNodeImpl::GetXml() { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::SetXml(LPCWSTR) { return invalid(), false; }
LPCWSTR CInvalidXmlNodeImpl::GetName() { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::SetName(LPCWSTR) { return invalid(), false; }
LPCWSTR CInvalidXmlNodeImpl::GetText() { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::SetText(LPCWSTR) { return invalid(), false; }
LPCWSTR CInvalidXmlNodeImpl::GetCDATA() { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::SetCDATA(LPCWSTR) { return invalid(), false; }
LPCWSTR CInvalidXmlNodeImpl::GetComment() { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::SetComment(LPCWSTR) { return invalid(), false; }
IXmlAttributeImpl* CInvalidXmlNodeImpl::GetAttribute(int) {
  invalid();
  return CInvalidXmlAttributeImpl::Instance();
}
LPCWSTR CInvalidXmlNodeImpl::GetAttribute(LPCWSTR) { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::SetAttribute(LPCWSTR, LPCWSTR) { return invalid(), false; }
bool CInvalidXmlNodeImpl::RemoveAttribute(LPCWSTR) { return invalid(), false; }
IXmlNodeImpl* CInvalidXmlNodeImpl::GetFirstChild() { return invalid(), nullptr; }
IXmlNodeImpl* CInvalidXmlNodeImpl::GetNextSibling() { return invalid(), nullptr; }
bool CInvalidXmlNodeImpl::InsertChild(IXmlNodeImpl*, int) { return invalid(), false; }
bool CInvalidXmlNodeImpl::RemoveNode() { return invalid(), false; }
IXmlNodeImpl* CInvalidXmlNodeImpl::GetElementByTagName(LPCWSTR) { return invalid(), nullptr; }
IXmlNodeListImpl* CInvalidXmlNodeImpl::GetElementsByTagName(LPCWSTR) { return invalid(), nullptr; }
IXmlNodeListImpl* CInvalidXmlNodeImpl::GetAllElementsByTagName(LPCWSTR) { return invalid(), nullptr; }
