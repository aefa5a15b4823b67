// The element tree of the XML front end and its debug dump.
#include <string>

#include "core/src/platform/sys/file.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropstr.h"

namespace {

bool IsWhite(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Writes UTF-16 text converted to the ANSI code page; the system error on
// failure.
HRESULT WriteText(HANDLE file, const WCHAR* text) {
  if (!text || !*text) return S_OK;
  char* narrow = nullptr;
  HRESULT hr = WideToAnsi(&narrow, text);
  if (FAILED(hr)) return hr;
  DWORD written = 0;
  const DWORD n = narrow ? static_cast<DWORD>(std::strlen(narrow)) : 0;
  const BOOL ok = n == 0 || plat::sys::WriteFile(file, narrow, n, &written, nullptr);
  SimFree(narrow);
  return ok ? S_OK : HResultFromLastError();
}

HRESULT WriteAscii(HANDLE file, const char* text) {
  DWORD written = 0;
  const DWORD n = static_cast<DWORD>(std::strlen(text));
  if (n == 0) return S_OK;
  return plat::sys::WriteFile(file, text, n, &written, nullptr) ? S_OK : HResultFromLastError();
}

HRESULT WriteIndent(HANDLE file, int level) {
  for (int i = 0; i < level; ++i) {
    HRESULT hr = WriteAscii(file, "    ");
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Unlinks the first item of the list named `name`; null when none.
CXmlItem* Unlink(CXmlItem** head, const WCHAR* name) {
  for (CXmlItem* item = *head; item; item = item->GetNext()) {
    if (XmlItemNameIs(item, name)) {
      item->RemoveFrom(head);
      return item;
    }
  }
  return nullptr;
}

CXmlItem* FindInList(CXmlItem* head, const WCHAR* name) {
  for (CXmlItem* item = head; item; item = item->GetNext())
    if (XmlItemNameIs(item, name)) return item;
  return nullptr;
}

void DestroyList(CXmlItem*& head) {
  CXmlItem* item = head;
  head = nullptr;
  while (item) {
    CXmlItem* next = item->GetNext();
    delete item;
    item = next;
  }
}

std::u16string Widen(const char* ascii) {
  std::u16string w;
  if (ascii)
    for (; *ascii; ++ascii) w.push_back(static_cast<WCHAR>(static_cast<unsigned char>(*ascii)));
  return w;
}

}  // namespace

bool XmlItemNameIs(CXmlItem* item, const WCHAR* name) {
  if (!name || !*name) {
    SIMPROP_DIAG("XmlItemNameIs: empty name");
    return false;
  }
  return item && item->GetName() && WideEqualsNoCase(item->GetName(), name);
}

bool XmlItemNameIs(CXmlItem* item, const char* name) {
  const std::u16string w = Widen(name);
  return XmlItemNameIs(item, w.c_str());
}

CXmlItem::~CXmlItem() {
  SimFreeString(m_pszName);
  SimFreeString(m_pszValue);
}

HRESULT CXmlItem::Write(HANDLE, int) { return E_NOTIMPL; }
HRESULT CXmlItem::WriteStartTag(HANDLE, int) { return E_NOTIMPL; }
HRESULT CXmlItem::WriteText(HANDLE) { return E_NOTIMPL; }
HRESULT CXmlItem::WriteChildren(HANDLE, int) { return E_NOTIMPL; }
HRESULT CXmlItem::WriteEndTag(HANDLE, int) { return E_NOTIMPL; }

CXmlElement* CXmlItem::SetParent(CXmlElement* parent) {
  CXmlElement* old = m_pParent;
  m_pParent = parent;
  return old;
}

CXmlItem* CXmlItem::SetNext(CXmlItem* next) {
  CXmlItem* old = m_pNext;
  m_pNext = next;
  return old;
}

int CXmlItem::AppendTo(CXmlItem** head) {
  m_pNext = nullptr;
  if (!*head) {
    *head = this;
    return 1;
  }
  CXmlItem* last = *head;
  while (last->GetNext()) last = last->GetNext();
  last->SetNext(this);
  return 1;
}

void CXmlItem::RemoveFrom(CXmlItem** head) {
  if (*head == this) {
    *head = m_pNext;
  } else {
    for (CXmlItem* item = *head; item; item = item->GetNext()) {
      if (item->GetNext() == this) {
        item->SetNext(m_pNext);
        break;
      }
    }
  }
  m_pNext = nullptr;
}

HRESULT CXmlItem::SetName(const WCHAR* text, int length) {
  SimFreeString(m_pszName);
  return CopyWideStringN(text, length, &m_pszName);
}

HRESULT CXmlItem::SetValue(const WCHAR* text, int length) {
  SimFreeString(m_pszValue);
  HRESULT hr = CopyWideStringN(text, length, &m_pszValue);
  if (m_pszValue) {
    int n = WideLength(m_pszValue);
    while (n > 0 && IsWhite(m_pszValue[n - 1])) m_pszValue[--n] = 0;
  }
  return hr;
}

HRESULT CXmlItem::AppendValue(const WCHAR* text, int length) {
  if (!text || length <= 0) return S_OK;
  if (text[length - 1] == u'\n') {
    HRESULT hr = AppendWideN(&m_pszValue, text, length - 1);
    if (FAILED(hr)) return hr;
    return AppendWideN(&m_pszValue, u"\r\n", 2);
  }
  return AppendWideN(&m_pszValue, text, length);
}

CXmlElement::~CXmlElement() { Clear(); }

void CXmlElement::Clear() {
  DestroyList(m_pFirstAttribute);
  DestroyList(m_pFirstChild);
  m_pLastChild = nullptr;
}

int CXmlElement::AddChild(CXmlElement* element) {
  if (!element) return 0;
  if (m_pLastChild && !m_pLastChild->GetNext()) {
    element->SetNext(nullptr);
    m_pLastChild->SetNext(element);
  } else {
    element->AppendTo(&m_pFirstChild);
  }
  m_pLastChild = element;
  return 1;
}

int CXmlElement::AddAttribute(CXmlItem* item) {
  if (!item) return 0;
  item->AppendTo(&m_pFirstAttribute);
  return 1;
}

int CXmlElement::GetChildCount() {
  int n = 0;
  for (CXmlItem* item = m_pFirstChild; item; item = item->GetNext()) ++n;
  return n;
}

int CXmlElement::GetAttributeCount() {
  int n = 0;
  for (CXmlItem* item = m_pFirstAttribute; item; item = item->GetNext()) ++n;
  return n;
}

CXmlElement* CXmlElement::FindChild(const WCHAR* name) {
  return static_cast<CXmlElement*>(FindInList(m_pFirstChild, name));
}

CXmlElement* CXmlElement::FindNextSibling(const WCHAR* name) {
  if (!name || !*name) return static_cast<CXmlElement*>(m_pNext);
  return static_cast<CXmlElement*>(FindInList(m_pNext, name));
}

CXmlItem* CXmlElement::FindAttribute(const WCHAR* name) { return FindInList(m_pFirstAttribute, name); }

const WCHAR* CXmlElement::GetAttributeValue(const WCHAR* name) {
  CXmlItem* item = FindAttribute(name);
  return item ? item->GetValue() : nullptr;
}

CXmlElement* CXmlElement::FindChild(const char* name) { return FindChild(Widen(name).c_str()); }
CXmlElement* CXmlElement::FindNextSibling(const char* name) {
  if (!name || !*name) return static_cast<CXmlElement*>(m_pNext);
  return FindNextSibling(Widen(name).c_str());
}
CXmlItem* CXmlElement::FindAttribute(const char* name) { return FindAttribute(Widen(name).c_str()); }
const WCHAR* CXmlElement::GetAttributeValue(const char* name) { return GetAttributeValue(Widen(name).c_str()); }

int CXmlElement::MoveTo(CXmlElement* newParent) {
  return m_pParent ? m_pParent->MoveChild(m_pszName, newParent) : 0;
}

int CXmlElement::MoveChild(const WCHAR* name, CXmlElement* newParent) {
  if (!newParent) return 0;
  m_pLastChild = nullptr;
  CXmlItem* item = Unlink(&m_pFirstChild, name);
  if (!item) return 0;
  auto* child = static_cast<CXmlElement*>(item);
  newParent->AddChild(child);
  child->SetParent(newParent);
  return 1;
}

int CXmlElement::RemoveChild(const WCHAR* name) {
  m_pLastChild = nullptr;
  CXmlItem* item = Unlink(&m_pFirstChild, name);
  if (!item) return 0;
  delete item;
  return 1;
}

int CXmlElement::MoveAttribute(const WCHAR* name, CXmlElement* newParent) {
  if (!newParent) return 0;
  CXmlItem* item = Unlink(&m_pFirstAttribute, name);
  if (!item) return 0;
  newParent->AddAttribute(item);
  item->SetParent(newParent);
  return 1;
}

int CXmlElement::RemoveAttribute(const WCHAR* name) {
  CXmlItem* item = Unlink(&m_pFirstAttribute, name);
  if (!item) return 0;
  delete item;
  return 1;
}

HRESULT CXmlElement::Write(HANDLE file, int level) {
  HRESULT hr = WriteStartTag(file, level);
  if (FAILED(hr)) return hr;
  WriteText(file);
  WriteChildren(file, level);
  WriteEndTag(file, level);
  return S_OK;
}

HRESULT CXmlElement::WriteStartTag(HANDLE file, int level) {
  HRESULT hr = WriteIndent(file, level);
  if (SUCCEEDED(hr)) hr = WriteAscii(file, "<");
  if (FAILED(hr)) return hr;
  ::WriteText(file, m_pszName);
  if (m_pFirstAttribute) WriteAttributes(file);
  WriteAscii(file, ">");
  if (m_pFirstChild) WriteAscii(file, "\r\n");
  return S_OK;
}

HRESULT CXmlElement::WriteText(HANDLE file) {
  ::WriteText(file, m_pszValue);
  return S_OK;
}

HRESULT CXmlElement::WriteChildren(HANDLE file, int level) {
  for (CXmlItem* item = m_pFirstChild; item; item = item->GetNext()) item->Write(file, level + 1);
  return S_OK;
}

HRESULT CXmlElement::WriteEndTag(HANDLE file, int level) {
  if (!m_pszName || !*m_pszName) return S_OK;
  if (m_pFirstChild) WriteIndent(file, level);
  WriteAscii(file, "</");
  ::WriteText(file, m_pszName);
  WriteAscii(file, ">\r\n");
  return S_OK;
}

HRESULT CXmlElement::WriteAttributes(HANDLE file) {
  for (CXmlItem* item = m_pFirstAttribute; item; item = item->GetNext()) {
    if (!item->GetName() || !*item->GetName()) continue;
    WriteAscii(file, " ");
    ::WriteText(file, item->GetName());
    WriteAscii(file, "=\"");
    ::WriteText(file, item->GetValue());
    WriteAscii(file, "\"");
  }
  return S_OK;
}
