#include "core/src/api/window/childwindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/table.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/window/appwindow_links.h"
#include "core/src/api/window/ddflip.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "xuipc/tools/xui_mainmenu_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;
namespace gdi = plat::gdi;

bool ChildWindow::ms_bCallRefreshDeviceList = false;

namespace {

struct BufferEntry {
  std::uint32_t number;  // the key
  IMAGE offscreen;
  TABLE windows;  // AWIND* entries
};

struct ChildWindowState {
  bool inComputeNewClient = false;
  TABLE buffers = table_init(1, sizeof(BufferEntry));
  int partialUpdate = 0;  // [DISPLAY] UsePartialPanelUpdate, read once
  bool partialUpdateRead = false;
};
ChildWindowState g_child;

// A BITMAPINFO with room for the 256-colour table or the three masks.
struct BitmapInfo256 {
  gdi::BITMAPINFOHEADER header;
  gdi::RGBQUAD colors[256];
};

unsigned hex_of(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

bool main_fullscreen() { return g_pMainWindow && g_pMainWindow->IsFullScreen(); }

BufferEntry* buffer_find(std::uint32_t number, int* position = nullptr) {
  for (int i = 0; i < g_child.buffers.Count; ++i) {
    auto* e = static_cast<BufferEntry*>(table_entry(&g_child.buffers, i));
    if (e && e->number == number) {
      if (position) *position = i;
      return e;
    }
  }
  return nullptr;
}

int window_position(TABLE* windows, const AWIND* window) {
  for (int i = 0; i < windows->Count; ++i) {
    auto* slot = static_cast<AWIND**>(table_entry(windows, i));
    if (slot && *slot == window) return i;
  }
  return -1;
}

int bytes_per_pixel(int format) {
  switch (format) {
    case IMG_15_BIT:
    case IMG_16_BIT:
      return 2;
    case IMG_24_BIT:
      return 3;
    case IMG_32_BIT:
      return 4;
    default:
      return 1;
  }
}

int rounded_width(int width) { return (width + 3) & ~3; }

void fill_bitmap_info(BitmapInfo256* bmi, int format, int width, int height) {
  std::memset(bmi, 0, sizeof *bmi);
  bmi->header.biSize = sizeof(gdi::BITMAPINFOHEADER);
  bmi->header.biWidth = rounded_width(width);
  bmi->header.biHeight = -height;  // top-down
  bmi->header.biPlanes = 1;
  bmi->header.biCompression = gdi::BI_RGB;
  switch (format) {
    case IMG_15_BIT:
      bmi->header.biBitCount = 16;
      break;
    case IMG_16_BIT: {
      bmi->header.biBitCount = 16;
      bmi->header.biCompression = gdi::BI_BITFIELDS;
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(bmi->colors, masks, sizeof masks);
      break;
    }
    case IMG_24_BIT:
      bmi->header.biBitCount = 24;
      break;
    case IMG_32_BIT:
      bmi->header.biBitCount = 32;
      break;
    default:
      // 3-3-2 palette.
      bmi->header.biBitCount = 8;
      bmi->header.biClrUsed = 256;
      for (int i = 0; i < 256; ++i) {
        bmi->colors[i].rgbRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
        bmi->colors[i].rgbGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
        bmi->colors[i].rgbBlue = static_cast<BYTE>((i & 3) * 255 / 3);
      }
      break;
  }
}

bool partial_update_enabled() {
  if (!g_child.partialUpdateRead) {
    int value = -1;
    configuration_int_get("DISPLAY", "UsePartialPanelUpdate", &value);
    g_child.partialUpdate = value;
    g_child.partialUpdateRead = true;
  }
  return g_child.partialUpdate != 0;
}

bool lock_surface(AWIND* window, IMAGE* surface) {
  return g_G2dServices.LockSurface && g_G2dServices.LockSurface(window, surface) == 0;
}
void unlock_surface(AWIND* window) {
  if (g_G2dServices.UnlockSurface) g_G2dServices.UnlockSurface(window);
}

}  // namespace

int GetBitmapFormat(HBITMAP bitmap) {
  gdi::DIBSECTION ds{};
  if (!bitmap || gdi::GetObjectA(bitmap, sizeof ds, &ds) <= 0) return 0;
  const int bits = ds.dsBm.bmBitsPixel;
  if (bits <= 8) return IMG_8_BIT_INDEXED;
  if (bits == 16) return ds.dsBitfields[0] == 0xF800 ? IMG_16_BIT : IMG_15_BIT;
  if (bits == 24) return IMG_24_BIT;
  if (bits == 32) return IMG_32_BIT;
  return 0;
}

const IMAGE* child_window_shared_buffer(std::uint32_t number) {
  BufferEntry* e = buffer_find(number);
  return e ? &e->offscreen : nullptr;
}

ChildWindow::ChildWindow(HWND hWnd, AWIND* window, API_WINDOW_DATA* data)
    : m_hWnd(hWnd),
      m_pAWind(window),
      m_pWndData(data),
      m_MinMaxInfo{},
      m_pProcData(nullptr),
      m_bFitting(false),
      m_bBackBufferValid(false),
      m_bMessageFlag(false),
      m_pszTitle(nullptr) {
  if (window && window->title) {
    const std::size_t n = std::strlen(window->title) + 1;
    void* copy = nullptr;
    memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(n), &copy, 0);
    std::memcpy(copy, window->title, n);
    m_pszTitle = static_cast<char*>(copy);
  }
  OZV_TRACE(4, "ChildWindow::ChildWindow: Constructor m_hWnd = 0x%08x m_pAWind = 0x%08x m_pWndData = 0x%08x\n",
            hex_of(m_hWnd), hex_of(m_pAWind), hex_of(m_pWndData));
}

