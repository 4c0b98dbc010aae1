#include "forms/web/web_window.h"

#include "forms/web/browser.h"

namespace forms::web {

void CanvasPresenter::Present(const Frame& frame, const Rect& area) {
  Rect r = Intersect(area, frame.Bounds());
  if (frame.Width() != width_ || frame.Height() != height_) {
    // A new size: the canvas is sized again, which clears it, and all of the frame is shown.
    width_ = frame.Width();
    height_ = frame.Height();
    rgba_.assign(static_cast<size_t>(width_) * height_, 0);
    r = frame.Bounds();
  }
  if (r.Empty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const Pixel* in = frame.Row(y);
    uint32_t* out = rgba_.data() + static_cast<size_t>(y) * width_;
    // 0x00RRGGBB to the bytes R, G, B, 255 (a little-endian 0xFFBBGGRR).
    for (int x = r.Left; x < r.Right; ++x) {
      const Pixel p = in[x];
      out[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
  }
  forms_web_present(canvas_, rgba_.data(), width_, height_, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// The density follows the canvas's place on the page, which it takes when the window opens.
WebWindow::WebWindow(const platform::WindowDesign& design) : presenter_(kFormsWebGameCanvas) {
  forms_web_open_window(design.caption_utf8.c_str(), design.client_width, design.client_height,
                        design.icon_argb.empty() ? nullptr : design.icon_argb.data(), design.icon_size);
  dpi_ = forms_web_dpi();
  // The program's start is cut here, once the window is open: a wait whose deadline has passed hands the
  // thread to the browser, which answers a tap while the game loads before the form is built and painted.
  forms_web_wait(0);
}

void WebWindow::Show() { forms_web_show_window(); }

void WebWindow::ShowPointer(bool shown) { forms_web_show_pointer(shown ? 1 : 0); }

void WebWindow::SetCaption(const std::string& caption_utf8) { forms_web_set_title(caption_utf8.c_str()); }

}  // namespace forms::web
