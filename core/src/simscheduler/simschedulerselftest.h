// The scheduler's own check, run by the unit-test manager: eight groups of
// every period range, synchronous and not, must deliver simulated time at
// the clock's rate over 30 seconds. Main thread only.
#pragma once

// 1 while not finished (called again), 0 passed, 4 failed.
int UNITTEST_UnittestSimscheduler();
// Lists the check with the unit-test manager under the module name
// "simscheduler" (the scheduler's service install does it).
void simscheduler_selftest_register();

// Back to the state at program start: groups released, totals and flags
// cleared (for the program's tests).
void simscheduler_selftest_reset();
