#include "quillor/loanlists/statistics_charts.h"

namespace quillor::loanlists {

namespace {

constexpr double kCaptionPoints = 8;

// Where the charts lie on the page, in twips from its top-left corner
// (within the margins of A4 and Letter paper alike).
constexpr int kPageLeft = 1440;
constexpr int kPageWidth = 9000;
constexpr Box kMonthsArea{kPageLeft, 2760, kPageWidth, 4200};
constexpr Box kReaderTypesArea{kPageLeft, 7860, kPageWidth, 3600};
constexpr int kTitleGap = 420;  // from a chart's title to its area

std::vector<ChartEntry> Entries(const std::vector<TermCount>& counts,
                                std::string (*name)(const TermCount&)) {
  std::vector<ChartEntry> entries;
  for (const TermCount& c : counts) entries.push_back({name(c), c.count});
  return entries;
}

void DrawChartWithAxis(const std::vector<ChartEntry>& entries, const Box& area, ChartShape shape,
                       platform::Drawing& page) {
  const Box axis = ChartAxis(area, shape, entries.size());
  page.rectangles.push_back({axis.left, axis.top, axis.width, axis.height});
  DrawChart(LayOutChart(entries, area, shape), kCaptionPoints, page);
}

}  // namespace

std::vector<ChartEntry> MonthEntries(const LoanCounts& counts) {
  return Entries(counts.months, MonthName);
}

std::vector<ChartEntry> ReaderTypeEntries(const LoanCounts& counts) {
  return Entries(counts.reader_types, ReaderTypeName);
}

platform::Drawing ChartsPage(const LoanCounts& counts, const std::string& ticket_header) {
  platform::Drawing page;
  page.texts.push_back({kPageLeft, 1440, ticket_header, 11, true});
  page.texts.push_back({kPageLeft, 1740, "Fecha: " + PrintedDate(), 11});
  page.texts.push_back({kPageLeft, kMonthsArea.top - kTitleGap, kMonthsChartTitle, 12, true});
  page.texts.push_back(
      {kPageLeft, kReaderTypesArea.top - kTitleGap, kReaderTypesChartTitle, 12, true});
  DrawChartWithAxis(MonthEntries(counts), kMonthsArea, ChartShape::kColumns, page);
  DrawChartWithAxis(ReaderTypeEntries(counts), kReaderTypesArea, ChartShape::kRows, page);
  return page;
}

}  // namespace quillor::loanlists
