#include "core/src/propsys/simpropset.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/src/include/tservicetable.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/scenery/scenery_services.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace ozv_propsys_test;

std::vector<std::string>* g_loadErrors = nullptr;

// Records the world registry's load errors while a test runs.
class LoadErrors {
  TScopedServices<SceneryServices> m_sceneryServices{g_SceneryServices, {}};

 public:
  LoadErrors() {
    g_loadErrors = &texts;
    g_SceneryServices.ReportLoadError = [](void*, const char* format, va_list args) {
      char text[1024];
      std::vsnprintf(text, sizeof text, format, args);
      g_loadErrors->push_back(text);
    };
  }
  ~LoadErrors() { g_loadErrors = nullptr; }
  std::vector<std::string> texts;
};

class SetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(defs.Load("base.xml"), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
  }
  void TearDown() override { CPropertySetFactoryTable::Destroy(); }
  ISimPropertySet* Make(const _SIMID& id, DWORD flags = 0x22) {
    ISimPropertySet* set = nullptr;
    EXPECT_EQ(SimPropertySet_Create(&id, flags, nullptr, &set), S_OK);
    return set;
  }
  SimProperty* Record(const _SIMID& id) {
    SimProperty* p = SimProperty_New();
    EXPECT_EQ(SimProperty_Create(&id, p), S_OK);
    return p;
  }
  DefsScope defs;
  ozv_test::ReportCapture capture;
};

LONG LongOf(const SimProperty* p) {
  LONG v = -1;
  SimProperty_GetLong(p, &v);
  return v;
}

TEST_F(SetTest, InsertFlagsPlaceRecords) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimProperty* a = Record(SPID_T_TAG);
  SimProperty* b = Record(SPID_T_TAG);
  SimProperty* c = Record(SPID_T_TAG);
  SimProperty* d = Record(SPID_T_TAG);
  SimProperty* e = Record(SPID_T_TAG);
  ASSERT_EQ(set->AddProperty(0x20, a, nullptr), S_OK);  // [a]
  ASSERT_EQ(set->AddProperty(0x10, b, nullptr), S_OK);  // [b a]
  ASSERT_EQ(set->AddProperty(0x30, c, a), S_OK);        // [b c a]
  ASSERT_EQ(set->AddProperty(0x40, d, a), S_OK);        // [b c a d] (after the last: appended)
  ASSERT_EQ(set->AddProperty(0x40, e, b), S_OK);        // [b e c a d]
  SimProperty* expected[] = {b, e, c, a, d};
  for (int i = 0; i < 5; ++i) {
    SimProperty* p = nullptr;
    EXPECT_EQ(set->GetProperty(&SPID_UNDEFINED, i, &p), S_OK);
    EXPECT_EQ(p, expected[i]) << i;
  }
  SimProperty* third = nullptr;
  EXPECT_EQ(set->GetProperty(&SPID_T_TAG, 2, &third), S_OK);
  EXPECT_EQ(third, c);
  EXPECT_EQ(set->GetProperty(&SPID_T_TAG, -1, &third), S_OK);
  EXPECT_EQ(third, b);
  EXPECT_EQ(set->GetProperty(&SPID_UNDEFINED, 5, &third), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(set->GetPropertyCount(&SPID_UNDEFINED), 5);
  EXPECT_EQ(set->GetPropertyCount(nullptr), 0);
  // A record held already is not taken twice.
  EXPECT_EQ(set->AddProperty(0x20, a, nullptr), E_INVALIDARG);
  set->Release();
}

TEST_F(SetTest, SinglePropertiesAreReplacedInPlace) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimProperty* name = Record(SPID_NAME_T);
  SimProperty* first = Record(SPID_T_COUNT);
  SimProperty* second = Record(SPID_T_COUNT);
  SimProperty_SetLong(second, 9);
  set->AddProperty(0x20, first, nullptr);
  set->AddProperty(0x20, name, nullptr);
  ASSERT_EQ(set->AddProperty(0x20, second, nullptr), S_OK);
  EXPECT_EQ(set->GetPropertyCount(&SPID_UNDEFINED), 2);
  SimProperty* at0 = nullptr;
  set->GetProperty(&SPID_UNDEFINED, 0, &at0);
  EXPECT_EQ(at0, second);
  EXPECT_EQ(LongOf(at0), 9);
  set->Release();
}

