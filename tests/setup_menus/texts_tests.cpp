// setup's texts against texts.txt, a reference kept apart from the code: every table of
// labels and the repeat rates byte for byte, and each menu item's dialog on the screen
// against the same dialog opened with the reference's list or prompt and capacity.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "setup/menus/setting_rows.h"
#include "setup/raster/johab.h"
#include "setup/ui/text_entry.h"
#include "tests/setup_menus/main_screen.h"

namespace {

using test::SameScreen;

// UTF-8 to the bytes setup stores: ASCII as it is, a Hangul syllable as its Johab code,
// "{D4A8}" as the special glyph's two bytes.
std::string Johab(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (utf8.compare(i, 6, "{D4A8}") == 0) {
      out += "\xD4\xA8";
      i += 6;
    } else if (c < 0x80) {
      out += char(c);
      ++i;
    } else {
      EXPECT_TRUE((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) << "not a Hangul syllable in " << utf8;
      char32_t syllable = char32_t(c & 0x0F) << 12 | char32_t(utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
      uint16_t code = johab::SyllableCode(syllable);
      out += char(code >> 8);
      out += char(code & 0xFF);
      i += 3;
    }
  }
  return out;
}

struct Table {
  size_t slotBytes = 0;
  std::vector<std::string> texts;  // in Johab
  // The slots as setup stores them: each text, a terminator and zeros to the slot's end.
  std::string Slots() const {
    std::string slots(texts.size() * slotBytes, '\0');
    for (size_t i = 0; i < texts.size(); ++i) slots.replace(i * slotBytes, texts[i].size(), texts[i]);
    return slots;
  }
};

struct Item {
  int16_t menu, item;
  std::string kind;   // "list", "text" or "number"
  std::string list;   // list: the table's name
  int16_t capacity;   // text, number
  std::string prompt;  // text, number: in Johab
};

struct Reference {
  std::map<std::string, Table> tables;
  std::vector<Item> items;
};

// Lines of words, then texts between bars; '#' begins a comment line.
Reference ReadReference() {
  std::ifstream in(std::string(PC_SOURCE_DIR) + "/tests/setup_menus/texts.txt");
  EXPECT_TRUE(in) << "texts.txt";
  Reference r;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar = line.find('|');
    std::istringstream words(line.substr(0, bar));
    std::vector<std::string> texts;
    for (size_t at = bar; at != std::string::npos && line.find('|', at + 1) != std::string::npos;
         at = line.find('|', at + 1))
      texts.push_back(Johab(line.substr(at + 1, line.find('|', at + 1) - at - 1)));
    std::string what;
    words >> what;
    if (what == "table") {
      std::string name;
      Table t;
      words >> name >> t.slotBytes;
      t.texts = texts;
      r.tables[name] = t;
    } else if (what == "item") {
      Item item{};
      words >> item.menu >> item.item >> item.kind;
      if (item.kind == "list")
        words >> item.list;
      else
        words >> item.capacity;
      if (!texts.empty()) item.prompt = texts[0];
      r.items.push_back(item);
    } else {
      ADD_FAILURE() << "texts.txt: " << line;
    }
  }
  return r;
}

struct StoredTable {
  const char* slots;
  size_t bytes;
};
#define STORED(table) {#table, {table.Slots(), sizeof table.slots}}

TEST(TextsTest, EveryTableHoldsTheReferenceTexts) {
  std::map<std::string, StoredTable> stored = {
      STORED(ModemLabels), STORED(FileLabels), STORED(MiscLabels), STORED(ColourLabels),
      {"RateTexts", {RateTexts[0], sizeof RateTexts}},
  };
  // Every list by its name, as the items that choose from it hold it.
  for (const MenuRows& menu : SettingRows)
    for (int16_t i = 0; i < menu.count; ++i)
      if (menu.items[i].editor == Editor::List)
        stored[menu.rows[i].list.table] = {menu.items[i].text, size_t{menu.items[i].size} * LabelSlotSize};
  Reference reference = ReadReference();
  for (const auto& [name, table] : reference.tables) {
    auto it = stored.find(name);
    if (it == stored.end()) {
      ADD_FAILURE() << "setup has no table " << name;
      continue;
    }
    std::string bytes(it->second.slots, it->second.bytes), expected = table.Slots();
    ASSERT_EQ(bytes.size(), expected.size()) << name << ": another number of slots";
    for (size_t i = 0; i < table.texts.size(); ++i)
      EXPECT_EQ(bytes.substr(i * table.slotBytes, table.slotBytes), expected.substr(i * table.slotBytes, table.slotBytes))
          << name << " slot " << i;
  }
  EXPECT_EQ(reference.tables.size(), stored.size()) << "a table without its reference";
}

class ItemTextsTest : public test::MainScreenTest {
 protected:
  // The screen with the dialog open, on a main screen of a zeroed record: empty texts,
  // numbers 0, every list on its first entry.
  template <typename F>
  std::string DialogOf(const std::string& keys, F dialog) {
    PowerUp();
    configRecord = ConfigRecord{};
    DrawMainScreen();
    EXPECT_EQ(RunWith(keys, dialog), 124);
    return Screen();
  }
};

TEST_F(ItemTextsTest, EachItemOpensItsDialogWithTheReferenceTexts) {
  Reference reference = ReadReference();
  // More characters than any entry takes, so the screen shows the capacity too.
  const std::string typed = '"' + std::string(70, 'x') + '"';
  for (const Item& item : reference.items) {
    SCOPED_TRACE(testing::Message() << "menu " << item.menu << " item " << item.item);
    std::string keys = item.kind == "list" ? "" : typed;
    std::string drawn = DialogOf(keys, [&] {
      RunMenuItem(item.menu, item.item);
      return 0;
    });
    std::string expected;
    if (item.kind == "list") {
      const Table& table = reference.tables[item.list];
      std::string slots = table.Slots();
      expected = DialogOf(keys, [&] { return ChooseFromList(slots.c_str(), 0, int16_t(table.texts.size())); });
    } else {
      expected = DialogOf(keys, [&] {
        char text[80] = {};
        if (item.kind == "number") text[0] = '0';
        AskText(item.prompt.c_str(), text, item.capacity);
        return 0;
      });
    }
    EXPECT_TRUE(SameScreen(drawn, expected));
  }
}

}  // namespace
