// The value types: any text through FromText and any bytes through
// ReadBinary, for every one of the 18 types, without harm; whatever value
// comes out can be written as text and bytes, compared, validated, copied
// and freed. Byte 0 chooses the type, byte 1 the text flags.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/files/memorystream.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "fuzz/fuzz_quiet.h"

namespace {

const _SIMID* const kTypes[] = {&STID_ENUM,  &STID_BOOL,   &STID_LONG,   &STID_ULONG, &STID_BYTE4,    &STID_FLOAT,
                                &STID_FLOAT2, &STID_FLOAT4, &STID_LONG2, &STID_FILETIME, &STID_DOUBLE, &STID_LONG4,
                                &STID_GUID,  &STID_TEXT,   &STID_MLTEXT, &STID_SET,   &STID_LLA,      &STID_PBH};

void Exercise(ISimPropertyType* t, SimValue& v, DWORD flags) {
  char* text = nullptr;
  if (SUCCEEDED(t->ToText(&SPID_UNDEFINED, &v, &text)) && text) {
    SimValue again{};
    t->FromText(&SPID_UNDEFINED, text, &again);
    t->Free(&SPID_UNDEFINED, &again);
  }
  SimFree(text);
  SimValue copy{};
  t->Copy(&SPID_UNDEFINED, &v, &copy);
  t->Compare(&v, &copy);
  t->Validate(&v, &copy, &copy);
  const BinarySerializeContext ctx{{2, 0}, flags, 0};
  ULONG size = 0;
  if (SUCCEEDED(t->WriteBinary(&SPID_UNDEFINED, &copy, nullptr, &size, &ctx))) {
    IMemoryStream* out = nullptr;
    memory_stream_create(&out);
    t->WriteBinary(&SPID_UNDEFINED, &copy, out, &size, &ctx);
    out->Release();
  }
  t->Free(&SPID_UNDEFINED, &copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CSymbolManager* manager = [] {
    fuzz_quiet_reporting();
    CSymbolManager* m = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(m);
    return m;
  }();
  if (size < 2) return 0;
  ISimPropertyType* t = nullptr;
  manager->FindTypeHandler(kTypes[data[0] % 18], &t, nullptr);
  if (!t) __builtin_trap();
  // The flags of a document: either text flag, never both.
  const DWORD flags = (data[1] & 1) ? WRITE_UNICODE : (data[1] & 2) ? WRITE_UTF8 : 0;
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);

  SimValue v{};
  t->FromText(&SPID_UNDEFINED, rest.c_str(), &v);
  Exercise(t, v, flags);
  t->Free(&SPID_UNDEFINED, &v);

  IMemoryStream* in = nullptr;
  memory_stream_create(&in);
  in->Write(rest.data(), static_cast<ULONG>(rest.size()), nullptr);
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  const BinarySerializeContext ctx{{2, 0}, flags, static_cast<DWORD>(rest.size())};
  SimValue b{};
  if (SUCCEEDED(t->ReadBinary(&SPID_UNDEFINED, in, static_cast<ULONG>(rest.size()), &ctx, &b))) Exercise(t, b, flags);
  t->Free(&SPID_UNDEFINED, &b);
  in->Release();
  return 0;
}