TEST_F(SetTest, CreatePropertyModes) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimProperty *p = nullptr, *q = nullptr;
  ASSERT_EQ(set->CreateProperty(2, &SPID_T_COUNT, nullptr, nullptr, &p), S_OK);
  EXPECT_EQ(LongOf(p), 5);  // the default
  ASSERT_EQ(set->CreateProperty(2, &SPID_T_COUNT, nullptr, nullptr, &q), S_OK);
  EXPECT_EQ(p, q);
  ASSERT_EQ(set->CreateProperty(2, &SPID_T_TAG, nullptr, nullptr, &p), S_OK);
  ASSERT_EQ(set->CreateProperty(2, &SPID_T_TAG, nullptr, nullptr, &q), S_OK);
  EXPECT_NE(p, q);
  EXPECT_EQ(set->CreateProperty(4, &SPID_T_RATIO, nullptr, nullptr, &p), E_FAIL);
  EXPECT_EQ(set->CreateProperty(1, &SPID_T_RATIO, nullptr, nullptr, &p), E_INVALIDARG);
  // A qualifier only selects among existing records.
  SimProperty* tagged = Record(SPID_T_TAG);
  CopyNarrowString(&tagged->pszQualifier, "a");
  set->AddProperty(0x20, tagged, nullptr);
  SimProperty* made = nullptr;
  ASSERT_EQ(set->CreateProperty(6, &SPID_T_TAG, "b", nullptr, &made), S_OK);
  EXPECT_NE(made, tagged);
  EXPECT_EQ(made->pszQualifier, nullptr);
  SimProperty* found = nullptr;
  EXPECT_EQ(set->FindProperty(&SPID_T_TAG, "b", &found), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(set->FindProperty(&SPID_T_TAG, "a", &found), S_OK);
  EXPECT_EQ(found, tagged);
  set->Release();
}

TEST_F(SetTest, SchemaRefusalsKeepTheRecordWithTheCaller) {
  LoadErrors errors;
  ISimPropertySet* set = Make(SSID_T_INCLUSIVE);
  SimProperty* flag = Record(SPID_T_FLAG);
  EXPECT_EQ(set->AddProperty(0x20, flag, nullptr), SIMERR_SCHEMA_VIOLATION);
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0], "Flag is not a valid child of Inclusive.");
  EXPECT_GE(capture.count(DEBUGR_LEVEL_ASSERT, "SIMERR_SCHEMA_VIOLATION"), 1);
  SimProperty_Delete(flag);
  SimProperty* p = nullptr;
  EXPECT_EQ(set->CreateProperty(6, &SPID_T_FLAG, nullptr, nullptr, &p), SIMERR_SCHEMA_VIOLATION);
  EXPECT_EQ(SimPropertySet_SetBool(set, &SPID_T_FLAG, nullptr, 1), SIMERR_SCHEMA_VIOLATION);
  // Also without a qualifier, text does not pass the schema.
  EXPECT_EQ(set->SetPropertyFromText(&SPID_T_FLAG, nullptr, "True"), SIMERR_SCHEMA_VIOLATION);
  EXPECT_EQ(set->GetPropertyCount(&SPID_UNDEFINED), 0);
  ISimPropertySet* child = nullptr;
  EXPECT_EQ(set->CreateChildSet(0x22, &SSID_T_EXCLUSIVE, nullptr, nullptr, nullptr, &child), SIMERR_SCHEMA_VIOLATION);
  EXPECT_EQ(child, nullptr);
  ISimPropertySet* exclusive = Make(SSID_T_EXCLUSIVE);
  EXPECT_EQ(set->AddChildSet(0x20, exclusive, nullptr), E_INVALIDARG);
  exclusive->Release();
  set->Release();
}

