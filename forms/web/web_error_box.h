// The error box in the page: the layer's own box in a small window over the game, with a caption bar
// holding the title, shown at the page's density: the box is laid out and drawn at 96 pixels per inch and
// enlarged to the page's device pixels (forms/core/resample.h), so that the browser shows it pixel for
// pixel. The page keeps every other press off the game while it is open; the keyboard is the box's. The
// core's modal loop runs while it is open.
#pragma once

#include <string>

#include "forms/core/error_box.h"
#include "forms/core/scale.h"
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
  Scale scale_;
  Frame device_;  // the box at the page's density
  CanvasPresenter presenter_;
};

}  // namespace forms::web
