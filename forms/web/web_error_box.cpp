/*
 * Runs the error box on the page's side: construction lays out the view, sizes a frame at the
 * page's density, opens the box's canvas at that size and draws it once. Handle hands keys and box
 * presses to the view and redraws afterwards, and the destructor closes the newest box.
 */
#include "forms/web/web_error_box.h"

#include <algorithm>

#include "forms/web/browser.h"
#include "forms/web/web_keys.h"

namespace forms::web {

WebErrorBox::WebErrorBox(const std::string& title_utf8, const std::string& text_utf8)
    : view_(title_utf8, text_utf8, DefaultFontEngine()),
      scale_(forms_web_page_dpi()),
      device_(static_cast<int>(scale_.Edge(view_.Width())), static_cast<int>(scale_.Edge(view_.Height())), 0),
      presenter_(kFormsWebBoxCanvas) {
  forms_web_open_box(view_.Title().c_str(), view_.Text().c_str(), device_.Width(), device_.Height());
  Redraw();
}

WebErrorBox::~WebErrorBox() { forms_web_close_box(); }

bool WebErrorBox::Handle(const BrowserEvent& event) {
  switch (event.kind) {
    case kFormsWebKey:
      if (const auto vk = VirtualKey(event.code, event.key)) view_.KeyDown(*vk);
      break;
    // Presses come in the page's device pixels, each the box's pixel it shows.
    case kFormsWebBoxPress:
      view_.MouseDown(scale_.DesignPixel(event.x), scale_.DesignPixel(event.y));
      break;
    case kFormsWebBoxMove:
      view_.MouseMove(scale_.DesignPixel(event.x), scale_.DesignPixel(event.y));
      break;
    case kFormsWebBoxRelease:
      view_.MouseUp(scale_.DesignPixel(event.x), scale_.DesignPixel(event.y));
      break;
    default:
      // False leaves the event to the caller.
      return false;
  }
  if (!view_.Dismissed()) Redraw();
  return true;
}

void WebErrorBox::Redraw() {
  view_.Draw(device_, scale_);
  presenter_.Present(device_, device_.Bounds());
}

}  // namespace forms::web
