#include "core/src/propsys/headergen.h"

#include "core/src/propsys/saxtree.h"

CHeaderGeneratorDispatch::~CHeaderGeneratorDispatch() {
  for (IHeaderGenerator* g : m_generators) delete g;
}

void CHeaderGeneratorDispatch::AddGenerator(IHeaderGenerator* generator) {
  if (generator) m_generators.PushBack(generator);
}

void CHeaderGeneratorDispatch::Reserved(void* a, void* b, void* c) {
  for (IHeaderGenerator* g : m_generators) g->Reserved(a, b, c);
}

bool CHeaderGeneratorDispatch::FilterElement(CXmlElement* element) {
  if (XmlItemNameIs(element, "cpptext")) return false;
  bool keep = true;
  for (IHeaderGenerator* g : m_generators)
    if (!g->FilterElement(element)) keep = false;
  return keep;
}

void CHeaderGeneratorDispatch::OnTypeBinding(CTypeSymbol* type) {
  for (IHeaderGenerator* g : m_generators) g->OnTypeBinding(type);
}

void CHeaderGeneratorDispatch::OnSymbolId(const char* prefix, const char* name, const _SIMID* id) {
  for (IHeaderGenerator* g : m_generators) g->OnSymbolId(prefix, name, id);
}

void CHeaderGeneratorDispatch::OnEnumeration(const SymbolEnumDef* enumeration, const char* propertyName) {
  for (IHeaderGenerator* g : m_generators) g->OnEnumeration(enumeration, propertyName);
}

void CHeaderGeneratorDispatch::OnDocumentStart() {
  for (IHeaderGenerator* g : m_generators) g->OnDocumentStart();
}

void CHeaderGeneratorDispatch::OnDocumentEnd() {
  for (IHeaderGenerator* g : m_generators) g->OnDocumentEnd();
}

void CHeaderGeneratorDispatch::OnNamespace(const char* name) {
  for (IHeaderGenerator* g : m_generators) g->OnNamespace(name);
}
