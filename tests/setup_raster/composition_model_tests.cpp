// An independent model of Hangul composition: the cell that every two-byte code must
// show, composed from the tables of hangul_tables.txt and the glyph bytes ODAMI.FNT
// delivers, against what the renderer draws. The model holds for any glyphs, so a
// redrawn typeface needs nothing here; a changed table or rule in the renderer fails.
// Its tables and rules are deliberately its own, not the renderer's or the font
// layout's.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "setup/raster/hangul_text.h"
#include "setup/raster/raster.h"
#include "tests/setup_raster/screen_view.h"
#include "tests/support/font_blocks.h"
#include "tests/support/test_support.h"

namespace {

using Cell = std::array<uint8_t, 32>;  // line k: bytes 2k (left) and 2k + 1 (right)

struct LayoutRow {
  int groups[3];  // initial, vowel, final
  int begins[3];  // byte offsets in the Hangul block
};

struct Tables {
  std::vector<int> field[3];  // Johab field value -> piece number + 1, by kind
  std::vector<std::vector<int>> variant;
  std::vector<int> initialClass, finalClass;
  int pieces[3];
  std::vector<LayoutRow> layout;
};

// "name value value ..." lines, '#' to the end of a line a comment; a name given on
// several lines collects one row a line.
std::map<std::string, std::vector<std::vector<int>>> ReadRows(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::map<std::string, std::vector<std::vector<int>>> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name;
    if (!(words >> name)) continue;
    std::vector<int> values;
    for (int v; words >> v;) values.push_back(v);
    EXPECT_TRUE(words.eof()) << "not a number in: " << line;
    rows[name].push_back(values);
  }
  return rows;
}

Tables ReadTables() {
  auto rows = ReadRows(std::string(PC_SOURCE_DIR) + "/tests/setup_raster/hangul_tables.txt");
  auto one = [&](const char* name, size_t size) {
    std::vector<int> none(size);
    if (rows[name].size() != 1 || rows[name][0].size() != size) {
      ADD_FAILURE() << "the table " << name << " needs one row of " << size;
      return none;
    }
    return rows[name][0];
  };
  Tables t;
  t.field[0] = one("initial", 32);
  t.field[1] = one("medial", 32);
  t.field[2] = one("final", 32);
  t.initialClass = one("initial-class", 24);
  t.finalClass = one("final-class", 24);
  std::vector<int> pieces = one("pieces", 3);
  for (int k = 0; k < 3; ++k) t.pieces[k] = pieces[k];
  t.variant = rows["variant"];
  EXPECT_EQ(t.variant.size(), 3u);
  for (auto& row : t.variant) EXPECT_EQ(row.size(), 20u);
  for (const auto& row : rows["layout"]) {
    EXPECT_EQ(row.size(), 6u);
    if (row.size() == 6) t.layout.push_back({{row[0], row[1], row[2]}, {row[3], row[4], row[5]}});
  }
  EXPECT_EQ(t.layout.size(), 3u);
  return t;
}

class CompositionModel {
 public:
  CompositionModel(const Tables& t, int layout, const uint8_t* hangul, const uint8_t* special)
      : t_(t), layout_(layout), hangul_(hangul), special_(special) {}

  Cell Expected(uint8_t first, uint8_t second, bool inverse) const {
    Cell cell{};  // a code that reaches no piece shows a blank cell
    if (first == 0xD4 && second >= 0x80) {
      for (int i = 0; i < 32; ++i) cell[i] = special_[(second - 0x80) * 32 + i];
    } else {
      unsigned code = unsigned(first & 0x7F) << 8 | second;
      int value[3] = {t_.field[0][code >> 10], t_.field[1][code >> 5 & 31], t_.field[2][code & 31]};
      int vowel = value[1];
      bool withFinal = value[2] != 0;
      const std::vector<int>& columns = t_.variant[layout_];
      int group[3];
      group[0] = vowel == 0 && !withFinal ? 0 : columns[t_.initialClass[vowel] + (withFinal ? 5 : 0)];
      bool kiyeokOrKhieukh = value[0] == 1 || value[0] == 16;  // ㄱ and ㅋ keep the vowel in its first column
      group[1] = columns[(kiyeokOrKhieukh ? 4 : 5) + (withFinal ? 2 : 0)];
      group[2] = columns[t_.finalClass[vowel]];
      const LayoutRow& row = t_.layout[layout_];
      for (int k = 0; k < 3; ++k) {
        if (value[k] == 0) continue;
        EXPECT_LT(group[k], row.groups[k]);
        EXPECT_LE(value[k], t_.pieces[k]);
        const uint8_t* piece = hangul_ + row.begins[k] + (group[k] * t_.pieces[k] + value[k] - 1) * 32;
        for (int i = 0; i < 32; ++i) cell[i] |= piece[i];
      }
    }
    if (inverse)
      for (uint8_t& b : cell) b = uint8_t(~b);
    return cell;
  }

