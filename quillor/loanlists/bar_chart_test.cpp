#include "quillor/loanlists/bar_chart.h"

#include <gtest/gtest.h>

namespace quillor::loanlists {
namespace {

std::vector<ChartEntry> Entries(const std::vector<int64_t>& counts) {
  std::vector<ChartEntry> entries;
  for (int64_t c : counts) entries.push_back({"2025-" + std::to_string(entries.size() + 1), c});
  return entries;
}

// The length of each bar along its direction of growth.
std::vector<int> Lengths(const std::vector<ChartBar>& bars, ChartShape shape) {
  std::vector<int> lengths;
  for (const ChartBar& b : bars) {
    lengths.push_back(shape == ChartShape::kColumns ? b.bar.height : b.bar.width);
  }
  return lengths;
}

TEST(BarChart, BarsAreProportionalToTheirCounts) {
  struct Case {
    const char* what;
    ChartShape shape;
    Box area;
    std::vector<int64_t> counts;
    std::vector<int> lengths;
  } cases[] = {
      // Columns: the height less a caption line above and a line of names
      // below (set off from the axis by 45) is the longest bar.
      {"columns",
       ChartShape::kColumns,
       {100, 200, 3000, 2400 + 2 * kChartTextHeight + 45},
       {40, 20, 10, 30},
       {2400, 1200, 600, 1800}},
      // Rows: the width less the names' column and the counts' room.
      {"rows", ChartShape::kRows, {0, 0, 6000, 1200}, {3, 1, 2}, {2700, 900, 1800}},
      {"one", ChartShape::kRows, {0, 0, 6000, 1200}, {7}, {2700}},
      // A count far below the largest still shows.
      {"tiny",
       ChartShape::kColumns,
       {0, 0, 3000, 2400 + 2 * kChartTextHeight + 45},
       {1000, 1},
       {2400, kThinnestBar}},
  };
  for (const Case& c : cases) {
    const std::vector<ChartBar> bars = LayOutChart(Entries(c.counts), c.area, c.shape);
    EXPECT_EQ(Lengths(bars, c.shape), c.lengths) << c.what;
    for (const ChartBar& b : bars) {
      // Every bar stands on the axis and stays inside the area.
      const Box axis = ChartAxis(c.area, c.shape, bars.size());
      if (c.shape == ChartShape::kColumns) {
        EXPECT_EQ(b.bar.bottom(), axis.top) << c.what;
      } else {
        EXPECT_EQ(b.bar.left, axis.right()) << c.what;
      }
      EXPECT_GE(b.bar.left, c.area.left) << c.what;
      EXPECT_LE(b.bar.right(), c.area.right()) << c.what;
      EXPECT_GE(b.bar.top, c.area.top) << c.what;
      EXPECT_LE(b.bar.bottom(), c.area.bottom()) << c.what;
    }
  }
  EXPECT_TRUE(LayOutChart({}, {0, 0, 3000, 3000}, ChartShape::kColumns).empty());
}

TEST(BarChart, CrowdedColumnsCaptionOnlyWhereThereIsRoom) {
  const Box area{0, 0, 3000, 2000};
  struct Case {
    size_t columns;
    bool all_named;
  } cases[] = {{3, true}, {40, false}};
  for (const Case& c : cases) {
    const std::vector<ChartBar> bars =
        LayOutChart(Entries(std::vector<int64_t>(c.columns, 5)), area, ChartShape::kColumns);
    ASSERT_EQ(bars.size(), c.columns);
    EXPECT_TRUE(bars.front().named);
    const ChartBar* previous = nullptr;
    size_t named = 0;
    for (const ChartBar& b : bars) {
      // Counts over every column, or over none.
      EXPECT_EQ(b.counted, c.all_named) << b.name;
      if (!b.named) continue;
      ++named;
      EXPECT_GE(b.name_box.left, area.left);
      EXPECT_LE(b.name_box.right(), area.right());
      if (previous) {
        EXPECT_LE(previous->name_box.right(), b.name_box.left) << b.name;
      }
      previous = &b;
    }
    EXPECT_EQ(named == c.columns, c.all_named) << c.columns;
    EXPECT_GT(named, 1u) << c.columns;
  }
}

TEST(BarChart, DrawnAsRectanglesWithCaptions) {
  const std::vector<ChartBar> bars =
      LayOutChart({{"ALUMNO", 4}, {"DOCENTE", 2}}, {0, 0, 6000, 1200}, ChartShape::kRows);
  platform::Drawing page;
  DrawChart(bars, 8, page);
  ASSERT_EQ(page.rectangles.size(), 2u);
  EXPECT_EQ(page.rectangles[1].width * 2, page.rectangles[0].width);
  EXPECT_EQ(page.rectangles[0].top, bars[0].bar.top);
  std::vector<std::string> texts;
  for (const auto& t : page.texts) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"ALUMNO", "4", "DOCENTE", "2"}));
}

}  // namespace
}  // namespace quillor::loanlists
