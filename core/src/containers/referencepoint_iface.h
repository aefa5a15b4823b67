// The visual model's named reference points, as a simulated object reads
// them through its container's service provider (service SID_VisualModel,
// interface IID_IReferencePointDataProvider of zivazotainer_iface.h). Until
// visual models are built no container offers it, and attach points take
// their .cfg position or their default.
#pragma once

#include "core/src/platform/com/comtypes.h"

// A point of the model: position in metres, body axes (x right, y up,
// z forward), and its name (owned by the model).
struct REFERENCE_POINT_DATA {
  float position[3];
  const char* name;
};

struct IReferencePointDataProvider : IUnknown {
  // The number of points; ids run from 0 to the number - 1.
  virtual UINT GetReferencePointCount() = 0;
  // Non-zero when a point of that id exists (its data written).
  virtual int GetReferencePointData(UINT id, REFERENCE_POINT_DATA* data) = 0;
  // Non-zero when a point of that exact name exists (its id written).
  virtual int GetReferencePointId(const char* name, UINT* id) = 0;

 protected:
  ~IReferencePointDataProvider() = default;
};
