// The names and summaries the desktop's menus and software centres show, as packaging/ keeps them in the
// desktop entries' templates and the AppStream metainfo, agree with each edition's table of texts: every
// language of the table there, with the table's words, and no language the table lacks. The English row is
// the untranslated value (Name=, <name>), every other language a localized one (Name[de]=,
// <name xml:lang="de">).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "duelpad/screen_texts.h"
#include "duelpick/screen_texts.h"
#include "rules/language.h"

namespace {

// key → language ("" for the untranslated value) → text.
using Texts = std::map<std::string, std::map<std::string, std::string>>;

std::string ReadPackagingFile(const std::string& name) {
  const std::string path = std::string(DUEL_SOURCE_DIR) + "/packaging/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Name, GenericName and Comment of a desktop entry, each in every language it has.
Texts DesktopEntryTexts(const std::string& entry) {
  Texts texts;
  const std::regex line(R"(^(Name|GenericName|Comment)(?:\[([^\]]+)\])?=(.*)$)", std::regex::multiline);
  for (auto it = std::sregex_iterator(entry.begin(), entry.end(), line); it != std::sregex_iterator(); ++it) {
    texts[(*it)[1]][(*it)[2]] = (*it)[3];
  }
  return texts;
}

// <name> and <summary> of an AppStream component, each in every language it has.
Texts MetainfoTexts(const std::string& metainfo) {
  Texts texts;
  const std::regex element(R"re(<(name|summary)(?: xml:lang="([^"]+)")?>([^<]*)</\1>)re");
  for (auto it = std::sregex_iterator(metainfo.begin(), metainfo.end(), element); it != std::sregex_iterator();
       ++it) {
    texts[(*it)[1]][(*it)[2]] = (*it)[3];
  }
  return texts;
}

// The texts a table's rows give for one key, by the language each stands under in the files.
template <class Row>
std::map<std::string, std::string> FromTable(const std::array<Row, rules::kLanguages.size()>& table,
                                             const char* Row::*field) {
  std::map<std::string, std::string> texts;
  for (const Row& row : table) {
    const std::string language = row.language;
    texts[language == "en" ? "" : language] = row.*field;
  }
  return texts;
}

template <class Row>
void ExpectPackagingAgrees(const char* program, const std::array<Row, rules::kLanguages.size()>& table) {
  for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i].language, rules::kLanguages[i]);
  const Texts entry = DesktopEntryTexts(ReadPackagingFile(std::string(program) + ".desktop.in"));
  const Texts metainfo = MetainfoTexts(ReadPackagingFile(std::string(program) + ".metainfo.xml"));
  const struct {
    const Texts& file;
    const char* file_name;
    const char* key;
    const char* Row::*field;
  } cases[] = {
      {entry, ".desktop.in", "Name", &Row::name},
      {entry, ".desktop.in", "GenericName", &Row::generic_name},
      {entry, ".desktop.in", "Comment", &Row::summary},
      {metainfo, ".metainfo.xml", "name", &Row::name},
      {metainfo, ".metainfo.xml", "summary", &Row::summary},
  };
  for (const auto& c : cases) {
    const auto found = c.file.find(c.key);
    const std::map<std::string, std::string> in_file =
        found != c.file.end() ? found->second : std::map<std::string, std::string>{};
    EXPECT_EQ(in_file, FromTable(table, c.field)) << program << c.file_name << ": " << c.key;
  }
}

TEST(PackageTexts, DuelpadsDesktopEntryAndMetainfoAgreeWithItsTable) {
  ExpectPackagingAgrees("duelpad", duelpad::kScreenTexts);
}

TEST(PackageTexts, DuelpicksDesktopEntryAndMetainfoAgreeWithItsTable) {
  ExpectPackagingAgrees("duelpick", duelpick::kScreenTexts);
}

}  // namespace
