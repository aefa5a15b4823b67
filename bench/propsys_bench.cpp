// Property-set documents: reading a document of about 5 MB from XML and
// from the binary .spb form. The goal is .spb at least 10x faster than XML;
// each run reports both sizes and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/src/api/files/memorystream.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropbinary.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/propsys/symbolmanager.h"

namespace {

const char kDefinitions[] = R"(<SymbolDef id="{A0000000-0000-4000-8000-000000000001}" version="1,0" name="SimBase">
<TypeDefs><T id="{B5421CBE-AA08-495D-A1FE-34B9E402CA2E}" name="LONG"/>
<T id="{93F1969A-88B3-411B-9152-AE7424CB5346}" name="FLOAT"/>
<T id="{9065A252-4E0F-4F03-8D9D-CD0930EB046D}" name="TEXT"/>
<T id="{7F0BB01F-5D57-4946-8080-0B40CD6D4969}" name="GUID"/>
<T id="{A86500DC-5EEF-47B4-8CF0-5E93ADE4D7C1}" name="SET"/></TypeDefs>
<PropertyDefs><P id="{D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4}" name="Name" type="TEXT"/>
<P id="{A0000001-0000-4000-8000-000000000001}" name="Count" type="LONG"/>
<P id="{A0000001-0000-4000-8000-000000000002}" name="Ratio" type="FLOAT"/>
<P id="{A0000001-0000-4000-8000-000000000003}" name="Ref" type="GUID"/>
<P id="{A0000001-0000-4000-8000-000000000004}" name="Tag" type="TEXT" cardinality="multiple"/></PropertyDefs>
<SetDefs><S id="{EE6FD77B-14BB-497C-AE59-0CCDD90EAA68}" name="Document"/>
<S id="{A0000002-0000-4000-8000-000000000001}" name="Item"/></SetDefs></SymbolDef>)";

constexpr _SIMID kDocument = {0xEE6FD77B, 0x14BB, 0x497C, {0xAE, 0x59, 0x0C, 0xCD, 0xD9, 0x0E, 0xAA, 0x68}};
constexpr _SIMID kItem = {0xA0000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr _SIMID kName = {0xD3A57FC5, 0xDEFF, 0x4EC9, {0xB8, 0x4F, 0xDC, 0x9B, 0x29, 0x01, 0x8A, 0xB4}};
constexpr _SIMID kCount = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr _SIMID kRatio = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
constexpr _SIMID kRef = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
constexpr _SIMID kTag = {0xA0000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 4}};

struct Documents {
  std::string xml;
  std::string spb;
};

std::string Bytes(IMemoryStream* s) {
  void* data = nullptr;
  DWORD size = 0;
  s->GetBuffer(&data, &size);
  return std::string(static_cast<const char*>(data), size);
}

const Documents& Get() {
  static const Documents docs = [] {
    DEBUGR_OPTIONS options;
    options.outputDebugString = false;
    debugr_init(&options);
    std::random_device rd;
    const auto folder = std::filesystem::temp_directory_path() / ("ozv-propsys-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "base.xml") << kDefinitions;
    CSymbolManager* manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
    manager->AddDefinitionFolder(folder.string().c_str());
    manager->LoadDefinitionFile("base.xml", nullptr, nullptr, nullptr);
    std::filesystem::remove_all(folder);
    CPropertySetFactoryTable::Create();
    ISimPropertySet* doc = nullptr;
    SimPropertySet_Create(&kDocument, 0, nullptr, &doc);
    Documents out;
    for (int i = 0; out.xml.size() < 5u * 1024 * 1024; ++i) {
      for (int k = 0; k < 1000; ++k, ++i) {
        ISimPropertySet* item = nullptr;
        doc->CreateChildSet(0x22, &kItem, nullptr, nullptr, nullptr, &item);
        char name[64];
        std::snprintf(name, sizeof name, "Item number %d", i);
        SimPropertySet_SetText(item, &kName, nullptr, name);
        SimPropertySet_SetLong(item, &kCount, nullptr, i);
        SimPropertySet_SetFloat(item, &kRatio, nullptr, static_cast<float>(i) / 7.0f);
        const GUID ref = {static_cast<std::uint32_t>(i), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        SimPropertySet_SetGUID(item, &kRef, nullptr, &ref);
        for (const char* tag : {"alpha", "beta"}) {
          SimProperty* p = nullptr;
          item->CreateProperty(2, &kTag, nullptr, nullptr, &p);
          SimProperty_SetText(p, tag);
        }
        item->Release();
      }
      IMemoryStream* x = nullptr;
      memory_stream_create(&x);
      SimPropertySet_WriteXMLStream(doc, x, 0);
      out.xml = Bytes(x);
      x->Release();
    }
    IMemoryStream* b = nullptr;
    memory_stream_create(&b);
    SimPropertySet_WriteBinaryStream(doc, b, WRITE_BINARY);
    out.spb = Bytes(b);
    b->Release();
    doc->Release();
    return out;
  }();
  return docs;
}

IStream* StreamOf(const std::string& bytes) {
  IMemoryStream* s = nullptr;
  memory_stream_create(&s);
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

double ReadXmlSeconds(const Documents& d) {
  IStream* s = StreamOf(d.xml);
  const auto start = std::chrono::steady_clock::now();
  ISimPropertySet* set = nullptr;
  SimPropertySet_ReadXMLStream(s, nullptr, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  const auto stop = std::chrono::steady_clock::now();
  if (set) set->Release();
  s->Release();
  return std::chrono::duration<double>(stop - start).count();
}

double ReadSpbSeconds(const Documents& d) {
  IStream* s = StreamOf(d.spb.substr(2));
  const auto start = std::chrono::steady_clock::now();
  ISimPropertySet* set = nullptr;
  SimPropertySet_ReadBinaryStream(s, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  const auto stop = std::chrono::steady_clock::now();
  if (set) set->Release();
  s->Release();
  return std::chrono::duration<double>(stop - start).count();
}

void BM_ReadXml(benchmark::State& state) {
  const Documents& d = Get();
  for (auto _ : state) state.SetIterationTime(ReadXmlSeconds(d));
  state.counters["bytes"] = static_cast<double>(d.xml.size());
}

void BM_ReadSpb(benchmark::State& state) {
  const Documents& d = Get();
  double xml = 0, spb = 0;
  for (auto _ : state) {
    const double s = ReadSpbSeconds(d);
    state.SetIterationTime(s);
    spb += s;
    xml += ReadXmlSeconds(d);
  }
  state.counters["bytes"] = static_cast<double>(d.spb.size());
  // The goal: at least 10.
  state.counters["xml_over_spb"] = spb > 0 ? xml / spb : 0;
}

BENCHMARK(BM_ReadXml)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSpb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
