#include "forms/core/form.h"

#include "forms/core/application.h"

namespace forms {

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm() {
  // The timer goes before the window, as the window's components do.
  owned_.clear();
  // The frame takes its pixels back before the window's memory goes.
  frame_.UseStorage(nullptr);
  window_.reset();
}

void TForm::CreateHandle() {
  platform::WindowDesign design;
  design.caption_utf8 = AnsiToUtf8(Caption);
  design.left = Left;
  design.top = Top;
  design.client_width = ClientWidth;
  design.client_height = ClientHeight;
  if (Icon != nullptr) {
    design.icon_argb = IconToArgb(*Icon);
    design.icon_size = TIconTable::kSize;
  }
  window_ = platform::Current().CreateWindow(design);
  // The canvas holds the window's scale; the frame and the mapping of presses follow it.
  desktop_scale_ = Scale(window_ ? window_->Dpi() : Scale::kDesignDpi);
  LayOut();
  // Drawn where the window shows it from, when the window offers the memory.
  if (window_) frame_.UseStorage(window_->Storage());
  const platform::WindowDesign device = platform::ScaledDesign(design, desktop_scale_);
  frame_.Resize(device.client_width, device.client_height, ColorToPixel(Color));
  canvas_.SetTarget(&frame_);
  canvas_.SetClip(Region(ClientRect()));
  // The canvas brush takes the window's colour and the canvas font is a copy of the window's font.
  canvas_.Brush->Color.Initialize(Color);
  canvas_.Pen->Color.Initialize(clBlack);
  canvas_.Font->Size.Initialize(Font.Size());
  canvas_.Font->Color.Initialize(Font.Color);
}

void TForm::ShowWindow() {
  if (window_) window_->Show();
  // The first showing paints the whole client area; what was drawn before it never reaches the screen.
  // Where the window system reports that exposure itself, its report is that paint, so that the first
  // FormPaint runs once, when the window is on screen.
  canvas_.TakeDamage();
  if (!window_ || !window_->ReportsExposures()) InvalidateArea({});
}

void SwitchStoredTimer(TTimer* timer, bool enabled) {
  Application->Guard([&] { timer->Enabled = enabled; });
}

void TForm::DoCreate() {
  if (OnCreate) Application->Guard([&] { OnCreate(this); });
}

void TForm::KeyDown(WORD key, TShiftState shift) {
  if (IsFullScreenKey(key, shift)) {
    if (window_) window_->SetFullScreen(!full_screen_);
    return;
  }
  // Windows keeps a plain Tab (Shift+Tab too) for moving the focus between a form's controls, so
  // it never reaches the form's handler, whichever backend delivered it.
  if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) return;
  FormInput input;
  input.kind = FormInput::Kind::Key;
  input.key = key;
  input.shift = shift;
  if (Filtered(input)) return;
  InjectKey(key, shift);
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (full_screen_ && !layout_.Area().Contains(x, y)) return;
  FormInput input;
  input.kind = FormInput::Kind::Press;
  input.shift = shift;
  input.button = button;
  input.x = layout_.DesignX(x);
  input.y = layout_.DesignY(y);
  if (Filtered(input)) return;
  InjectPress(input.x, input.y, button, shift);
}

bool TForm::Filtered(const FormInput& input) {
  if (!InputFilter) return false;
  // A filter that fails keeps the input: it reaches no handler.
  bool taken = true;
  Application->Guard([&] { taken = InputFilter(input); });
  return taken;
}

void TForm::InjectKey(WORD key, TShiftState shift) {
  if (OnKeyDown) Application->Guard([&] { OnKeyDown(this, key, shift); });
}

void TForm::InjectPress(int X, int Y, TMouseButton button, TShiftState shift) {
  if (OnMouseDown) Application->Guard([&] { OnMouseDown(this, button, shift, X, Y); });
}

void TForm::ShowCaption(const std::string& caption_utf8) {
  if (window_) window_->SetCaption(caption_utf8);
}

void TForm::PadButtonDown(PadSide side, PadButton button) {
  FormInput input;
  input.kind = FormInput::Kind::Pad;
  input.side = side;
  input.pad_button = button;
  if (Filtered(input)) return;
  if (PadButtons == nullptr) return;
  const PadAction action = PadButtons(side, button);
  switch (action.kind) {
    case PadAction::Kind::None:
      return;
    case PadAction::Kind::Key:
      if (action.key == VK_ESCAPE) return;
      KeyDown(action.key, TShiftState());
      return;
    case PadAction::Kind::Press: {
      // The table's press is at a design pixel already.
      FormInput press;
      press.kind = FormInput::Kind::Press;
      press.x = action.x;
      press.y = action.y;
      if (Filtered(press)) return;
      InjectPress(action.x, action.y);
      return;
    }
  }
}

