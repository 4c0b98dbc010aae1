#include "forms/text/default_engine.h"

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "forms/text/font_locator.h"

namespace forms::text {

FreeTypeEngine& DefaultTextEngine() {
  // Deliberately never destroyed: windows may still be painted while static objects are torn down at exit,
  // and the engine must outlive them. The static pointer keeps the engine and FreeType's memory reachable,
  // so leak checkers do not report it. Fontconfig is needed only for the lookup; its catalog is released
  // right after.
  static FreeTypeEngine* const engine = [] {
    std::unique_ptr<FontCatalog> catalog = OpenFontconfigCatalog();
    return new FreeTypeEngine(TahomaCandidates(*catalog), [&] { return StandInCandidates(*catalog); });
  }();
  return *engine;
}

}  // namespace forms::text

namespace forms {

FontEngine& DefaultFontEngine() {
  return text::DefaultTextEngine();
}

void PrepareDefaultFontEngine() {
  text::DefaultTextEngine();
#if defined(__GLIBC__)
  // Fontconfig has freed its configuration, but the C library keeps the pages; handing them back now,
  // while little else is resident, keeps them out of the program's peak memory.
  malloc_trim(0);
#endif
}

}  // namespace forms
