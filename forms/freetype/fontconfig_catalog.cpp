// The FontCatalog backed by the system's fontconfig.
//
// Fontconfig is loaded when the first catalog is opened, not when the program starts: the programs have
// their answer from fontconfig's fc-match (font_match_process.h) and load fontconfig only for what that
// leaves open, so in most runs it is never loaded, relocated or resident. Once loaded it stays: unloading it
// would leave its global state unreachable, which leak checkers report.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <type_traits>

#include "forms/freetype/font_locator.h"

static_assert(FC_WEIGHT_REGULAR == forms::text::kFontconfigRegularWeight);
static_assert(FC_SLANT_ROMAN == forms::text::kFontconfigRomanSlant);

namespace forms::text {
namespace {

// Fontconfig's library, by the soname its development files link against.
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

// The functions the catalog calls, taken from the loaded library.
struct FontconfigApi {
  decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
  decltype(&FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&FcPatternCreate) PatternCreate = nullptr;
  decltype(&FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&FcPatternAddString) PatternAddString = nullptr;
  decltype(&FcPatternAddInteger) PatternAddInteger = nullptr;
  decltype(&FcPatternGetString) PatternGetString = nullptr;
  decltype(&FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&FcFontMatch) FontMatch = nullptr;

  // True when every function was found.
  bool Load(void* library) {
    bool all = true;
    const auto take = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      all = all && function != nullptr;
    };
    take(InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
    take(ConfigDestroy, "FcConfigDestroy");
    take(PatternCreate, "FcPatternCreate");
    take(PatternDestroy, "FcPatternDestroy");
    take(PatternAddString, "FcPatternAddString");
    take(PatternAddInteger, "FcPatternAddInteger");
    take(PatternGetString, "FcPatternGetString");
    take(PatternGetInteger, "FcPatternGetInteger");
    take(ConfigSubstitute, "FcConfigSubstitute");
    take(DefaultSubstitute, "FcDefaultSubstitute");
    take(FontMatch, "FcFontMatch");
    return all;
  }
};

const FcChar8* AsFc(const char* text) {
  return reinterpret_cast<const FcChar8*>(text);
}
const char* AsChars(const FcChar8* text) {
  return reinterpret_cast<const char*>(text);
}

class FontconfigCatalog final : public FontCatalog {
 public:
  // Loads fontconfig and a configuration of its own rather than fontconfig's current one, so that the
  // lookup leaves no state behind in the process once the catalog is gone. Without the library, or when
  // fontconfig cannot load its configuration, nothing matches.
  FontconfigCatalog() {
    static void* const library = dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr && fc_.Load(library)) config_ = fc_.InitLoadConfigAndFonts();
  }
  ~FontconfigCatalog() override {
    if (config_ != nullptr) fc_.ConfigDestroy(config_);
  }
  FontconfigCatalog(const FontconfigCatalog&) = delete;
  FontconfigCatalog& operator=(const FontconfigCatalog&) = delete;

  std::optional<FontMatch> Match(const std::string& family) override {
    if (config_ == nullptr) return std::nullopt;
    const Pattern pattern(fc_, fc_.PatternCreate());
    if (!pattern.get()) return std::nullopt;
    fc_.PatternAddString(pattern.get(), FC_FAMILY, AsFc(family.c_str()));
    fc_.PatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    fc_.PatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    if (!fc_.ConfigSubstitute(config_, pattern.get(), FcMatchPattern)) return std::nullopt;
    fc_.DefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const Pattern font(fc_, fc_.FontMatch(config_, pattern.get(), &result));
    if (!font.get()) return std::nullopt;

    FontMatch match;
    FcChar8* file = nullptr;
    if (fc_.PatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    match.path = AsChars(file);
    int index = 0;
    if (fc_.PatternGetInteger(font.get(), FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
    FcChar8* name = nullptr;
    for (int i = 0; fc_.PatternGetString(font.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      match.families.emplace_back(AsChars(name));
    }
    // A variable font reports a weight range, which FcPatternGetInteger refuses; it keeps the regular
    // default then.
    int value = 0;
    if (fc_.PatternGetInteger(font.get(), FC_WEIGHT, 0, &value) == FcResultMatch) match.weight = value;
    if (fc_.PatternGetInteger(font.get(), FC_SLANT, 0, &value) == FcResultMatch) match.slant = value;
    return match;
  }

 private:
  // A pattern destroyed with the scope that made it.
  class Pattern {
   public:
    Pattern(const FontconfigApi& fc, FcPattern* pattern) : fc_(fc), pattern_(pattern) {}
    ~Pattern() {
      if (pattern_ != nullptr) fc_.PatternDestroy(pattern_);
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    FcPattern* get() const { return pattern_; }

   private:
    const FontconfigApi& fc_;
    FcPattern* pattern_;
  };

  FontconfigApi fc_;
  FcConfig* config_ = nullptr;
};

}  // namespace

std::unique_ptr<FontCatalog> OpenFontconfigCatalog() {
  return std::make_unique<FontconfigCatalog>();
}

}  // namespace forms::text
