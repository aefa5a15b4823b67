// Identifier, memory, error and module calls of the component object model.
#pragma once

#include "core/src/platform/com/comtypes.h"

namespace plat::com {

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// A random identifier (version 4, variant 1) from the system's random source.
// The failure of the source as a result code; `guid` is then untouched.
HRESULT CoCreateGuid(GUID* guid);

// Only the braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38
// characters, either case) is understood. A null text gives GUID_NULL and
// S_OK; anything else that is not that form gives CO_E_CLASSSTRING
// (IIDFromString: E_INVALIDARG), with the output set to GUID_NULL.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);

// Writes the braced upper-case form with its terminator; returns the
// characters written including the terminator (39), or 0 when `capacity`
// is too small (nothing is written then).
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);

// Task memory: blocks that one side allocates and the other frees (names in
// statistics records).
void* CoTaskMemAlloc(SIZE_T bytes);
void* CoTaskMemRealloc(void* block, SIZE_T bytes);
void CoTaskMemFree(void* block);

// The system error number of a failed call as a result code: 0 is S_OK;
// EACCES, EPERM and EROFS are E_ACCESSDENIED; an unmapped number is E_FAIL.
HRESULT HResultFromErrno(int error);

// The module's lock count: every live object of a class made here holds one,
// so it reaches 0 only when the last object is gone.
void ModuleLock();
void ModuleUnlock();
LONG ModuleLockCount();

}  // namespace plat::com