ChildWindow::~ChildWindow() {
  OZV_TRACE(4, "ChildWindow::~ChildWindow: Destructor m_hWnd = 0x%08x m_pAWind = 0x%08x m_pWndData = 0x%08x\n",
            hex_of(m_hWnd), hex_of(m_pAWind), hex_of(m_pWndData));
  if (m_pAWind && m_pAWind->popup_menu) {
    if (g_XuiServices.XuiMenuDestroy) g_XuiServices.XuiMenuDestroy(m_pAWind->popup_menu);
    m_pAWind->popup_menu = nullptr;
  }
  memory_free_ptr(m_pszTitle);
}

void ChildWindow::UpdateMinMaxInfo() {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  if (client.right < 0 && client.bottom < 0) return;
  m_MinMaxInfo = MINMAXINFO{};
  m_MinMaxInfo.ptMinTrackSize = POINT{m_pAWind->min_track.x, m_pAWind->min_track.y};
  int a = 0, b = 0;
  if (m_pAWind->offscreen_num != NO_SHARED_BUFFER) {
    DisplayDevice* pDevice = m_pAWind->pAppDevice;
    if (pDevice) {
      int bpp = 0;
      D3D10DisplayDevice* d3d = d3d10_display_device(pDevice);
      if (!d3d || !d3d->GetDisplayMode(&a, &b, &bpp)) a = b = 0;
    } else if (main_fullscreen()) {
      DisplayDeviceManager* manager = display_device_manager();
      pDevice = manager ? manager->GetDeviceFromWindowPlacement(m_hWnd) : nullptr;
      OZV_ASSERT(pDevice);
    }
    if (pDevice) {
      RECT rc{};
      pDevice->GetDeviceClientRect(&rc);
      m_MinMaxInfo.ptMaxSize = POINT{rc.right - rc.left, rc.bottom - rc.top};
    }
    if (main_fullscreen() || !(m_pAWind->window_flags & (WF_UNDOCKED | WF_PIXEL_SIZE))) {
      a = std::min<int>(a, m_MinMaxInfo.ptMaxSize.x);
      b = std::min<int>(b, m_MinMaxInfo.ptMaxSize.y);
    }
  }
  const IPOINT& mn = m_pAWind->min_track;
  const IPOINT& mx = m_pAWind->max_track;
  m_MinMaxInfo.ptMaxTrackSize.x = (mx.x && (mx.x == mn.x || mx.x < a)) ? mx.x : a;
  m_MinMaxInfo.ptMaxTrackSize.y = (mx.y && (mx.y == mn.y || mx.y < b)) ? mx.y : b;
  OZV_TRACE(4,
            "ChildWindow::UpdateMinMaxInfo: ptMinTrackSize = (%d,%d), ptMaxTrackSize = (%d,%d), ptMaxSize = "
            "(%d,%d)\n",
            m_MinMaxInfo.ptMinTrackSize.x, m_MinMaxInfo.ptMinTrackSize.y, m_MinMaxInfo.ptMaxTrackSize.x,
            m_MinMaxInfo.ptMaxTrackSize.y, m_MinMaxInfo.ptMaxSize.x, m_MinMaxInfo.ptMaxSize.y);
}

