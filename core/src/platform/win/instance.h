// One running instance per user, and requests handed to it by later ones.
//
// The mark of a running instance is an exclusive lock on "<name>.lock" in
// the user's runtime folder ($XDG_RUNTIME_DIR/ozv, or a 0700 folder of the
// user's own under /tmp). The running instance serves its main window's
// requests on the socket "<name>.sock" beside it: a later instance finds it
// there, asks it to come to the front and sends it WM_COPYDATA records,
// each answered with the window's result. Only processes of the same user
// are served.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// The named event that marks a running instance, in the shape of
// CreateEventA: null with the last error ERROR_ALREADY_EXISTS when another
// instance (another process, or another holder in this one) holds it, or
// with another error when the lock cannot be made.
HANDLE CreateInstanceEventA(LPCSTR name);
BOOL CloseInstanceEvent(HANDLE event);

// The running instance serves requests for `window` (which belongs to the
// calling thread's process) from now on; FALSE when the socket cannot be
// made. Serving stops with InstanceStopServing or at process exit.
BOOL InstanceServeWindow(LPCSTR name, HWND window);
void InstanceStopServing();

// The window of another running instance, as a handle that only the two
// calls below take (it is no window of this process); null when no
// instance serves one.
HWND InstanceFindWindow(LPCSTR name);
// Brings that window to the front, restoring it when it is minimised.
BOOL InstanceSetForegroundWindow(HWND remote);
// Sends WM_COPYDATA (wParam `sender`) to that window and waits for its
// result; 0 when it could not be delivered or was not answered in time.
LRESULT InstanceSendCopyData(HWND remote, HWND sender, const COPYDATASTRUCT* data);

// Tests: longest time a sender waits for the answer (default 30 s).
void InstanceSetReplyTimeoutForTest(DWORD milliseconds);

}  // namespace plat::win
