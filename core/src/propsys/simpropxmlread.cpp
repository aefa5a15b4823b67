// Reading property sets from the XML dialect: the element tree of the SAX
// front end becomes sets and properties through the definitions.
#include <string>

#include "core/src/platform/com/com.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropfile.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/xmlutil.h"

namespace {

std::string Narrow(const WCHAR* text) {
  char* s = nullptr;
  WideToAnsi(&s, text);
  std::string out = s ? s : "";
  SimFree(s);
  return out;
}

CSymbolNamespace* NamespaceOf(ISimPropertySet* set) {
  CSymbolManager* manager = CSymbolManager::Current();
  return set && manager ? manager->FindNamespaceById(set->GetNamespaceID()) : nullptr;
}

CPropertySymbol* Lookup(const WCHAR* name, ISimPropertySet* scope) {
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager || !name) return nullptr;
  return static_cast<CPropertySymbol*>(manager->LookupSymbolByNameW(SYMBOL_PROPERTY, name, NamespaceOf(scope)));
}

// A new record of the definition parsed from the text, added to the set.
HRESULT SetPropertyFromValue(ISimPropertySet* set, CPropertySymbol* symbol, const WCHAR* value) {
  char* text = nullptr;
  HRESULT hr = WideToAnsi(&text, value);
  if (FAILED(hr)) return hr;
  SimProperty* record = SimProperty_New();
  if (!record) {
    SimFree(text);
    return E_OUTOFMEMORY;
  }
  // An empty value gives the parser no text at all.
  hr = SimProperty_Create(symbol->GetID(), record);
  if (SUCCEEDED(hr)) hr = SimProperty_ReadXml(record, text && *text ? text : nullptr);
  if (SUCCEEDED(hr)) hr = set->AddProperty(1, record, nullptr);
  if (FAILED(hr)) SimProperty_Delete(record);
  SimFree(text);
  return hr;
}

HRESULT ConvertElement(CXmlElement* element, ISimPropertySet* parent, ISimPropertySet** out,
                       SymbolParseContext* context);

HRESULT ProcessChildElement(CXmlItem* attribute, ISimPropertySet* set, SymbolParseContext* context) {
  CPropertySymbol* symbol = Lookup(attribute->GetName(), set);
  const HRESULT hr = symbol ? SetPropertyFromValue(set, symbol, attribute->GetValue()) : SIMERR_SYMBOL_NOT_FOUND;
  if (FAILED(hr)) context->ReportError(kParserError, attribute, hr);
  return hr;
}

HRESULT ProcessChildElements(CXmlElement* element, ISimPropertySet* set, SymbolParseContext* context) {
  for (CXmlItem* a = element->GetFirstAttribute(); a; a = a->GetNext()) {
    const HRESULT hr = ProcessChildElement(a, set, context);
    if (FAILED(hr)) {
      const std::string name = Narrow(a->GetName());
      SimPropReportLoadError(set, "Unable to process attribute '%s'.", name.c_str());
      PropTrace(1, "SimPropXml_ProcessChildElement: Error Handling Attribute: %s\n", name.c_str());
      return hr;
    }
  }
  for (CXmlElement* child = element->GetFirstChild(); child; child = static_cast<CXmlElement*>(child->GetNext())) {
    const HRESULT hr = ConvertElement(child, set, nullptr, context);
    if (FAILED(hr)) {
      const std::string name = Narrow(child->GetName());
      SimPropReportLoadError(set, "Unable to process element '%s'.", name.c_str());
      PropTrace(1, "SimPropXml_ProcessChildElements: Error Handling Child Element: %s\n", name.c_str());
      return hr;
    }
  }
  return S_OK;
}