TEST_F(SetTest, ChildSetsAreCountedFoundAndRemoved) {
  ISimPropertySet* root = Make(SSID_DOCUMENT_T);
  ISimPropertySet *a1 = nullptr, *b = nullptr, *a2 = nullptr;
  ASSERT_EQ(root->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &a1), S_OK);
  ASSERT_EQ(root->CreateChildSet(0x22, &SSID_T_EXCLUSIVE, nullptr, nullptr, nullptr, &b), S_OK);
  ASSERT_EQ(root->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &a2), S_OK);
  EXPECT_EQ(root->GetChildCount(&SPID_UNDEFINED), 3);
  EXPECT_EQ(root->GetChildCount(&SSID_T_GROUP), 2);
  EXPECT_EQ(root->GetChildCount(nullptr), 0);
  ISimPropertySet* found = nullptr;
  EXPECT_EQ(root->FindChildSet(&SSID_T_GROUP, nullptr, &found), S_OK);
  EXPECT_EQ(found, a2);
  found->Release();
  a1->SetName("first");
  EXPECT_EQ(root->FindChildSet(&SSID_T_GROUP, "first", &found), S_OK);
  EXPECT_EQ(found, a1);
  found->Release();
  EXPECT_EQ(root->GetChild(&SPID_UNDEFINED, 3, &found), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(root->GetChild(&SSID_T_GROUP, 1, &found), S_OK);
  EXPECT_EQ(found, a2);
  found->Release();
  ISimPropertySet* parent = nullptr;
  EXPECT_EQ(b->GetParent(&parent), S_OK);
  EXPECT_EQ(parent, root);
  EXPECT_EQ(root->RemoveChildSets(&SSID_T_GROUP), S_OK);
  EXPECT_EQ(root->GetChildCount(&SPID_UNDEFINED), 1);
  EXPECT_EQ(a1->GetParent(&parent), E_FAIL);
  EXPECT_EQ(root->RemoveChildSet(a1), SIMERR_PROPERTYNOTFOUND);
  a1->Release();
  a2->Release();
  // Releasing the parent leaves a child held elsewhere alive, parentless.
  root->Release();
  EXPECT_EQ(b->GetParent(&parent), E_FAIL);
  EXPECT_EQ(b->Release(), 0u);
}

TEST_F(SetTest, ChildrenWithAParentAndAncestorsAreRefused) {
  ISimPropertySet* root = Make(SSID_DOCUMENT_T);
  ISimPropertySet* other = Make(SSID_DOCUMENT_T);
  ISimPropertySet* child = nullptr;
  ASSERT_EQ(root->CreateChildSet(0x22, &SSID_DOCUMENT_T, nullptr, nullptr, nullptr, &child), S_OK);
  EXPECT_EQ(other->AddChildSet(0x20, child, nullptr), E_INVALIDARG);
  EXPECT_EQ(child->AddChildSet(0x20, root, nullptr), E_INVALIDARG);
  EXPECT_EQ(child->AddChildSet(0x20, child, nullptr), E_INVALIDARG);
  EXPECT_EQ(other->GetChildCount(&SPID_UNDEFINED), 0);
  EXPECT_EQ(child->RemoveFromParent(), S_OK);
  EXPECT_EQ(other->AddChildSet(0x20, child, nullptr), S_OK);
  child->Release();
  other->Release();
  root->Release();
}

TEST_F(SetTest, NamesFallBackToTheNameProperty) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  EXPECT_EQ(set->GetName(), nullptr);
  SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, "from property");
  EXPECT_STREQ(set->GetName(), "from property");
  set->SetName("own");
  EXPECT_STREQ(set->GetName(), "own");
  set->SetName("");
  EXPECT_STREQ(set->GetName(), "from property");
  EXPECT_STREQ(set->GetDefinitionAttribute("UNITS"), "grp");
  EXPECT_EQ(set->GetDefinitionAttribute("none"), nullptr);
  set->Release();
}

