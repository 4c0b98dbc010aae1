// The window of the web backend: the page's canvas showing the client area's frame.
//
// The canvas's CSS size is the client size; its pixel size is the frame's, so that a frame drawn at a
// higher density than one pixel per CSS pixel is shown sharp.
#pragma once

#include <vector>

#include "forms/core/platform.h"

namespace forms::web {

class WebWindow : public platform::Window {
 public:
  explicit WebWindow(const platform::WindowDesign& design);

  void Show() override;
  void Present(const Frame& frame, const Rect& area) override;

 private:
  // The frame in the canvas's byte order (R, G, B, A); only the parts shown are kept up to date.
  std::vector<uint32_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace forms::web
