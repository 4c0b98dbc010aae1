// The real window of the Win32 backend: geometry, caption, icon, the events its messages give, and what
// Present shows. The window stays hidden except where what it shows is read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "forms/core/application.h"
#include "forms/core/colors.h"
#include "forms/core/frame.h"
#include "forms/win32/win32_backend.h"
#include "forms/win32/win32_window.h"

namespace {

using namespace forms;
using Kind = platform::Event::Kind;

win32::Win32Backend& Backend() { return dynamic_cast<win32::Win32Backend&>(platform::Current()); }

platform::WindowDesign Design(int width, int height, int left = 320, int top = 288) {
  platform::WindowDesign design;
  design.caption_utf8 = "Проба";
  design.left = left;
  design.top = top;
  design.client_width = width;
  design.client_height = height;
  design.icon_size = 32;
  design.icon_argb.assign(32 * 32, 0xFF0000FFu);
  return design;
}

// Every event waiting now, without waiting for more.
std::vector<platform::Event> TakeEvents() {
  std::vector<platform::Event> events;
  platform::Event event;
  while (Backend().NextEvent(event, 0)) events.push_back(event);
  return events;
}

std::vector<platform::Event> EventsOf(const std::vector<platform::Event>& events, Kind kind) {
  std::vector<platform::Event> found;
  for (const auto& e : events) {
    if (e.kind == kind) found.push_back(e);
  }
  return found;
}

struct WindowFixture : ::testing::Test {
  WindowFixture() { TakeEvents(); }
  ~WindowFixture() override {
    window.reset();
    TakeEvents();
  }
  HWND Open(const platform::WindowDesign& design) {
    window = Backend().CreateWindow(design);
    return Backend().MainWindow();
  }
  std::unique_ptr<platform::Window> window;
};

struct Geometry {
  int width, height, left, top;
};

TEST_F(WindowFixture, ClientAreaHasTheDefinedSizeAndTheOuterCornerTheDefinedPlace) {
  const Geometry cases[] = {
      {617, 266, 320, 288},
      {601, 437, 320, 288},
      {300, 100, 0, 0},
      {800, 600, -5, 40},
  };
  for (const Geometry& c : cases) {
    HWND hwnd = Open(Design(c.width, c.height, c.left, c.top));
    ASSERT_NE(hwnd, nullptr);
    RECT client{}, outer{};
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(client.right - client.left, c.width) << c.width << "x" << c.height;
    EXPECT_EQ(client.bottom - client.top, c.height) << c.width << "x" << c.height;
    EXPECT_EQ(outer.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(outer.top, c.top) << c.width << "x" << c.height;
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "built hidden";
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    window.reset();
    EXPECT_FALSE(IsWindow(hwnd)) << "the window closes with its object";
  }
}

TEST_F(WindowFixture, CaptionIsTheUtf8TextInUtf16WithItsTrailingSpaces) {
  const struct {
    const char* utf8;
    const wchar_t* shown;
  } cases[] = {
      {"КАМЕНЬ-НОЖНИЦЫ-БУМАГА              ", L"КАМЕНЬ-НОЖНИЦЫ-БУМАГА              "},
      {"КАМЕНЬ НОЖНИЦЫ БУМАГА", L"КАМЕНЬ НОЖНИЦЫ БУМАГА"},
      {"plain", L"plain"},
      {"", L""},
  };
  for (const auto& c : cases) {
    platform::WindowDesign design = Design(200, 100);
    design.caption_utf8 = c.utf8;
    HWND hwnd = Open(design);
    wchar_t text[128] = {};
    GetWindowTextW(hwnd, text, 128);
    EXPECT_EQ(std::wstring(text), std::wstring(c.shown)) << c.utf8;
  }
}

TEST_F(WindowFixture, WindowHasAnIconAndTheButtonFaceAsClassBackground) {
  HWND hwnd = Open(Design(200, 100));
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
  LOGBRUSH brush{};
  ASSERT_NE(GetObjectW(reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND)), sizeof brush, &brush), 0);
  EXPECT_EQ(brush.lbColor, RGB(240, 240, 240));
  EXPECT_NE(GetClassLongW(hwnd, GCL_STYLE) & CS_DBLCLKS, 0u) << "double clicks arrive as such";
}