TEST_F(SetTest, RemovePropertiesReportsPartialSuccess) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimProperty* a = Record(SPID_T_TAG);
  SimProperty* b = Record(SPID_T_TAG);
  SimProperty* stranger = Record(SPID_T_TAG);
  set->AddProperty(0x20, a, nullptr);
  set->AddProperty(0x20, b, nullptr);
  SimProperty* list[] = {a, stranger, b};
  EXPECT_EQ(set->RemoveProperties(list, 3), S_FALSE);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(list[1], stranger);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(set->RemoveProperties(list, 0), E_INVALIDARG);
  EXPECT_EQ(set->RemoveProperties(nullptr, 1), E_POINTER);
  SimProperty* only[] = {stranger};
  EXPECT_EQ(set->RemoveProperties(only, 1), E_FAIL);
  SimProperty_Delete(stranger);
  set->Release();
}

TEST_F(SetTest, BindingToAnUnknownIdKeepsTheOldDefinition) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimPropertySet_SetLong(set, &SPID_T_COUNT, nullptr, 3);
  static constexpr _SIMID kUnknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(set->SetSetType(&kUnknown, 0), E_INVALIDARG);
  EXPECT_TRUE(SimIdEqual(set->GetID(), &SSID_T_GROUP));
  EXPECT_EQ(set->GetPropertyCount(&SPID_UNDEFINED), 0);
  ISimPropertySet* none = nullptr;
  EXPECT_EQ(SimPropertySet_Create(&kUnknown, 0x22, nullptr, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  set->Release();
}

TEST_F(SetTest, DocumentSetsFillThemselvesWhenAsked) {
  ISimPropertySet* doc = Make(SSID_DOCUMENT_T, 0x22);
  LONG version[2] = {0, 0};
  SimProperty* p = nullptr;
  ASSERT_EQ(doc->FindProperty(&SPID_VERSION_T, nullptr, &p), S_OK);
  SimProperty_GetLong2(p, version);
  EXPECT_EQ(version[0], 2);
  // Document flags live in the root.
  ISimPropertySet* child = nullptr;
  doc->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &child);
  child->SetDocumentFlags(0x300);
  EXPECT_EQ(doc->GetDocumentFlags(), 0x300u);
  child->Release();
  doc->Release();
  ISimPropertySet* bare = Make(SSID_DOCUMENT_T, 0);
  EXPECT_EQ(bare->GetPropertyCount(&SPID_UNDEFINED), 0);
  bare->Release();
}

TEST_F(SetTest, TypedGettersCheckTypesAndDefaults) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimPropertySet_SetULong(set, &SPID_T_ULONG, nullptr, 0xFFFFFFF0u);
  LONG l = 7;
  EXPECT_EQ(SimPropertySet_GetLong(set, &SPID_T_ULONG, nullptr, 0, &l), S_OK);
  EXPECT_EQ(static_cast<ULONG>(l), 0xFFFFFFF0u);
  SimPropertySet_SetFloat(set, &SPID_T_RATIO, nullptr, 2.5f);
  l = 7;
  EXPECT_EQ(SimPropertySet_GetLong(set, &SPID_T_RATIO, nullptr, 0, &l), E_INVALIDARG);
  EXPECT_EQ(l, 7);
  char* text = nullptr;
  EXPECT_EQ(SimPropertySet_GetText(set, &SPID_T_TITLE, nullptr, 0, &text), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(SimPropertySet_GetText(set, &SPID_T_TITLE, nullptr, SIMPROP_GET_DEFAULT, &text), S_OK);
  ASSERT_TRUE(text);
  EXPECT_STREQ(text, "untitled");
  EXPECT_EQ(set->GetPropertyCount(&SPID_T_TITLE), 0);
  LONG color = -1;
  EXPECT_EQ(SimPropertySet_GetEnum(set, &SPID_T_COLOR, nullptr, SIMPROP_GET_DEFAULT, &color), S_OK);
  EXPECT_EQ(color, 1);
  static constexpr _SIMID kUnknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(SimPropertySet_GetEnum(set, &kUnknown, nullptr, SIMPROP_GET_DEFAULT, &color), SIMERR_PROPERTYNOTFOUND);
  // Double has no default path.
  double d = 0;
  EXPECT_EQ(SimPropertySet_GetDouble(set, &SPID_T_RATIO, nullptr, SIMPROP_GET_DEFAULT, &d), E_INVALIDARG);
  EXPECT_EQ(SimPropertySet_GetLong(nullptr, &SPID_T_COUNT, nullptr, 0, &l), E_POINTER);
  set->Release();
}

