// Finding the file of the one face the canvas draws with: "Tahoma" regular, or the nearest stand-in.
//
// The search order lives in TahomaCandidates, apart from fontconfig, so that it can be exercised with a
// scripted catalog instead of the machine's fonts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms::text {

// Where Debian's fonts-wine package installs its Tahoma-compatible face. Fontconfig does not index this
// folder, so the file is tried by path.
inline constexpr const char* kWineTahomaPath = "/usr/share/wine/fonts/tahoma.ttf";

// Weight and slant on fontconfig's scales (FC_WEIGHT_REGULAR, FC_SLANT_ROMAN); kept here so that
// catalogs other than fontconfig need not include its header.
inline constexpr int kFontconfigRegularWeight = 80;
inline constexpr int kFontconfigRomanSlant = 0;

// The font a catalog picked for a requested family. Fontconfig always picks something when it knows any
// font at all, substituting another family when the requested one is missing, so the caller checks
// `families`.
struct FontMatch {
  std::string path;
  int index = 0;                      // face index inside a collection file
  std::vector<std::string> families;  // every family name the font declares
  int weight = kFontconfigRegularWeight;
  int slant = kFontconfigRomanSlant;
};

class FontCatalog {
 public:
  virtual ~FontCatalog() = default;
  // The best regular upright font for `family`; nullopt when the catalog knows no font at all.
  virtual std::optional<FontMatch> Match(const std::string& family) = 0;
};

// A face file to try; `origin` says how it was found, for logs.
struct FaceCandidate {
  std::string path;
  int index = 0;
  std::string origin;
};

// The family the canvas draws with.
inline constexpr const char* kTahomaFamily = "Tahoma";

// A catalog that already holds the answer for one family, asked ahead (FontMatchProcess), and opens
// another catalog only for the questions it cannot answer: any other family, or that family when no answer
// came. It answers exactly as the catalog it opens would.
class AnsweredCatalog final : public FontCatalog {
 public:
  AnsweredCatalog(std::string family, std::optional<FontMatch> answer,
                  std::function<std::unique_ptr<FontCatalog>()> open);
  std::optional<FontMatch> Match(const std::string& family) override;
  // Whether the other catalog had to be opened.
  bool Opened() const { return opened_ != nullptr; }

 private:
  std::string family_;
  std::optional<FontMatch> answer_;
  std::function<std::unique_ptr<FontCatalog>()> open_;
  std::unique_ptr<FontCatalog> opened_;
};

// Tahoma's own files, best first:
//   1. the catalog's match for "Tahoma", only if it really is a regular upright Tahoma;
//   2. `wine_path` (listed without checking that it exists: opening it is the check).
std::vector<FaceCandidate> TahomaCandidates(FontCatalog& catalog,
                                            const std::string& wine_path = kWineTahomaPath);

// The faces that may stand in for Tahoma where it is missing, to be measured against its widths (the
// engine takes the nearest): the regular upright face of each of stand_in::kFamilies that the catalog
// really has, in that order, then the catalog's match for "sans-serif", whatever it is. A file is listed
// once.
std::vector<FaceCandidate> StandInCandidates(FontCatalog& catalog);

// The system's fontconfig with its fonts loaded. When fontconfig cannot load its configuration the catalog
// matches nothing, and only the Wine file is left to try.
std::unique_ptr<FontCatalog> OpenFontconfigCatalog();

}  // namespace forms::text
