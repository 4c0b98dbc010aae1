// The application object: creates the main window from its definition, runs the message loop, shows
// errors raised in handlers, and schedules the timers.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/core/components.h"
#include "forms/core/form.h"
#include "forms/core/message_link.h"

namespace forms {

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // The title heads error boxes: the program's file name cut at its first full stop, its first
  // character unchanged and the rest in lower case.
  std::string Title;
  TForm* MainForm = nullptr;
  // Receives the message link's events (the backend's PostLink) on the program's thread, between other
  // events. While a modal box is open they wait, in order, and come once it is dismissed.
  std::function<void(const LinkEvent&)> OnLink;

  void Initialize();

  // Builds the form hidden, stores it in `Reference`, then runs its OnCreate handler. The first form
  // created becomes the main window.
  template <class F>
  void CreateForm(F*& Reference) {
    auto form = std::make_unique<F>(this);
    Reference = form.get();
    if (MainForm == nullptr) MainForm = form.get();
    forms_.push_back(std::move(form));
    Reference->DoCreate();
  }

  // Shows the main window and runs the message loop until the window is closed.
  void Run();
  // Handles every event that is waiting, then repaints once all that became invalid, then delivers the
  // due timer ticks, and shows the result on screen; never waits. This is Windows' order: input
  // first, one paint message for everything invalid, timer messages last.
  void ProcessMessages();
  // The message loop of a modal box (the error box), run until `dismissed` holds. As while a
  // Windows message box is open: the main window takes no input (its key, mouse and close events
  // are dropped), but what becomes invalid is repainted and timers keep ticking. The backend handles
  // the box's own window itself and makes its event wait return once the box is dismissed.
  void RunModal(const std::function<bool()>& dismissed);
  // For a backend whose platform runs a modal box's loop itself (a Windows message box): while a
  // scope lives, the application is in a modal loop as during RunModal, so that events handed to it
  // (ProcessMessages) follow the same rules; the backend calls ProcessMessages from within the box's
  // loop whenever its window has events waiting or a timer tick is due.
  class ModalScope {
   public:
    explicit ModalScope(TApplication& application) : application_(application) { ++application_.modal_loops_; }
    ~ModalScope() { --application_.modal_loops_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    TApplication& application_;
  };
  bool InModalLoop() const { return modal_loops_ > 0; }
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Runs a handler; an error it raises ends it and is shown in the error box.
  template <class Handler>
  void Guard(Handler&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }
  void ShowException(const std::exception& error);

  // The timers' schedule.
  void RegisterTimer(TTimer* timer);
  void UnregisterTimer(TTimer* timer);
  // Milliseconds until the next timer tick is due (0 when one is due now), or -1 without timers.
  int64_t MillisecondsToNextTick();
  // Milliseconds until the loop has something to do of its own: a timer tick or, in full screen, hiding
  // the idle pointer (0 when due now); -1 when nothing is due.
  int64_t MillisecondsToNextWake();

 private:
  // Runs the message loop until `done` holds or the application is terminated.
  void Loop(const std::function<bool()>& done);
  void Dispatch(const platform::Event& event);
  void DeliverDueTicks();
  void DeliverLink(const LinkEvent& event);

  std::vector<std::unique_ptr<TForm>> forms_;
  std::vector<TTimer*> timers_;
  bool terminated_ = false;
  int modal_loops_ = 0;
  std::vector<LinkEvent> waiting_links_;  // link events that came during a modal loop
};

// The program's application object.
extern TApplication* Application;

// The message box text: the message with a "." appended when its last character's code is above
// that of ".".
std::string ErrorBoxText(const std::string& message);

// Windows' default application title for a program file name.
std::string DefaultTitle(const std::string& program_file_name);

// Ends the program at once with `ExitCode`: no question, no further event, no close event.
[[noreturn]] void Halt(int ExitCode);

}  // namespace forms
