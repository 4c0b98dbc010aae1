#include "forms/text/default_engine.h"

#include <pthread.h>
#include <sys/mman.h>

#include <exception>
#include <memory>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "forms/text/font_locator.h"

namespace forms::text {
namespace {

FreeTypeEngine* BuildEngine() {
  // Fontconfig is needed only for the lookup; its catalog is released right after.
  std::unique_ptr<FontCatalog> catalog = OpenFontconfigCatalog();
  return new FreeTypeEngine(TahomaCandidates(*catalog), [&] { return StandInCandidates(*catalog); });
}

void HandBackPassingMemory() {
#if defined(__GLIBC__)
  // Fontconfig has freed its configuration, but the C library keeps the pages; they are handed back.
  malloc_trim(0);
#endif
}

// A thread on a stack of its own, which is handed back whole when the thread is joined: the C library
// would keep a stack of its own making, and every page the thread touched, for a later thread.
class LookupThread {
 public:
  // False when no thread could be had; `work` has not run then.
  bool Start(void (*work)(void*), void* argument) {
    void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return false;
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
      work_ = work;
      argument_ = argument;
      started = pthread_attr_setstack(&attributes, stack, kStackBytes) == 0 &&
                pthread_create(&thread_, &attributes, &LookupThread::Run, this) == 0;
      pthread_attr_destroy(&attributes);
    }
    if (!started) {
      munmap(stack, kStackBytes);
      return false;
    }
    stack_ = stack;
    return true;
  }

  bool Running() const { return stack_ != nullptr; }

  void Join() {
    if (stack_ == nullptr) return;
    pthread_join(thread_, nullptr);
    munmap(stack_, kStackBytes);
    stack_ = nullptr;
  }

 private:
  // Fontconfig parses its configuration with a few hundred bytes a level; only the pages touched count.
  static constexpr size_t kStackBytes = size_t{2} << 20;

  static void* Run(void* self) {
    auto* thread = static_cast<LookupThread*>(self);
    thread->work_(thread->argument_);
    return nullptr;
  }

  pthread_t thread_{};
  void* stack_ = nullptr;
  void (*work_)(void*) = nullptr;
  void* argument_ = nullptr;
};

// The engine, and the lookup that builds it while the program goes on starting. Only the program's
// thread calls in here; the lookup's thread writes `engine` (or `failure`) and the join that follows
// makes it visible.
struct DefaultEngine {
  // Deliberately never destroyed: windows may still be painted while static objects are torn down at
  // exit, and the engine must outlive them. The pointer keeps the engine and FreeType's memory reachable,
  // so leak checkers do not report it.
  FreeTypeEngine* engine = nullptr;
  std::exception_ptr failure;
  LookupThread lookup;

  // A program that ends while the lookup runs (no display, say) waits for it rather than tearing down
  // what it is using.
  ~DefaultEngine() { lookup.Join(); }

  void Start() {
    if (engine != nullptr || lookup.Running()) return;
#if defined(__GLIBC__)
    // The lookup allocates from the program's one heap rather than from an arena of its own, which would
    // stay resident for the few objects that outlive it.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Without a thread the face is found on first use.
    lookup.Start(
        [](void* self) {
          auto* state = static_cast<DefaultEngine*>(self);
          try {
            state->engine = BuildEngine();
          } catch (...) {
            state->failure = std::current_exception();
          }
        },
        this);
  }

  FreeTypeEngine& Get() {
    if (lookup.Running()) {
      lookup.Join();
      HandBackPassingMemory();
      if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    }
    if (engine == nullptr) {
      engine = BuildEngine();
      HandBackPassingMemory();
    }
    return *engine;
  }
};

DefaultEngine g_default;

}  // namespace

FreeTypeEngine& DefaultTextEngine() { return g_default.Get(); }

}  // namespace forms::text

namespace forms {

FontEngine& DefaultFontEngine() { return text::DefaultTextEngine(); }

void PrepareDefaultFontEngine() { text::g_default.Start(); }

}  // namespace forms
