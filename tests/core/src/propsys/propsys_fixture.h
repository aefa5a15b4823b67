// Shared helpers of the property-system tests: XML text parsed into an
// element tree, and memory streams over bytes.
#pragma once

#include <string>

#include "core/src/api/files/memorystream.h"
#include "core/src/platform/com/oleauto.h"
#include "core/src/propsys/saxtree.h"

namespace ozv_propsys_test {

// A memory stream holding the bytes, positioned at 0.
inline IStream* StreamOf(const std::string& bytes) {
  IMemoryStream* stream = nullptr;
  if (FAILED(memory_stream_create(&stream))) return nullptr;
  ULONG written = 0;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

// The bytes a memory stream holds.
inline std::string BytesOf(IStream* stream) {
  IMemoryStream* memory = nullptr;
  if (FAILED(stream->QueryInterface(IID_IMemoryStream, reinterpret_cast<void**>(&memory)))) return {};
  void* data = nullptr;
  DWORD size = 0;
  memory->GetBuffer(&data, &size);
  std::string out(static_cast<const char*>(data), size);
  memory->Release();
  return out;
}

struct Tree {
  ISAXContent* content = nullptr;
  HRESULT hr = S_OK;
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  Tree(Tree&& other) noexcept : content(other.content), hr(other.hr) { other.content = nullptr; }
  ~Tree() {
    if (content) content->Release();
  }
  CXmlElement* root() const {
    CXmlElement* r = nullptr;
    if (content) content->GetRootElement(&r);
    return r;
  }
};

inline Tree ParseText(const std::string& xml, ISAXError** error = nullptr) {
  Tree t;
  IStream* stream = StreamOf(xml);
  VARIANT source;
  plat::com::VariantInit(&source);
  source.vt = VT_UNKNOWN;
  source.punkVal = stream;
  t.hr = XmlParseToElementTree(&source, nullptr, &t.content, error);
  stream->Release();
  return t;
}

}  // namespace ozv_propsys_test

#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/symbolmanager.h"

namespace ozv_propsys_test {

// A symbol manager with the built-in value types for one test; destroyed
// with everything it loaded at the end.
class ManagerScope {
 public:
  ManagerScope() {
    CSymbolManager::DestroyInstance();
    manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
  }
  ~ManagerScope() { CSymbolManager::DestroyInstance(); }
  ManagerScope(const ManagerScope&) = delete;
  ManagerScope& operator=(const ManagerScope&) = delete;

  ISimPropertyType* Type(const _SIMID& id) const {
    ISimPropertyType* handler = nullptr;
    manager->FindTypeHandler(&id, &handler, nullptr);
    return handler;
  }

