// A window of fixed layout without child controls, built from a stored definition, whose client area
// is painted by the program's own handlers through its canvas.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/core/ansi_string.h"
#include "forms/core/canvas.h"
#include "forms/core/components.h"
#include "forms/core/full_screen.h"
#include "forms/core/graphics.h"
#include "forms/core/icon.h"
#include "forms/core/pads.h"
#include "forms/core/platform.h"
#include "forms/core/scale.h"
#include "forms/core/timer.h"

namespace forms {

// A key, a press or a pad's button on its way to the form's handlers, as the input filter sees it: a key
// after F11 and Alt+Enter took theirs, a press at the design pixel it lies in, a pad's button before the
// pad table turns it into a key or a press (what the table gives then comes to the filter again).
struct FormInput {
  enum class Kind : uint8_t { Key, Press, Pad };
  Kind kind = Kind::Key;
  WORD key = 0;                  // Key
  TShiftState shift;             // Key, Press
  TMouseButton button = mbLeft;  // Press
  int x = 0, y = 0;              // Press: the program's 96-dpi client coordinates
  PadSide side = PadSide::Left;  // Pad
  PadButton pad_button = PadButton::Start;
};
// Returns true when it takes the input: the handlers then never see it.
using TInputFilter = std::function<bool(const FormInput&)>;

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  TCanvas* const Canvas = &canvas_;

  AnsiString Caption;
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TColor Color = clBtnFace;
  TFontDefinition Font;
  const TIconTable* Icon = nullptr;

  TNotifyEvent OnCreate;
  TNotifyEvent OnPaint;
  TKeyEvent OnKeyDown;
  TMouseEvent OnMouseDown;
  // The program's pad table: what each pad button does (none: pads do nothing).
  TPadTable PadButtons = nullptr;
  // Stands in front of OnKeyDown and OnMouseDown while it is set (none: everything passes).
  TInputFilter InputFilter;
  // A key or a press handed straight to OnKeyDown or OnMouseDown, past the input filter (a press at a
  // design pixel, as the handler takes it).
  void InjectKey(WORD key, TShiftState shift = {});
  void InjectPress(int X, int Y, TMouseButton button = mbLeft, TShiftState shift = {});
  // Shows `caption_utf8` in the window's title in place of Caption (Caption itself does not change);
  // ShowCaption(AnsiToUtf8(Caption)) gives the window its own caption back.
  void ShowCaption(const std::string& caption_utf8);

  // --- The layer's side. ---
  // The properties above and the handlers' coordinates are the program's, at 96 dpi; everything below
  // takes device pixels of the client area (scale.h).
  //
  // Builds the hidden native window and the client area's frame at the window's screen density; the
  // canvas takes the window's colour as its brush and a copy of the window's font.
  void CreateHandle();
  void ShowWindow();
  void DoCreate();
  // F11 and Alt+Enter switch full screen (full_screen.h); other keys reach OnKeyDown.
  void KeyDown(WORD key, TShiftState shift);
  // A press at a device pixel reaches OnMouseDown at the design pixel it lies in; in full screen a press
  // outside the client area reaches nothing.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  // A pad's button reaches OnKeyDown or OnMouseDown as the key or the press the pad table gives it; a pad
  // never sends Escape, so no pad button ends a program.
  void PadButtonDown(PadSide side, PadButton button);
  // Marks a part of the client area (empty: all of it) as needing paint.
  void InvalidateArea(const Rect& area);
  void ClientResized(int width, int height);
  // The window is now on a screen of `dpi` pixels per inch: everything is drawn anew at its scale. The
  // platform's new client size comes as a resize.
  void DpiChanged(int dpi);
  // The window now covers its screen (or no longer does) and has this client size: the client area is
  // laid out by the rule of full_screen.h and drawn anew.
  void FullScreenChanged(bool full_screen, int width, int height);
  bool FullScreen() const { return full_screen_; }
  const ClientLayout& Layout() const { return layout_; }
  // In full screen the pointer hides once it has not moved for kPointerIdleMs, and shows when it moves.
  void PointerMoved();
  // Milliseconds until the pointer is due to hide (0 when due now), or -1 when it is not to hide.
  int64_t MillisecondsToPointerIdle(uint64_t now) const;
  void HideIdlePointer(uint64_t now);
  // Erases the part that needs paint with the window colour and calls OnPaint with drawing clipped to it.
  void PaintInvalid();
  // Shows on screen what has been drawn since the last call.
  void PresentDamage();
  const Frame& ClientFrame() const { return frame_; }
  // Keeps a component the form owns (its timer) until the form is destroyed.
  template <class C>
  C* Own(std::unique_ptr<C> component) {
    C* raw = component.get();
    owned_.push_back(std::move(component));
    return raw;
  }

