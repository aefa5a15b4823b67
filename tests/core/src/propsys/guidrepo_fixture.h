// Shared pieces of the GUID repository tests: definitions of the
// repository sets, a concrete entry kind that records how a query reached
// it, and a builder of repository documents in memory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/propsys/guidgrouping.h"
#include "core/src/propsys/guidrepository.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/support/report_capture.h"

namespace ozv_guidrepo_test {

using namespace ozv_propsys_test;

inline constexpr _SIMID SSID_SECTION_A = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
inline constexpr _SIMID SSID_SECTION_B = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
inline constexpr _SIMID SSID_LEAF = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};
inline constexpr _SIMID SSID_OTHER = {0xA8000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x04}};

inline std::string RepositoryDefinitions() {
  return std::string("<SymbolDef id=\"{A8000000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"Repo\">"
                     "<SymbolInclude id=\"") +
         kBaseNamespaceId + R"(" filename="base.xml" version="1,0"/>
<PropertyDefs>
<P id="{834D1BE3-8A0C-4744-97D5-7192BBA9AF37}" name="TargetGuid" type="GUID"/>
<P id="{7305BE03-F84D-4029-BDF2-B6B106567F07}" name="RelativeWeight" type="FLOAT" default="1"/>
<P id="{053850FD-3853-4D71-9FAD-35C4E74BA135}" name="RegionId" type="LONG" default="-1"/>
<P id="{C030EC1C-D420-4C7D-BAD2-E01B6555F754}" name="FriendlyName" type="TEXT" default="unnamed"/>
</PropertyDefs>
<SetDefs>
<S id="{C1812BE1-9D19-42E2-B165-565235E82AE0}" name="Grouping"/>
<S id="{2FA24C48-5399-43FC-9051-AC919EA44E0C}" name="Regionalization"/>
<S id="{58E6E258-B105-492D-A004-D047642693DF}" name="ReferenceEntry"/>
<S id="{E56CF47A-728E-4A6F-891B-CE73F062A494}" name="Region"/>
<S id="{A8000002-0000-4000-8000-000000000001}" name="SectionA"/>
<S id="{A8000002-0000-4000-8000-000000000002}" name="SectionB"/>
<S id="{A8000002-0000-4000-8000-000000000003}" name="Leaf"/>
<S id="{A8000002-0000-4000-8000-000000000004}" name="Other"/>
</SetDefs></SymbolDef>)";
}

// What a leaf writes when it answers.
struct LeafQuery : GuidRepositoryQuery {
  const void* m_pResult = nullptr;
  float m_fSeen = -1.0f;  // the draw the leaf received
};

constexpr std::uint32_t kLeafKind = GUIDREPO_QUERY_MATERIAL;

// A concrete entry: answers its own kind with itself.
class Leaf final : public CGuidRepositoryEntry {
 public:
  bool ResolveEntryByProbability(IGuidRepository*, GuidRepositoryQuery* query) override {
    if (query->m_uKind != kLeafKind) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid query!");
      return false;
    }
    auto* q = static_cast<LeafQuery*>(query);
    q->m_pResult = this;
    q->m_fSeen = q->m_fProbability;
    return true;
  }
  bool AllTargetsExist(IGuidRepository*) override { return true; }
};

class TestRepository : public CGuidRepository {
 public:
  IGuidRepositoryEntry* CreateNewItemFromPropertyID(const _SIMID* setId) override {
    if (setId && SimIdEqual(setId, &SSID_LEAF)) return new Leaf;
    return CGuidRepository::CreateNewItemFromPropertyID(setId);
  }
};

inline GUID G(const char* text) {
  GUID g{};
  Util_Set_Guid_From_String(text, &g);
  return g;
}

inline std::string Text(const GUID& g) {
  char text[40] = "";
  Util_Get_Formatted_String_From_Guid(text, sizeof text, &g);
  return text;
}

// Sets of a document being built; every set made is released at the end.
class DocBuilder {
 public:
  DocBuilder() { SimPropertySet_Create(&SSID_DOCUMENT, 0, nullptr, &m_doc); }
  ~DocBuilder() {
    for (ISimPropertySet* s : m_made) s->Release();
    if (m_doc) m_doc->Release();
  }
  DocBuilder(const DocBuilder&) = delete;
  DocBuilder& operator=(const DocBuilder&) = delete;

  ISimPropertySet* doc() const { return m_doc; }
  ISimPropertySet* Child(ISimPropertySet* parent, const _SIMID& type, const char* name = nullptr) {
    ISimPropertySet* child = nullptr;
    EXPECT_EQ(parent->CreateChildSet(0x22, &type, nullptr, nullptr, nullptr, &child), S_OK);
    if (!child) return nullptr;
    m_made.push_back(child);
    if (name) SimPropertySet_SetText(child, &SPID_NAME_T, nullptr, name);
    return child;
  }
  ISimPropertySet* Section(const _SIMID& id = SSID_SECTION_A) { return Child(m_doc, id); }
  ISimPropertySet* Leaf(ISimPropertySet* section, const char* name) { return Child(section, SSID_LEAF, name); }
  // A reference entry; a null target or a NaN weight leaves that property
  // out (the definition's default applies).
  ISimPropertySet* Ref(ISimPropertySet* parent, const char* target, float weight) {
    ISimPropertySet* r = Child(parent, SSID_REFERENCEENTRY);
    if (target) {
      const GUID g = G(target);
      SimPropertySet_SetGUID(r, &SPID_TARGETGUID, nullptr, &g);
    }
    if (weight == weight) SimPropertySet_SetFloat(r, &SPID_RELATIVEWEIGHT, nullptr, weight);
    return r;
  }
  ISimPropertySet* Region(ISimPropertySet* regionalization, LONG id) {
    ISimPropertySet* r = Child(regionalization, SSID_REGION);
    SimPropertySet_SetLong(r, &SPID_REGIONID, nullptr, id);
    return r;
  }

 private:
  ISimPropertySet* m_doc = nullptr;
  std::vector<ISimPropertySet*> m_made;
};

// The definitions loaded and the set creators made, for one test.
class RepoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(defs.Load("base.xml"), S_OK);
    defs.Write("repo.xml", RepositoryDefinitions());
    ASSERT_EQ(defs.Load("repo.xml"), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
  }
  void TearDown() override { CPropertySetFactoryTable::Destroy(); }

  LeafQuery Query(const GUID& guid, float p, std::uint32_t region = GUID_REPOSITORY_NO_REGION) {
    LeafQuery q{};
    q.m_uKind = kLeafKind;
    q.m_Guid = guid;
    q.m_fProbability = p;
    q.m_uRegion = region;
    q.m_pResult = nullptr;
    q.m_fSeen = -1.0f;
    return q;
  }

  DefsScope defs;
};

// Test GUIDs.
inline constexpr char kL1[] = "{00000001-0000-4000-8000-000000000001}";
inline constexpr char kL2[] = "{00000001-0000-4000-8000-000000000002}";
inline constexpr char kL3[] = "{00000001-0000-4000-8000-000000000003}";
inline constexpr char kG1[] = "{00000002-0000-4000-8000-000000000001}";
inline constexpr char kG2[] = "{00000002-0000-4000-8000-000000000002}";
inline constexpr char kR1[] = "{00000003-0000-4000-8000-000000000001}";
inline constexpr char kNull[] = "{00000000-0000-0000-0000-000000000000}";

}  // namespace ozv_guidrepo_test
