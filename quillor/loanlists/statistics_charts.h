// The charts of the loan statistics: loans per month as columns and per
// reader type as rows, on the statistics window and on a printed page.
#pragma once

#include <string>
#include <vector>

#include "platform/printing.h"
#include "quillor/loanlists/bar_chart.h"
#include "quillor/loanlists/loan_lists.h"

namespace quillor::loanlists {

inline constexpr const char* kMonthsChartTitle = "Pr\xE9stamos por mes";
inline constexpr const char* kReaderTypesChartTitle = "Pr\xE9stamos por tipo de usuario";

// The bars of each chart: named by the term without its prefix.
std::vector<ChartEntry> MonthEntries(const LoanCounts& counts);
std::vector<ChartEntry> ReaderTypeEntries(const LoanCounts& counts);

// The two charts on one page, headed by the ticket header and today's date.
platform::Drawing ChartsPage(const LoanCounts& counts, const std::string& ticket_header);

}  // namespace quillor::loanlists
