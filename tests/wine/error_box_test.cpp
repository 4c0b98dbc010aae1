// The error box of the Win32 backend, the platform's message box, opened by an error in a handler while
// the window is shown and its timer runs. While the box is open the window takes no input and its close
// does nothing, but it is repainted and its timer keeps ticking; the box itself answers its keys.
//
// A second thread plays the user: it finds the boxes among the windows of the program's thread, sends
// the main window input, a close and a repaint request while a box is open, and dismisses each box with
// Enter. It only notes what went wrong; the test's own thread checks everything after the loop ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forms/forms.h"
#include "forms/win32/win32_window.h"

namespace {

using namespace forms;
using namespace std::chrono_literals;

// What the window's handlers saw, by the phase the user thread has reached.
struct Record {
  std::atomic<int> phase{0};
  std::array<std::atomic<int>, 5> ticks{};
  std::array<std::atomic<int>, 5> paints{};
  std::atomic<int> keys{0};
  std::atomic<int> presses{0};
  // Run by Timer1Timer after counting the tick, on the program's thread.
  std::function<void()> on_tick;
};
Record* record = nullptr;

class TBoxForm : public TForm {
 public:
  explicit TBoxForm(TComponent* Owner);

  TTimer* Timer1 = nullptr;

  void FormKeyDown(TObject*, WORD& Key, TShiftState) {
    ++record->keys;
    if (Key == 'E') throw Exception("Ошибка в обработчике клавиш");
  }
  void FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) { ++record->presses; }
  void FormPaint(TObject*) { ++record->paints[record->phase]; }
  void Timer1Timer(TObject*) {
    ++record->ticks[record->phase];
    if (record->on_tick) record->on_tick();
  }
};

const TFormDefinition<TBoxForm> kDefinition = {
    .Caption = "Проба",
    .Left = 60,
    .Top = 60,
    .ClientWidth = 200,
    .ClientHeight = 100,
    .Color = clBtnFace,
    .Font = {},
    .Icon = nullptr,
    .OnCreate = nullptr,
    .OnKeyDown = &TBoxForm::FormKeyDown,
    .OnMouseDown = &TBoxForm::FormMouseDown,
    .OnPaint = &TBoxForm::FormPaint,
    .Timers = {{.Field = &TBoxForm::Timer1, .Interval = 50, .Enabled = true,
                .OnTimer = &TBoxForm::Timer1Timer}},
};

TBoxForm::TBoxForm(TComponent* Owner) : TForm(Owner) { ReadFormDefinition(this, kDefinition); }

struct WindowSearch {
  const wchar_t* class_name;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<WindowSearch*>(lparam);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (IsWindowVisible(hwnd) && std::wstring(name) == search->class_name) search->found.push_back(hwnd);
  return TRUE;
}

// The visible windows of `thread` whose class is `class_name`.
std::vector<HWND> VisibleWindows(DWORD thread, const wchar_t* class_name) {
  WindowSearch search{class_name, {}};
  EnumThreadWindows(thread, &CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

const wchar_t kDialogClass[] = L"#32770";  // the system's dialog class, the message box's

// The user, on a thread of its own. `script` gets the shown main window; afterwards every box still
// open is dismissed and the window closed, so that the program's loop ends whatever happened.
class User {
 public:
  explicit User(std::function<void(User&, HWND)> script)
      : program_thread_(GetCurrentThreadId()), thread_([this, script] { Play(script); }) {}
  ~User() {
    if (thread_.joinable()) thread_.join();
  }
  void Join() { thread_.join(); }

  std::vector<HWND> Boxes() const { return VisibleWindows(program_thread_, kDialogClass); }
  // Polls `condition` until it holds or `limit` has passed.
  static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  // The box that opens besides those in `open`, or null when none opens in time.
  HWND WaitForNewBox(const std::vector<HWND>& open = {}) {
    HWND found = nullptr;
    WaitUntil([&] {
      for (HWND box : Boxes()) {
        if (std::find(open.begin(), open.end(), box) == open.end()) found = box;
      }
      return found != nullptr;
    });
    if (found == nullptr) Fail("no error box opened");
    return found;
  }
  // Enter on the box, as a user dismisses it; true once it is gone.
  bool Dismiss(HWND box) {
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    if (WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); })) return true;
    Fail("Enter did not dismiss the box");
    return false;
  }
  void Fail(const std::string& what) {
    const std::lock_guard lock(mutex_);
    failures_.push_back(what);
  }
  std::vector<std::string> Failures() {
    const std::lock_guard lock(mutex_);
    return failures_;
  }

 private:
  void Play(const std::function<void(User&, HWND)>& script) {
    HWND main = nullptr;
    if (!WaitUntil([&] {
          const auto windows = VisibleWindows(program_thread_, win32::kWindowClassName);
          main = windows.empty() ? nullptr : windows.front();
          return main != nullptr;
        })) {
      Fail("the window was not shown");
    } else {
      script(*this, main);
    }
    for (int round = 0; round < 10 && !Boxes().empty(); ++round) {
      Fail("a box was left open");
      for (HWND box : Boxes()) PostMessageW(box, WM_COMMAND, IDOK, 0);
      std::this_thread::sleep_for(200ms);
    }
    if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
  }

  const DWORD program_thread_;
  std::mutex mutex_;
  std::vector<std::string> failures_;
  std::thread thread_;
};