TEST_F(WindowFixture, MessagesBecomeEventsInTheirOrder) {
  HWND hwnd = Open(Design(617, 266));
  TakeEvents();
  PostMessageW(hwnd, WM_KEYDOWN, 'Z', 0x002C0001);
  PostMessageW(hwnd, WM_KEYDOWN, VK_TAB, 0x000F0001);  // delivered; the form drops a plain Tab
  PostMessageW(hwnd, WM_KEYDOWN, VK_NEXT, 0x01510001);
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 390));
  PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(191, 391));
  PostMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(3, 4));
  // A motion is reported (the pointer shows again in full screen); one to where the pointer already is
  // (Windows sends those when the window under the pointer changes) is not.
  PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  const std::vector<platform::Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].kind, Kind::KeyDown);
  EXPECT_EQ(events[0].key, 'Z');
  EXPECT_EQ(events[1].key, VK_TAB);
  EXPECT_EQ(events[2].kind, Kind::KeyDown);
  EXPECT_EQ(events[2].key, VK_NEXT);
  EXPECT_EQ(events[3].kind, Kind::MouseDown);
  EXPECT_EQ(events[3].x, 190);
  EXPECT_EQ(events[3].y, 390);
  EXPECT_FALSE(events[3].shift.Contains(ssDouble));
  EXPECT_EQ(events[4].kind, Kind::MouseDown);
  EXPECT_TRUE(events[4].shift.Contains(ssDouble));
  EXPECT_EQ(events[5].kind, Kind::MouseDown);
  EXPECT_EQ(events[5].button, mbRight);
  EXPECT_TRUE(events[5].shift.Contains(ssShift));
  EXPECT_EQ(events[6].kind, Kind::PointerMove);
  EXPECT_EQ(events[7].kind, Kind::Close);
  EXPECT_TRUE(IsWindow(hwnd)) << "closing is left to the layer";
}

TEST_F(WindowFixture, AltF4StillClosesTheWindowAfterTheKeyIsDelivered) {
  HWND hwnd = Open(Design(617, 266));
  TakeEvents();
  // The Alt bit of the key data (KF_ALTDOWN), as the system sets it for a key pressed with Alt.
  PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F1 + 3, (static_cast<LPARAM>(KF_ALTDOWN) << 16) | 0x003E0001);
  const std::vector<platform::Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Kind::KeyDown);
  EXPECT_EQ(events[0].key, VK_F1 + 3);
  EXPECT_EQ(events[1].kind, Kind::Close);
}

TEST_F(WindowFixture, SizeChangeIsReportedAsTheNewClientSize) {
  HWND hwnd = Open(Design(617, 266));
  TakeEvents();
  const SIZE outer = win32::OuterSizeFor(700, 300);
  SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const auto resizes = EventsOf(TakeEvents(), Kind::Resize);
  ASSERT_FALSE(resizes.empty());
  EXPECT_EQ(resizes.back().width, 700);
  EXPECT_EQ(resizes.back().height, 300);
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom
                                       << ") is not (" << b.left << "," << b.top << ")-(" << b.right << ","
                                       << b.bottom << ")";
}

