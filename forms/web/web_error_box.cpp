#include "forms/web/web_error_box.h"

#include "forms/web/browser.h"
#include "forms/web/web_keys.h"

namespace forms::web {

WebErrorBox::WebErrorBox(const std::string& title_utf8, const std::string& text_utf8)
    : view_(title_utf8, text_utf8, DefaultFontEngine()),
      frame_(view_.Width(), view_.Height(), 0),
      presenter_(kFormsWebBoxCanvas) {
  forms_web_open_box(view_.Title().c_str(), view_.Text().c_str(), view_.Width(), view_.Height());
  Redraw();
}

WebErrorBox::~WebErrorBox() { forms_web_close_box(); }

bool WebErrorBox::Handle(const BrowserEvent& event) {
  switch (event.kind) {
    case kFormsWebKey:
      if (const auto vk = VirtualKey(event.code, event.key)) view_.KeyDown(*vk);
      break;
    case kFormsWebBoxPress:
      view_.MouseDown(event.x, event.y);
      break;
    case kFormsWebBoxMove:
      view_.MouseMove(event.x, event.y);
      break;
    case kFormsWebBoxRelease:
      view_.MouseUp(event.x, event.y);
      break;
    default:
      return false;
  }
  if (!view_.Dismissed()) Redraw();
  return true;
}

void WebErrorBox::Redraw() {
  view_.Draw(frame_);
  presenter_.Present(frame_, frame_.Bounds());
}

}  // namespace forms::web
