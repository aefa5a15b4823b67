// Tests that save and load flight sections through the object framework:
// the shared fixture with the flight services on a file in the test's folder.
#pragma once

#include <string>

#include "core/src/flight/flight_services.h"
#include "core/src/include/tservicetable.h"
#include "tests/core/src/sim1/common/flight_file_double.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {

class FlightFileTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    ozv_test::flight_file_use((m_dir / "flight.txt").string());
  }
  void TearDown() override {
    ozv_test::flight_file_forget();
    Sim1Test::TearDown();
  }
  void write_flight(const std::string& text) { ozv_test::flight_file_write(text); }
  std::string read_flight() { return ozv_test::flight_file_read(); }
  TScopedServices<FlightServices> m_flightServices{g_FlightServices, {}};
  ozv_test::ScopedSettingsFile m_settings{""};
};

}  // namespace sim1_test
