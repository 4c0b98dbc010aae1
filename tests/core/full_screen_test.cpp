// The game on the whole screen: the largest scale that fits, centred, the margins in the form's colour,
// presses mapped through the same layout, the keys that switch it and the idle pointer; on the headless
// backend, whose window covers a screen of the test's size.
#include <gtest/gtest.h>

#include "forms/core/full_screen.h"
#include "forms/headless/headless.h"
#include "tests/core/test_form.h"
#include "tests/support/pixels.h"

namespace {

using namespace forms;
using testing_support::AllPixels;
using testing_support::CountPixels;
using testing_support::TTestForm;

// Expected layouts worked out by trying every density from 96 up: the largest whose mapped client area
// fits, then the leftover halved.
struct LayoutCase {
  int client_width, client_height, screen_width, screen_height;
  int dpi, left, top, width, height;
};

constexpr LayoutCase kLayouts[] = {
    // duelpad's client area (617 × 266)
    {617, 266, 3840, 2160, 597, 1, 253, 3837, 1654},
    {617, 266, 1920, 1080, 298, 2, 127, 1915, 826},
    {617, 266, 1366, 768, 212, 1, 90, 1363, 587},
    {617, 266, 1280, 1024, 199, 0, 236, 1279, 551},
    {617, 266, 2160, 3840, 336, 0, 1454, 2160, 931},
    {617, 266, 617, 266, 96, 0, 0, 617, 266},
    {617, 266, 600, 400, 96, 0, 67, 617, 266},  // narrower than the design: its top-left part shows
    // duelpick's client area (601 × 437)
    {601, 437, 3840, 2160, 474, 436, 1, 2967, 2158},
    {601, 437, 1920, 1080, 237, 218, 0, 1484, 1079},
    {601, 437, 1366, 768, 168, 157, 1, 1052, 765},
    {601, 437, 1280, 1024, 204, 1, 47, 1277, 929},
    {601, 437, 2160, 3840, 345, 0, 1135, 2160, 1570},
    {601, 437, 617, 266, 96, 8, 0, 601, 437},
    // a tiny area reaches the largest scale there is
    {60, 40, 3840, 2160, Scale::kMaxFittedDpi, 1440, 760, 960, 640},
};

TEST(FullScreenLayout, LargestFittingScaleCentred) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(::testing::Message() << c.client_width << "x" << c.client_height << " on " << c.screen_width
                                      << "x" << c.screen_height);
    const ClientLayout layout = FullScreenLayout(c.client_width, c.client_height, c.screen_width, c.screen_height);
    EXPECT_EQ(layout.scale.Dpi(), c.dpi);
    EXPECT_EQ(layout.Area(), (Rect{c.left, c.top, c.left + c.width, c.top + c.height}));
    // The area is the design's mapped by the scale's own edges.
    EXPECT_EQ(layout.width, layout.scale.Edge(c.client_width));
    EXPECT_EQ(layout.height, layout.scale.Edge(c.client_height));
  }
}

TEST(FullScreenLayout, KeysThatSwitchIt) {
  struct KeyCase {
    WORD key;
    TShiftState shift;
    bool switches;
  };
  const KeyCase cases[] = {
      {VK_F11, {}, true},
      {VK_F11, ssShift, true},
      {VK_RETURN, ssAlt, true},
      {VK_RETURN, TShiftState(ssAlt) | ssShift, true},
      {VK_RETURN, {}, false},
      {VK_RETURN, ssShift, false},
      {VK_RETURN, TShiftState(ssAlt) | ssCtrl, false},  // AltGr on Windows
      {VK_F1, {}, false},
      {VK_ESCAPE, {}, false},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(IsFullScreenKey(c.key, c.shift), c.switches) << c.key;
}

struct FullScreenFixture : ::testing::Test {
  explicit FullScreenFixture(int dpi = Scale::kDesignDpi) : session("Test.Program.exe", dpi) {}
  TTestForm* Start(int screen_width, int screen_height) {
    headless::SetScreenSize(screen_width, screen_height);
    session.Start(form);
    form->on_paint = [&] {
      form->Canvas->Brush->Color = clRed;
      form->Canvas->Pen->Color = clRed;
      // Reaches past the client area: in full screen the margins still keep the form's colour.
      form->Canvas->Rectangle(-50, -50, 110, 90);
    };
    headless::Expose();
    form->log.clear();
    return form;
  }
  headless::Session session;
  TTestForm* form = nullptr;
};

TEST_F(FullScreenFixture, KeysSwitchItWithoutReachingTheHandlers) {
  Start(190, 100);
  headless::PressKey(VK_F11);
  EXPECT_TRUE(headless::WindowFullScreen());
  EXPECT_EQ(headless::Screen().Width(), 190);
  EXPECT_EQ(headless::Screen().Height(), 100);
  headless::PressKey(VK_RETURN, ssAlt);
  EXPECT_FALSE(headless::WindowFullScreen());
  EXPECT_EQ(headless::Screen().Width(), 60);
  headless::PressKey(VK_RETURN, ssAlt);
  EXPECT_TRUE(headless::WindowFullScreen());
  // Only the repaints after each switch: no key reached the handler.
  EXPECT_EQ(form->log, (std::vector<std::string>{"paint", "paint", "paint"}));
  headless::PressKey(VK_RETURN);
  EXPECT_EQ(form->log.back(), "key 13");
}

TEST_F(FullScreenFixture, ClientAreaCentredWithTheFormsColourAround) {
  struct ScreenCase {
    int width, height;
    Rect area;
  };
  const ScreenCase cases[] = {{190, 100, {19, 0, 170, 100}}, {100, 190, {0, 61, 100, 128}}};
  Start(cases[0].width, cases[0].height);
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.width);
    headless::SetScreenSize(c.width, c.height);
    headless::PressKey(VK_F11);
    ASSERT_EQ(headless::Screen().Width(), c.width);
    ASSERT_EQ(headless::Screen().Height(), c.height);
    EXPECT_EQ(form->Layout().Area(), c.area);
    std::string where;
    EXPECT_TRUE(AllPixels(headless::Screen(), c.area, ColorToPixel(clRed), &where)) << where;
    EXPECT_EQ(CountPixels(headless::Screen(), {0, 0, c.width, c.height}, ColorToPixel(clBtnFace)),
              c.width * c.height - (c.area.Right - c.area.Left) * (c.area.Bottom - c.area.Top));
    headless::PressKey(VK_F11);
  }
}

