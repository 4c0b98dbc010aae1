// Input as the page queues it, before the backend or the error box makes sense of it.
#pragma once

#include <cstdint>
#include <string>

namespace forms::web {

struct BrowserEvent {
  int kind = 0;  // kFormsWeb... of browser.h
  int button = 0;
  int x = 0, y = 0;
  int clicks = 0;
  int modifiers = 0;  // 1 Shift, 2 Alt, 4 Ctrl
  std::string code;   // KeyboardEvent.code and .key
  std::string key;
};

// Takes the next queued event; false when none is queued.
bool TakeBrowserEvent(BrowserEvent& event);

}  // namespace forms::web
