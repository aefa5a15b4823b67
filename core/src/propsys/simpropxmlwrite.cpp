// Writing property sets as XML: the document, each set's walk, each
// property's step, element names and the text encoder.
#include <string>

#include "core/src/platform/sys/textconv.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/propsys/symbolmanager.h"

namespace {

// Writes a narrow text in the document's encoding and counts the bytes.
HRESULT Emit(ISequentialStream* stream, DWORD flags, const char* text, ULONG* written) {
  if (!text || !*text) return S_OK;
  void* data = nullptr;
  ULONG size = 0;
  HRESULT hr = S_OK;
  if (flags & (WRITE_UNICODE | WRITE_UTF8)) {
    hr = EncodeText(flags & (WRITE_UNICODE | WRITE_UTF8), text, &data, &size);
    if (FAILED(hr)) return hr;
    // The encoder counts the terminator, which is not written.
    size -= (flags & WRITE_UNICODE) ? 2 : 1;
  } else {
    data = const_cast<char*>(text);
    size = static_cast<ULONG>(std::strlen(text));
  }
  ULONG done = 0;
  hr = stream->Write(data, size, &done);
  if (data != text) SimFree(data);
  if (written) *written += done;
  if (SUCCEEDED(hr) && done != size) hr = E_FAIL;
  return hr;
}

HRESULT Indent(ISequentialStream* stream, DWORD flags, int level, ULONG* written) {
  std::string spaces(static_cast<std::size_t>(level > 0 ? level : 0) * 4, ' ');
  return Emit(stream, flags, spaces.c_str(), written);
}

// Line break (unless inline) and indentation before an element step.
HRESULT LineStart(ISequentialStream* stream, DWORD flags, int level, ULONG* written) {
  if (!(flags & WRITE_INLINE)) {
    HRESULT hr = Emit(stream, flags, "\r\n", written);
    if (FAILED(hr)) return hr;
  }
  return Indent(stream, flags, level, written);
}

HRESULT AttributeStep(ISequentialStream* stream, DWORD flags, int level, const char* name, const char* value,
                      ULONG* written) {
  if (!value || !*value) return S_OK;
  HRESULT hr = (flags & WRITE_INLINE) ? Emit(stream, flags, " ", written) : LineStart(stream, flags, level + 1, written);
  if (SUCCEEDED(hr)) hr = Emit(stream, flags, name, written);
  if (SUCCEEDED(hr)) hr = Emit(stream, flags, "=\"", written);
  if (SUCCEEDED(hr)) hr = Emit(stream, flags, value, written);
  if (SUCCEEDED(hr)) hr = Emit(stream, flags, "\"", written);
  return hr;
}

CSymbolNamespace* NamespaceOfSet(ISimPropertySet* set) {
  CSymbolManager* manager = CSymbolManager::Current();
  return set && manager ? manager->FindNamespaceById(set->GetNamespaceID()) : nullptr;
}

// The definition's name, qualified by its namespace where the reader could
// not otherwise find it.
HRESULT ElementName(const CPropertySymbol* symbol, ISimPropertySet* enclosing, int level, bool always,
                    std::string* name) {
  if (!symbol || !symbol->GetName() || !*symbol->GetName()) return E_FAIL;
  CSymbolNamespace* ns = symbol->GetNamespace();
  bool qualify = false;
  if (ns && ns->GetName() && *ns->GetName()) {
    CSymbolNamespace* scope = NamespaceOfSet(enclosing);
    qualify = always || level == 0 || !enclosing || (scope && !scope->HasAncestor(ns));
  }
  *name = qualify ? std::string(ns->GetName()) + "." + symbol->GetName() : symbol->GetName();
  return S_OK;
}

}  // namespace

HRESULT SimProperty_GetXmlName(const _SIMID* spid, char** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  const CPropertySymbol* symbol = FindPropertySymbol(spid);
  std::string text;
  if (FAILED(ElementName(symbol, nullptr, 0, true, &text))) return E_FAIL;
  return CopyNarrowString(name, text.c_str());
}

HRESULT SimPropXml_WriteStep(ISequentialStream* stream, const SimProperty* property, ISimPropertySet* enclosing,
                             int level, DWORD flags, ULONG* written) {
  if (!stream || !property || !property->hSymbol) return E_POINTER;
  const CPropertySymbol* symbol = property->hSymbol;
  if (!(flags & WRITE_PROPERTY)) {
    CPropertyTable table;
    if (!table.ShouldWrite(property)) return S_OK;
  }
  char* text = nullptr;
  if (!SimIdEqual(symbol->GetType(), &STID_SET)) {
    ISimPropertyType* handler = SimProperty_GetTypeHandler(symbol);
    if (!handler) return E_FAIL;
    const HRESULT hr = handler->ToText(symbol->GetID(), &property->value, &text);
    if (FAILED(hr)) return hr;
  }
  std::string name;
  HRESULT hr = ElementName(symbol, enclosing, level, false, &name);
  if (SUCCEEDED(hr)) {
    if (symbol->GetXmlIo() == XMLIO_ATTRIBUTE) {
      hr = AttributeStep(stream, flags, level, name.c_str(), text, written);
    } else {
      const DWORD mode = (flags & WRITE_MODE_MASK) ? (flags & WRITE_MODE_MASK) : 1;
      switch (mode) {
        case 1:
          if (!text) break;
          hr = LineStart(stream, flags, level, written);
          if (SUCCEEDED(hr)) hr = Emit(stream, flags, ("<" + name + ">").c_str(), written);
          if (SUCCEEDED(hr)) hr = Emit(stream, flags, text, written);
          if (SUCCEEDED(hr)) hr = Emit(stream, flags, ("</" + name + ">").c_str(), written);
          break;
        case 2:
        case 3:
          hr = LineStart(stream, flags, level, written);
          if (SUCCEEDED(hr)) hr = Emit(stream, flags, ("<" + name + (mode == 2 ? ">" : "")).c_str(), written);
          break;
        case 4:
          hr = Emit(stream, flags, ">", written);
          break;
        case 5:
          hr = LineStart(stream, flags, level, written);
          if (SUCCEEDED(hr)) hr = Emit(stream, flags, ("</" + name + ">").c_str(), written);
          break;
        default:
          hr = E_INVALIDARG;
          break;
      }
    }
  }
  SimFree(text);
  return hr;
}