void TForm::InvalidateArea(const Rect& area) {
  invalid_.Add(area.Empty() ? ClientRect() : Intersect(area, ClientRect()));
}

void TForm::ClientResized(int width, int height) {
  // On a whole screen a new size moves the client area, and may scale it anew.
  if (full_screen_) {
    FullScreenChanged(true, width, height);
    return;
  }
  const Rect before = ClientRect();
  frame_.Resize(width, height, ColorToPixel(Color));
  canvas_.SetClip(Region(ClientRect()));
  invalid_.ClipTo(ClientRect());
  // Nothing moves: only the strips that the new size uncovers need paint.
  if (width > before.Right) InvalidateArea({before.Right, 0, width, height});
  if (height > before.Bottom) InvalidateArea({0, before.Bottom, width, height});
  // The window shows the frame at its new size at once, smaller or larger; the new strips show the
  // window colour until their paint.
  if (window_) window_->Present(frame_, ClientRect());
}

void TForm::DpiChanged(int dpi) {
  const Scale scale(dpi);
  if (scale == desktop_scale_) return;
  desktop_scale_ = scale;
  // On a whole screen the screen's size sets the scale; the window takes this one when it leaves.
  if (full_screen_) return;
  LayOut();
  InvalidateArea({});
}

void TForm::LayOut() {
  layout_ = full_screen_ ? FullScreenLayout(ClientWidth, ClientHeight, frame_.Width(), frame_.Height())
                         : WindowLayout(desktop_scale_, ClientWidth, ClientHeight);
  canvas_.SetScale(layout_.scale);
  canvas_.SetOrigin(layout_.left, layout_.top);
}

void TForm::FullScreenChanged(bool full_screen, int width, int height) {
  full_screen_ = full_screen;
  frame_.Resize(width, height, ColorToPixel(Color));
  LayOut();
  canvas_.SetClip(Region(DrawingArea()));
  // Everything moves: the whole window is erased in the form's colour and painted anew.
  invalid_.Clear();
  InvalidateArea({});
  if (full_screen_) {
    pointer_idle_at_ = platform::Current().NowMs() + kPointerIdleMs;
  } else {
    pointer_idle_at_ = 0;
    ShowPointerAgain();
  }
}

void TForm::PointerMoved() {
  if (!full_screen_) return;
  pointer_idle_at_ = platform::Current().NowMs() + kPointerIdleMs;
  ShowPointerAgain();
}

void TForm::ShowPointerAgain() {
  if (!pointer_hidden_) return;
  pointer_hidden_ = false;
  if (window_) window_->ShowPointer(true);
}

int64_t TForm::MillisecondsToPointerIdle(uint64_t now) const {
  if (pointer_idle_at_ == 0) return -1;
  return pointer_idle_at_ > now ? static_cast<int64_t>(pointer_idle_at_ - now) : 0;
}

void TForm::HideIdlePointer(uint64_t now) {
  if (pointer_idle_at_ == 0 || now < pointer_idle_at_) return;
  pointer_idle_at_ = 0;
  pointer_hidden_ = true;
  if (window_) window_->ShowPointer(false);
}

void TForm::PaintInvalid() {
  if (invalid_.Empty()) return;
  Region area = invalid_;
  invalid_.Clear();
  const Pixel background = ColorToPixel(Color);
  for (const Rect& r : area.Rects()) frame_.Fill(r, background);
  const Rect bounds = area.Bounds();
  area.ClipTo(DrawingArea());
  canvas_.SetClip(area);
  // All of the erased part is shown: comparing what the paint drew there would only cost time.
  canvas_.TrackChanges(false);
  if (OnPaint) Application->Guard([&] { OnPaint(this); });
  canvas_.TrackChanges(true);
  canvas_.SetClip(Region(DrawingArea()));
  Region shown = canvas_.TakeDamage();
  shown.Add(bounds);
  if (window_) window_->PresentRegion(frame_, shown);
}

void TForm::PresentDamage() {
  const Region damage = canvas_.TakeDamage();
  if (window_ && !damage.Empty()) window_->PresentRegion(frame_, damage);
}

}  // namespace forms
