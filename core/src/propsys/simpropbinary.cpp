// Binary property-set documents: the id table, the writer and the reader.
#include "core/src/propsys/simpropbinary.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/symbolmanager.h"

namespace {

constexpr _SIMID SPID_DOCUMENT_VERSION = {0xE0829420, 0x4FA2, 0x4CB5, {0x82, 0xB2, 0xF1, 0x8B, 0x6D, 0x0F, 0x92, 0x56}};
constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kMaxTableCount = 65535;
constexpr char kPrematureEof[] = "Premature EOF?";

struct IdLess {
  bool operator()(const _SIMID& a, const _SIMID& b) const { return SimIdCompare(&a, &b) < 0; }
};

// The ids of one read or write, with the body size of every set written.
class SpbGuidTable {
 public:
  SpbGuidTable() { m_table.push_back({SPID_UNDEFINED, 0}); }

  bool ContainsGuid(const _SIMID* id) const { return m_index.count(*id) != 0; }
  void AddGuid(const _SIMID* id, std::int32_t size) {
    if (ContainsGuid(id)) {
      SIMPROP_DIAG("AddGuid: the id is in the table already");
      return;
    }
    m_index[*id] = static_cast<std::uint32_t>(m_table.size());
    m_table.push_back({*id, size});
  }
  // The entry and its index; false when absent.
  bool FindGuid(const _SIMID* id, const GuidTableEntry** entry, std::uint32_t* index) const {
    auto it = m_index.find(*id);
    if (it == m_index.end()) return false;
    *index = it->second;
    *entry = &m_table[it->second];
    return true;
  }
  std::int64_t LookupPropertySetSize(ISimPropertySet* set) const {
    auto it = m_sizes.find(set);
    return it == m_sizes.end() ? -1 : it->second;
  }
  HRESULT ComputeSetSize(ISimPropertySet* set, const BinarySerializeContext* context, int depth);
  HRESULT ReadTable(ISequentialStream* stream);

  std::vector<GuidTableEntry> m_table;