std::wstring Caption(HWND hwnd) {
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  return text;
}

class ErrorBoxTest : public ::testing::Test {
 protected:
  ErrorBoxTest() : previous_(Application) {
    Application = &application_;
    record = &record_;
  }
  ~ErrorBoxTest() override {
    Application = previous_;
    record = nullptr;
  }
  // What the program's main routine does; returns when the window is closed.
  void RunProgram() {
    Application->Initialize();
    Application->CreateForm(form_);
    Application->Run();
  }

  Record record_;
  TApplication application_;
  TApplication* previous_;
  TBoxForm* form_ = nullptr;
};

TEST_F(ErrorBoxTest, WhileTheBoxIsOpenTheWindowTakesNoInputButRepaintsAndTicks) {
  User user([&](User& u, HWND main) {
    PostMessageW(main, WM_KEYDOWN, 'E', 0x00120001);
    HWND box = u.WaitForNewBox();
    if (box == nullptr) return;
    record_.phase = 1;
    if (Caption(box) != L"win32_backend_test") u.Fail("the box is not headed with the application's title");
    PostMessageW(main, WM_KEYDOWN, 'A', 0x001E0001);
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(main, WM_CLOSE, 0, 0);
    RECT part{10, 10, 50, 30};
    InvalidateRect(main, &part, FALSE);
    if (!User::WaitUntil([&] { return record_.paints[1] > 0; })) u.Fail("no repaint while the box was open");
    if (!User::WaitUntil([&] { return record_.ticks[1] >= 6; })) {
      u.Fail("the timer stopped while the box was open");
    }
    if (!u.Dismiss(box)) return;
    record_.phase = 2;
    // The close sent while the box was open did not end the program: it carries on.
    if (!User::WaitUntil([&] { return record_.ticks[2] > 0; })) u.Fail("no tick after the box");
  });
  RunProgram();
  user.Join();
  EXPECT_EQ(user.Failures(), std::vector<std::string>{});
  EXPECT_EQ(record_.keys, 1) << "only the key that raised the error reached the window";
  EXPECT_EQ(record_.presses, 0);
  EXPECT_GE(record_.paints[1], 1);
  EXPECT_GE(record_.ticks[1], 6);
  EXPECT_GE(record_.ticks[2], 1);
  EXPECT_FALSE(Application->InModalLoop());
}

TEST_F(ErrorBoxTest, AnErrorInATickWhileABoxIsOpenOpensASecondBoxAndTicksGoOnUnderBoth) {
  int raised = 0;
  record_.on_tick = [&] {
    if (record_.phase == 1 && raised == 0) {
      ++raised;
      throw Exception("Ошибка в обработчике таймера");
    }
  };
  User user([&](User& u, HWND main) {
    PostMessageW(main, WM_KEYDOWN, 'E', 0x00120001);
    HWND first = u.WaitForNewBox();
    if (first == nullptr) return;
    record_.phase = 1;
    HWND second = u.WaitForNewBox({first});
    if (second == nullptr) return;
    record_.phase = 2;
    if (!User::WaitUntil([&] { return record_.ticks[2] >= 3; })) {
      u.Fail("no ticks while the second box was open");
    }
    if (!u.Dismiss(second)) return;
    if (!IsWindowVisible(first)) u.Fail("the first box closed with the second");
    record_.phase = 3;
    PostMessageW(main, WM_KEYDOWN, 'A', 0x001E0001);
    if (!User::WaitUntil([&] { return record_.ticks[3] >= 3; })) {
      u.Fail("the ticks stopped when the second box closed and the first stayed");
    }
    if (!u.Dismiss(first)) return;
    record_.phase = 4;
    if (!User::WaitUntil([&] { return record_.ticks[4] > 0; })) u.Fail("no tick after the boxes");
  });
  RunProgram();
  user.Join();
  EXPECT_EQ(user.Failures(), std::vector<std::string>{});
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(record_.keys, 1);
  EXPECT_GE(record_.ticks[2], 3);
  EXPECT_GE(record_.ticks[3], 3);
}

}  // namespace
