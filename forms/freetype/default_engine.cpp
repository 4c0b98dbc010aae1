#include "forms/freetype/default_engine.h"

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "forms/freetype/font_locator.h"
#include "forms/freetype/font_match_process.h"

namespace forms::text {
namespace {

// The engine, and the lookup of Tahoma begun ahead of it. Only the program's thread calls in here.
struct DefaultEngine {
  // Deliberately never destroyed: windows may still be painted while static objects are torn down at
  // exit, and the engine must outlive them. The pointer keeps the engine and FreeType's memory reachable,
  // so leak checkers do not report it.
  FreeTypeEngine* engine = nullptr;
  // Ended at exit when the program ends before its first text (no display, say).
  std::unique_ptr<FontMatchProcess> lookup;

  void Start() {
    if (engine == nullptr && lookup == nullptr) lookup = std::make_unique<FontMatchProcess>(kTahomaFamily);
  }

  FreeTypeEngine& Get() {
    if (engine != nullptr) return *engine;
    std::optional<FontMatch> tahoma;
    if (lookup != nullptr) {
      tahoma = lookup->Take();
      lookup.reset();
    }
    // Fontconfig itself is asked only what the lookup did not answer: Tahoma when the lookup could not
    // run, the stand-ins when there is no Tahoma.
    AnsweredCatalog catalog(kTahomaFamily, std::move(tahoma), OpenFontconfigCatalog);
    engine = new FreeTypeEngine(TahomaCandidates(catalog), [&] { return StandInCandidates(catalog); });
#if defined(__GLIBC__)
    // Fontconfig has freed its configuration, but the C library keeps the pages; they are handed back.
    if (catalog.Opened()) malloc_trim(0);
#endif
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
