// The foreground callback queue: work finished on a worker hands its
// completion to the main thread as an IForegroundCallback, which runs there
// once, as a job of queue 4 of scheduler 0.
#pragma once

#include "core/src/api/chain/jobtemplate.h"
#include "core/src/platform/sys/wintypes.h"

class IForegroundCallback {
 public:
  virtual LONG AddRef() = 0;
  virtual LONG Release() = 0;
  // Runs on the main thread.
  virtual void OnCallback() = 0;

 protected:
  virtual ~IForegroundCallback() = default;
};

class IForegroundCallbackQueue {
 public:
  // 0 when queued; -1 when the queue is disabled, for a null callback or
  // when no job could be had; otherwise the submission's failure code.
  virtual int Add(IForegroundCallback* callback) = 0;
  // Runs the waiting callbacks for a budget, on the main thread only.
  virtual int ProcessPendingCallbacks(int budgetMicroseconds) = 0;

 protected:
  ~IForegroundCallbackQueue() = default;
};

// The job that carries one callback (holding a reference to it).
class ForegroundCallbackJob : public JobTemplate {
 public:
  explicit ForegroundCallbackJob(IForegroundCallback* callback);
  ~ForegroundCallbackJob() override;
  int RunJob() override;

 private:
  IForegroundCallback* m_pCallback;

  OZV_MEMORY_POOL(ForegroundCallbackJob, 1024, 21);
};

class ForegroundCallbackQueue : public IForegroundCallbackQueue {
 public:
  int Add(IForegroundCallback* callback) override;
  int ProcessPendingCallbacks(int budgetMicroseconds) override;
  int Enable();
  int Disable();
  bool IsEnabled() const { return __atomic_load_n(&m_bEnabled, __ATOMIC_ACQUIRE) != 0; }

 private:
  BYTE m_bEnabled = 0;
};

ForegroundCallbackQueue* GetForegroundCallbackQueue();
