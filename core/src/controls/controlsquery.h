// Questions about event ids, answered from the event tables in list order:
// token names both ways, token flags and descriptions. Holds no data.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class CControlsQuery {
 public:
  // 1 when GetTokenFlags succeeds for the id, else 0.
  virtual int IsValidEventID(std::uint32_t event_id);
  virtual HRESULT GetDescriptionCount(std::uint32_t* count);
  virtual HRESULT GetDescriptionEventID(std::uint32_t index, std::uint32_t* event_id);
  virtual HRESULT GetDescriptionStr(std::uint32_t event_id, const char** description);
  virtual HRESULT GetTokenCount(std::uint32_t* count);
  virtual HRESULT GetTokenEventID(std::uint32_t index, std::uint32_t* event_id);
  virtual HRESULT GetTokenStr(std::uint32_t event_id, const char** token);
  // 0 for a null name or one no table has (case ignored, aliases included).
  virtual std::uint32_t GetTokenIDFromStr(const char* name);
  virtual HRESULT GetTokenFlags(std::uint32_t event_id, std::uint32_t* flags);
  virtual ~CControlsQuery() = default;
};
