// One table of entry points per subsystem. The subsystem's module_init_...
// fills its table and its deinit empties it; every caller goes through the
// table and takes the absent path its own code defines when an entry is
// null (the subsystem is not built into the program, or not started).
//
//   struct FlightServices {                       // in flight_services.h
//     int (*FlightLoadInternal)(FlightFileInfo*, int, int) = nullptr;
//   };
//   inline FlightServices g_FlightServices;
//
//   inline int flight_load_internal(FlightFileInfo* f, int kind, int mp) {
//     auto* fn = g_FlightServices.FlightLoadInternal;
//     return fn ? fn(f, kind, mp) : -1;           // the absent answer
//   }
//
// Tests replace entries for one scope and get the table back as it was:
//
//   TScopedServices<FlightServices> flight(g_FlightServices);
//   flight->FlightLoadInternal = fake_load;       // others keep their values
//   TScopedServices<FlightServices> none(g_FlightServices, {});  // all empty
//
// docs/DESIGN.md says how a subsystem declares, fills and empties its table.
// Tables are written on the main thread at start-up and shutdown only, so
// readers on other threads need no lock.
#pragma once

#include <type_traits>

template <class T>
class TScopedServices {
  static_assert(std::is_trivially_copyable_v<T>, "a service table holds plain entry points");

 public:
  explicit TScopedServices(T& table) : m_table(table), m_saved(table) {}
  TScopedServices(T& table, const T& replacement) : m_table(table), m_saved(table) { m_table = replacement; }
  ~TScopedServices() { m_table = m_saved; }
  TScopedServices(const TScopedServices&) = delete;
  TScopedServices& operator=(const TScopedServices&) = delete;

  T* operator->() { return &m_table; }
  T& operator*() { return m_table; }

 private:
  T& m_table;
  T m_saved;
};
