#include "quillor/loanlists/bar_chart.h"

#include <algorithm>

namespace quillor::loanlists {

namespace {

// Rough width of an 8-point text, enough to keep captions apart.
constexpr int kTwipsPerCharacter = 90;
constexpr int kCaptionGap = 60;
// Rows: the names' column and the room kept after the bars for the counts.
constexpr int kRowNameWidth = 2400;
constexpr int kRowCountWidth = 900;
constexpr int kWidestColumn = 600;
constexpr int kThickestRow = 240;
constexpr int kRowPitch = 330;
// Between the columns' axis and the names under it.
constexpr int kAxisGap = 45;

// The columns' axis: where the bars stand, above a line of names.
int ColumnBase(const Box& area) { return area.bottom() - kChartTextHeight - kAxisGap; }

int TextWidth(const std::string& text) {
  return static_cast<int>(text.size()) * kTwipsPerCharacter + kCaptionGap;
}

// `full` scaled by count / most, rounded; at least one pixel for a count.
int BarLength(int64_t count, int64_t most, int full) {
  if (count <= 0 || most <= 0) return 0;
  const int64_t length = (int64_t{full} * count + most / 2) / most;
  return static_cast<int>(std::max<int64_t>(length, kThinnestBar));
}

int64_t MostOf(const std::vector<ChartEntry>& entries) {
  int64_t most = 0;
  for (const ChartEntry& e : entries) most = std::max(most, e.count);
  return most;
}

// A caption box of `text` centred on `centre`, kept within `area`.
Box CentredCaption(const std::string& text, int centre, int top, const Box& area) {
  const int width = std::min(TextWidth(text), area.width);
  const int left = std::clamp(centre - width / 2, area.left, area.right() - width);
  return {left, top, width, kChartTextHeight};
}

std::vector<ChartBar> Columns(const std::vector<ChartEntry>& entries, const Box& area) {
  const int n = static_cast<int>(entries.size());
  const int pitch = area.width / n;
  const int thickness = std::clamp(pitch * 2 / 3, kThinnestBar, kWidestColumn);
  const int base = ColumnBase(area);
  const int full = base - area.top - kChartTextHeight;
  const int64_t most = MostOf(entries);
  std::vector<ChartBar> bars;
  // A column is named when its name clears the last name written; counts
  // go over the columns only when each has room for its own, as a count
  // beside a taller neighbour would run into it.
  int names_end = area.left, counts_end = area.left;
  bool room_for_counts = true;
  for (int i = 0; i < n; ++i) {
    const ChartEntry& e = entries[static_cast<size_t>(i)];
    const int length = BarLength(e.count, most, full);
    const int left = area.left + i * pitch + (pitch - thickness) / 2;
    const int centre = left + thickness / 2;
    const std::string count = std::to_string(e.count);
    const Box name_box = CentredCaption(e.name, centre, base + kAxisGap, area);
    const Box count_box = CentredCaption(count, centre, base - length - kChartTextHeight, area);
    const bool named = name_box.left >= names_end;
    if (named) names_end = name_box.right();
    room_for_counts = room_for_counts && named && count_box.left >= counts_end;
    counts_end = count_box.right();
    bars.push_back({e.name,
                    count,
                    {left, base - length, thickness, length},
                    named,
                    name_box,
                    false,
                    count_box});
  }
  for (ChartBar& bar : bars) bar.counted = room_for_counts;
  return bars;
}

// The distance from one row to the next.
int RowPitch(size_t rows, const Box& area) {
  return rows == 0 ? kRowPitch : std::min(kRowPitch, area.height / static_cast<int>(rows));
}

std::vector<ChartBar> Rows(const std::vector<ChartEntry>& entries, const Box& area) {
  const int n = static_cast<int>(entries.size());
  const int pitch = RowPitch(entries.size(), area);
  const int thickness = std::clamp(pitch * 2 / 3, kThinnestBar, kThickestRow);
  const int start = area.left + kRowNameWidth;
  const int full = std::max(0, area.width - kRowNameWidth - kRowCountWidth);
  const int64_t most = MostOf(entries);
  std::vector<ChartBar> bars;
  for (int i = 0; i < n; ++i) {
    const ChartEntry& e = entries[static_cast<size_t>(i)];
    const int row = area.top + i * pitch;
    const int length = BarLength(e.count, most, full);
    const int text_top = row + (pitch - kChartTextHeight) / 2;
    const std::string count = std::to_string(e.count);
    const bool room = pitch >= kChartTextHeight;
    bars.push_back({e.name,
                    count,
                    {start, row + (pitch - thickness) / 2, length, thickness},
                    room,
                    {area.left, text_top, kRowNameWidth - kCaptionGap, kChartTextHeight},
                    room,
                    {start + length + kCaptionGap, text_top, TextWidth(count), kChartTextHeight}});
  }
  return bars;
}

}  // namespace

std::vector<ChartBar> LayOutChart(const std::vector<ChartEntry>& entries, const Box& area,
                                  ChartShape shape) {
  if (entries.empty() || area.width <= 0 || area.height <= 0) return {};
  return shape == ChartShape::kColumns ? Columns(entries, area) : Rows(entries, area);
}

Box ChartAxis(const Box& area, ChartShape shape, size_t bars) {
  if (shape == ChartShape::kColumns) {
    return {area.left, ColumnBase(area), area.width, kThinnestBar};
  }
  const int rows_height = RowPitch(bars, area) * static_cast<int>(std::max<size_t>(bars, 1));
  return {area.left + kRowNameWidth - kThinnestBar, area.top, kThinnestBar,
          std::min(area.height, rows_height)};
}

void DrawChart(const std::vector<ChartBar>& bars, double points, platform::Drawing& page) {
  for (const ChartBar& b : bars) {
    page.rectangles.push_back({b.bar.left, b.bar.top, b.bar.width, b.bar.height});
    if (b.named) page.texts.push_back({b.name_box.left, b.name_box.top, b.name, points});
    if (b.counted) page.texts.push_back({b.count_box.left, b.count_box.top, b.count, points});
  }
}

}  // namespace quillor::loanlists