// Full screen: a borderless popup over the window's monitor, reported once with the monitor's size;
// leaving gives back the overlapped window's style, its rectangle and the designed client size.
TEST_F(WindowFixture, FullScreenCoversTheMonitorAndLeavingGivesTheWindowBack) {
  HWND hwnd = Open(Design(617, 266));
  TakeEvents();
  const RECT before = WindowRect(hwnd);
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT screen = monitor.rcMonitor;

  window->SetFullScreen(true);
  const LONG_PTR popup = GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_TRUE(popup & WS_POPUP);
  EXPECT_FALSE(popup & WS_CAPTION);
  EXPECT_FALSE(popup & WS_THICKFRAME);
  EXPECT_TRUE(SameRect(WindowRect(hwnd), screen));
  std::vector<platform::Event> events = TakeEvents();
  EXPECT_TRUE(EventsOf(events, Kind::Resize).empty());
  auto switches = EventsOf(events, Kind::FullScreen);
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_TRUE(switches[0].full_screen);
  EXPECT_EQ(switches[0].width, screen.right - screen.left);
  EXPECT_EQ(switches[0].height, screen.bottom - screen.top);

  window->SetFullScreen(false);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE), style);
  EXPECT_TRUE(SameRect(WindowRect(hwnd), before));
  events = TakeEvents();
  switches = EventsOf(events, Kind::FullScreen);
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_FALSE(switches[0].full_screen);
  EXPECT_EQ(switches[0].width, 617);
  EXPECT_EQ(switches[0].height, 266);
}

// A move to a monitor of another density (WM_DPICHANGED, with the window rectangle the system suggests):
// the layer hears of the new density first, then of the new size; a window of the designed size takes the
// designed size scaled to the new density, at the suggested place.
TEST_F(WindowFixture, DpiChangeIsReportedThenTheWindowTakesTheScaledDesign) {
  HWND hwnd = Open(Design(617, 266));
  TakeEvents();
  RECT suggested{100, 50, 100 + 1250, 50 + 600};
  SendMessageW(hwnd, win32::kWmDpiChanged, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  const std::vector<platform::Event> events = TakeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, Kind::DpiChange);
  EXPECT_EQ(events.front().dpi, 192);
  const auto resizes = EventsOf(events, Kind::Resize);
  ASSERT_FALSE(resizes.empty());
  EXPECT_EQ(resizes.back().width, 1234);
  EXPECT_EQ(resizes.back().height, 532);
  EXPECT_EQ(window->Dpi(), 192);
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 50);
}

// On a dense screen a window whose scaled place reaches past the work area of its monitor (as Windows
// reports it: under Wine the X screen less what the window manager keeps) moves in, just as far as it
// must; at 96 dpi it stays wherever its design puts it.
TEST(KeptOnItsMonitor, MovesIntoTheMonitorsWorkAreaAboveNinetySixDpiOnly) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
  const RECT work = info.rcWork;
  const int w = 400, h = 300;
  auto sized = [](int left, int top, int width, int height) { return Rect{left, top, left + width, top + height}; };
  auto at = [&](int left, int top) { return sized(left, top, w, h); };
  const struct {
    const char* what;
    int dpi;
    Rect outer;
    int left, top;
  } cases[] = {
      {"inside: stays", 144, at(work.left + 10, work.top + 10), work.left + 10, work.top + 10},
      {"past the bottom: rises", 144, at(work.left + 10, work.bottom - 100), work.left + 10, work.bottom - h},
      {"past the right: moves left", 144, at(work.right - 100, work.top + 10), work.right - w, work.top + 10},
      {"wholly beyond the corner: into it", 192, at(work.right + 500, work.bottom + 500), work.right - w,
       work.bottom - h},
      {"larger than the work area: its corner at the work area's", 144,
       sized(work.left + 50, work.top + 50, work.right - work.left + 100, work.bottom - work.top + 100), work.left,
       work.top},
      {"at 96 dpi: stays past the edge", 96, at(work.right - 100, work.bottom - 100), work.right - 100,
       work.bottom - 100},
  };
  for (const auto& c : cases) {
    const Rect placed = win32::KeptOnItsMonitor(c.outer, c.dpi);
    EXPECT_EQ(placed.Left, c.left) << c.what;
    EXPECT_EQ(placed.Top, c.top) << c.what;
    EXPECT_EQ(placed.Right - placed.Left, c.outer.Right - c.outer.Left) << c.what;
    EXPECT_EQ(placed.Bottom - placed.Top, c.outer.Bottom - c.outer.Top) << c.what;
  }
}

