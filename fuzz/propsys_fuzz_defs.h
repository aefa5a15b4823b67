// The definitions the property-set document fuzz targets read against: a
// small base namespace written to a temporary folder and loaded once.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/symbolmanager.h"
#include "fuzz/fuzz_quiet.h"

namespace propsys_fuzz {

inline const char kDefinitions[] = R"(<SymbolDef id="{A0000000-0000-4000-8000-000000000001}" version="1,0" name="SimBase">
<TypeDefs>
<T id="{B3C4C6AF-F128-4269-8B2F-F14A90E05E2C}" name="ENUM"/><T id="{A9F63DE2-2EA2-4567-B02C-A67CE729BEAE}" name="BOOL"/>
<T id="{B5421CBE-AA08-495D-A1FE-34B9E402CA2E}" name="LONG"/><T id="{93F1969A-88B3-411B-9152-AE7424CB5346}" name="FLOAT"/>
<T id="{2915DDB9-D239-4CB7-B218-C24D9716B8F6}" name="LONG2"/><T id="{8BF22FBB-A495-405F-A4E4-556EA3E85B61}" name="FILETIME"/>
<T id="{7F0BB01F-5D57-4946-8080-0B40CD6D4969}" name="GUID"/><T id="{9065A252-4E0F-4F03-8D9D-CD0930EB046D}" name="TEXT"/>
<T id="{A86500DC-5EEF-47B4-8CF0-5E93ADE4D7C1}" name="SET"/><T id="{C2445536-3173-413B-A354-AD34E226AB71}" name="LLA"/>
<T id="{5CD596E3-6E8F-4A31-8116-3FE8D9DDFD2E}" name="PBH"/>
</TypeDefs>
<PropertyDefs>
<P id="{D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4}" name="Name" type="TEXT"/>
<P id="{A0000001-0000-4000-8000-000000000001}" name="Count" type="LONG" default="5"/>
<P id="{A0000001-0000-4000-8000-000000000002}" name="Flag" type="BOOL" xml_io="attribute"/>
<P id="{A0000001-0000-4000-8000-000000000003}" name="Color" type="ENUM"><EnumDef><EnumVal name="Red"/><EnumVal name="Green"/></EnumDef></P>
<P id="{A0000001-0000-4000-8000-000000000004}" name="Tag" type="TEXT" cardinality="multiple"/>
<P id="{A0000001-0000-4000-8000-000000000005}" name="Ratio" type="FLOAT"/>
<P id="{A0000001-0000-4000-8000-000000000006}" name="Pos" type="LLA"/>
<P id="{A0000001-0000-4000-8000-000000000007}" name="When" type="FILETIME"/>
<P id="{A0000001-0000-4000-8000-000000000008}" name="Ref" type="GUID"/>
<P id="{A0000001-0000-4000-8000-000000000009}" name="Att" type="PBH"/>
<P id="{E0829420-4FA2-4CB5-82B2-F18B6D0F9256}" name="Version" type="LONG2"/>
</PropertyDefs>
<SetDefs>
<S id="{EE6FD77B-14BB-497C-AE59-0CCDD90EAA68}" name="Document"/>
<S id="{A0000002-0000-4000-8000-000000000001}" name="Group"/>
<S id="{A0000002-0000-4000-8000-000000000002}" name="Only" policy="inclusive"><Property name="Count"/></S>
</SetDefs>
</SymbolDef>
)";

// Quiet reporting and `definitions` loaded as the base namespace; the
// first call of the process does it, later ones do nothing.
inline void SetupWith(const char* definitions) {
  static const bool done = [definitions] {
    fuzz_quiet_reporting();
    std::random_device rd;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ozv-propsys-fuzz-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "base.xml", std::ios::binary) << definitions;
    CSymbolManager* manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
    manager->AddDefinitionFolder(folder.string().c_str());
    manager->LoadDefinitionFile("base.xml", nullptr, nullptr, nullptr);
    CPropertySetFactoryTable::Create();
    std::filesystem::remove_all(folder);
    return true;
  }();
  (void)done;
}

inline void Setup() { SetupWith(kDefinitions); }

}  // namespace propsys_fuzz