TEST_F(FullScreenFixture, PressesMapThroughTheLayoutAndTheMarginsTakeNone) {
  // 60 × 40 on 190 × 100 at 241 dpi: the client area is x 19..169, y 0..99; on 100 × 190 at 160 dpi it
  // is x 0..99, y 61..127.
  struct PressCase {
    int screen_width, screen_height, x, y;
    const char* reaches;  // nullptr: nothing
  };
  const PressCase cases[] = {
      {190, 100, 19, 0, "mouse 0 0,0"},     {190, 100, 18, 50, nullptr},       {190, 100, 21, 2, "mouse 0 0,0"},
      {190, 100, 22, 3, "mouse 0 1,1"},     {190, 100, 169, 99, "mouse 0 59,39"}, {190, 100, 170, 50, nullptr},
      {100, 190, 0, 61, "mouse 0 0,0"},     {100, 190, 50, 60, nullptr},       {100, 190, 99, 127, "mouse 0 59,39"},
      {100, 190, 50, 128, nullptr},
  };
  Start(190, 100);
  for (const PressCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen_width << "x" << c.screen_height << " at " << c.x << "," << c.y);
    headless::SetScreenSize(c.screen_width, c.screen_height);
    headless::PressKey(VK_F11);
    form->log.clear();
    headless::Click(c.x, c.y);
    EXPECT_EQ(form->log, c.reaches ? std::vector<std::string>{c.reaches} : std::vector<std::string>{});
    headless::PressKey(VK_F11);
  }
}

struct FullScreenAt150 : FullScreenFixture {
  FullScreenAt150() : FullScreenFixture(144) {}
};

TEST_F(FullScreenAt150, TheDesktopsDensityDoesNotChangeItAndComesBackAfter) {
  Start(190, 100);
  EXPECT_EQ(headless::Screen().Width(), 90);
  headless::PressKey(VK_F11);
  EXPECT_EQ(form->Layout().scale.Dpi(), 241);
  // A move to a screen of another density while on the whole screen changes nothing there...
  headless::QueueDpiChange(192, 190, 100);
  headless::Pump();
  EXPECT_EQ(form->Layout().scale.Dpi(), 241);
  EXPECT_EQ(form->Layout().Area(), (Rect{19, 0, 170, 100}));
  // ... and the window comes back at it.
  headless::PressKey(VK_F11);
  EXPECT_EQ(form->Layout().scale.Dpi(), 192);
  EXPECT_EQ(form->Layout().Area(), (Rect{0, 0, 120, 80}));
}

TEST_F(FullScreenFixture, BackInTheWindowEverythingIsAsBefore) {
  Start(190, 100);
  const Frame before = headless::Screen();
  headless::PressKey(VK_F11);
  headless::PressKey(VK_F11);
  std::string difference;
  EXPECT_TRUE(testing_support::SameFrames(headless::Screen(), before, &difference)) << difference;
  form->log.clear();
  headless::Click(59, 39);
  EXPECT_EQ(form->log, std::vector<std::string>{"mouse 0 59,39"});
}

TEST_F(FullScreenFixture, PointerHidesAfterTwoSecondsStillAndShowsOnMotion) {
  Start(190, 100);
  headless::Advance(5000);
  EXPECT_TRUE(headless::PointerShown());  // never hidden in a window
  headless::PressKey(VK_F11);
  headless::Advance(kPointerIdleMs - 1);
  EXPECT_TRUE(headless::PointerShown());
  headless::Advance(1);
  EXPECT_FALSE(headless::PointerShown());
  headless::QueuePointerMove();
  headless::Advance(1500);
  EXPECT_TRUE(headless::PointerShown());
  headless::QueuePointerMove();  // each motion starts the two seconds again
  headless::Advance(1999);
  EXPECT_TRUE(headless::PointerShown());
  headless::Advance(1);
  EXPECT_FALSE(headless::PointerShown());
  // Leaving full screen shows it, for good.
  headless::PressKey(VK_F11);
  EXPECT_TRUE(headless::PointerShown());
  headless::Advance(5000);
  EXPECT_TRUE(headless::PointerShown());
}

}  // namespace
