#include "forms/freetype/font_locator.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "forms/text_policy/stand_in_fit.h"

namespace forms::text {
namespace {

constexpr std::string_view kFamily = kTahomaFamily;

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

bool HasFamily(const FontMatch& match, std::string_view family) {
  return std::any_of(match.families.begin(), match.families.end(),
                     [&](const std::string& declared) { return SameFamily(declared, family); });
}

bool IsRegular(const FontMatch& match) {
  // Weight 80 (regular) passes, while 50 (light) and 180 (demibold) fail, as does any nonzero
  // slant.
  return match.slant == kFontconfigRomanSlant && match.weight >= kBookWeight && match.weight <= kMediumWeight;
}

// The catalog's regular upright face of `family`, when the catalog has that family and not a substitute.
std::optional<FontMatch> ExactMatch(FontCatalog& catalog, std::string_view family) {
  std::optional<FontMatch> match = catalog.Match(std::string(family));
  // A match with an empty path has no file to open, so it is dropped as if the family were absent.
  if (!match || match->path.empty() || !HasFamily(*match, family) || !IsRegular(*match)) return std::nullopt;
  return match;
}

void AddOnce(std::vector<FaceCandidate>& candidates, FaceCandidate candidate) {
  for (const FaceCandidate& listed : candidates) {
    // Faces are the same only when both path and index match, so two faces of one collection file
    // stay distinct.
    if (listed.path == candidate.path && listed.index == candidate.index) return;
  }
  candidates.push_back(std::move(candidate));
}

}  // namespace

AnsweredCatalog::AnsweredCatalog(std::string family, std::optional<FontMatch> answer,
                                 std::function<std::unique_ptr<FontCatalog>()> open)
    : family_(std::move(family)), answer_(std::move(answer)), open_(std::move(open)) {}

std::optional<FontMatch> AnsweredCatalog::Match(const std::string& family) {
  // Compared exactly, not case-folded, so only the very name the answer was asked for is served
  // from it.
  if (answer_ && family == family_) return answer_;
  // When open_ yields null, opened_ stays null and the next such question calls open_ again.
  if (!opened_) opened_ = open_();
  return opened_ ? opened_->Match(family) : std::nullopt;
}

std::vector<FaceCandidate> TahomaCandidates(FontCatalog& catalog, const std::string& wine_path) {
  std::vector<FaceCandidate> candidates;
  if (std::optional<FontMatch> tahoma = ExactMatch(catalog, kFamily)) {
    candidates.push_back({tahoma->path, tahoma->index, "fontconfig match for Tahoma"});
  }
  if (!wine_path.empty()) candidates.push_back({wine_path, 0, "Wine's Tahoma"});
  return candidates;
}

std::vector<FaceCandidate> StandInCandidates(FontCatalog& catalog) {
  std::vector<FaceCandidate> candidates;
  for (const char* family : stand_in::kFamilies) {
    if (std::optional<FontMatch> match = ExactMatch(catalog, family)) {
      AddOnce(candidates, {match->path, match->index, std::string("fontconfig match for ") + family});
    }
  }
  // Taken without the family or weight checks, so the last resort is whatever the catalog gives
  // for sans-serif.
  if (std::optional<FontMatch> sans = catalog.Match("sans-serif"); sans && !sans->path.empty()) {
    AddOnce(candidates, {sans->path, sans->index, "fontconfig match for sans-serif"});
  }
  return candidates;
}

}  // namespace forms::text
