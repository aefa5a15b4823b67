// Event ids the simulated-object base answers, as numbered by the
// event-token table. Kept here until the generated token header exists;
// then these names give way to it.
#pragma once

constexpr int KEY_NULL = 65536;
constexpr int KEY_RELOAD_USER_AIRCRAFT = 66512;
constexpr int KEY_RELEASE_DROPPABLE_OBJECTS = 66658;
constexpr int KEY_FREEZE_ATTITUDE_TOGGLE = 66827;
constexpr int KEY_FREEZE_ATTITUDE_SET = 66828;
constexpr int KEY_FREEZE_LATITUDE_LONGITUDE_TOGGLE = 66829;
constexpr int KEY_FREEZE_LATITUDE_LONGITUDE_SET = 66830;
// The misspelt pair is a second token of its own with the same effect.
constexpr int KEY_FREEZE_LATITUDE_LONGITUE_TOGGLE = 66831;
constexpr int KEY_FREEZE_LATITUDE_LONGITUE_SET = 66832;
constexpr int KEY_FREEZE_ALTITUDE_TOGGLE = 66833;
constexpr int KEY_FREEZE_ALTITUDE_SET = 66834;