HRESULT CSimPropertySet::WriteXml(ISequentialStream* stream, int level, DWORD flags, ULONG* written) {
  SimProperty self{};
  HRESULT hr = SimProperty_Create(GetID(), &self);
  if (FAILED(hr)) return hr;
  // A set its definition keeps out of documents is left out whole, so no
  // stray attributes or children are written without their element.
  if (!m_properties.ShouldWrite(&self)) {
    SimProperty_Destroy(&self);
    return S_OK;
  }
  const DWORD base = flags & ~WRITE_MODE_MASK & ~WRITE_PROPERTY;
  int attributes = 0;
  for (SimProperty* p : m_properties.m_records)
    if (p->hSymbol->GetXmlIo() == XMLIO_ATTRIBUTE && m_properties.ShouldWrite(p)) ++attributes;
  hr = SimPropXml_WriteStep(stream, &self, m_pParent, level, base | (attributes > 0 ? 3 : 2), written);
  if (SUCCEEDED(hr) && attributes > 0) {
    const DWORD step = base | WRITE_PROPERTY | (attributes < 3 ? WRITE_INLINE : 0);
    for (SimProperty* p : m_properties.m_records) {
      if (p->hSymbol->GetXmlIo() != XMLIO_ATTRIBUTE || !m_properties.ShouldWrite(p)) continue;
      hr = SimPropXml_WriteStep(stream, p, this, level + 1, step, written);
      if (FAILED(hr)) break;
    }
    if (SUCCEEDED(hr)) hr = SimPropXml_WriteStep(stream, &self, m_pParent, level, base | 4, written);
  }
  for (SimProperty* p : m_properties.m_records) {
    if (FAILED(hr)) break;
    if (p->hSymbol->GetXmlIo() == XMLIO_ATTRIBUTE || !m_properties.ShouldWrite(p)) continue;
    hr = SimPropXml_WriteStep(stream, p, this, level + 1, base | WRITE_PROPERTY | 1, written);
  }
  for (int i = 0; SUCCEEDED(hr) && i < m_children.GetCount(); ++i)
    hr = m_children[i]->WriteXml(stream, level + 1, base, written);
  if (SUCCEEDED(hr)) hr = SimPropXml_WriteStep(stream, &self, m_pParent, level, base | 5, written);
  SimProperty_Destroy(&self);
  return hr;
}

HRESULT SimPropertySet_WriteXMLStream(ISimPropertySet* set, ISequentialStream* stream, DWORD flags) {
  if (!set || !stream) {
    SIMPROP_ASSERT(set != 0 && stream != 0);
    return E_POINTER;
  }
  if ((flags & WRITE_UNICODE) && (flags & WRITE_UTF8)) return E_INVALIDARG;
  // The narrow code page is UTF-8, so the declaration names it.
  const char* label = (flags & WRITE_UNICODE) ? "UTF-16" : "UTF-8";
  ULONG written = 0;
  HRESULT hr = S_OK;
  if (!(flags & WRITE_NOBOM) && (flags & (WRITE_UNICODE | WRITE_UTF8))) {
    static const unsigned char kUtf16Bom[] = {0xFF, 0xFE};
    static const unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
    const bool wide = (flags & WRITE_UNICODE) != 0;
    const ULONG n = wide ? 2 : 3;
    ULONG done = 0;
    hr = stream->Write(wide ? kUtf16Bom : kUtf8Bom, n, &done);
    written += done;
    if (SUCCEEDED(hr) && done != n) hr = E_FAIL;
  }
  const DWORD text = flags & ~WRITE_MODE_MASK & ~WRITE_PROPERTY;
  if (SUCCEEDED(hr)) hr = Emit(stream, text, "<?xml", &written);
  if (SUCCEEDED(hr)) hr = AttributeStep(stream, text | WRITE_INLINE, 0, "version", "1.0", &written);
  if (SUCCEEDED(hr)) hr = AttributeStep(stream, text | WRITE_INLINE, 0, "encoding", label, &written);
  if (SUCCEEDED(hr)) hr = Emit(stream, text, "?>\r\n", &written);
  if (SUCCEEDED(hr)) hr = set->WriteXml(stream, 0, text, &written);
  if (SUCCEEDED(hr)) hr = Emit(stream, text, "\r\n", &written);
  return hr;
}
