// The names and summaries the desktop's menus and software centres show, as packaging/ keeps them in the
// desktop entries' templates and the AppStream metainfo, agree with each edition's table of texts: every
// language of the table there, with the table's words, and no language the table lacks. The English row is
// the untranslated value (Name=, <name>), every other language a localized one (Name[de]=,
// <name xml:lang="de">).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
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
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::string language;
    if (const size_t open = key.find('['); open != std::string::npos && key.back() == ']') {
      language = key.substr(open + 1, key.size() - open - 2);
      key.resize(open);
    }
    if (key == "Name" || key == "GenericName" || key == "Comment") texts[key][language] = line.substr(equals + 1);
  }
  return texts;
}

// <name> and <summary> of an AppStream component, each in every language it has.
Texts MetainfoTexts(const std::string& metainfo) {
  Texts texts;
  for (const std::string element : {"name", "summary"}) {
    const std::string open = "<" + element;
    const std::string close = "</" + element + ">";
    const std::string lang = " xml:lang=\"";
    for (size_t at = metainfo.find(open); at != std::string::npos; at = metainfo.find(open, at + 1)) {
      size_t end_of_tag = metainfo.find('>', at);
      std::string attributes = metainfo.substr(at + open.size(), end_of_tag - at - open.size());
      if (!attributes.empty() && attributes[0] != ' ') continue;  // another element: <name_x>
      std::string language;
      if (attributes.starts_with(lang)) language = attributes.substr(lang.size(), attributes.size() - lang.size() - 1);
      const size_t text_end = metainfo.find(close, end_of_tag);
      texts[element][language] = metainfo.substr(end_of_tag + 1, text_end - end_of_tag - 1);
    }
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
