// A request as its consumer sees it: counted, with a state, its key and the
// place of its result, and the callback a consumer hands in to be told when
// it is resolved. Producers of any kind (raster quads, weather rasters ...)
// answer with requests of this shape.
#pragma once

#include <cstdint>

#include "core/src/include/tsmartptr.h"

namespace Pipeline {

template <class Key, class Value>
class IRequestInterface : public IRefCount {
 public:
  // What a consumer hands in to be told, on the main thread, that the
  // request was resolved; the request holds a reference until then.
  class ICompletionCallback : public IRefCount {
   public:
    virtual void OnCompletion(IRequestInterface* request) = 0;
  };

  // 0 pending, 1 failed, 2 complete, 3 cancelled.
  virtual std::int32_t GetState() const = 0;
  virtual const Key& GetKey() const = 0;
  // The place of the result; marks it as taken.
  virtual Value* Output() = 0;
};

}  // namespace Pipeline