TEST_F(SetTest, TextSettersChangeOneRecordAndKeepEmptyAsNull) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  EXPECT_EQ(SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, "a"), S_OK);
  EXPECT_EQ(SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, "b"), S_OK);
  EXPECT_EQ(set->GetPropertyCount(&SPID_NAME_T), 1);
  EXPECT_EQ(SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, ""), S_OK);
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(SimPropertySet_GetText(set, &SPID_NAME_T, nullptr, 0, &text), S_OK);
  EXPECT_EQ(text, nullptr);
  set->Release();
}

TEST_F(SetTest, WrongTypeSettersStoreNothing) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, "keep me");
  SimProperty* name = nullptr;
  set->FindProperty(&SPID_NAME_T, nullptr, &name);
  // A LONG written over a text pointer would lose the text and free junk.
  EXPECT_EQ(SimProperty_SetLong(name, 12345), E_INVALIDARG);
  EXPECT_EQ(SimPropertySet_SetLong(set, &SPID_NAME_T, nullptr, 1), E_INVALIDARG);
  EXPECT_GE(capture.count(DEBUGR_LEVEL_ASSERT, "SimProperty_IsType(pProp, STID_LONG)"), 1);
  char* text = nullptr;
  SimProperty_GetText(name, &text);
  EXPECT_STREQ(text, "keep me");
  set->Release();
}

