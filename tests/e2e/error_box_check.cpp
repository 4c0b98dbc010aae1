// The layer's headers go before the X headers, whose macros (None, Expose, Bool) they would trip over.
#include "forms/core/error_box.h"
#include "forms/core/font_engine.h"

#include "error_box_check.h"

#include <algorithm>

#include "e2e_support.h"

namespace e2e {

// Gives each way of dismissing a printable name for the test's failure messages and parameter
// output.
std::ostream& operator<<(std::ostream& out, Dismissal how) {
  switch (how) {
    case Dismissal::kReturn:
      return out << "Return";
    case Dismissal::kSpace:
      return out << "Space";
    case Dismissal::kEscape:
      return out << "Escape";
    case Dismissal::kClickOk:
      return out << "a click on OK";
    case Dismissal::kCloseButton:
      return out << "the close button";
  }
  // A value outside the five enumerators falls through the switch and prints "?".
  return out << "?";
}

namespace {

Box ToBox(const forms::Rect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Space on the keyboard, by its X keycode.
constexpr unsigned kSpaceKey = 65;

}  // namespace

// Builds the same view the layer builds for this title and text, draws it into a frame sized by
// passing the view's width and height through the scale for `dpi`, then copies the frame into a
// Picture pixel by pixel. The icon and button areas are taken from the view as they are, without
// the scale.
DrawnBox DrawErrorBox(const std::string& title, const std::string& text, int dpi) {
  const forms::ErrorBoxView view(title, text, forms::DefaultFontEngine());
  const forms::Scale scale(dpi);
  forms::Frame frame(static_cast<int>(scale.Edge(view.Width())), static_cast<int>(scale.Edge(view.Height())), 0);
  view.Draw(frame, scale);
  DrawnBox drawn;
  drawn.picture = Picture(frame.Width(), frame.Height());
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const forms::Pixel p = frame.At(x, y);
      // Each pixel is packed as 0xRRGGBB and the casts keep the low byte of each shift; for
      // example, 0xFF8000 gives Rgb{255, 128, 0}.
      drawn.picture.Set(x, y, Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  drawn.icon = ToBox(view.IconArea());
  drawn.button = ToBox(view.ButtonArea());
  return drawn;
}

// `box` stays None unless a window is found.
Window WaitForErrorBox(Desktop& desktop, LaunchedProgram& program, std::chrono::milliseconds timeout) {
  Window box = None;
  PollUntil(
      [&] {
        // A window counts as the box when its _NET_WM_WINDOW_TYPE list holds the dialog type.
        for (const Window window : desktop.ViewableWindowsOf(program.Pid())) {
          const auto types = desktop.AtomProperty(window, "_NET_WM_WINDOW_TYPE");
          if (std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG") != types.end()) {
            box = window;
            return true;
          }
        }
        // Stops the wait as soon as the program has ended, so a program that dies before showing a
        // box returns None without waiting out the whole timeout.
        return !program.Running();
      },
      timeout);
  return box;
}

void ExpectErrorBox(Desktop& desktop, Window box, const std::string& title, const std::string& text) {
  EXPECT_EQ(desktop.TextProperty(box, "_NET_WM_NAME"), title);
  EXPECT_EQ(desktop.LegacyTitle(box), title);
  EXPECT_EQ(XpropWmName(box), "WM_NAME(COMPOUND_TEXT) = \"" + title + "\"\n");
  const auto state = desktop.AtomProperty(box, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), state.end()) << "not modal";

  const DrawnBox expected = DrawErrorBox(title, text);
  Picture shown;
  // Drawn once it is mapped: the first capture may come before.
  PollUntil(
      [&] {
        // If the poll times out, `shown` keeps the last capture, and the checks below report on
        // that capture.
        shown = desktop.Capture(box);
        return shown == expected.picture;
      },
      kReactionTimeout);
  // The sizes are asserted before any pixel is read, so the pixel loop below indexes both pictures
  // within the same bounds.
  ASSERT_EQ(shown.Width(), expected.picture.Width()) << "the box's client width";
  ASSERT_EQ(shown.Height(), expected.picture.Height()) << "the box's client height";
  // The stop icon: a red disc.
  EXPECT_GT(shown.Count(expected.icon, Rgb{255, 0, 0}), 300) << "red in the icon's place";
  // Only the first differing pixel is reported, and both pictures are saved once, so a shifted
  // drawing gives one failure rather than one per pixel.
  if (shown == expected.picture) return;
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      if (shown.At(x, y) == expected.picture.At(x, y)) continue;
      ADD_FAILURE() << "the box differs from the layer's drawing first at (" << x << "," << y << "): "
                    << shown.At(x, y) << " instead of " << expected.picture.At(x, y);
      shown.SavePpm("e2e-failure-error-box-shown.ppm");
      expected.picture.SavePpm("e2e-failure-error-box-expected.ppm");
      return;
    }
  }
}

bool DismissErrorBox(Desktop& desktop, Window box, Dismissal how, bool window_manager, Box button) {
  // Only the key dismissals need the keyboard; a click and a delete request reach the box without
  // focus.
  if (how != Dismissal::kClickOk && how != Dismissal::kCloseButton) {
    // The box takes the keyboard when it shows; a window manager may hand it over a little later.
    if (window_manager) {
      PollUntil([&] { return desktop.FocusedWindow() == box; }, kWindowTimeout);
    } else {
      desktop.Focus(box);
    }
  }
  switch (how) {
    case Dismissal::kReturn:
      desktop.TapKey(keycode::kReturn);
      break;
    case Dismissal::kSpace:
      desktop.TapKey(kSpaceKey);
      break;
    case Dismissal::kEscape:
      desktop.TapKey(keycode::kEscape);
      break;
    case Dismissal::kClickOk:
      // Clicks the centre of the button in client coordinates; for example, a button {100, 50,
      // 180, 74} is clicked at (140, 62).
      desktop.Click(box, {(button.left + button.right) / 2, (button.top + button.bottom) / 2}, 1);
      break;
    case Dismissal::kCloseButton:
      desktop.SendDeleteWindow(box);
      break;
  }
  // The result is whether the box stopped being viewable within kReactionTimeout.
  return PollUntil([&] { return !desktop.Viewable(box); }, kReactionTimeout);
}

}  // namespace e2e