void ChildWindow::ComputeNewClient() {
  AWIND* pawind = m_pAWind;
  OZV_TRACE(4, "ChildWindow::ComputeNewClient: For PAWIND 0x%08x '%s' on device %d\n", hex_of(pawind),
            pawind->title ? pawind->title : "", pawind->pAppDevice ? pawind->pAppDevice->GetDeviceIndex() : -1);
  bool& bInComputeNewClient = g_child.inComputeNewClient;
  if (bInComputeNewClient) {
    OZV_ASSERT(!bInComputeNewClient);
    OZV_TRACE(4, "ChildWindow::ComputeNewClient: Leaving early due to re-entry\n");
    return;
  }
  bInComputeNewClient = true;

  RECT client{};
  GetClientRect(m_hWnd, &client);
  OZV_TRACE(4, "ChildWindow::ComputeNewClient:%d: Client rect is (%d,%d)-(%d,%d)\n", __LINE__, client.left,
            client.top, client.right, client.bottom);
  if (client.right < 0 || client.bottom < 0) {
    bInComputeNewClient = false;
    return;
  }
  const IPOINT oldDim = pawind->offscreen.dim;
  const int oldPitch = pawind->offscreen.pitch;
  const int oldFormat = pawind->offscreen.format;
  OZV_TRACE(4, "ChildWindow::ComputeNewClient:%d: Old offscreen dim is (%d,%d)\n", __LINE__, oldDim.x, oldDim.y);

  IPOINT& dim = pawind->offscreen.dim;
  dim = IPOINT{client.right - client.left, client.bottom - client.top};
  UpdateMinMaxInfo();
  const MINMAXINFO& mm = m_MinMaxInfo;
  if (mm.ptMinTrackSize.x && dim.x < mm.ptMinTrackSize.x) {
    dim.x = mm.ptMinTrackSize.x;
    OZV_TRACE(4, "Offscreen buffer x clamped to min size (%d)", dim.x);
  }
  if (mm.ptMaxTrackSize.x && dim.x > mm.ptMaxTrackSize.x) {
    dim.x = mm.ptMaxTrackSize.x;
    OZV_TRACE(4, "Offscreen buffer x clamped to max size (%d)", dim.x);
  }
  if (mm.ptMinTrackSize.y && dim.y < mm.ptMinTrackSize.y) {
    dim.y = mm.ptMinTrackSize.y;
    OZV_TRACE(4, "Offscreen buffer y clamped to min size (%d)", dim.y);
  }
  if (mm.ptMaxTrackSize.y && dim.y > mm.ptMaxTrackSize.y) {
    dim.y = mm.ptMaxTrackSize.y;
    OZV_TRACE(4, "Offscreen buffer y clamped to max size (%d)", dim.y);
  }
  const bool own = pawind->offscreen_num == NO_SHARED_BUFFER;
  OZV_TRACE(4, "ChildWindow::ComputeNewClient:%d: pawind->offscreen_num = %d%s\n", __LINE__, pawind->offscreen_num,
            own ? " (NO_SHARED_BUFFER)" : "");

  DisplayDevice* device = pawind->pAppDevice;
  IMAGE* surface = &pawind->offscreen;
  BufferEntry* entry = nullptr;
  if (!own) {
    const int AppW = mm.ptMaxSize.x;
    const int AppH = mm.ptMaxSize.y;
    OZV_ASSERT(AppW && AppH);
    entry = buffer_find(pawind->offscreen_num);
    if (!entry) {
      OZV_ASSERT_MSG(false, "Couldn't find BufferTable");
      bInComputeNewClient = false;
      return;
    }
    IPOINT largest{0, 0};
    for (int i = 0; i < entry->windows.Count; ++i) {
      AWIND* w = *static_cast<AWIND**>(table_entry(&entry->windows, i));
      largest.x = std::max(largest.x, w->offscreen.dim.x);
      largest.y = std::max(largest.y, w->offscreen.dim.y);
    }
    largest.x = std::max(largest.x, AppW);
    largest.y = std::max(largest.y, AppH);
    entry->offscreen.dim = largest;
    surface = &entry->offscreen;
  }

  int format;
  if (!own) {
    int mw = 0, mh = 0, bpp = 0;
    D3D10DisplayDevice* d3d = d3d10_display_device(device);
    if (d3d && !d3d->GetDisplayMode(&mw, &mh, &bpp)) bpp = 0;
    format = device && bpp == 16 ? IMG_16_BIT : IMG_15_BIT;
  } else {
    format = pawind->offscreen.format;
    if (format != IMG_15_BIT && format != IMG_16_BIT && format != IMG_24_BIT && format != IMG_32_BIT)
      format = IMG_8_BIT_INDEXED;
  }
  BitmapInfo256 bmi;
  fill_bitmap_info(&bmi, format, surface->dim.x, surface->dim.y);
  if (!own) {
    surface->format = static_cast<std::uint16_t>(format);
    surface->pitch = rounded_width(surface->dim.x) * bytes_per_pixel(format);
    surface->len = static_cast<std::uint32_t>(surface->pitch * surface->dim.y);
  }
  OZV_TRACE(4,
            "ChildWindow::ComputeNewClient: offscreen_num = %d, image = 0x%08X, pitch = %d, oldpitch = %d, dim.y = "
            "%d, olddim.y = %d, format = %d, oldfmt = %d\n",
            pawind->offscreen_num, hex_of(surface->image), surface->pitch, oldPitch, surface->dim.y, oldDim.y,
            format, oldFormat);

  if (own) {
    HBITMAP& bmh = m_pWndData->bmh;
    const bool sameShape = dim.x == oldDim.x && dim.y == oldDim.y && format == oldFormat;
    const bool directDraw = device && (pawind->window_flags & WF_DEVICE_SURFACE) && d3d10_can_draw_device_surface(device);
    const bool surfaceMade = bmh != nullptr || directDraw;
    // A window that never got its surface gets one even when its size was
    // set before it opened.
    if (!(sameShape && surfaceMade && (!device || m_pWndData->bitmap_adapter == device->GetDeviceIndex()))) {
      if (bmh) {
        gdi::DeleteObject(bmh);
        bmh = nullptr;
      }
      surface->image = nullptr;
      surface->format = static_cast<std::uint16_t>(format);
      if (!device && !(pawind->window_flags & WF_UNDOCKED)) {
        ms_bCallRefreshDeviceList = false;
        OZV_TRACE(3, "%s:%d: !pAppDevice and docked window. Calling DisplayDeviceManager::RefreshDevices()\n",
                  "ChildWindow::ComputeNewClient", 513);
        if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
        device = pawind->pAppDevice;
      }
      if (device && (pawind->window_flags & WF_DEVICE_SURFACE) && d3d10_can_draw_device_surface(device)) {
        m_pWndData->bitmap_adapter = device->GetDeviceIndex();
      } else {
        HBITMAP* pbmh = &bmh;
        void* bits = nullptr;
        *pbmh = gdi::CreateDIBSection(nullptr, reinterpret_cast<const gdi::BITMAPINFO*>(&bmi), gdi::DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
        OZV_ASSERT(pbmh != NULL);
        OZV_ASSERT((*pbmh) != NULL);
        if (*pbmh) {
          surface->pitch = rounded_width(dim.x) * bytes_per_pixel(format);
          surface->len = static_cast<std::uint32_t>(surface->pitch * dim.y);
          surface->image = bits;
          std::memset(bits, 0, surface->len);
          if (device) m_pWndData->bitmap_adapter = device->GetDeviceIndex();
        }
      }
      if (pawind->service_function) pawind->service_function(SERVICE_OFFSCREEN_CHANGED, pawind, 0, nullptr);
      app_window_chain_broadcast(APP_WINDOW_CHAIN_MESSAGE, APP_WINDOW_MSG_OFFSCREEN_CHANGED, pawind);
    }
  } else {
    if (pawind->service_function &&
        (surface->pitch != oldPitch || surface->dim.y != oldDim.y || surface->format != oldFormat)) {
      m_bBackBufferValid = false;
      // The shared buffer has no pixels of its own; the marker catches use.
      surface->image = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xDEADBEEF));
    }
    for (int i = 0; i < entry->windows.Count; ++i) {
      AWIND* w = *static_cast<AWIND**>(table_entry(&entry->windows, i));
      w->offscreen.format = surface->format;
      w->offscreen.pitch = surface->pitch;
      w->offscreen.len = surface->len;
      w->offscreen.image = surface->image;
    }
  }
  bInComputeNewClient = false;
}

