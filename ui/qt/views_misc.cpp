// Frames, tab strips, pictures, lines, scroll bars, timers; the factory.
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/qt/cp1252.h"
#include "ui/qt/views.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

// Draws a line between two points given relative to the widget.
class LineWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QPoint from, to;
  QColor color = Qt::black;
  int pen_width = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(color, pen_width));
    painter.drawLine(from, to);
  }
};

}  // namespace

// ---- Frame ----

FrameView::FrameView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QGroupBox(parent)), box_(static_cast<QGroupBox*>(widget())) {}

void FrameView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kCaption) box_->setTitle(FromCp1252(control_.caption()));
}

// ---- Tab strip ----

TabStripView::TabStripView(ui::Control& c, QWidget* parent) : ControlView(c, new QWidget(parent)) {
  panel_ = new QFrame(widget_);
  panel_->setFrameShape(QFrame::StyledPanel);
  bar_ = new QTabBar(widget_);
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int i) {
    if (pushing_ || detached()) return;
    {
      PushScope scope(pushing_);
      control_.UserSelectTab(i);
    }
    if (!detached()) SyncOwn(ui::Prop::kCurrentTab);
  });
}

void TabStripView::LayOut() {
  const int bar_height = bar_->sizeHint().height();
  bar_->setGeometry(0, 0, widget_->width(), bar_height);
  panel_->setGeometry(0, bar_height - 1, widget_->width(),
                      std::max(0, widget_->height() - bar_height + 1));
  panel_->lower();
}

void TabStripView::SyncOwn(ui::Prop what) {
  switch (what) {
    case ui::Prop::kTabs: {
      QSignalBlocker block(bar_);
      while (bar_->count() > control_.tab_count()) bar_->removeTab(bar_->count() - 1);
      for (int i = 0; i < control_.tab_count(); ++i) {
        QString caption = FromCp1252(control_.tab_caption(i));
        if (i >= bar_->count()) bar_->addTab(caption);
        bar_->setTabText(i, caption);
        bar_->setTabEnabled(i, control_.tab_enabled(i));
        bar_->setTabVisible(i, control_.tab_visible(i));
      }
      SyncOwn(ui::Prop::kCurrentTab);
      LayOut();
      break;
    }
    case ui::Prop::kCurrentTab: {
      if (pushing_) return;
      QSignalBlocker block(bar_);
      bar_->setCurrentIndex(control_.tab());
      break;
    }
    case ui::Prop::kBounds:
    case ui::Prop::kFont:
      LayOut();
      break;
    default:
      break;
  }
}

// ---- Picture ----

PictureView::PictureView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QLabel(parent)), label_(static_cast<QLabel*>(widget())) {
  label_->setAlignment(Qt::AlignCenter);
}

// A picture larger than its box is scaled down to fit; a smaller one keeps
// its size, as the forms' image boxes show them.
void PictureView::ShowPicture() {
  QPixmap pixmap(FromCp1252(control_.picture()));
  if (!pixmap.isNull() &&
      (pixmap.width() > label_->width() || pixmap.height() > label_->height())) {
    pixmap = pixmap.scaled(label_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  label_->setPixmap(pixmap);
}

void PictureView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kPicture || what == ui::Prop::kBounds) ShowPicture();
}

// ---- Line ----

LineView::LineView(ui::Control& c, QWidget* parent) : ControlView(c, new LineWidget(parent)) {
  widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect LineView::Geometry() const {
  const int pad = std::max(1, control_.border_width());
  QPoint a(TwipsToPixels(control_.x1()), TwipsToPixels(control_.y1()));
  QPoint b(TwipsToPixels(control_.x2()), TwipsToPixels(control_.y2()));
  return QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
}

void LineView::SyncOwn(ui::Prop what) {
  if (what != ui::Prop::kLine && what != ui::Prop::kColors && what != ui::Prop::kBounds) return;
  auto* line = static_cast<LineWidget*>(widget_.data());
  QRect box = Geometry();
  line->setGeometry(box);
  line->from = QPoint(TwipsToPixels(control_.x1()), TwipsToPixels(control_.y1())) - box.topLeft();
  line->to = QPoint(TwipsToPixels(control_.x2()), TwipsToPixels(control_.y2())) - box.topLeft();
  line->pen_width = std::max(1, control_.border_width());
  line->color = control_.border_color() ? ToQColor(*control_.border_color()) : QColor(Qt::black);
  line->setAutoFillBackground(false);
  line->update();
}

// ---- Scroll bar ----

ScrollBarView::ScrollBarView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QScrollBar(parent)), bar_(static_cast<QScrollBar*>(widget())) {
  QObject::connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (pushing_ || detached()) return;
    {
      PushScope scope(pushing_);
      control_.UserScroll(value);
    }
    if (!detached()) SyncOwn(ui::Prop::kValue);
  });
}

void ScrollBarView::SyncOwn(ui::Prop what) {
  QSignalBlocker block(bar_);
  switch (what) {
    case ui::Prop::kStyle:
      bar_->setOrientation(control_.horizontal() ? Qt::Horizontal : Qt::Vertical);
      break;
    case ui::Prop::kRange:
      bar_->setRange(std::min(control_.min(), control_.max()),
                     std::max(control_.min(), control_.max()));
      bar_->setSingleStep(control_.small_change());
      bar_->setPageStep(control_.large_change());
      bar_->setInvertedAppearance(control_.min() > control_.max());
      [[fallthrough]];
    case ui::Prop::kValue:
      if (!pushing_) bar_->setValue(control_.value());
      break;
    default:
      break;
  }
}

// ---- Timer ----

TimerView::TimerView(ui::Control& c) : ControlView(c, nullptr) {
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    if (!detached()) control_.FireTimer();
  });
}

void TimerView::SyncOwn(ui::Prop what) {
  if (what != ui::Prop::kTimer && what != ui::Prop::kEnabled) return;
  if (control_.enabled() && control_.interval() > 0) {
    timer_.start(control_.interval());  // restarts the count, as setting Interval does
  } else {
    timer_.stop();
  }
}

// ---- Factory ----

std::unique_ptr<ControlView> MakeView(ui::Control& control, QWidget* parent) {
  switch (control.kind()) {
    case ui::ControlKind::kLabel:
      return std::make_unique<LabelView>(control, parent);
    case ui::ControlKind::kTextBox:
      return std::make_unique<TextBoxView>(control, parent);
    case ui::ControlKind::kRichTextBox:
      return std::make_unique<RichTextView>(control, parent);
    case ui::ControlKind::kComboBox:
    case ui::ControlKind::kDriveList:
      return std::make_unique<ComboView>(control, parent);
    case ui::ControlKind::kListBox:
      return std::make_unique<ListView>(control, parent);
    case ui::ControlKind::kButton:
      return std::make_unique<ButtonView>(control, parent);
    case ui::ControlKind::kCheckBox:
    case ui::ControlKind::kOptionButton:
      return std::make_unique<ToggleView>(control, parent);
    case ui::ControlKind::kFrame:
      return std::make_unique<FrameView>(control, parent);
    case ui::ControlKind::kTabStrip:
      return std::make_unique<TabStripView>(control, parent);
    case ui::ControlKind::kPicture:
      return std::make_unique<PictureView>(control, parent);
    case ui::ControlKind::kLine:
      return std::make_unique<LineView>(control, parent);
    case ui::ControlKind::kScrollBar:
      return std::make_unique<ScrollBarView>(control, parent);
    case ui::ControlKind::kTimer:
      return std::make_unique<TimerView>(control);
  }
  return nullptr;
}

}  // namespace ui::qt
