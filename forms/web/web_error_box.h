// The error box in the page: the layer's own box in a small window over the game, with a caption bar
// holding the title. The page keeps every other press off the game while it is open; the keyboard is the
// box's.
#pragma once

#include <string>

#include "forms/core/error_box.h"
#include "forms/web/web_events.h"
#include "forms/web/web_window.h"

namespace forms::web {

class WebErrorBox {
 public:
  WebErrorBox(const std::string& title_utf8, const std::string& text_utf8);
  ~WebErrorBox();
  WebErrorBox(const WebErrorBox&) = delete;
  WebErrorBox& operator=(const WebErrorBox&) = delete;

  // Passes a key or a press on the box on; true once the box is dismissed. Other events are not the
  // box's: false, and they are left alone.
  bool Handle(const BrowserEvent& event);
  // True for the events Handle takes.
  static bool Takes(const BrowserEvent& event);

 private:
  void Redraw();

  ErrorBoxView view_;
  Frame frame_;
  CanvasPresenter presenter_;
};

}  // namespace forms::web
