// Bar charts of counts laid out in twips: columns rising from a base line
// (loans per month) or rows running right from a column of names (loans per
// reader type). One layout serves both the statistics window, which shows
// each bar as a coloured label, and its printout, which draws it.
//
//   for (const ChartBar& b : LayOutChart(entries, {0, 0, 6000, 2400}, ChartShape::kRows))
//     page.rectangles.push_back({b.bar.left, b.bar.top, b.bar.width, b.bar.height});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printing.h"

namespace quillor::loanlists {

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const Box&, const Box&) = default;
};

struct ChartEntry {
  std::string name;
  int64_t count = 0;
};

enum class ChartShape {
  kColumns,  // side by side, rising from the bottom of the area; names under them
  kRows,     // one under another, after a column of names; counts after the bars
};

inline constexpr int kChartTextHeight = 255;  // one line of 8-point text
inline constexpr int kThinnestBar = 15;       // one screen pixel

struct ChartBar {
  std::string name;
  std::string count;  // the count as text
  Box bar;
  // Whether the name and the count are written, in their boxes: where bars
  // stand too close to write beside every one, only some are named and
  // none counted.
  bool named = false;
  Box name_box;
  bool counted = false;
  Box count_box;
};

// The bars of `entries`, in their order, within `area`. The longest bar
// fills the room the shape leaves for bars; the others are proportional to
// their counts, and no bar of a positive count is thinner than kThinnestBar.
std::vector<ChartBar> LayOutChart(const std::vector<ChartEntry>& entries, const Box& area,
                                  ChartShape shape);

// The axis that `bars` bars stand on within `area`, one pixel thick: the
// base line of columns, the line rows start from (as long as the rows).
Box ChartAxis(const Box& area, ChartShape shape, size_t bars);

// Adds the bars to `page` as filled rectangles and their captions as texts
// of `points`.
void DrawChart(const std::vector<ChartBar>& bars, double points, platform::Drawing& page);

}  // namespace quillor::loanlists
