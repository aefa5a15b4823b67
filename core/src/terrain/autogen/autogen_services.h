// What the terrain engine calls in the autogen: its manager and the data
// all managers share. The subsystem fills the table when it is built; while
// an entry is empty there is no manager: its coverage table cannot load
// (attaching fails), requests are refused (id 0) and nothing is pending.
#pragma once

#include <cstdint>

class QMID;
class ITextureCompositor;

// Completion routine of an autogen object request: (request, user data,
// object data).
using AUTOGEN_REQUEST_CALLBACK = void (*)(void* request, void* userData, void* objectData);

class IAutogenManager {
 public:
  virtual void Init(ITextureCompositor* compositor) = 0;
  // Non-zero when the coverage table loaded.
  virtual int InitCoverageTable(const char* path) = 0;
  virtual void FreeCoverageTable() = 0;
  virtual void Reset() = 0;
  // A request id, 0 when refused.
  virtual std::uint32_t AddRequest(const QMID* cell, AUTOGEN_REQUEST_CALLBACK callback, void* userData) = 0;
  virtual void PurgeRequest(std::uint32_t id, std::uint32_t flag) = 0;
  // Density index 0..5 and the effects switch.
  virtual void SetDensityIndex(std::uint32_t index) = 0;
  virtual void SetEffects(std::uint32_t effects) = 0;
  virtual std::uint32_t GetPendingRequestCount() = 0;
  // Its job is queued or running.
  virtual bool IsJobBusy() = 0;
  // GenericJob<class AutogenManager>::SubmitJob of its job.
  virtual void SubmitJob() = 0;
  virtual void SetShutdown() = 0;
  virtual void Release() = 0;

 protected:
  ~IAutogenManager() = default;
};

struct AutogenServices {
  IAutogenManager* (*AutogenManagerCreate)() = nullptr;
  // Releases CAutogenGuidMapper and the 26 annotation library class lists.
  void (*AutogenSharedDataRelease)() = nullptr;
};
inline AutogenServices g_AutogenServices;
