// The functions the page's side of the web backend provides (web_backend.js, web_text.js).
#pragma once

#include <cstdint>

extern "C" {

// --- The windows (web_backend.js) ---
// The canvases frames are shown on.
enum { kFormsWebGameCanvas = 0, kFormsWebBoxCanvas = 1 };
void forms_web_open_window(const char* caption_utf8, int client_width, int client_height, const uint32_t* icon_argb,
                           int icon_size);
void forms_web_show_window();
// The screen's density in pixels per inch: the page's device pixel ratio times 96.
int forms_web_dpi();
// Shows the part (x, y, w, h) of a `width` × `height` frame of RGBA pixels on a canvas (the newest box's).
void forms_web_present(int canvas, const uint32_t* rgba, int width, int height, int x, int y, int w, int h);
// The page's density (its device pixel ratio × 96), which error boxes are drawn at.
int forms_web_page_dpi();
// An error box: a small window over the game, modal, whose client area is a canvas of `width` × `height`
// device pixels; closing closes the newest.
void forms_web_open_box(const char* title_utf8, const char* text_utf8, int width, int height);
void forms_web_close_box();
// Shows or hides the pointer over the game's canvas.
void forms_web_show_pointer(int shown);
// Shows a new title (UTF-8) as the page's title.
void forms_web_set_title(const char* caption_utf8);

// --- Input and waiting (web_backend.js) ---
// Kinds of queued input events.
enum {
  kFormsWebNone = 0,
  kFormsWebKey = 1,         // a key went down: code, key, modifiers
  kFormsWebPress = 2,       // a press on the game: button, x, y, clicks, modifiers
  kFormsWebRepaint = 3,     // the game's canvas lost its pixels
  kFormsWebBoxPress = 4,    // the error box: the left button went down on it at x, y
  kFormsWebBoxMove = 5,     // the pointer moved while that button was held
  kFormsWebBoxRelease = 6,  // the button came up
  kFormsWebDensity = 7,     // the page's device pixel ratio changed: the new density in x
  kFormsWebFullScreen = 8,  // the game's room took the whole screen (button 1), x × y device pixels, or
                            // gave it back (button 0)
  kFormsWebPointerMove = 9, // the mouse moved over the game
  kFormsWebPadAdded = 10,    // a game controller of the standard mapping came: its index in x
  kFormsWebPadRemoved = 11,  // that controller left
  kFormsWebPadButton = 12,   // one of its buttons went down: the pad's index in x, the standard button in button
  kFormsWebLinkPosted = 13,  // a message link's event waits in the backend (a wake-up only)
};
int forms_web_take_event(int32_t numbers[5], char* code, int code_size, char* key, int key_size);
void forms_web_wait(double until_ms);
// Queues a kFormsWebLinkPosted wake-up once the code running now has returned to the browser, so that a
// wait in progress ends without the program being entered from within itself.
void forms_web_link_posted();

// --- Files beside the page (web_backend.js) ---
// result[0]: the bytes (from malloc), result[1]: their count, or -1 on failure.
void forms_web_fetch(const char* name, int32_t result[2], char* reason, int reason_size, char* address,
                     int address_size);

// --- The program (web_backend.js) ---
[[noreturn]] void forms_web_halt(int exit_code);
void forms_web_program_name(char* buffer, int size);
// Says a sentence in the page's live region, politely.
void forms_web_announce(const char* text_utf8);
// The user's languages, most preferred first, one a line (Module.languages, else navigator.languages).
void forms_web_languages(char* buffer, int size);

// --- Text (web_text.js) ---
// Waits until the page's search for Tahoma is over.
void forms_web_wait_face();
// 1 the system's Tahoma, 2 the file beside the page (its cell's ascent, descent and units per em written
// to `units`, zeros when unread), 0 neither.
int forms_web_face(int32_t units[3]);
// Whether the system has a font family; its advance for a character as a fraction of the em, or -1 when
// it has no glyph for it; drawing with it from now on.
int forms_web_family_present(const char* family);
double forms_web_family_advance(const char* family, uint32_t codepoint);
void forms_web_use_family(const char* family);
// A character's advance and ink box (left, right, bottom, top; y up) in pixels at an em height.
void forms_web_measure_glyph(int em_pixels, uint32_t codepoint, double measure[5]);
// Renders `count` glyphs side by side on one surface, each scaled about its pen point and moved right
// (fits: x scale, y scale, x shift per glyph), and reads the surface back once, keeping its RGBA pixels
// (ink in alpha) for forms_web_glyph_pixels. Writes, per glyph, its advance, the left and top of the box
// its ink lies in (from the pen, up from the baseline), the box's width and height (zero without ink)
// and the box's place on the surface (x, y); and the surface's width and height to `size`.
void forms_web_render_glyphs(int em_pixels, int count, const uint32_t* codepoints, const double* fits,
                             int32_t* info, int32_t size[2]);
void forms_web_glyph_pixels(uint8_t* rgba);

}