void ChildWindow::ComputeUniFromPixel() {
  AWIND* w = m_pAWind;
  if ((w->window_flags & WF_CHILD_3D) || w->pixel.size_x <= 1 || w->pixel.size_y <= 1) return;
  DisplayDeviceManager* manager = display_device_manager();
  DisplayDevice* device = manager ? manager->GetDeviceFromWindowPlacement(m_hWnd) : nullptr;
  if (!device) {
    OZV_ASSERT(!(m_pAWind->window_flags & WF_VISIBLE));
    return;
  }
  w->requested_adapter = device->GetDeviceIndex();
  RECT rc{};
  device->GetDeviceClientRect(&rc);
  const std::int32_t dx = unipix_scale(rc.right - rc.left, UNIPIX_DEVICE_WIDTH);
  const std::int32_t dy = unipix_scale(rc.bottom - rc.top, UNIPIX_DEVICE_HEIGHT);
  if (!(w->window_flags & WF_UNDOCKED)) {
    w->unipix.x = unipix_from_pixel(w->pixel.x, dx);
    w->unipix.y = unipix_from_pixel(w->pixel.y, dy);
  }
  w->unipix.size_x = unipix_from_pixel(w->pixel.size_x, dx);
  w->unipix.size_y = unipix_from_pixel(w->pixel.size_y, dy);
}