TEST_F(SetTest, RecordFunctions) {
  SimProperty a{}, b{};
  ASSERT_EQ(SimProperty_Create(&SPID_T_TAG, &a), S_OK);
  SimProperty_SetText(&a, "x");
  CopyNarrowString(&a.pszQualifier, "q");
  ASSERT_EQ(SimProperty_Copy(&a, &b), S_OK);
  EXPECT_EQ(b.pszQualifier, nullptr);
  EXPECT_EQ(SimProperty_Compare(&a, &b), 0);
  SimProperty l{}, u{};
  SimProperty_Create(&SPID_T_COUNT, &l);
  SimProperty_Create(&SPID_T_ULONG, &u);
  // Ordered by type id, not by value.
  EXPECT_EQ(SimProperty_Compare(&l, &u), SimIdCompare(&STID_LONG, &STID_ULONG) > 0 ? 1 : -1);
  EXPECT_EQ(SimProperty_IsDefault(&l), 1);
  SimProperty_SetLong(&l, 6);
  EXPECT_EQ(SimProperty_IsDefault(&l), 0);
  EXPECT_EQ(SimProperty_Create(&SPID_UNDEFINED, &u), SIMERR_INVALID_ID);
  static constexpr _SIMID kUnknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(SimProperty_Create(&kUnknown, &u), SIMERR_INVALID_ID);
  EXPECT_EQ(SimProperty_CreateDefault(&kUnknown, &u), SIMERR_INVALID_ID);
  SimProperty g{};
  SimProperty_Create(&SPID_NAME_T, &g);
  GUID guid{};
  SimProperty_SetText(&g, "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(SimProperty_GetGUIDEx(&g, &guid), S_OK);
  EXPECT_TRUE(SimIdIsNull(&guid));
  SimProperty_SetText(&g, "nope");
  EXPECT_EQ(SimProperty_GetGUIDEx(&g, &guid), CO_E_CLASSSTRING);
  EXPECT_EQ(SimProperty_GetEnumValueIndex(&l, "red"), -1);
  SimProperty c{};
  SimProperty_Create(&SPID_T_COLOR, &c);
  EXPECT_EQ(SimProperty_GetEnumValueIndex(&c, "BLUE"), 2);
  EXPECT_EQ(SimProperty_GetEnumCount(&c), 3);
  EXPECT_STREQ(SimProperty_GetEnumValueName(&SPID_T_COLOR, 0)->first, "Red");
  for (SimProperty* p : {&a, &b, &l, &u, &g, &c}) SimProperty_Destroy(p);
}

TEST_F(SetTest, DefinitionQueriesById) {
  EXPECT_TRUE(SimIdEqual(SimProperty_GetIDFromName("SimBase.Count"), &SPID_T_COUNT));
  EXPECT_TRUE(SimIdIsNull(SimProperty_GetIDFromName("Nothing")));
  EXPECT_STREQ(SimProperty_GetNameFromID(&SPID_T_COUNT), "Count");
  EXPECT_STREQ(SimProperty_GetAttributeFromID(&SPID_NAME_T, "Units"), "none");
  EXPECT_TRUE(SimIdEqual(SimProperty_GetTypeIDFromID(&SPID_T_FLAG), &STID_BOOL));
  EXPECT_EQ(SimPropertySet_GetMemberCount(&SSID_T_INCLUSIVE), 3);
  EXPECT_EQ(SimPropertySet_GetMemberCount(&SSID_T_GROUP), 0);
  EXPECT_EQ(SimPropertySet_GetMemberCount(&SPID_T_COUNT), -1);
  SymbolInfo info{};
  SimPropertySetMemberEnum* e = SimPropertySet_EnumMembers(&SSID_T_INCLUSIVE, &info);
  ASSERT_TRUE(e);
  EXPECT_STREQ(info.name, "Count");
  delete e;
  EXPECT_EQ(SimPropertySet_EnumMembers(&SSID_T_GROUP, &info), nullptr);
}

TEST_F(SetTest, ReferencesAreCounted) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  EXPECT_EQ(set->AddRef(), 2u);
  ISimPropertySet* same = nullptr;
  EXPECT_EQ(set->QueryInterface(IID_ISimPropertySet, reinterpret_cast<void**>(&same)), S_OK);
  EXPECT_EQ(same, set);
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(set->QueryInterface(IID_ISimPropertyType, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(set->Release(), 2u);
  EXPECT_EQ(set->Release(), 1u);
  EXPECT_EQ(set->Release(), 0u);
}

TEST_F(SetTest, LookupStringFindsTheNamedEntry) {
  defs.Write("strings.xml",
             "<SymbolDef id=\"{A5000000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"Strings\">"
             "<PropertyDefs><P id=\"{925AE575-8C66-4B8B-A78B-68C6D94746D7}\" name=\"String\" type=\"TEXT\"/></PropertyDefs>"
             "<SetDefs><S id=\"{E211E5C9-6608-4A7A-A941-11E5A440E1D3}\" name=\"Entry\"/></SetDefs></SymbolDef>");
  ASSERT_EQ(defs.Load("strings.xml"), S_OK);
  static constexpr _SIMID kEntry = {0xE211E5C9, 0x6608, 0x4A7A, {0xA9, 0x41, 0x11, 0xE5, 0xA4, 0x40, 0xE1, 0xD3}};
  static constexpr _SIMID kText = {0x925AE575, 0x8C66, 0x4B8B, {0xA7, 0x8B, 0x68, 0xC6, 0xD9, 0x47, 0x46, 0xD7}};
  ISimPropertySet* root = Make(SSID_DOCUMENT_T);
  for (const char* key : {"one", "two"}) {
    ISimPropertySet* e = nullptr;
    root->CreateChildSet(0x22, &kEntry, nullptr, nullptr, nullptr, &e);
    SimPropertySet_SetText(e, &SPID_NAME_T, nullptr, key);
    SimPropertySet_SetText(e, &kText, nullptr, (std::string("text of ") + key).c_str());
    e->Release();
  }
  char* text = nullptr;
  EXPECT_EQ(SimPropertySet_LookupString(root, "two", &text), S_OK);
  EXPECT_STREQ(text, "text of two");
  EXPECT_EQ(SimPropertySet_LookupString(root, "three", &text), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(SimPropertySet_LookupString(root, "", &text), SIMERR_PROPERTYNOTFOUND);
  root->Release();
}

}  // namespace
