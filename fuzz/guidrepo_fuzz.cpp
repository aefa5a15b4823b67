// GUID repository documents: any bytes read as a property-set document (XML
// or .spb), loaded as two sections of a repository, and every entry the
// document names resolved with a spread of draws and regions.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/api/files/memorystream.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/propsys/guidgrouping.h"
#include "core/src/propsys/guidrepository.h"
#include "core/src/propsys/simpropfile.h"
#include "fuzz/propsys_fuzz_defs.h"

namespace {

const char kDefinitions[] = R"(<SymbolDef id="{A0000000-0000-4000-8000-000000000001}" version="1,0" name="SimBase">
<TypeDefs>
<T id="{B5421CBE-AA08-495D-A1FE-34B9E402CA2E}" name="LONG"/><T id="{93F1969A-88B3-411B-9152-AE7424CB5346}" name="FLOAT"/>
<T id="{7F0BB01F-5D57-4946-8080-0B40CD6D4969}" name="GUID"/><T id="{9065A252-4E0F-4F03-8D9D-CD0930EB046D}" name="TEXT"/>
<T id="{A86500DC-5EEF-47B4-8CF0-5E93ADE4D7C1}" name="SET"/>
</TypeDefs>
<PropertyDefs>
<P id="{D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4}" name="Name" type="TEXT"/>
<P id="{834D1BE3-8A0C-4744-97D5-7192BBA9AF37}" name="TargetGuid" type="GUID"/>
<P id="{7305BE03-F84D-4029-BDF2-B6B106567F07}" name="RelativeWeight" type="FLOAT" default="1"/>
<P id="{053850FD-3853-4D71-9FAD-35C4E74BA135}" name="RegionId" type="LONG" default="-1"/>
<P id="{C030EC1C-D420-4C7D-BAD2-E01B6555F754}" name="FriendlyName" type="TEXT"/>
</PropertyDefs>
<SetDefs>
<S id="{EE6FD77B-14BB-497C-AE59-0CCDD90EAA68}" name="Document"/>
<S id="{C1812BE1-9D19-42E2-B165-565235E82AE0}" name="Grouping"/>
<S id="{2FA24C48-5399-43FC-9051-AC919EA44E0C}" name="Regionalization"/>
<S id="{58E6E258-B105-492D-A004-D047642693DF}" name="ReferenceEntry"/>
<S id="{E56CF47A-728E-4A6F-891B-CE73F062A494}" name="Region"/>
<S id="{A8000002-0000-4000-8000-000000000001}" name="SectionA"/>
<S id="{A8000002-0000-4000-8000-000000000002}" name="SectionB"/>
<S id="{A8000002-0000-4000-8000-000000000003}" name="Leaf"/>
</SetDefs>
</SymbolDef>
)";

constexpr _SIMID kSectionA = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr _SIMID kSectionB = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
constexpr _SIMID kLeaf = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};

void Setup() { propsys_fuzz::SetupWith(kDefinitions); }

struct Query : GuidRepositoryQuery {
  const void* m_pResult;
};

class Leaf final : public CGuidRepositoryEntry {
 public:
  bool ResolveEntryByProbability(IGuidRepository*, GuidRepositoryQuery* query) override {
    if (query->m_fProbability < 0.0f || query->m_fProbability > 1.0f) __builtin_trap();
    static_cast<Query*>(query)->m_pResult = this;
    return true;
  }
  bool AllTargetsExist(IGuidRepository*) override { return true; }
};

class Repository final : public CGuidRepository {
 public:
  IGuidRepositoryEntry* CreateNewItemFromPropertyID(const _SIMID* setId) override {
    if (setId && SimIdEqual(setId, &kLeaf)) return new Leaf;
    return CGuidRepository::CreateNewItemFromPropertyID(setId);
  }
};

// Resolves every child of the section that names a GUID.
void ResolveAll(Repository& repo, ISimPropertySet* doc, const _SIMID& section) {
  ISimPropertySet* s = nullptr;
  if (FAILED(doc->GetChild(&section, 0, &s)) || !s) return;
  const int n = s->GetChildCount(&SPID_UNDEFINED);
  for (int i = 0; i < n && i < 64; ++i) {
    ISimPropertySet* e = nullptr;
    if (FAILED(s->GetChild(&SPID_UNDEFINED, i, &e)) || !e) continue;
    const char* name = e->GetName();
    GUID guid{};
    if (name && std::strlen(name) == 38) Util_Set_Guid_From_String(name, &guid);
    for (float p : {0.0f, 0.3f, 0.5f, 0.999f, 1.0f}) {
      for (std::uint32_t region : {GUID_REPOSITORY_NO_REGION, 0u, 3u, 25u, 26u}) {
        Query q{};
        q.m_uKind = 1;
        q.m_Guid = guid;
        q.m_fProbability = p;
        q.m_uRegion = region;
        q.m_pResult = nullptr;
        if (repo.ResolveEntryByProbability(&q) != (q.m_pResult != nullptr)) __builtin_trap();
      }
    }
    e->Release();
  }
  s->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  IMemoryStream* in = nullptr;
  if (FAILED(memory_stream_create(&in))) __builtin_trap();
  if (size) in->Write(data, static_cast<ULONG>(size), nullptr);
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  ISimPropertySet* doc = nullptr;
  SimPropertySet_ReadStream(in, nullptr, nullptr, 0, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&doc));
  in->Release();
  if (!doc) return 0;
  {
    Repository repo;
    repo.InitializeFromPropertySet(doc, &kSectionA);
    repo.InitializeFromPropertySet(doc, &kSectionB);
    ResolveAll(repo, doc, kSectionA);
    ResolveAll(repo, doc, kSectionB);
  }
  doc->Release();
  return 0;
}