void ChildWindow::ComputePixelFromUni(HWND hwndDevice) {
  AWIND* w = m_pAWind;
  if ((w->window_flags & WF_CHILD_3D) && w->pixel.size_x != 0) return;
  DisplayDeviceManager* manager = display_device_manager();
  DisplayDevice* device = manager ? manager->GetDeviceFromDeviceWindow(hwndDevice) : nullptr;
  if (!device) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Pointer");
    return;
  }
  RECT rc{};
  device->GetDeviceClientRect(&rc);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  const std::int32_t dx = unipix_scale(width, UNIPIX_DEVICE_WIDTH);
  const std::int32_t dy = unipix_scale(height, UNIPIX_DEVICE_HEIGHT);
  if (!(w->window_flags & WF_UNDOCKED)) {
    w->pixel.x = pixel_from_unipix(w->unipix.x, dx);
    w->pixel.y = pixel_from_unipix(w->unipix.y, dy);
  }
  w->pixel.size_x = pixel_from_unipix(w->unipix.size_x, dx);
  w->pixel.size_y = pixel_from_unipix(w->unipix.size_y, dy);

  const IPOINT& mn = w->min_track;
  const IPOINT& mx = w->max_track;
  const int dw = w->pixel.size_x - mn.x;
  const int dh = w->pixel.size_y - mn.y;
  const bool userMove = g_pMainWindow && g_pMainWindow->UserSizeMove();
  if (!userMove && (w->window_flags & WF_SNAP_SIZE) && std::abs(dw) <= 16 && std::abs(dh) <= 32) {
    if (mn.x == mx.x && mn.x != 0) w->pixel.size_x = mn.x;
    if (mn.y == mx.y && mn.y != 0) {
      const int oldBottom = w->pixel.y + w->pixel.size_y;
      w->pixel.size_y = mn.y;
      const std::uint32_t valign = (w->window_flags & WF_VALIGN_MASK) >> WF_VALIGN_SHIFT;
      if (valign == WF_VALIGN_BOTTOM || std::abs(oldBottom - height) <= 16)
        w->pixel.y = height - w->pixel.size_y;
      else if (oldBottom > height + 16)
        w->pixel.y += dh;
    }
  }
  if (!(w->window_flags & WF_SNAP_SIZE)) {
    if (mn.x == mx.x && mn.x != 0) {
      w->pixel.size_x = mn.x;
      if (w->pixel.x < 0 || w->pixel.x > width) w->pixel.x = 0;
    }
    if (mn.y == mx.y && mn.y != 0) {
      w->pixel.size_y = mn.y;
      if (w->pixel.y < 0 || w->pixel.y > height) w->pixel.y = 0;
    }
  }
}

