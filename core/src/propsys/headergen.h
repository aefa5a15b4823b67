// Header-generator notifications: the definition loader tells a generator
// of every namespace, type, property, set, binding and enumeration it
// processes, and asks it which child elements to process at all. No
// generator is installed in the program, so only the "cpptext" screen has
// an effect.
#pragma once

#include "core/src/include/tvector.h"
#include "core/src/propsys/simprop.h"

class CXmlElement;
struct SymbolEnumDef;

class IHeaderGenerator {
 public:
  virtual ~IHeaderGenerator() = default;
  // Not used by the loader.
  virtual void Reserved(void* a, void* b, void* c) = 0;
  virtual bool FilterElement(CXmlElement* element) = 0;
  virtual void OnTypeBinding(CTypeSymbol* type) = 0;
  virtual void OnSymbolId(const char* prefix, const char* name, const _SIMID* id) = 0;
  virtual void OnEnumeration(const SymbolEnumDef* enumeration, const char* propertyName) = 0;
  virtual void OnDocumentStart() = 0;
  virtual void OnDocumentEnd() = 0;
  virtual void OnNamespace(const char* name) = 0;
};

// Forwards each notification to its generators in the order added; owns
// them. Its element filter refuses "cpptext" and whatever a generator
// refuses.
class CHeaderGeneratorDispatch final : public IHeaderGenerator {
 public:
  CHeaderGeneratorDispatch() : m_generators(16, TVector<IHeaderGenerator*>::GROWTH_LINEAR) {}
  ~CHeaderGeneratorDispatch() override;
  CHeaderGeneratorDispatch(const CHeaderGeneratorDispatch&) = delete;
  CHeaderGeneratorDispatch& operator=(const CHeaderGeneratorDispatch&) = delete;

  void Reserved(void* a, void* b, void* c) override;
  bool FilterElement(CXmlElement* element) override;
  void OnTypeBinding(CTypeSymbol* type) override;
  void OnSymbolId(const char* prefix, const char* name, const _SIMID* id) override;
  void OnEnumeration(const SymbolEnumDef* enumeration, const char* propertyName) override;
  void OnDocumentStart() override;
  void OnDocumentEnd() override;
  void OnNamespace(const char* name) override;

  // A null generator is ignored.
  void AddGenerator(IHeaderGenerator* generator);

 private:
  TVector<IHeaderGenerator*> m_generators;
};
