// The XML front end of the property system: the SAX reader's events become
// a small element tree (CXmlElement with CXmlItem attributes, all texts
// UTF-16) that the definition loader and the property-set reader walk.
#pragma once

#include <cstdio>

#include "core/src/platform/com/oleauto.h"
#include "core/src/platform/xml/msxml.h"
#include "core/src/propsys/simprop.h"

class CXmlElement;

// One attribute; also the base of an element.
class CXmlItem {
 public:
  CXmlItem() = default;
  CXmlItem(const CXmlItem&) = delete;
  CXmlItem& operator=(const CXmlItem&) = delete;

  virtual ~CXmlItem();
  // The debug dump (elements only).
  virtual HRESULT Write(HANDLE file, int level);
  virtual const WCHAR* GetName() { return m_pszName; }
  virtual const WCHAR* GetValue() { return m_pszValue; }
  virtual int GetLine() { return m_iLine; }
  virtual CXmlElement* GetParent() { return m_pParent; }
  virtual CXmlItem* GetNext() { return m_pNext; }
  virtual CXmlElement* SetParent(CXmlElement* parent);
  virtual CXmlItem* SetNext(CXmlItem* next);
  // Appends this item at the end of the list whose head is given.
  virtual int AppendTo(CXmlItem** head);
  virtual void RemoveFrom(CXmlItem** head);
  virtual HRESULT SetName(const WCHAR* text, int length);
  // A copy of `length` characters with trailing white space removed.
  virtual HRESULT SetValue(const WCHAR* text, int length);
  virtual void SetLine(int line) { m_iLine = line; }
  // A chunk ending in a line feed is stored ending in CR LF.
  virtual HRESULT AppendValue(const WCHAR* text, int length);
  virtual int AddChild(CXmlElement* /*element*/) { return 0; }
  virtual int AddAttribute(CXmlItem* /*item*/) { return 0; }
  virtual HRESULT WriteStartTag(HANDLE file, int level);
  virtual HRESULT WriteText(HANDLE file);
  virtual HRESULT WriteChildren(HANDLE file, int level);
  virtual HRESULT WriteEndTag(HANDLE file, int level);

 protected:
  WCHAR* m_pszName = nullptr;
  WCHAR* m_pszValue = nullptr;
  CXmlElement* m_pParent = nullptr;
  CXmlItem* m_pNext = nullptr;
  int m_iLine = 0;
};

class CXmlElement : public CXmlItem {
 public:
  ~CXmlElement() override;
  HRESULT Write(HANDLE file, int level) override;
  int AddChild(CXmlElement* element) override;
  int AddAttribute(CXmlItem* item) override;
  HRESULT WriteStartTag(HANDLE file, int level) override;
  HRESULT WriteText(HANDLE file) override;
  HRESULT WriteChildren(HANDLE file, int level) override;
  HRESULT WriteEndTag(HANDLE file, int level) override;

  virtual void Clear();
  virtual bool HasChildren() { return m_pFirstChild != nullptr; }
  virtual int GetChildCount();
  virtual CXmlElement* GetFirstChild() { return static_cast<CXmlElement*>(m_pFirstChild); }
  // Names compare ignoring case.
  virtual CXmlElement* FindChild(const WCHAR* name);
  // From the next sibling on; without a name, the next sibling.
  virtual CXmlElement* FindNextSibling(const WCHAR* name);
  virtual int GetAttributeCount();
  virtual CXmlItem* GetFirstAttribute() { return m_pFirstAttribute; }
  virtual CXmlItem* FindAttribute(const WCHAR* name);
  virtual const WCHAR* GetAttributeValue(const WCHAR* name);
  virtual int MoveTo(CXmlElement* newParent);
  virtual int MoveChild(const WCHAR* name, CXmlElement* newParent);
  virtual int RemoveChild(const WCHAR* name);
  virtual int MoveAttribute(const WCHAR* name, CXmlElement* newParent);
  virtual int RemoveAttribute(const WCHAR* name);
  virtual HRESULT WriteAttributes(HANDLE file);

  // Narrow (ASCII) names for the callers that spell names as literals.
  CXmlElement* FindChild(const char* name);
  CXmlElement* FindNextSibling(const char* name);
  CXmlItem* FindAttribute(const char* name);
  const WCHAR* GetAttributeValue(const char* name);

 private:
  CXmlItem* m_pFirstChild = nullptr;  // CXmlElement items
  CXmlItem* m_pFirstAttribute = nullptr;
  // The last child appended, so a long list is not walked for every new
  // element; cleared whenever a child leaves the list.
  CXmlItem* m_pLastChild = nullptr;
};

// Whether the item's name equals a non-empty name, ignoring case.
bool XmlItemNameIs(CXmlItem* item, const WCHAR* name);
bool XmlItemNameIs(CXmlItem* item, const char* name);

using XmlElementFactory = CXmlElement* (*)(CXmlElement* parent, const WCHAR* name, int length);
using XmlAttributeFactory = CXmlItem* (*)(CXmlElement* element, const WCHAR* name, int length);

struct ISAXError;

// The content handler's own face.
struct ISAXContent : IUnknown {
  virtual HRESULT Parse(VARIANT source) = 0;
  // 0x80070001 when there is none.
  virtual HRESULT GetErrorHandler(ISAXError** error) = 0;
  virtual HRESULT GetRootElement(CXmlElement** root) = 0;
  virtual HRESULT DumpToFile(const char* path, const WCHAR* header, const WCHAR* comment) = 0;

 protected:
  ~ISAXContent() = default;
};

// The error handler's own face: the last error reported to it.
struct ISAXError : IUnknown {
  // Every output optional; buffers are filled truncated, or empty.
  virtual HRESULT GetErrorInfo(HRESULT* code, int* level, int* line, int* column, WCHAR* documentId,
                               int documentIdSize, WCHAR* message, int messageSize) = 0;
  virtual HRESULT WriteToLog(std::FILE* file) = 0;
  virtual HRESULT ShowMessageBox(HWND owner) = 0;

 protected:
  ~ISAXError() = default;
};

inline constexpr IID IID_ISAXContent = {
    0xFCC46087, 0xE94B, 0x4DDD, {0xAF, 0x60, 0x61, 0xBF, 0x8F, 0x7F, 0x84, 0x87}};
inline constexpr IID IID_ISAXError = {
    0x0C350FC4, 0x927D, 0x407B, {0xBA, 0x2E, 0xEE, 0x79, 0x0F, 0x13, 0x07, 0xB8}};

// Error levels of ISAXError.
constexpr int SAX_LEVEL_WARNING = 1;
constexpr int SAX_LEVEL_ERROR = 2;
constexpr int SAX_LEVEL_FATAL = 3;

// A content handler (IID_ISAXContentHandler, ISAXContent) or an error
// handler (IID_ISAXErrorHandler, ISAXError); anything else E_NOINTERFACE.
HRESULT CreateSaxHandler(REFIID riid, XmlElementFactory elementFactory, XmlAttributeFactory attributeFactory,
                         void** object);

// Parses a VT_BSTR (path or URL) or VT_UNKNOWN (stream) source. On success
// the caller owns *content and reads the tree from it.
HRESULT XmlParseToElementTree(const VARIANT* source, HWND owner, ISAXContent** content, ISAXError** error);
// A UTF-8 program path, resolved through the virtual file system.
HRESULT XmlParseFileToElementTree(const char* path, HWND owner, ISAXContent** content, ISAXError** error);
