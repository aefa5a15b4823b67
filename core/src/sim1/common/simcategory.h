// The fixed table of simulation categories, its manager, and the creation
// and destruction of simulation objects by category.
#pragma once

#include "core/src/include/tvector.h"
#include "core/src/sim1/common/modulesim.h"

class IZivAzotainer;
struct SimCategoryRow;

// Makes the simulation of a kind: (container, its row, is-user) → new
// object or null. Kinds register theirs as they are built.
using SimCategoryCreator = ModuleSim* (*)(IZivAzotainer* container, const SimCategoryRow* row, int isUser);

struct SimCategoryRow {
  const char* name;
  SimCategoryCreator creator;
  int registerWithAtc;
  int defaultAiType;
  int userVisualModelRequired;
  const char* placementType;
};

class CSimCategoryManager {
 public:
  virtual ~CSimCategoryManager() = default;
  virtual unsigned GetCategoryCount() { return SIM_CATEGORY_COUNT - 1; }
  // 1 when a category was found for the files (and copied into out).
  virtual int GetObjectCategoryFromDisk(const char* cfgPath, const char* airPath, char* out, int size);
  virtual int ShouldSimCategoryRegisterWithAtc(const char* name);
  virtual int IsUserVisualModelRequired(const char* name);
  virtual int GetDefaultAITypeForCategory(const char* name);
  virtual const char* GetCategoryPlacementType(const char* name);
  virtual int GetCategoryList(TVector<CSimCategoryId>* out);
  virtual unsigned GetCategoryIndex(const char* name);
  virtual int IsCategoryValid(const char* name);
  int IsCategoryValid(unsigned index);

  const SimCategoryRow* Row(unsigned index) const;
  // Registers a kind's creator for its row (null clears it).
  void SetCreator(unsigned index, SimCategoryCreator creator);

 private:
  const SimCategoryRow* row_of(const char* name);
};

extern CSimCategoryManager g_SimCategoryManager;
CSimCategoryManager* GetSimCategoryManager();

ModuleSim* SimCreate(IZivAzotainer* container, const char* category, const char* cfgPath, const char* airPath,
                     int isUser);
void SimDestroy(ModuleSim* sim);
ModuleSim* SpawnNewSimObject(const char* title);

// Self-checks that load every installed object of some categories: 0
// success, 1 before the "sim_ready" stage, 4 failure. Registered with the
// unit-test manager under the module name "sim1".
int UNITTEST_LoadAircraftObjects();
int UNITTEST_LoadSimObjects();
int UNITTEST_LoadBoatObjects();
int UNITTEST_LoadGroundVehicleObjects();