 private:
  const Tables& t_;
  int layout_;
  const uint8_t* hangul_;
  const uint8_t* special_;
};

std::string Picture(const Cell& c) {
  std::string out;
  for (int k = 0; k < 16; ++k) {
    out += "\n    ";
    for (int x = 0; x < 16; ++x) out += c[2 * k + x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
  }
  return out;
}

struct ModelCase {
  int set;  // Hangul set and the layout that draws it
  test::Surface surface;
  uint8_t inverse;
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << "set " << c.set << " " << c.surface.name; }

class CompositionModelTest : public test::MachineTest, public ::testing::WithParamInterface<ModelCase> {};

constexpr const char* SetCodes[3] = {"HSEG00", "HSEG10", "HSEG20"};
constexpr int Codes = 0x8000;  // first bytes 0x80..0xFF, second bytes 0x00..0xFF
constexpr int CellsAScreen = 40 * 25;

// Set 0 goes through DrawText, as setup shows every text; sets 1 and 2 through
// DrawHangul with their own layout.
TEST_P(CompositionModelTest, EveryTwoByteCodeDrawsTheModelsCell) {
  const ModelCase& c = GetParam();
  Tables tables = ReadTables();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(test::LoadProviderFonts(test::Bin("ODAMI.FNT"), SetCodes[c.set]), 0) << SetCodes[c.set];
  uint8_t* memory = pc::Machine().memory;
  CompositionModel model(tables, c.set, &memory[FarLinear(fontBuffers.hangul)],
                         &memory[FarLinear(fontBuffers.special)]);
  test::UseSurface(c.surface, c.inverse);
  test::Screen screen(c.surface);
  int wrong = 0;
  for (int start = 0; start < Codes; start += CellsAScreen) {
    int count = std::min(CellsAScreen, Codes - start);
    for (int i = 0; i < count; ++i) {
      auto first = uint8_t((0x8000 + start + i) >> 8), second = uint8_t(start + i);
      auto x = int16_t(i % 40 * 16), y = int16_t(i / 40 * 16);
      if (c.set == 0) {
        const char text[3] = {char(first), char(second), 0};
        DrawText(x, y, text);
      } else {
        DrawHangul(x, y, first, second, int16_t(c.set), 2);
      }
    }
    screen.Load();
    for (int i = 0; i < count; ++i) {
      auto first = uint8_t((0x8000 + start + i) >> 8), second = uint8_t(start + i);
      Cell drawn;
      for (int k = 0; k < 16; ++k)
        for (int half = 0; half < 2; ++half) drawn[2 * k + half] = screen.At(i % 40 * 2 + half, i / 40 * 16 + k);
      Cell expected = model.Expected(first, second, c.inverse != 0);
      if (drawn != expected && ++wrong <= 3)
        ADD_FAILURE() << "code " << std::hex << int(first) << " " << int(second) << ": drawn" << Picture(drawn)
                      << "\n  the model's" << Picture(expected);
    }
  }
  EXPECT_EQ(wrong, 0) << "codes drawn otherwise than the model composes them";
}

std::vector<ModelCase> ModelCases() {
  std::vector<ModelCase> cases;
  for (int set = 0; set < 3; ++set)
    for (const test::Surface& s : test::Surfaces)
      for (uint8_t inverse : {0x00, 0xFF}) cases.push_back({set, s, inverse});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(, CompositionModelTest, ::testing::ValuesIn(ModelCases()), [](const auto& info) {
  return "Set" + std::to_string(info.param.set) + info.param.surface.name + (info.param.inverse ? "Inverse" : "");
});

}  // namespace
