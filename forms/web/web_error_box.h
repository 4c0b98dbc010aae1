// The error box in the page: the layer's own box in a small window over the game, with a caption bar
// holding the title. The page keeps every other press off the game while it is open; the keyboard is the
// box's. The core's modal loop runs while it is open.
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

  // Takes the event if it is the box's (true): keys, and presses on it.
  bool Handle(const BrowserEvent& event);
  bool Dismissed() const { return view_.Dismissed(); }

 private:
  void Redraw();

  ErrorBoxView view_;
  Frame frame_;
  CanvasPresenter presenter_;
};

}  // namespace forms::web