TEST_F(WindowFixture, RepaintRequestBecomesAnExposeOfItsRectangleAndIsAnsweredOnce) {
  HWND hwnd = Open(Design(617, 266, 30, 30));
  window->Show();  // a hidden window is never asked to repaint
  TakeEvents();
  RECT part{10, 20, 110, 70};
  InvalidateRect(hwnd, &part, FALSE);
  auto exposes = EventsOf(TakeEvents(), Kind::Expose);
  ASSERT_EQ(exposes.size(), 1u);
  EXPECT_EQ(exposes[0].area, (Rect{10, 20, 110, 70}));
  // Validated while handled: the request does not come again.
  EXPECT_TRUE(EventsOf(TakeEvents(), Kind::Expose).empty());
}

Pixel ScreenPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST_F(WindowFixture, PresentShowsExactlyTheGivenPartOfTheFrame) {
  HWND hwnd = Open(Design(120, 80, 40, 40));
  window->Show();
  Frame frame(120, 80, 0x123456);  // an odd colour: "not shown" cannot pass for "shown"
  frame.Fill({10, 10, 30, 20}, 0xFF0000);
  window->Present(frame, frame.Bounds());
  TakeEvents();
  EXPECT_EQ(ScreenPixel(hwnd, 15, 15), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(hwnd, 5, 5), 0x123456u);
  EXPECT_EQ(ScreenPixel(hwnd, 119, 79), 0x123456u);

  // Only the given part goes up, from the frame's own rows and columns.
  frame.Fill({50, 30, 60, 41}, 0x00FF00);
  frame.Fill({0, 70, 5, 80}, 0x0000FF);  // changed, not presented
  window->Present(frame, {50, 30, 60, 41});
  EXPECT_EQ(ScreenPixel(hwnd, 50, 30), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(hwnd, 59, 40), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(hwnd, 49, 30), 0x123456u);
  EXPECT_EQ(ScreenPixel(hwnd, 55, 41), 0x123456u);
  EXPECT_EQ(ScreenPixel(hwnd, 55, 29), 0x123456u);
  EXPECT_EQ(ScreenPixel(hwnd, 2, 75), 0x123456u);
  EXPECT_EQ(ScreenPixel(hwnd, 15, 15), 0xFF0000u);
}

TEST_F(WindowFixture, ShowingAsksForNoRepaintOfItsOwnSinceTheLayerPaintsOnShowing) {
  HWND hwnd = Open(Design(200, 100, 60, 60));
  TakeEvents();
  window->Show();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(EventsOf(TakeEvents(), Kind::Expose).empty());
}

TEST(Win32Backend, WaitsUntilAnEventOrTheDeadline) {
  platform::Event event;
  EXPECT_FALSE(Backend().NextEvent(event, 0));
  const uint64_t start = Backend().NowMs();
  EXPECT_FALSE(Backend().NextEvent(event, 40));
  EXPECT_GE(Backend().NowMs(), start + 40) << "never gives up before the deadline";
  // A message already waiting ends a wait without limit at once.
  auto window = Backend().CreateWindow(Design(100, 50));
  TakeEvents();
  PostMessageW(Backend().MainWindow(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  ASSERT_TRUE(Backend().NextEvent(event, -1));
  EXPECT_EQ(event.kind, Kind::KeyDown);
  EXPECT_EQ(event.key, VK_RETURN);
}

TEST(Win32Backend, EachRunningTimerHoldsAPlatformTimerUntilReleased) {
  const size_t before = Backend().TimersHeld();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Backend().AcquireTimer());
  EXPECT_EQ(Backend().TimersHeld(), before + 20);
  for (int i = 0; i < 20; ++i) Backend().ReleaseTimer();
  EXPECT_EQ(Backend().TimersHeld(), before);
}

TEST(Win32Backend, ProgramFileNameIsTheExecutablesNameAndGivesTheTitle) {
  EXPECT_EQ(Backend().ProgramFileName(), "win32_backend_test.exe");
  EXPECT_EQ(DefaultTitle(Backend().ProgramFileName()), "win32_backend_test");
}

}  // namespace
