// The FontCatalog backed by the system's fontconfig.
#include <fontconfig/fontconfig.h>

#include <memory>

#include "forms/text/font_locator.h"

static_assert(FC_WEIGHT_REGULAR == forms::text::kFontconfigRegularWeight);
static_assert(FC_SLANT_ROMAN == forms::text::kFontconfigRomanSlant);

namespace forms::text {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* AsFc(const char* text) {
  return reinterpret_cast<const FcChar8*>(text);
}
const char* AsChars(const FcChar8* text) {
  return reinterpret_cast<const char*>(text);
}

class FontconfigCatalog final : public FontCatalog {
 public:
  // Uses a configuration of its own rather than fontconfig's current one, so that the lookup leaves no
  // state behind in the process once the catalog is gone. `config` may be null: then nothing matches.
  explicit FontconfigCatalog(FcConfig* config) : config_(config) {}
  ~FontconfigCatalog() override {
    if (config_) FcConfigDestroy(config_);
  }
  FontconfigCatalog(const FontconfigCatalog&) = delete;
  FontconfigCatalog& operator=(const FontconfigCatalog&) = delete;

  std::optional<FontMatch> Match(const std::string& family) override {
    if (!config_) return std::nullopt;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, AsFc(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(config_, pattern.get(), FcMatchPattern)) return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr font(FcFontMatch(config_, pattern.get(), &result));
    if (!font) return std::nullopt;

    FontMatch match;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    match.path = AsChars(file);
    int index = 0;
    if (FcPatternGetInteger(font.get(), FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      match.families.emplace_back(AsChars(name));
    }
    // A variable font reports a weight range, which FcPatternGetInteger refuses; it keeps the regular
    // default then.
    int value = 0;
    if (FcPatternGetInteger(font.get(), FC_WEIGHT, 0, &value) == FcResultMatch) match.weight = value;
    if (FcPatternGetInteger(font.get(), FC_SLANT, 0, &value) == FcResultMatch) match.slant = value;
    return match;
  }

 private:
  FcConfig* config_;
};

}  // namespace

std::unique_ptr<FontCatalog> OpenFontconfigCatalog() {
  return std::make_unique<FontconfigCatalog>(FcInitLoadConfigAndFonts());
}

}  // namespace forms::text