 private:
  Rect ClientRect() const { return frame_.Bounds(); }
  // Where drawing may reach outside a repaint: the whole frame in a window, the client area in full screen.
  Rect DrawingArea() const { return full_screen_ ? Intersect(layout_.Area(), ClientRect()) : ClientRect(); }
  // Lays the client area out for the window's state and hands the mapping to the canvas.
  void LayOut();
  void ShowPointerAgain();
  // Offers the input to the filter; true when it took it.
  bool Filtered(const FormInput& input);

  TCanvas canvas_;
  Frame frame_;
  Region invalid_;
  Scale desktop_scale_;  // the density of the screen the window is on
  bool full_screen_ = false;
  ClientLayout layout_;
  uint64_t pointer_idle_at_ = 0;  // when the pointer hides, in full screen; 0: not to hide
  bool pointer_hidden_ = false;
  std::unique_ptr<platform::Window> window_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};

// Sets a timer that a stored definition builds to its stored Enabled; an error is shown in the error
// box, as from a handler.
void SwitchStoredTimer(TTimer* timer, bool enabled);

// A form's stored definition: its properties, its components and its event bindings, kept as data
// beside the form class, the way a form resource is. The layer knows components by kind, never by a
// program's names: each stored component names the form's member that holds it and its handlers.
//
// A stored timer: the member it is put in, its interval, whether it is on, and its OnTimer handler.
template <class F>
struct TTimerDefinition {
  TTimer* F::*Field = nullptr;
  unsigned Interval = 1000;
  bool Enabled = true;
  void (F::*OnTimer)(TObject*) = nullptr;
};

template <class F>
struct TFormDefinition {
  const char* Caption;  // UTF-8 here; the form holds it in code page 1251
  int Left;
  int Top;
  int ClientWidth;
  int ClientHeight;
  TColor Color;
  forms::TFontDefinition Font;
  const TIconTable* Icon;
  void (F::*OnCreate)(TObject*);
  void (F::*OnKeyDown)(TObject*, WORD&, TShiftState);
  void (F::*OnMouseDown)(TObject*, TMouseButton, TShiftState, int, int);
  void (F::*OnPaint)(TObject*);
  std::vector<TTimerDefinition<F>> Timers;  // built in this order
  TPadTable PadButtons = nullptr;            // the pad table; a program without one ignores pads
};

// Builds `form` from its definition: properties, event bindings, the hidden window, then the timers
// (each armed when enabled). OnCreate is run afterwards by the application.
template <class F>
void ReadFormDefinition(F* form, const TFormDefinition<F>& def) {
  form->Caption = Utf8ToAnsi(def.Caption);
  form->Left = def.Left;
  form->Top = def.Top;
  form->ClientWidth = def.ClientWidth;
  form->ClientHeight = def.ClientHeight;
  form->Color = def.Color;
  form->Font = def.Font;
  form->Icon = def.Icon;
  form->PadButtons = def.PadButtons;
  using namespace std::placeholders;
  if (def.OnCreate) form->OnCreate = std::bind(def.OnCreate, form, _1);
  if (def.OnKeyDown) form->OnKeyDown = std::bind(def.OnKeyDown, form, _1, _2, _3);
  if (def.OnMouseDown) form->OnMouseDown = std::bind(def.OnMouseDown, form, _1, _2, _3, _4, _5);
  if (def.OnPaint) form->OnPaint = std::bind(def.OnPaint, form, _1);
  form->CreateHandle();
  for (const TTimerDefinition<F>& stored : def.Timers) {
    // Each timer is built off with its stored interval, bound, and then switched as stored, so that it
    // is armed with that interval; a refusal is shown and leaves it off.
    TTimer* timer = form->Own(std::make_unique<TTimer>(form, stored.Interval, TTimer::BuiltOff{}));
    if (stored.Field != nullptr) form->*(stored.Field) = timer;
    if (stored.OnTimer) timer->OnTimer = std::bind(stored.OnTimer, form, _1);
    SwitchStoredTimer(timer, stored.Enabled);
  }
}

}  // namespace forms