 private:
  std::map<_SIMID, std::uint32_t, IdLess> m_index;
  std::unordered_map<ISimPropertySet*, std::int64_t> m_sizes;
};

HRESULT ReadExactly(ISequentialStream* stream, void* buffer, ULONG count) {
  ULONG got = 0;
  const HRESULT hr = stream->Read(buffer, count, &got);
  if (FAILED(hr)) return hr;
  if (got != count) {
    SIMPROP_DIAG(kPrematureEof);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WriteExactly(ISequentialStream* stream, const void* data, ULONG count) {
  ULONG done = 0;
  const HRESULT hr = stream->Write(data, count, &done);
  if (FAILED(hr)) return hr;
  return done == count ? S_OK : E_FAIL;
}

HRESULT WriteU32(ISequentialStream* stream, std::uint32_t v) {
  std::uint8_t b[4];
  LeStore(b, v);
  return WriteExactly(stream, b, 4);
}

HRESULT ReadU32(ISequentialStream* stream, std::uint32_t* v) {
  std::uint8_t b[4];
  const HRESULT hr = ReadExactly(stream, b, 4);
  if (FAILED(hr)) return hr;
  *v = LeLoad<std::uint32_t>(b);
  return S_OK;
}

// The binary byte count of a variable-size value.
HRESULT ValueByteCount(const SimProperty* p, const BinarySerializeContext* context, ULONG* count) {
  ISimPropertyType* handler = SimProperty_GetTypeHandler(p->hSymbol);
  if (!handler) return E_FAIL;
  *count = 0;
  const HRESULT hr = handler->WriteBinary(p->hSymbol->GetID(), &p->value, nullptr, count, context);
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT SpbGuidTable::ComputeSetSize(ISimPropertySet* set, const BinarySerializeContext* context, int depth) {
  if (!set) return E_INVALIDARG;
  if (depth > SPB_MAX_DEPTH) return E_FAIL;
  if (!ContainsGuid(set->GetID())) AddGuid(set->GetID(), -1);
  std::uint64_t total = 0;
  for (int i = 0, n = set->GetPropertyCount(&SPID_UNDEFINED); i < n; ++i) {
    SimProperty* p = nullptr;
    HRESULT hr = set->GetProperty(&SPID_UNDEFINED, i, &p);
    if (FAILED(hr) || !p) {
      SIMPROP_DIAG("ComputeSetSize: a property could not be fetched");
      return FAILED(hr) ? hr : E_FAIL;
    }
    std::int64_t size = 0;
    const GuidTableEntry* entry = nullptr;
    std::uint32_t index = 0;
    if (FindGuid(p->hSymbol->GetID(), &entry, &index)) {
      size = entry->size;
    } else {
      ISimPropertyType* handler = SimProperty_GetTypeHandler(p->hSymbol);
      if (!handler) return E_FAIL;
      const ULONG fixed = handler->GetValueSize(nullptr);
      size = fixed == 0xFFFFFFFFu ? -1 : static_cast<std::int64_t>(fixed);
      AddGuid(p->hSymbol->GetID(), static_cast<std::int32_t>(size));
    }
    if (size == -1) {
      ULONG count = 0;
      hr = ValueByteCount(p, context, &count);
      if (FAILED(hr)) return hr;
      size = static_cast<std::int64_t>(count) + 4;
    }
    total += static_cast<std::uint64_t>(size) + 4;
  }
  for (int i = 0, n = set->GetChildCount(&SPID_UNDEFINED); i < n; ++i) {
    ISimPropertySet* child = nullptr;
    HRESULT hr = set->GetChild(&SPID_UNDEFINED, i, &child);
    if (FAILED(hr)) return hr;
    if (!child) return E_INVALIDARG;
    hr = ComputeSetSize(child, context, depth + 1);
    const std::int64_t size = LookupPropertySetSize(child);
    child->Release();
    if (FAILED(hr)) return hr;
    if (size < 0) SIMPROP_DIAG("ComputeSetSize: a child set has no size");
    total += static_cast<std::uint64_t>(size) + 8;
  }
  total += 4;
  // Body sizes are 32 bits in the file.
  if (total > 0xFFFFFFFFull) return E_FAIL;
  m_sizes[set] = static_cast<std::int64_t>(total);
  return S_OK;
}

HRESULT SpbGuidTable::ReadTable(ISequentialStream* stream) {
  std::uint32_t count = 0;
  HRESULT hr = ReadU32(stream, &count);
  if (FAILED(hr)) return hr;
  if (count == 0 || count > kMaxTableCount) {
    SIMPROP_DIAG(".spb file is corrupt! guidHeader.count limits exceeded");
    return E_FAIL;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 20);
  hr = ReadExactly(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
  if (FAILED(hr)) return hr;
  m_table.assign(count, GuidTableEntry{});
  m_index.clear();
  LeReader r(bytes.data(), bytes.size());
  for (GuidTableEntry& e : m_table) {
    r.Read(&e.id.Data1);
    r.Read(&e.id.Data2);
    r.Read(&e.id.Data3);
    r.ReadBytes(e.id.Data4, sizeof e.id.Data4);
    r.Read(&e.size);
  }
  return r.Ok() ? S_OK : E_FAIL;
}

// Writes one set record; the first failure is the result (after which the
// caller's whole write fails, so no document with wrong sizes is kept).
HRESULT SpbWriteSetRecord(ISequentialStream* stream, SpbGuidTable& table, ISimPropertySet* set,
                          const BinarySerializeContext* context) {
  const GuidTableEntry* entry = nullptr;
  std::uint32_t index = 0;
  if (!table.FindGuid(set->GetID(), &entry, &index)) return E_FAIL;
  const std::int64_t body = table.LookupPropertySetSize(set);
  if (body < 0) return E_FAIL;
  HRESULT hr = WriteU32(stream, index);
  if (SUCCEEDED(hr)) hr = WriteU32(stream, static_cast<std::uint32_t>(body));
  for (int i = 0, n = set->GetPropertyCount(&SPID_UNDEFINED); SUCCEEDED(hr) && i < n; ++i) {
    SimProperty* p = nullptr;
    hr = set->GetProperty(&SPID_UNDEFINED, i, &p);
    if (FAILED(hr)) break;
    if (!table.FindGuid(p->hSymbol->GetID(), &entry, &index)) {
      SIMPROP_DIAG("Trying to serialize a property that isn't in the guid lookup table! Skipping...");
      continue;
    }
    if (index == 0) {
      SIMPROP_DIAG("Trying to serialize an UNDEFINED property! Skipping...");
      continue;
    }
    ISimPropertyType* handler = SimProperty_GetTypeHandler(p->hSymbol);
    if (!handler) {
      hr = E_FAIL;
      break;
    }
    ULONG count = entry->size < 0 ? 0 : static_cast<ULONG>(entry->size);
    hr = WriteU32(stream, index);
    if (SUCCEEDED(hr) && entry->size == -1) {
      hr = ValueByteCount(p, context, &count);
      if (SUCCEEDED(hr)) hr = WriteU32(stream, count);
    }
    if (SUCCEEDED(hr)) {
      hr = handler->WriteBinary(p->hSymbol->GetID(), &p->value, stream, &count, context);
      if (FAILED(hr)) SIMPROP_DIAG("FAILED writing property");
    }
  }
  for (int i = 0, n = set->GetChildCount(&SPID_UNDEFINED); SUCCEEDED(hr) && i < n; ++i) {
    ISimPropertySet* child = nullptr;
    hr = set->GetChild(&SPID_UNDEFINED, i, &child);
    if (FAILED(hr)) break;
    hr = SpbWriteSetRecord(stream, table, child, context);
    child->Release();
  }
  if (SUCCEEDED(hr)) hr = WriteU32(stream, 0);
  return hr;
}

// Skips a record's bytes. A size from the file is never trusted to move
// past the end: some streams grow when sought beyond it.
HRESULT SkipBytes(IStream* stream, std::uint32_t size, const BinarySerializeContext* context) {
  ULARGE_INTEGER position{};
  LARGE_INTEGER here{};
  if (context->streamSize && SUCCEEDED(stream->Seek(here, STREAM_SEEK_CUR, &position))) {
    if (position.QuadPart + size > context->streamSize) {
      SIMPROP_DIAG(kPrematureEof);
      return E_FAIL;
    }
    LARGE_INTEGER move;
    move.QuadPart = static_cast<LONGLONG>(size);
    const HRESULT hr = stream->Seek(move, STREAM_SEEK_CUR, nullptr);
    return FAILED(hr) ? hr : S_OK;
  }
  std::uint8_t chunk[4096];
  while (size > 0) {
    const ULONG n = size < sizeof chunk ? size : static_cast<ULONG>(sizeof chunk);
    const HRESULT hr = ReadExactly(stream, chunk, n);
    if (FAILED(hr)) return hr;
    size -= n;
  }
  return S_OK;
}

// 0 after a record, 1 at an end marker, or a failure.
HRESULT SpbReadRecord(IStream* stream, SpbGuidTable& table, const BinarySerializeContext* context,
                      LoadPredicate* predicate, int depth, ISimPropertySet* parent, ISimPropertySet** out) {
  if (out) *out = nullptr;
  std::uint32_t index = 0;
  HRESULT hr = ReadU32(stream, &index);
  if (FAILED(hr)) return hr;
  if (index == 0) return 1;
  if (index >= table.m_table.size()) return E_FAIL;
  const GuidTableEntry entry = table.m_table[index];
  std::uint32_t size = static_cast<std::uint32_t>(entry.size);
  if (entry.size == -1) {
    hr = ReadU32(stream, &size);
    if (FAILED(hr)) return hr;
  } else if (entry.size < 0) {
    return E_FAIL;
  }
  if (predicate) {
    const int verdict = predicate->Evaluate(parent, &entry, depth);
    if (verdict == LoadPredicate::STOP) return E_ABORT;
    if (verdict == LoadPredicate::SKIP) return SkipBytes(stream, size, context);
  }
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager) return E_POINTER;
  if (CSymbol* setSymbol = manager->LookupSymbolById(SYMBOL_SET, &entry.id, nullptr)) {
    if (!SimIdEqual(static_cast<CPropertySetSymbol*>(setSymbol)->GetType(), &STID_SET))
      SIMPROP_DIAG("a set definition whose type is not STID_SET");
    // A document nests no deeper than the XML parser lets one.
    if (depth >= SPB_MAX_DEPTH) {
      SIMPROP_DIAG(".spb file corruption");
      return E_FAIL;
    }
    SimPropertySetCreator creator = nullptr;
    if (CPropertySetFactoryTable* factory = CPropertySetFactoryTable::Instance())
      factory->Find(&entry.id, &creator, nullptr);
    if (!creator) creator = CPropertySetFactoryTable::DefaultCreator();
    ISimPropertySet* set = nullptr;
    hr = creator(&entry.id, 1, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
    if (FAILED(hr)) {
      SIMPROP_DIAG("a set of the document could not be created");
      return hr;
    }
    if (parent) {
      hr = parent->AddChildSet(0x23, set, nullptr);
      if (FAILED(hr)) {
        set->Release();
        return hr;
      }
    }
    for (;;) {
      hr = SpbReadRecord(stream, table, context, predicate, depth + 1, set, nullptr);
      if (hr != S_OK) break;
    }
    if (hr == 1 || hr == E_ABORT) {
      if (out) {
        *out = set;
      } else {
        set->Release();
      }
      return hr == 1 ? S_OK : E_ABORT;
    }
    set->Release();
    return hr;
  }
  if (!parent) {
    SIMPROP_DIAG("Top level property? No parentset to insert this property in.");
    return E_FAIL;
  }
  CSymbol* symbol = manager->LookupSymbolById(SYMBOL_PROPERTY, &entry.id, nullptr);
  if (!symbol || !SimProperty_GetTypeHandler(static_cast<CPropertySymbol*>(symbol))) return E_POINTER;
  SimProperty* record = SimProperty_New();
  if (!record) return E_OUTOFMEMORY;
  hr = SimProperty_Create(&entry.id, record);
  if (SUCCEEDED(hr)) {
    ISimPropertyType* handler = SimProperty_GetTypeHandler(record->hSymbol);
    // The value types clear the cell before reading: the default it holds
    // (a text of its own, perhaps) goes first.
    handler->Free(&entry.id, &record->value);
    hr = handler->ReadBinary(&entry.id, stream, size, context, &record->value);
  }
  if (SUCCEEDED(hr)) hr = parent->AddProperty(0x20, record, nullptr);
  if (FAILED(hr)) SimProperty_Delete(record);
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace

int LoadPathPredicate::Evaluate(ISimPropertySet*, const GuidTableEntry* entry, int depth) {
  if (depth >= m_length) return LOAD;
  if (m_matched) return STOP;
  if (!entry || !m_path[depth]) return SKIP;
  if (!SimIdEqual(&entry->id, m_path[depth])) return SKIP;
  if (depth == m_length - 1) m_matched = true;
  return LOAD;
}

HRESULT SimPropertySet_WriteBinaryStream(ISimPropertySet* set, ISequentialStream* stream, DWORD flags) {
  if (!stream) return E_POINTER;
  // Refused before anything is written rather than after the header.
  if (!(flags & WRITE_BINARY)) return E_INVALIDARG;
  if ((flags & WRITE_UNICODE) && (flags & WRITE_UTF8)) return E_INVALIDARG;
  SpbGuidTable table;
  static const std::uint8_t kMagic[2] = {0xAC, 0xEB};
  HRESULT hr = WriteExactly(stream, kMagic, 2);
  if (FAILED(hr)) return hr;
  LONG version[2] = {2, 0};
  if (set) {
    SimProperty* p = nullptr;
    if (SUCCEEDED(set->FindProperty(&SPID_DOCUMENT_VERSION, nullptr, &p)) && p && SimProperty_IsType(p, &STID_LONG2))
      SimProperty_GetLong2(p, version);
  }
  hr = WriteU32(stream, kHeaderSize);
  if (SUCCEEDED(hr)) hr = WriteU32(stream, static_cast<std::uint32_t>(version[0]));
  if (SUCCEEDED(hr)) hr = WriteU32(stream, static_cast<std::uint32_t>(version[1]));
  if (SUCCEEDED(hr)) hr = WriteU32(stream, flags);
  if (FAILED(hr)) return hr;
  if (!set) return E_INVALIDARG;
  const BinarySerializeContext context{{version[0], version[1]}, flags, 0};
  hr = table.ComputeSetSize(set, &context, 0);
  if (FAILED(hr)) return hr;
  // A table the reader would refuse is not written.
  if (table.m_table.size() > kMaxTableCount) return E_FAIL;
  hr = WriteU32(stream, static_cast<std::uint32_t>(table.m_table.size()));
  for (const GuidTableEntry& e : table.m_table) {
    if (FAILED(hr)) break;
    std::uint8_t record[20];
    LeWriter w(record, sizeof record);
    w.Write(e.id.Data1);
    w.Write(e.id.Data2);
    w.Write(e.id.Data3);
    w.WriteBytes(e.id.Data4, sizeof e.id.Data4);
    w.Write(e.size);
    hr = w.Ok() ? WriteExactly(stream, record, sizeof record) : E_FAIL;
  }
  if (FAILED(hr)) return hr;
  return SpbWriteSetRecord(stream, table, set, &context);
}

HRESULT SimPropertySet_ReadBinaryStream(IStream* stream, LoadPredicate* predicate, REFIID riid, void** set) {
  if (!set) return E_POINTER;
  *set = nullptr;
  if (!stream) return E_POINTER;
  STATSTG stat{};
  DWORD streamSize = 0;
  if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart < 0x100000000ull)
    streamSize = static_cast<DWORD>(stat.cbSize.QuadPart);
  SpbGuidTable table;
  std::uint32_t header[4];
  HRESULT hr = ReadU32(stream, &header[0]);
  for (int i = 1; SUCCEEDED(hr) && i < 4; ++i) hr = ReadU32(stream, &header[i]);
  if (FAILED(hr)) return E_FAIL;
  if (header[0] > kHeaderSize) {
    if (header[0] > streamSize) {
      SIMPROP_DIAG(".spb file corruption");
      return E_FAIL;
    }
    std::uint32_t left = header[0] - kHeaderSize;
    std::uint8_t skip[1024];
    while (left > 0) {
      const ULONG chunk = left < sizeof skip ? left : static_cast<ULONG>(sizeof skip);
      hr = ReadExactly(stream, skip, chunk);
      if (FAILED(hr)) return E_FAIL;
      left -= chunk;
    }
  }
  const BinarySerializeContext context{{static_cast<LONG>(header[1]), static_cast<LONG>(header[2])}, header[3],
                                       streamSize};
  if (context.version[0] > 2) return E_FAIL;
  hr = table.ReadTable(stream);
  if (FAILED(hr)) return hr;
  ISimPropertySet* root = nullptr;
  hr = SpbReadRecord(stream, table, &context, predicate, 0, nullptr, &root);
  if (hr == E_ABORT) hr = S_OK;
  if (FAILED(hr)) {
    if (root) root->Release();
    return hr;
  }
  if (root) {
    hr = root->QueryInterface(riid, set);
    root->Release();
    return hr;
  }
  // An end marker first: the empty document.
  return hr == 1 ? S_FALSE : hr;
}