  CSymbolManager* manager;
};

}  // namespace ozv_propsys_test

#include "tests/core/temp_folder.h"

namespace ozv_propsys_test {

// Ids of the test definitions.
inline constexpr char kBaseNamespaceId[] = "{A0000000-0000-4000-8000-000000000001}";
inline constexpr _SIMID SPID_T_COUNT = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
inline constexpr _SIMID SPID_T_FLAG = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
inline constexpr _SIMID SPID_T_COLOR = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};
inline constexpr _SIMID SPID_T_TAG = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x04}};
inline constexpr _SIMID SPID_T_RATIO = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x05}};
inline constexpr _SIMID SPID_T_TITLE = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x06}};
inline constexpr _SIMID SPID_T_HIDDEN = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x07}};
inline constexpr _SIMID SPID_T_ULONG = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x08}};
inline constexpr _SIMID SPID_T_NOTE = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x09}};
inline constexpr _SIMID SPID_T_POS = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0A}};
inline constexpr _SIMID SPID_T_WHEN = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0B}};
inline constexpr _SIMID SPID_T_GUID = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0C}};
inline constexpr _SIMID SPID_NAME_T = {0xD3A57FC5, 0xDEFF, 0x4EC9, {0xB8, 0x4F, 0xDC, 0x9B, 0x29, 0x01, 0x8A, 0xB4}};
inline constexpr _SIMID SPID_VERSION_T = {0xE0829420, 0x4FA2, 0x4CB5, {0x82, 0xB2, 0xF1, 0x8B, 0x6D, 0x0F, 0x92, 0x56}};
inline constexpr _SIMID SSID_DOCUMENT_T = {0xEE6FD77B, 0x14BB, 0x497C, {0xAE, 0x59, 0x0C, 0xCD, 0xD9, 0x0E, 0xAA, 0x68}};
inline constexpr _SIMID SSID_T_INCLUSIVE = {0xA0000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
inline constexpr _SIMID SSID_T_EXCLUSIVE = {0xA0000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
inline constexpr _SIMID SSID_T_GROUP = {0xA0000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};

// SimBase of the tests: the 18 types under their usual names, a few
// properties of different types and forms, and sets of each policy.
inline std::string BaseDefinitions() {
  return R"(<?xml version="1.0"?>
<SymbolDef id="{A0000000-0000-4000-8000-000000000001}" version="1,0" name="SimBase" descr="Test base">
  <cpptext>ignored</cpptext>
  <TypeDefs symbolprefix="STID_">
    <Type id="{B3C4C6AF-F128-4269-8B2F-F14A90E05E2C}" name="ENUM"/>
    <Type id="{A9F63DE2-2EA2-4567-B02C-A67CE729BEAE}" name="BOOL"/>
    <Type id="{B5421CBE-AA08-495D-A1FE-34B9E402CA2E}" name="LONG"/>
    <Type id="{A21971F8-18E8-415F-A261-329B0E6DF990}" name="ULONG"/>
    <Type id="{73EA7A56-58FB-4C2F-A0B2-37B5D1AF46B1}" name="BYTE4"/>
    <Type id="{93F1969A-88B3-411B-9152-AE7424CB5346}" name="FLOAT"/>
    <Type id="{79C45B2D-6ACA-4C61-B0A8-E19E5BB8D476}" name="FLOAT2"/>
    <Type id="{BFF8A978-73C4-4280-8656-A9334FBF149A}" name="FLOAT4"/>
    <Type id="{2915DDB9-D239-4CB7-B218-C24D9716B8F6}" name="LONG2"/>
    <Type id="{8BF22FBB-A495-405F-A4E4-556EA3E85B61}" name="FILETIME"/>
    <Type id="{CF208BCA-1A9E-4E22-B391-2DA4FEB73C3E}" name="DOUBLE"/>
    <Type id="{FEA4FDE7-BA86-4E24-BAF8-155B7B15F6A6}" name="LONG4"/>
    <Type id="{7F0BB01F-5D57-4946-8080-0B40CD6D4969}" name="GUID"/>
    <Type id="{9065A252-4E0F-4F03-8D9D-CD0930EB046D}" name="TEXT"/>
    <Type id="{D11DB83D-57A6-43B2-AEAF-3384B36E8126}" name="MLTEXT"/>
    <Type id="{A86500DC-5EEF-47B4-8CF0-5E93ADE4D7C1}" name="SET"/>
    <Type id="{C2445536-3173-413B-A354-AD34E226AB71}" name="LLA"/>
    <Type id="{5CD596E3-6E8F-4A31-8116-3FE8D9DDFD2E}" name="PBH"/>
  </TypeDefs>
  <PropertyDefs>
    <Property id="{D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4}" name="Name" type="TEXT" units="none"/>
    <Property id="{A0000001-0000-4000-8000-000000000001}" name="Count" type="LONG" default="5" min="0" max="10"/>
    <Property id="{A0000001-0000-4000-8000-000000000002}" name="Flag" type="BOOL" xml_io="attribute"/>
    <Property id="{A0000001-0000-4000-8000-000000000003}" name="Color" type="ENUM" default="green">
      <EnumDef><EnumVal name="Red" xml_name="red"/><EnumVal name="Green" xml_name="green"/><EnumVal name="Blue"/></EnumDef>
    </Property>
    <Property id="{A0000001-0000-4000-8000-000000000004}" name="Tag" type="TEXT" cardinality="multiple"/>
    <Property id="{A0000001-0000-4000-8000-000000000005}" name="Ratio" type="FLOAT" default="0.5"/>
    <Property id="{A0000001-0000-4000-8000-000000000006}" name="Title" type="TEXT" default="untitled" xml_io="attribute"/>
    <Property id="{A0000001-0000-4000-8000-000000000007}" name="Hidden" type="LONG" serialize="in"/>
    <Property id="{A0000001-0000-4000-8000-000000000008}" name="Big" type="ULONG"/>
    <Property id="{A0000001-0000-4000-8000-000000000009}" name="Note" type="MLTEXT" serialize="in,default"/>
    <Property id="{A0000001-0000-4000-8000-00000000000A}" name="Pos" type="LLA"/>
    <Property id="{A0000001-0000-4000-8000-00000000000B}" name="When" type="FILETIME"/>
    <Property id="{A0000001-0000-4000-8000-00000000000C}" name="Ref" type="GUID"/>
    <Property id="{E0829420-4FA2-4CB5-82B2-F18B6D0F9256}" name="Version" type="LONG2"/>
    <Property id="{E714FEBA-BDCA-4D18-865F-EE991266D625}" name="FileName" type="TEXT" serialize="none"/>
    <Property id="{00000000-0000-0000-0000-000000000000}" name="Declared" type="LONG"/>
  </PropertyDefs>
  <SetDefs>
    <Set id="{EE6FD77B-14BB-497C-AE59-0CCDD90EAA68}" name="Document"/>
    <Set id="{A0000002-0000-4000-8000-000000000001}" name="Inclusive" policy="inclusive">
      <Property name="Count"/><Property name="Group"/><Property name="Tag"/>
    </Set>
    <Set id="{A0000002-0000-4000-8000-000000000002}" name="Exclusive" policy="exclusive">
      <Property name="Name"/>
    </Set>
    <Set id="{A0000002-0000-4000-8000-000000000003}" name="Group" units="grp"/>
  </SetDefs>
</SymbolDef>
)";
}

// A definitions folder in a temporary folder with base.xml, and a manager
// with the value types.
class DefsScope : public ManagerScope {
 public:
  DefsScope() {
    folder.mkdir("defs");
    Write("base.xml", BaseDefinitions());
    manager->AddDefinitionFolder(Defs().c_str());
  }
  std::string Defs() const { return (folder.path() / "defs").string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    return folder.write("defs/" + name, text).string();
  }
  HRESULT Load(const char* name, CSymbolNamespace** ns = nullptr) {
    return manager->LoadDefinitionFile(name, nullptr, nullptr, ns);
  }
  ozv_test::TempFolder folder;
};

}  // namespace ozv_propsys_test
