/*
 * A statistics window: the loan counts as text on the left, and two bar charts on the right, loans
 * per month as columns and per reader type as rows. Open counts once and keeps the result in
 * counts_. Each chart is laid out by LayOutChart and shown through ChartLabels, which loads label
 * controls for the bars and for the captions that fit, while a black label is placed as the
 * chart's axis. Print reuses counts_ for a text page and, when there are any counts, a page of
 * charts.
 */
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/loan_windows.h"
#include "quillor/loanlists/statistics_charts.h"

namespace quillor::loanlists {

namespace {

constexpr ui::Color kMonthBars = ui::Rgb(0, 0, 128);
constexpr ui::Color kReaderTypeBars = ui::Rgb(0, 128, 128);
constexpr ui::Color kAxis = ui::Rgb(0, 0, 0);
constexpr double kCaptionPoints = 8;

// The charts' places on the window, right of the counts.
constexpr int kChartsLeft = 6600;
// With a title gap of 360, the months title sits at 120 and the reader-types title at 3240, just
// below the months area, which ends at 3060.
constexpr int kChartsWidth = 6240;
constexpr Box kMonthsArea{kChartsLeft, 480, kChartsWidth, 2580};
constexpr Box kReaderTypesArea{kChartsLeft, 3600, kChartsWidth, 2160};
constexpr int kTitleGap = 360;  // from a chart's title to its area

// A Box's twips map one to one onto a control's position and size.
void Place(ui::Control& control, const Box& box) {
  control.Move(box.left, box.top, box.width, box.height);
}

}  // namespace

// The labels that show one chart: the arrays Barra<suffix>, Nombre<suffix>
// and Cantidad<suffix>, whose element 0, made here, is the hidden model of
// the others.
class FrmEstadisticas::ChartLabels {
 public:
  // Each Model call adds element 0 of an array before that array is looked up by name. Only the
  // bars' model is given the chart's colour.
  ChartLabels(ui::Form& form, const std::string& suffix, ui::Color colour)
      : bars_(Model(form, "Barra" + suffix).SetBackColor(colour).form().Array("Barra" + suffix)),
        names_(Model(form, "Nombre" + suffix).form().Array("Nombre" + suffix)),
        counts_(Model(form, "Cantidad" + suffix).form().Array("Cantidad" + suffix)) {}

  // Shows `bars` in place of the ones shown before.
  void Show(const std::vector<ChartBar>& bars) {
    // Every element the arrays list is unloaded before new ones load, so a chart with fewer bars
    // than before keeps none of the old ones.
    for (ui::ControlArray* array : {&bars_, &names_, &counts_}) {
      for (ui::Control* element : array->Elements()) array->Unload(element->index());
    }
    for (size_t i = 0; i < bars.size(); ++i) {
      const ChartBar& b = bars[i];
      // Indexes start at 1 because element 0 is the model.
      const int index = static_cast<int>(i) + 1;
      ui::Control& bar = *bars_.Load(index);
      Place(bar, b.bar);
      // The tooltip gives the name and count even where the layout left no room to write them.
      bar.SetToolTip(b.name + ": " + b.count + " pr\xE9stamos").SetVisible(true);
      // Name and count labels are loaded only where the layout marked room, so a crowded chart has
      // fewer caption controls than bars.
      if (b.named) Place(names_.Load(index)->SetCaption(b.name).SetVisible(true), b.name_box);
      if (b.counted) {
        Place(counts_.Load(index)->SetCaption(b.count).SetVisible(true), b.count_box);
      }
    }
  }

 private:
  // The model label is hidden and set to the captions' point size.
  static ui::Control& Model(ui::Form& form, const std::string& name) {
    return form.Add(ui::ControlKind::kLabel, name, 0).SetVisible(false).SetFontSize(kCaptionPoints);
  }

  // These are references to arrays the form keeps.
  ui::ControlArray& bars_;
  ui::ControlArray& names_;
  ui::ControlArray& counts_;
};

FrmEstadisticas::FrmEstadisticas(LoanViewHooks hooks)
    : Form("FrmEstadisticas"),
      RichTextBox1(Add(ui::ControlKind::kRichTextBox, "RichTextBox1")),
      BotonImprimir(Add(ui::ControlKind::kButton, "BotonImprimir")),
      TituloMeses(Add(ui::ControlKind::kLabel, "TituloMeses")),
      EjeMeses(Add(ui::ControlKind::kLabel, "EjeMeses")),
      TituloTipos(Add(ui::ControlKind::kLabel, "TituloTipos")),
      EjeTipos(Add(ui::ControlKind::kLabel, "EjeTipos")),
      hooks_(std::move(hooks)),
      months_chart_(std::make_unique<ChartLabels>(*this, "Mes", kMonthBars)),
      reader_types_chart_(std::make_unique<ChartLabels>(*this, "Tipo", kReaderTypeBars)) {
  SetCaption("Quillor - Estad\xEDsticas de Circulaci\xF3n").Move(0, 0, 13080, 6900);
  SetCloseOnEscape(true);
  RichTextBox1.Move(120, 120, 6240, 5640).SetLocked(true);
  BotonImprimir.Move(120, 5880, 1500, 435).SetCaption("Imprimir");
  TituloMeses.Move(kChartsLeft, kMonthsArea.top - kTitleGap, kChartsWidth, 255);
  TituloMeses.SetCaption(kMonthsChartTitle).SetFontBold(true);
  TituloTipos.Move(kChartsLeft, kReaderTypesArea.top - kTitleGap, kChartsWidth, 255);
  TituloTipos.SetCaption(kReaderTypesChartTitle).SetFontBold(true);
  // The axes get only their colour here. ShowChart places them once the number of bars is known.
  EjeMeses.SetBackColor(kAxis);
  EjeTipos.SetBackColor(kAxis);
  BotonImprimir.OnClick = [this](ui::Control&) { Print(); };
}

// The destructor is defined here, where ChartLabels is a complete type, so the unique_ptr members
// can delete it.
FrmEstadisticas::~FrmEstadisticas() = default;

void FrmEstadisticas::Open() {
  // The counts are kept so Print can draw the same charts without counting again.
  counts_ = CountLoans();
  RichTextBox1.SetText(StatisticsText(counts_));
  ShowChart(MonthEntries(counts_), kMonthsArea, ChartShape::kColumns, *months_chart_, EjeMeses);
  ShowChart(ReaderTypeEntries(counts_), kReaderTypesArea, ChartShape::kRows, *reader_types_chart_,
            EjeTipos);
  // Show, not ShowModal: Open returns while the window stays open.
  Show();
}

void FrmEstadisticas::ShowChart(const std::vector<ChartEntry>& entries, const Box& area,
                                ChartShape shape, ChartLabels& labels, ui::Control& axis) {
  labels.Show(LayOutChart(entries, area, shape));
  // The bar count sets the length of the row chart's axis, making it as long as the rows.
  Place(axis, ChartAxis(area, shape, entries.size()));
}

// The counts, headed like the other printouts of circulation, and a page of
// their charts when there are loans.
void FrmEstadisticas::Print() {
  const std::string text = PrintoutText(hooks_.ticket_header, "Estad\xEDsticas de circulaci\xF3n",
                                        {RichTextBox1.text()});
  PrintDocument(
      [&](platform::Printer& printer) {
        printer.PrintText(text);
        // The chart page is skipped when both count lists are empty.
        if (!counts_.months.empty() || !counts_.reader_types.empty()) {
          printer.PrintDrawing(ChartsPage(counts_, hooks_.ticket_header));
        }
      },
      hooks_.open_pdf);
}

}  // namespace quillor::loanlists