HRESULT ConvertElement(CXmlElement* element, ISimPropertySet* parent, ISimPropertySet** out,
                       SymbolParseContext* context) {
  if (out) *out = nullptr;
  CPropertySymbol* symbol = Lookup(element->GetName(), parent);
  HRESULT hr = S_OK;
  if (!symbol) {
    SimPropReportLoadError(parent, "Unable to identify symbol '%s'.", Narrow(element->GetName()).c_str());
    hr = SIMERR_SYMBOL_NOT_FOUND;
  } else if (SimIdEqual(symbol->GetType(), &STID_SET)) {
    SimPropertySetCreator creator = nullptr;
    if (CPropertySetFactoryTable* table = CPropertySetFactoryTable::Instance())
      table->Find(symbol->GetID(), &creator, nullptr);
    if (!creator) creator = CPropertySetFactoryTable::DefaultCreator();
    ISimPropertySet* set = nullptr;
    hr = creator(symbol->GetID(), 1, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
    if (FAILED(hr)) SIMPROP_DIAG("the set of an element could not be created");
    if (SUCCEEDED(hr)) hr = ProcessChildElements(element, set, context);
    if (SUCCEEDED(hr)) {
      if (parent && FAILED(parent->AddChildSet(0x23, set, nullptr))) {
        // The parent's schema refuses it: the rest of the document still
        // reads, but the loss is told.
        const char* parentName = nullptr;
        if (CSymbolManager* manager = CSymbolManager::Current())
          if (CSymbol* p = manager->LookupSymbolById(SYMBOL_SET, parent->GetID(), nullptr)) parentName = p->GetName();
        SimPropReportLoadError(parent, "%s is not a valid child of %s.", symbol->GetName() ? symbol->GetName() : "",
                               parentName ? parentName : "");
        context->ReportError(kParserError, element, SIMERR_SCHEMA_VIOLATION);
      }
      if (out) {
        set->AddRef();
        *out = set;
      }
    }
    if (set) set->Release();
  } else if (parent) {
    hr = SetPropertyFromValue(parent, symbol, element->GetValue());
  }
  if (FAILED(hr)) context->ReportError(kParserError, element, hr);
  return hr;
}

HRESULT ConvertTree(ISAXContent* content, const _SIMID* expected, SymbolParseContext* context, REFIID riid,
                    void** out) {
  *out = nullptr;
  CXmlElement* root = nullptr;
  content->GetRootElement(&root);
  if (!root) return SIMERR_WRONG_SET_TYPE;
  ISimPropertySet* set = nullptr;
  HRESULT hr = ConvertElement(root, nullptr, &set, context);
  if (FAILED(hr)) return hr;
  if (!set) {
    hr = SIMERR_WRONG_SET_TYPE;
  } else {
    hr = set->QueryInterface(riid, out);
    if (SUCCEEDED(hr) && !SimIdIsNull(expected) && !SimIdEqual(set->GetID(), expected)) {
      static_cast<IUnknown*>(*out)->Release();
      *out = nullptr;
      hr = SIMERR_WRONG_SET_TYPE;
    }
    set->Release();
  }
  if (FAILED(hr)) context->ReportError(kParserError, root, hr);
  return hr;
}

}  // namespace

HRESULT SimPropertySet_ReadXMLStream(IStream* stream, const _SIMID* expected, HWND owner, REFIID riid, void** set) {
  if (!set) {
    SIMPROP_ASSERT(set != 0);
    return E_POINTER;
  }
  *set = nullptr;
  SymbolParseContext context("(xmlstream)", owner);
  ISAXContent* content = nullptr;
  ISAXError* error = nullptr;
  HRESULT hr = E_POINTER;
  if (stream) {
    VARIANT source;
    plat::com::VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;
    hr = XmlParseToElementTree(&source, owner, &content, &error);
  }
  if (FAILED(hr)) PropTrace(0xFFFFFFFFu, "Error Parsing XML Stream");
  if (hr == E_NOINTERFACE) context.ReportError(kParserError, nullptr, SIMERR_XML_PARSER_UNAVAILABLE);
  if (SUCCEEDED(hr)) {
    hr = ConvertTree(content, expected, &context, riid, set);
    if (FAILED(hr)) PropTrace(0xFFFFFFFFu, "Error Loading Property Set from XMLStream");
    content->Release();
  }
  if (error) {
    context.ReportParserError(error);
    error->Release();
  }
  if (FAILED(hr)) context.ReportError(kParserError, nullptr, SIMERR_XML_LOAD_FAILED);
  return hr;
}

HRESULT SimPropertySet_ReadXMLFile(const char* path, const _SIMID* expected, HWND owner, REFIID riid, void** set) {
  if (!set) return E_POINTER;
  *set = nullptr;
  SymbolParseContext context(path ? path : "", owner);
  ISAXContent* content = nullptr;
  ISAXError* error = nullptr;
  HRESULT hr = XmlParseFileToElementTree(path, owner, &content, &error);
  if (hr == E_NOINTERFACE) context.ReportError(kParserError, nullptr, SIMERR_XML_PARSER_UNAVAILABLE);
  if (SUCCEEDED(hr)) {
    ISimPropertySet* root = nullptr;
    hr = ConvertTree(content, expected, &context, IID_ISimPropertySet, reinterpret_cast<void**>(&root));
    if (FAILED(hr)) {
      PropTrace(0xFFFFFFFFu, "Error Loading Property Set from XMLFile: %s", path);
      SimPropReportLoadError(nullptr, "Error loading property set from XML file '%s'.", path);
    } else {
      UpdateSetFilenameAndID(root, path);
      hr = root->QueryInterface(riid, set);
      root->Release();
    }
    content->Release();
  }
  if (error) {
    context.ReportParserError(error);
    error->Release();
  }
  if (FAILED(hr) && hr != SIMERR_FILE_NOT_FOUND) {
    SimPropReportLoadError(nullptr, "Unhandled XML error loading from XML file '%s'.", path ? path : "");
    context.ReportError(kParserError, nullptr, SIMERR_XML_LOAD_FAILED);
  }
  return hr;
}
