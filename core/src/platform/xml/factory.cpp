#include "core/src/platform/com/com.h"
#include "core/src/platform/xml/objects.h"
#include "core/src/platform/xml/parser.h"

namespace plat::xml {
namespace {

// One factory per class for the life of the process; references are counted
// for the callers' sake but never end it.
class Factory final : public IClassFactory {
 public:
  using Create = HRESULT (*)(REFIID, void**);
  explicit Factory(Create create) : m_create(create) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (plat::com::IsEqualIID(riid, IID_IUnknown) || plat::com::IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return m_create(riid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Create m_create;
};

}  // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  detail::ensure_init();
  static Factory dom(detail::create_document);
  static Factory sax(detail::create_sax_reader);
  if (plat::com::IsEqualCLSID(clsid, CLSID_DOMDocument60)) return dom.QueryInterface(riid, object);
  if (plat::com::IsEqualCLSID(clsid, CLSID_SAXXMLReader60)) return sax.QueryInterface(riid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace plat::xml
