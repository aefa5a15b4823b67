#include "core/src/shell/corvaneapp.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/text/resstring.h"
#include "core/src/platform/sys/thread.h"
#include "core/src/platform/win/instance.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/api/text/safeformat.h"

namespace {

constexpr int ERROR_BOX_FORMAT_SIZE = 512;
constexpr int ERROR_BOX_TEXT_SIZE = 1024;

struct ErrorBox {
  char text[ERROR_BOX_TEXT_SIZE];
  const char* caption;
  UINT style;
};

DWORD error_box_thread(void* parameter) {
  auto* box = static_cast<ErrorBox*>(parameter);
  return static_cast<DWORD>(plat::win::MessageBoxA(nullptr, box->text, box->caption, box->style));
}

}  // namespace

MSG* corvane_current_message() {
  thread_local MSG current{};
  return &current;
}

int ErrorMessageBox(UINT messageId, const char* text, const char* caption, UINT style, UINT) {
  if (!text) text = "";
  ErrorBox box;
  std::snprintf(box.text, sizeof box.text, "%s", text);
  if (messageId != 0) {
    char format[ERROR_BOX_FORMAT_SIZE] = "";
    if (resource_string_get(messageId, format, sizeof format) > 0) {
      // A language file's text may ask for the one text argument, nothing
      // more: anything else is a formatting failure.
      if (!format_is_safe(format, "s", 1)) return 0;
      const int n = std::snprintf(box.text, sizeof box.text, format, text);
      if (n < 0) return 0;
    }
  }
  // The system's own title for a box without a caption.
  box.caption = (caption && *caption) ? caption : "Error";
  box.style = style | plat::win::MB_SETFOREGROUND | plat::win::MB_TOPMOST | plat::win::MB_ICONWARNING;
  DWORD answer = 0;
  // Its own thread, so that the caller's windows are not its owners.
  if (!plat::sys::RunThreadAndWait(error_box_thread, &box, &answer)) return 0;
  return static_cast<int>(answer);
}

CCorvaneApp::CCorvaneApp(IApplication* (*application)()) : m_getApplication(application) {
  m_hInstanceEvent = plat::win::CreateInstanceEventA(INSTANCE_EVENT_NAME);
}

CCorvaneApp::~CCorvaneApp() {
  if (m_hInstanceEvent) plat::win::CloseInstanceEvent(m_hInstanceEvent);
}

int CCorvaneApp::InitInstance(int showCommand) {
  // Desktop composition, the Windows version check, COM with its security
  // and the OLE message filter have no counterpart here: the display server
  // composes, and no COM apartment exists to set up.
  IApplication* application = m_getApplication ? m_getApplication() : nullptr;
  if (!application) return 0;
  m_nStartupResult =
      application->InitInstance(m_hInstance, showCommand, 1, ErrorMessageBox, m_hInstanceEvent);
  if (m_nStartupResult) m_hMainWnd = application->GetMainWindow(0);
  return m_nStartupResult;
}

int CCorvaneApp::Run() {
  IApplication* application = m_getApplication ? m_getApplication() : nullptr;
  if (application) application->Run(corvane_current_message);
  return ExitInstance();
}

int CCorvaneApp::ExitInstance() {
  m_hMainWnd = nullptr;
  if (m_nStartupResult) {
    if (IApplication* application = m_getApplication ? m_getApplication() : nullptr) application->ExitInstance();
  }
  // The quit message's code, as the class library returns it.
  return static_cast<int>(corvane_current_message()->wParam);
}
