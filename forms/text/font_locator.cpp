#include "forms/text/font_locator.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace forms::text {
namespace {

constexpr std::string_view kFamily = "Tahoma";

// Fontconfig's weights either side of regular: book (75) and medium (100) still count as regular text;
// light (50) and demibold (180) do not.
constexpr int kBookWeight = 75;
constexpr int kMediumWeight = 100;

bool SameFamily(std::string_view a, std::string_view b) {
  // Family names compare without regard to ASCII case, as fontconfig compares them.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsRegularTahoma(const FontMatch& match) {
  const bool tahoma = std::any_of(match.families.begin(), match.families.end(),
                                  [](const std::string& family) { return SameFamily(family, kFamily); });
  return tahoma && match.slant == kFontconfigRomanSlant && match.weight >= kBookWeight &&
         match.weight <= kMediumWeight;
}

}  // namespace

std::vector<FaceCandidate> TahomaCandidates(FontCatalog& catalog, const std::string& wine_path) {
  std::vector<FaceCandidate> candidates;
  if (std::optional<FontMatch> tahoma = catalog.Match(std::string(kFamily));
      tahoma && !tahoma->path.empty() && IsRegularTahoma(*tahoma)) {
    candidates.push_back({tahoma->path, tahoma->index, "fontconfig match for Tahoma"});
  }
  if (!wine_path.empty()) candidates.push_back({wine_path, 0, "Wine's Tahoma"});
  if (std::optional<FontMatch> sans = catalog.Match("sans-serif"); sans && !sans->path.empty()) {
    candidates.push_back({sans->path, sans->index, "fontconfig match for sans-serif"});
  }
  return candidates;
}

}  // namespace forms::text
