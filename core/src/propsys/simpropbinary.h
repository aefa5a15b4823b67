// Binary property-set documents (.spb): the same tree as the XML form,
// every set and property named by an index into a table of definition ids
// at the head of the file, values in their value type's binary form.
#pragma once

#include "core/src/platform/com/stream.h"
#include "core/src/propsys/simpropset.h"

constexpr std::uint16_t SPB_MAGIC = 0xEBAC;
// Sets nest no deeper than this in a document (the XML parser's limit).
constexpr int SPB_MAX_DEPTH = 256;

// 20 bytes in the file.
struct GuidTableEntry {
  _SIMID id;
  std::int32_t size;  // -1: variable (texts) and every set
};

// Decides, record by record, what a reader loads.
class LoadPredicate {
 public:
  static constexpr int LOAD = 0;
  static constexpr int SKIP = 1;
  static constexpr int STOP = 2;
  virtual ~LoadPredicate() = default;
  virtual int Evaluate(ISimPropertySet* parent, const GuidTableEntry* entry, int depth) = 0;
};

// Loads only the chain of sets named by a path of set ids from the root
// down, and the last of them whole.
class LoadPathPredicate final : public LoadPredicate {
 public:
  LoadPathPredicate(const _SIMID* const* path, int length) : m_path(path), m_length(length) {}
  int Evaluate(ISimPropertySet* parent, const GuidTableEntry* entry, int depth) override;

 private:
  const _SIMID* const* m_path;
  int m_length;
  bool m_matched = false;
};

// Writes the whole document, magic included. The flags must hold
// WRITE_BINARY.
HRESULT SimPropertySet_WriteBinaryStream(ISimPropertySet* set, ISequentialStream* stream, DWORD flags);
// Reads a document from a stream that stands just after the magic. S_FALSE
// and no set for an empty document.
HRESULT SimPropertySet_ReadBinaryStream(IStream* stream, LoadPredicate* predicate, REFIID riid, void** set);
