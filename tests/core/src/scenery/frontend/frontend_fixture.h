// The front end's request bookkeeping and a running background thread for
// one test; the processors table is the test's own.
#pragma once

#include <gtest/gtest.h>

#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/processors.h"
#include "core/src/scenery/frontend/requests.h"

namespace ozv_test {

class FrontEndFixture : public ::testing::Test {
 protected:
  // Every processor empty for the scope; tests fill the ones they use.
  struct ProcessorsScope : TScopedServices<FeProcessors> {
    ProcessorsScope() : TScopedServices<FeProcessors>(g_FeProcessors, FeProcessors{}) {}
  };

  void SetUp() override {
    chain_start_background_thread();
    fe_requests_start();
  }
  void TearDown() override {
    fe_process_all_requests_impl(500, 0);
    chain_stop_background_thread();
    fe_requests_stop();
  }
};

}  // namespace ozv_test
