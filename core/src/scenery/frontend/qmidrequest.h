// Requests for the data of a list of QMID cells: the record carries the
// distinct cells sorted, their packed keys sorted, the mask of levels
// present and at most eight parent cells for the loader's quick file test.
#pragma once

#include <cstdint>

#include "core/src/libraries/qmid/qmid.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/scenery/frontend/requests.h"

// The data type that asks for library objects by GUID (record type 102).
constexpr std::uint32_t FE_QMID_DATA_TYPE_GUID = 43;
// Requests never ask for parents deeper than this.
constexpr std::uint32_t FE_QMID_PARENT_MAX_LEVEL = 15;

// Every element of a result list starts with the one buffer it owns; the
// loader that fills a list gives its element size.
struct FE_QMID_RESULT_HEADER {
  void* buffer;
  std::uint32_t buffer_size;
};
struct FE_QMID_RESULT_LIST {
  std::uint32_t count;
  std::uint32_t element_size;
  void* elements;
};

struct QMID_ITEM_INFO;
// The loader's per-cell callback: 1 = this key is satisfied, 2 = stop, any
// other value = go on.
using FE_QMID_ITEM_CALLBACK = std::uint32_t (*)(const QMID_ITEM_INFO* info);

struct FE_REQUEST_QMID_RECORD : FE_REQUEST {
  std::uint32_t data_type;
  PACKED_QMID_PARENTS parents;
  std::uint32_t cell_count;
  QMID* cells;           // distinct, by level, then v, then u
  std::uint64_t* keys;   // 64-bit packed keys of the cells, ascending
  std::uint32_t level_mask;
  std::uint32_t guid_count;
  GUID* guids;           // by byte order, without duplicates
  FE_QMID_RESULT_LIST results[3];
  std::uint32_t order_flag;  // 1: highest scenery layer first
  FE_QMID_ITEM_CALLBACK item_callback;
};

// Makes the record of a request for `count` cells. 1: the record is built
// and the caller submits it; 0: no cells (the record has gone to the
// completion queue already) or no place for the record. The id is stored in
// either case. Cells a packed key cannot hold (level outside 0..31, u or v
// negative or beyond the level) are reported and left out.
int build_qmid_request(std::uint32_t dataType, const QMID* cells, std::uint32_t count, std::uint32_t orderFlag,
                       FE_QMID_ITEM_CALLBACK itemCallback, FE_COMPLETION completion, void* userData, DWORD* outId,
                       FE_REQUEST_QMID_RECORD** outRecord);
// Fills cells, keys, cell count and level mask of the record from valid cells.
void CopyAndSortQmidRequestList(FE_REQUEST_QMID_RECORD* record, const QMID* cells, std::uint32_t count);
// Gives the record its GUIDs sorted by byte order; a duplicate is reported
// and dropped.
void CopyAndSortQmidRequestGuids(FE_REQUEST_QMID_RECORD* record, const GUID* guids, std::uint32_t count);

// Builds and submits a request to the QMID loader; the id in every case.
DWORD fe_get_qmid_data_request_ex(std::uint32_t dataType, const QMID* cells, std::uint32_t count,
                                  std::uint32_t orderFlag, FE_QMID_ITEM_CALLBACK itemCallback,
                                  FE_COMPLETION completion, void* userData);

// For fe_request_complete: frees what a QMID record owns.
void fe_qmid_request_free(FE_REQUEST_QMID_RECORD* record);
