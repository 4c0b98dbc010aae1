// The windows of the web backend: canvases of the page showing frames.
//
// A canvas's pixel size is the frame's, and its CSS size follows from it (the pixels over the device
// pixel ratio), so that every pixel of a frame drawn at the density the canvas is shown at is one pixel
// of the screen.
#pragma once

#include <vector>

#include "forms/core/platform.h"

namespace forms::web {

// Shows frames on one of the page's canvases.
class CanvasPresenter {
 public:
  explicit CanvasPresenter(int canvas) : canvas_(canvas) {}
  void Present(const Frame& frame, const Rect& area);

 private:
  int canvas_;
  // The frame in the canvas's byte order (R, G, B, A); only the parts shown are kept up to date.
  std::vector<uint32_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

// The program's window: the game's canvas, shown at the design's client size in CSS pixels, or fitted to
// the room the page gives it, at the density it is shown at.
class WebWindow : public platform::Window {
 public:
  explicit WebWindow(const platform::WindowDesign& design);

  int Dpi() const override { return dpi_; }
  void Show() override;
  void Present(const Frame& frame, const Rect& area) override { presenter_.Present(frame, area); }
  // Each rectangle is put on the page's canvas by itself.
  void PresentRegion(const Frame& frame, const Region& area) override {
    for (const Rect& r : area.Rects()) presenter_.Present(frame, r);
  }
  // Full screen is the page's: its button, or the browser's own F11 (which enlarges the page, not the
  // game); the keys that switch it elsewhere do nothing here.
  void ShowPointer(bool shown) override;
  // The page's title.
  void SetCaption(const std::string& caption_utf8) override;

 private:
  CanvasPresenter presenter_;
  int dpi_ = Scale::kDesignDpi;
};

}  // namespace forms::web