void ChildWindow::InitWindowBuffer() {
  app_window_memdc();
  if (m_pAWind->offscreen_num == NO_SHARED_BUFFER) return;
  OZV_ASSERT(m_pAWind->offscreen_num == VIEW_BUFFER);
  BufferEntry* entry = buffer_find(m_pAWind->offscreen_num);
  if (!entry) {
    entry = static_cast<BufferEntry*>(table_create_entry(&g_child.buffers));
    if (!entry) return;
    entry->number = m_pAWind->offscreen_num;
    entry->offscreen = m_pAWind->offscreen;
    entry->windows = table_init(32, sizeof(AWIND*));
  }
  if (window_position(&entry->windows, m_pAWind) < 0) {
    if (auto* slot = static_cast<AWIND**>(table_create_entry(&entry->windows))) *slot = m_pAWind;
  }
}

void ChildWindow::FreeWindowBuffer() {
  if (m_pAWind->offscreen_num == NO_SHARED_BUFFER) {
    if (m_pAWind->service_function)
      m_pAWind->service_function(SERVICE_OFFSCREEN_CHANGED, m_pAWind, 0, nullptr);
    if (m_pWndData->bmh) {
      gdi::DeleteObject(m_pWndData->bmh);
      m_pWndData->bmh = nullptr;
    }
    m_pAWind->offscreen.image = nullptr;
    return;
  }
  OZV_ASSERT(m_pWndData->bmh == NULL);
  int position = -1;
  BufferEntry* entry = buffer_find(m_pAWind->offscreen_num, &position);
  if (!entry) return;
  const int at = window_position(&entry->windows, m_pAWind);
  if (at >= 0) table_delete_entry(&entry->windows, at);
  if (entry->windows.Count == 0) {
    table_free(&entry->windows);
    table_delete_entry(&g_child.buffers, position);
  }
}

int ChildWindow::WindowPaint(HDC dc) {
  OZV_TRACE(4, "ChildWindow::WindowPaint\n");
  RECT clip{};
  if (!dc || gdi::GetClipBox(dc, &clip) == gdi::NULLREGION || clip.right <= clip.left || clip.bottom <= clip.top)
    return 1;
  AWIND* w = m_pAWind;
  auto black = [&] { gdi::PatBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, gdi::BLACKNESS); };
  if ((w->window_flags & WF_UI) || (g_pMainWindow && g_pMainWindow->GetMDAMode() == MDA_DIALOG)) black();
  if (!(w->window_flags & WF_UNDOCKED)) {
    const bool skip = g_pMainWindow && ((g_pMainWindow->IsFullScreen() && g_pMainWindow->GetMDAMode() != MDA_NONE) ||
                                        g_pMainWindow->IsSwitchingScreenMode());
    if (skip) {
      OZV_TRACE(4, "*** skipping child paint\n");
      return 0;
    }
    if (!m_bBackBufferValid) {
      black();
    } else {
      RECT r{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, w->offscreen.dim.x),
             std::min<LONG>(clip.bottom, w->offscreen.dim.y)};
      UpdateWindowFromBackBuffer(w, &r);
    }
    return 1;
  }
  if (w->offscreen_num == NO_SHARED_BUFFER && m_pWndData->bmh)
    UpdateWindowFromBitmap(dc);
  else
    black();
  return 1;
}

