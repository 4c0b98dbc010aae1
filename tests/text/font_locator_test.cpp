#include "forms/freetype/font_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace forms::text {
namespace {

// A catalog answering from a fixed table, the way fontconfig would on some machine.
class ScriptedCatalog final : public FontCatalog {
 public:
  explicit ScriptedCatalog(std::map<std::string, FontMatch> answers) : answers_(std::move(answers)) {}
  // A family missing from the table yields no match, like a catalog that knows no font for it; a
  // found entry is returned by value.
  std::optional<FontMatch> Match(const std::string& family) override {
    const auto found = answers_.find(family);
    if (found == answers_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, FontMatch> answers_;
};

// Defaults give a regular, upright face at index 0 of its file, so a row only spells out the
// weight, slant or collection index it means to vary.
FontMatch Font(std::string path, std::vector<std::string> families, int weight = kFontconfigRegularWeight,
               int slant = kFontconfigRomanSlant, int index = 0) {
  FontMatch match;
  match.path = std::move(path);
  match.families = std::move(families);
  match.weight = weight;
  match.slant = slant;
  match.index = index;
  return match;
}

// One expected candidate; the index matters for collection files such as the .ttc row, where face
// 2 rather than 0 must be chosen.
struct Expected {
  std::string path;
  int index;
};

// The rows show that a catalog answer is used only if one of its family names equals "Tahoma"
// ignoring case, its weight is regular or book (75) but not bold (200), it is upright, and its
// path is not empty. Wine's file always follows as the last candidate, and the sans-serif answer
// never appears.
TEST(TahomaCandidatesTest, OrderIsRealTahomaThenWine) {
  const std::string wine = "/wine/tahoma.ttf";
  const FontMatch dejavu = Font("/fonts/DejaVuSans.ttf", {"DejaVu Sans"});
  struct Row {
    const char* name;
    std::map<std::string, FontMatch> answers;
    std::vector<Expected> expected;
  };
  const Row rows[] = {
      {"real Tahoma installed",
       {{"Tahoma", Font("/fonts/tahoma.ttf", {"Tahoma"})}, {"sans-serif", dejavu}},
       {{"/fonts/tahoma.ttf", 0}, {wine, 0}}},
      {"Tahoma substituted by another family", {{"Tahoma", dejavu}, {"sans-serif", dejavu}}, {{wine, 0}}},
      {"Tahoma among several family names, other case",
       {{"Tahoma", Font("/fonts/t.ttc", {"Tahoma Local", "TAHOMA"}, 80, 0, 2)}, {"sans-serif", dejavu}},
       {{"/fonts/t.ttc", 2}, {wine, 0}}},
      {"a family that only starts with Tahoma",
       {{"Tahoma", Font("/fonts/tahoma-narrow.ttf", {"Tahoma Narrow"})}, {"sans-serif", dejavu}},
       {{wine, 0}}},
      {"only a bold Tahoma",
       {{"Tahoma", Font("/fonts/tahomabd.ttf", {"Tahoma"}, 200)}, {"sans-serif", dejavu}},
       {{wine, 0}}},
      {"only an italic Tahoma",
       {{"Tahoma", Font("/fonts/tahomai.ttf", {"Tahoma"}, 80, 100)}, {"sans-serif", dejavu}},
       {{wine, 0}}},
      {"Tahoma of book weight",
       {{"Tahoma", Font("/fonts/tahoma-book.ttf", {"Tahoma"}, 75)}},
       {{"/fonts/tahoma-book.ttf", 0}, {wine, 0}}},
      {"a match without a file",
       {{"Tahoma", Font("", {"Tahoma"})}, {"sans-serif", Font("", {"X"})}},
       {{wine, 0}}},
      {"catalog knows no fonts", {}, {{wine, 0}}},
  };
  for (const Row& row : rows) {
    ScriptedCatalog catalog(row.answers);
    const std::vector<FaceCandidate> candidates = TahomaCandidates(catalog, wine);
    std::vector<std::string> got, want;
    // Path and index are joined into one string per candidate, so a wrong face index in a right
    // file fails the comparison as surely as a wrong file.
    for (const FaceCandidate& c : candidates) got.push_back(c.path + "#" + std::to_string(c.index));
    for (const Expected& e : row.expected) want.push_back(e.path + "#" + std::to_string(e.index));
    EXPECT_EQ(got, want) << row.name;
    // Every candidate must say where it came from, including Wine's fallback.
    for (const FaceCandidate& c : candidates) EXPECT_FALSE(c.origin.empty()) << row.name;
  }
}

// Without a Wine path argument, TahomaCandidates falls back to the Debian location checked here;
// an empty catalog leaves that one candidate.
TEST(TahomaCandidatesTest, UsesDebiansWinePathByDefault) {
  ScriptedCatalog catalog({});
  const std::vector<FaceCandidate> candidates = TahomaCandidates(catalog);
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].path, "/usr/share/wine/fonts/tahoma.ttf");
}

// A listed family counts only if the catalog's answer really carries that family name and is a
// regular face. The sans-serif answer follows, and a file already listed is not repeated.
TEST(StandInCandidatesTest, ListedFamiliesTheCatalogReallyHasThenSansSerifEachFileOnce) {
  const FontMatch condensed =
      Font("/fonts/DejaVuSansCondensed.ttf", {"DejaVu Sans", "DejaVu Sans Condensed"});
  const FontMatch liberation = Font("/fonts/LiberationSans-Regular.ttf", {"Liberation Sans"});
  const FontMatch dejavu = Font("/fonts/DejaVuSans.ttf", {"DejaVu Sans"});
  const FontMatch math = Font("/fonts/DejaVuMathTeXGyre.ttf", {"DejaVu Math TeX Gyre"});
  struct Row {
    const char* name;
    std::map<std::string, FontMatch> answers;
    std::vector<std::string> expected;
  };
  // In the first row Arial and Verdana are answered by other families' files and add nothing.
  // Sans-serif's DejaVu file is already present, so three paths remain. In the third row the
  // DejaVu Sans answer is really another family, yet it still enters once through sans-serif.
  const Row rows[] = {
      {"Debian's DejaVu and Liberation; Arial substituted; sans-serif already listed",
       {{"DejaVu Sans Condensed", condensed},
        {"Liberation Sans", liberation},
        {"Arial", liberation},
        {"Verdana", dejavu},
        {"DejaVu Sans", dejavu},
        {"sans-serif", dejavu}},
       {condensed.path, liberation.path, dejavu.path}},
      {"only a bold face of a listed family",
       {{"Liberation Sans", Font("/fonts/LiberationSans-Bold.ttf", {"Liberation Sans"}, 200)},
        {"sans-serif", dejavu}},
       {dejavu.path}},
      {"a bare configuration whose one answer has tall metrics",
       {{"DejaVu Sans", math}, {"sans-serif", math}},
       {math.path}},
      {"catalog knows no fonts", {}, {}},
  };
  for (const Row& row : rows) {
    ScriptedCatalog catalog(row.answers);
    std::vector<std::string> got;
    for (const FaceCandidate& c : StandInCandidates(catalog)) {
      got.push_back(c.path);
      EXPECT_FALSE(c.origin.empty()) << row.name;
    }
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

// Runs against the machine's real fontconfig, so only properties that hold for any answer are
// checked: an existing file, at least one family name and a non-negative face index.
TEST(FontconfigCatalogTest, MatchesNameExistingFiles) {
  std::unique_ptr<FontCatalog> catalog = OpenFontconfigCatalog();
  ASSERT_NE(catalog, nullptr);
  for (const char* family : {"sans-serif", "Tahoma"}) {
    const std::optional<FontMatch> match = catalog->Match(family);
    if (!match) continue;  // a machine without any font
    EXPECT_TRUE(std::filesystem::exists(match->path)) << family << ": " << match->path;
    EXPECT_FALSE(match->families.empty()) << family;
    EXPECT_GE(match->index, 0) << family;
  }
}

}  // namespace
}  // namespace forms::text
