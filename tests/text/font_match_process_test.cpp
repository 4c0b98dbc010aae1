#include "forms/freetype/font_match_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/freetype/default_engine.h"
#include "tests/support/working_folder.h"

namespace forms::text {
namespace {

// Renders a match as "path#index wWEIGHT sSLANT [family]..." or "(none)", so whole answers compare
// as single strings and failures print readably.
std::string Describe(const std::optional<FontMatch>& match) {
  if (!match) return "(none)";
  std::string text = match->path + "#" + std::to_string(match->index) + " w" + std::to_string(match->weight) +
                     " s" + std::to_string(match->slant);
  for (const std::string& family : match->families) text += " [" + family + "]";
  return text;
}

// The pattern always asks for weight 80 and slant 0; a backslash is put before '-', ':', ',' and
// before each backslash itself, so a family name cannot be read as pattern syntax.
TEST(FcMatchPatternTest, AsksForTheRegularUprightFaceWithTheNameEscaped) {
  const std::pair<const char*, const char*> rows[] = {
      {"Tahoma", "Tahoma:weight=80:slant=0"},
      {"DejaVu Sans", "DejaVu Sans:weight=80:slant=0"},
      // fc-match's pattern syntax gives these a meaning of their own.
      {"A-B:C,D\\E", "A\\-B\\:C\\,D\\\\E:weight=80:slant=0"},
  };
  for (const auto& [family, pattern] : rows) EXPECT_EQ(FcMatchPattern(family), pattern) << family;
}

// The answer is read as file, index, weight and slant, then one family per line. The result is
// empty when there is no family, when the file line is empty, when the index is not a number, or
// when the last line lacks its newline.
TEST(ParseFcMatchAnswerTest, ReadsFileIndexWeightSlantAndFamiliesOrNothing) {
  struct Row {
    const char* name;
    std::string answer;
    const char* expected;  // Describe() of the result
  };
  // Weight 80.75 is cut to 80, not rounded; a bracketed range such as "[50 200]" falls back to
  // weight 80.
  const Row rows[] = {
      {"one family", "/f/tahoma.ttf\n0\n80\n0\nTahoma\n", "/f/tahoma.ttf#0 w80 s0 [Tahoma]"},
      {"a collection's third face, several names", "/f/t.ttc\n2\n80\n0\nTahoma Local\nTAHOMA\n",
       "/f/t.ttc#2 w80 s0 [Tahoma Local] [TAHOMA]"},
      {"fractional weight, cut as fontconfig cuts it", "/f/x.ttf\n0\n80.75\n100\nX\n", "/f/x.ttf#0 w80 s100 [X]"},
      // A variable font's weight is a range, which in process leaves the regular default.
      {"a weight range", "/f/v.ttf\n0\n[50 200]\n0\nV\n", "/f/v.ttf#0 w80 s0 [V]"},
      {"a name with blanks and commas", "/f/a b.ttf\n0\n80\n0\nA, B\n", "/f/a b.ttf#0 w80 s0 [A, B]"},
      {"no family", "/f/x.ttf\n0\n80\n0\n", "(none)"},
      {"cut short in a line", "/f/x.ttf\n0\n80\n0\nTah", "(none)"},
      {"no file", "\n0\n80\n0\nX\n", "(none)"},
      {"index no number", "/f/x.ttf\nzero\n80\n0\nX\n", "(none)"},
      {"nothing at all", "", "(none)"},
  };
  for (const Row& row : rows) EXPECT_EQ(Describe(ParseFcMatchAnswer(row.answer)), row.expected) << row.name;
}

// The program asked must be installed (scripts/setup.sh installs Debian's fontconfig package).
bool HaveFcMatch() { return std::filesystem::exists(kFcMatchPath); }

// Each family, including one no machine has, must get the same Describe() text from the child
// process as from the in-process catalog, down to the "(none)" case.
TEST(FontMatchProcessTest, AnswersAsFontconfigInProcessDoes) {
  ASSERT_TRUE(HaveFcMatch()) << kFcMatchPath << " is missing: install Debian's fontconfig package";
  std::unique_ptr<FontCatalog> in_process = OpenFontconfigCatalog();
  // Families this machine has, a substituted one, the generic name and one nobody has.
  for (const char* family : {"Tahoma", "DejaVu Sans", "Liberation Sans", "Arial", "sans-serif", "No Such Face 7"}) {
    FontMatchProcess process(family);
    EXPECT_EQ(Describe(process.Take()), Describe(in_process->Match(family))) << family;
  }
}

TEST(FontMatchProcessTest, ManyAtOnceEachGetsItsOwnAnswer) {
  ASSERT_TRUE(HaveFcMatch()) << kFcMatchPath << " is missing: install Debian's fontconfig package";
  std::unique_ptr<FontCatalog> in_process = OpenFontconfigCatalog();
  const std::vector<std::string> families = {"DejaVu Sans", "Liberation Sans", "sans-serif"};
  std::vector<std::unique_ptr<FontMatchProcess>> running;
  for (const std::string& family : families) running.push_back(std::make_unique<FontMatchProcess>(family));
  // Taken in the reverse order of their start.
  for (size_t i = families.size(); i-- > 0;) {
    // Several lookups run at once and each is taken out of start order, so an answer cannot have
    // been matched to its request by order of arrival.
    EXPECT_EQ(Describe(running[i]->Take()), Describe(in_process->Match(families[i]))) << families[i];
    // Take hands the answer over once; a second call yields nothing.
    EXPECT_EQ(Describe(running[i]->Take()), "(none)") << families[i] << ": taken once only";
  }
}

// Stand-ins for fc-match, written as shell scripts.
class FakeFcMatch : public ::testing::Test {
 protected:
  // Writes a /bin/sh script into the test's working folder and marks it executable (0755),
  // returning its path for use as the fc-match program.
  std::string Script(const std::string& name, const std::string& body) {
    const std::filesystem::path path = folder_.Path() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path.string();
  }
  support::WorkingFolder folder_{"font-match-process"};
};

// An answer counts only when the program exits with status 0. A complete answer followed by a
// non-zero exit or by being killed with signal 9 is dropped, as is a successful exit with no
// output.
TEST_F(FakeFcMatch, NoAnswerFromAProgramThatFailsOrCannotRun) {
  const std::string answer = "printf '/f/tahoma.ttf\\n0\\n80\\n0\\nTahoma\\n'";
  struct Row {
    const char* name;
    std::string program;
    const char* expected;
  };
  // The trailing slash makes the path name a directory inside a regular file, so the program
  // cannot be started at all.
  const Row rows[] = {
      {"a good answer", Script("good", answer), "/f/tahoma.ttf#0 w80 s0 [Tahoma]"},
      {"the same answer, then failure", Script("failing", answer + "; exit 3"), "(none)"},
      {"killed after answering", Script("killed", answer + "; kill -9 $$"), "(none)"},
      {"silent success (no fonts)", Script("silent", "exit 0"), "(none)"},
      {"no such program", (folder_.Path() / "missing").string(), "(none)"},
      {"not executable", (folder_.Path() / "good").string() + "/", "(none)"},
  };
  for (const Row& row : rows) {
    FontMatchProcess process("Tahoma", row.program);
    EXPECT_EQ(Describe(process.Take()), row.expected) << row.name;
  }
}

TEST_F(FakeFcMatch, ArgumentsAskForTheFamilyInAFormatOfOneValueALine) {
  // The script answers with what it was asked, one argument a family line.
  const std::string echo = Script("echo", "printf '/f/x.ttf\\n0\\n80\\n0\\n'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done");
  // The script's four fixed lines fill file, index, weight and slant, so every argument fc-match
  // was given comes back as a family name.
  FontMatchProcess process("Tahoma", echo);
  const std::optional<FontMatch> match = process.Take();
  ASSERT_TRUE(match);
  // Exactly three arguments are passed: "-f" first, the pattern from FcMatchPattern last.
  ASSERT_EQ(match->families.size(), 3u);
  EXPECT_EQ(match->families[0], "-f");
  EXPECT_EQ(match->families[2], "Tahoma:weight=80:slant=0");
}

TEST_F(FakeFcMatch, AnAnswerNeverTakenIsEndedWithoutWaitingForIt) {
  // Were it waited for, the test would hang until CTest's timeout.
  const std::string endless = Script("endless", "exec sleep 100000");
  { FontMatchProcess process("Tahoma", endless); }
  // Reaching this line shows that destroying a process whose answer was never taken returns
  // promptly.
  SUCCEED();
}

// The answered family is served from the answer as often as asked without opening the other
// catalog. The first other family opens it exactly once, and later questions reuse it. An empty
// answer sends even the answered family to the other catalog.
TEST(AnsweredCatalogTest, OpensTheOtherCatalogOnlyForWhatTheAnswerDoesNotCover) {
  // The other catalog, counting its openings and its questions.
  struct Counts {
    int opened = 0;
    std::vector<std::string> asked;
  };
  class Counting final : public FontCatalog {
   public:
    explicit Counting(Counts& counts) : counts_(counts) {}
    std::optional<FontMatch> Match(const std::string& family) override {
      counts_.asked.push_back(family);
      FontMatch match;
      match.path = "/other/" + family;
      return match;
    }

   private:
    Counts& counts_;
  };
  FontMatch tahoma;
  tahoma.path = "/answered/tahoma.ttf";
  struct Row {
    const char* name;
    std::optional<FontMatch> answer;
    std::vector<std::string> questions;
    std::vector<std::string> paths;
    int opened;
    std::vector<std::string> asked;
  };
  const Row rows[] = {
      {"the answered family alone", tahoma, {"Tahoma", "Tahoma"}, {"/answered/tahoma.ttf", "/answered/tahoma.ttf"}, 0, {}},
      {"other families, opened once",
       tahoma,
       {"Tahoma", "DejaVu Sans", "sans-serif"},
       {"/answered/tahoma.ttf", "/other/DejaVu Sans", "/other/sans-serif"},
       1,
       {"DejaVu Sans", "sans-serif"}},
      {"no answer came", std::nullopt, {"Tahoma"}, {"/other/Tahoma"}, 1, {"Tahoma"}},
  };
  for (const Row& row : rows) {
    Counts counts;
    // The factory counts how often it is called, so a count of 0 proves the other catalog was
    // never built.
    AnsweredCatalog catalog("Tahoma", row.answer, [&] {
      ++counts.opened;
      return std::make_unique<Counting>(counts);
    });
    std::vector<std::string> paths;
    // A missing match becomes an empty path, which no expected row contains.
    for (const std::string& family : row.questions) paths.push_back(catalog.Match(family).value_or(FontMatch{}).path);
    EXPECT_EQ(paths, row.paths) << row.name;
    EXPECT_EQ(counts.opened, row.opened) << row.name;
    EXPECT_EQ(counts.asked, row.asked) << row.name;
    EXPECT_EQ(catalog.Opened(), row.opened > 0) << row.name;
  }
}

// PrepareDefaultFontEngine begins the lookup ahead; the drawn face's description must then name
// the first Tahoma candidate that the in-process lookup gives, set off by spaces after "from".
TEST(DefaultTextEngineTest, LookupBegunAheadDrawsTheFaceTheInProcessLookupFinds) {
  ASSERT_TRUE(HaveFcMatch()) << kFcMatchPath << " is missing: install Debian's fontconfig package";
  PrepareDefaultFontEngine();
  const FreeTypeEngine& engine = DefaultTextEngine();
  std::unique_ptr<FontCatalog> in_process = OpenFontconfigCatalog();
  const std::vector<FaceCandidate> candidates = TahomaCandidates(*in_process);
  ASSERT_FALSE(candidates.empty());
  ASSERT_TRUE(engine.DrawsTahoma()) << engine.FaceDescription();
  EXPECT_NE(engine.FaceDescription().find(" from " + candidates[0].path + " "), std::string::npos)
      << engine.FaceDescription();
}

}  // namespace
}  // namespace forms::text