void ChildWindow::WindowUpdate() {
  AWIND* w = m_pAWind;
  if (w->window_flags & (WF_NOUPDATE | WF_CHILD_3D | WF_UI)) return;
  if (!(w->window_flags & WF_UNDOCKED)) {
    m_bBackBufferValid = true;
    return;
  }
  IMainWindow* g_pIMainWindow = g_pMainWindow;
  char frameClass[32] = "";
  if (m_pWndData->frame) GetClassNameA(m_pWndData->frame, frameClass, sizeof frameClass);
  if (g_pIMainWindow && string_compare_ignore_case(frameClass, DIALOG_3D_CLASS) != 0)
    OZV_ASSERT(!g_pIMainWindow->IsFullScreen());

  // The window layer has no DC of a window outside its paint: the copies
  // to the child go through its own paint (WM_PAINT, WindowPaint) at once.
  if (w->offscreen_num != NO_SHARED_BUFFER) {
    UpdateWindowFromBackBuffer(w, nullptr);
    m_bBackBufferValid = false;
  } else {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const bool sameSize = client.right - client.left == w->offscreen.dim.x && client.bottom - client.top == w->offscreen.dim.y;
    if (!sameSize) {
      // a resize is pending: nothing to show yet
    } else if ((w->window_flags & WF_DEVICE_SURFACE) && m_pWndData->bmh) {
      OZV_ASSERT(GetBitmapFormat(m_pWndData->bmh) == m_pAWind->offscreen.format);
      const DWORD bytes = gdi::GetRegionData(m_pWndData->update_region, 0, nullptr);
      if (bytes >= sizeof(gdi::RGNDATAHEADER)) {
        void* block = nullptr;
        memory_alloc_new(MEMORY_KIND_DEFAULT, bytes, &block, 1);
        auto* data = static_cast<gdi::RGNDATA*>(block);
        if (gdi::GetRegionData(m_pWndData->update_region, bytes, data) == bytes) {
          if (data->rdh.iType != gdi::RDH_RECTANGLES) {
            OZV_ASSERT(0);
          } else {
            const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
            for (DWORD i = 0; i < data->rdh.nCount; ++i) {
              RECT r = rects[i];
              r.left &= ~3;
              r.right += 1;
              r.bottom += 1;
              InvalidateRect(m_hWnd, &r, FALSE);
            }
          }
        }
        memory_free(&block);
        UpdateWindow(m_hWnd);
      }
    } else if (w->window_flags & WF_DEVICE_SURFACE) {
      UpdateWindowFromBackBuffer(w, nullptr);
      m_bBackBufferValid = false;
    } else {
      InvalidateRect(m_hWnd, nullptr, FALSE);
      UpdateWindow(m_hWnd);
    }
  }
  if (w->window_flags & WF_DEVICE_SURFACE) gdi::SetRectRgn(m_pWndData->update_region, 0, 0, 0, 0);
}

void ChildWindow::UpdateWindowFromBitmap(HDC dc) {
  OZV_ASSERT(m_pWndData->bmh);
  if (!m_pWndData->bmh || !dc) return;
  OZV_ASSERT(GetBitmapFormat(m_pWndData->bmh) == m_pAWind->offscreen.format);
  HDC mem = app_window_memdc();
  gdi::SaveDC(mem);
  gdi::SelectObject(mem, m_pWndData->bmh);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  gdi::StretchBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, mem, 0, 0,
                  m_pAWind->offscreen.dim.x, m_pAWind->offscreen.dim.y, gdi::SRCCOPY);
  gdi::RestoreDC(mem, -1);
}

void ChildWindow::DrawWindow() {
  OZV_ASSERT(m_pAWind && (m_pAWind->offscreen_num == NO_SHARED_BUFFER));
  if (!m_pAWind) return;
  OZV_ASSERT(m_pAWind->window_flags & WF_VISIBLE);
  OZV_ASSERT(!(m_pAWind->window_flags & WF_CHILD_3D));
  AWIND* w = m_pAWind;
  DisplayDevice* device = w->pAppDevice;
  if (!device) return;
  OZV_TRACE(4, "ChildWindow::DrawWindow: Window == '%s' on device %d\n", w->title ? w->title : "",
            device->GetDeviceIndex());
  const bool undocked = (w->window_flags & WF_UNDOCKED) != 0;
  const int px = undocked ? 0 : w->pixel.x;
  const int py = undocked ? 0 : w->pixel.y;
  const int width = w->pixel.size_x;
  const int height = w->pixel.size_y;
  if (width != w->offscreen.dim.x || height != w->offscreen.dim.y) {
    // A resize is pending: a black box with a white frame until it is done.
    device->Fill(px, py, width, height, 0xFF000000u);
    device->Fill(px, py, width, 1, 0xFFFFFFFFu);
    device->Fill(px, py, 1, height, 0xFFFFFFFFu);
    device->Fill(px, py + height - 1, width, 1, 0xFFFFFFFFu);
    device->Fill(px + width - 1, py, 1, height, 0xFFFFFFFFu);
    return;
  }
  IMAGE surface{};
  if (!lock_surface(w, &surface)) {
    OZV_TRACE(3, "ChildWindow::DrawWindow: Err calling LockSurface, Window == '%s'\n", w->title ? w->title : "");
    return;
  }
  if (!undocked && partial_update_enabled()) {
    app_window_rect_add_screen(w);
    const DWORD bytes = gdi::GetRegionData(m_pWndData->update_region, 0, nullptr);
    gdi::RGNDATAHEADER header{};
    if (bytes >= sizeof header) {
      void* block = nullptr;
      memory_alloc_new(MEMORY_KIND_DEFAULT, bytes, &block, 1);
      if (gdi::GetRegionData(m_pWndData->update_region, bytes, static_cast<gdi::RGNDATA*>(block)) == bytes)
        header = static_cast<gdi::RGNDATA*>(block)->rdh;
      memory_free(&block);
    }
    if (header.nCount > 0) {
      if (header.iType != gdi::RDH_RECTANGLES) OZV_ASSERT(0);
      RECT box{};
      gdi::GetRgnBox(m_pWndData->update_region, &box);
      box.left = std::max<LONG>(box.left, 0);
      box.top = std::max<LONG>(box.top, 0);
      box.right = std::min<LONG>(box.right, width);
      box.bottom = std::min<LONG>(box.bottom, height);
      RECT dst{box.left + px, box.top + py, box.right + px, box.bottom + py};
      if (box.right > box.left && box.bottom > box.top) DDFlipWindowBlt(w, &surface, &dst, &w->offscreen, &box);
    }
  } else {
    RECT src{0, 0, w->offscreen.dim.x, w->offscreen.dim.y};
    RECT dst{px, py, px + w->offscreen.dim.x, py + w->offscreen.dim.y};
    DDFlipWindowBlt(w, &surface, &dst, &w->offscreen, &src);
  }
  unlock_surface(w);
}

void ChildWindow::DrawChildWindows() {
  OZV_ASSERT(m_pAWind && (m_pAWind->window_flags & WF_DEFAULT_3D));
  if (!m_pAWind) return;
  const bool origin0 = (m_pAWind->window_flags & (WF_UNDOCKED | WF_FULLSCREEN)) != 0;
  const int ox = origin0 ? 0 : m_pAWind->pixel.x;
  const int oy = origin0 ? 0 : m_pAWind->pixel.y;
  for (HWND h = GetWindow(m_hWnd, GW_HWNDLAST); h; h = GetWindow(h, GW_HWNDPREV)) {
    AWIND* child_window = app_window_from_hwnd(h);
    if (!child_window || child_window == m_pAWind) continue;
    if (!(child_window->window_flags & WF_VISIBLE) || !(child_window->window_flags & WF_CHILD_3D)) continue;
    OZV_ASSERT(child_window->offscreen_num == NO_SHARED_BUFFER);
    if (std::abs(child_window->parent_size.x - m_pAWind->offscreen.dim.x) <= 2 &&
        std::abs(child_window->parent_size.y - m_pAWind->offscreen.dim.y) <= 2) {
      IMAGE surface{};
      if (!lock_surface(child_window, &surface)) break;
      RECT src{0, 0, child_window->offscreen.dim.x, child_window->offscreen.dim.y};
      RECT dst{ox + child_window->pixel.x, oy + child_window->pixel.y, ox + child_window->pixel.x + src.right,
               oy + child_window->pixel.y + src.bottom};
      DDFlipWindowBlt(child_window, &surface, &dst, &child_window->offscreen, &src);
      unlock_surface(child_window);
    } else {
      PostMessageA(h, WM_L_RESIZE, 0, 0);
    }
  }
}

void child_windows_draw_cb(std::uint32_t, void* data) {
  auto* window = static_cast<AWIND*>(data);
  if (!window || !(window->window_flags & WF_DEFAULT_3D) || !window->pWndData || !window->pWndData->child_object)
    return;
  window->pWndData->child_object->DrawChildWindows();
}

void child_window_buffer_table_free() { table_free(&g_child.buffers); }
