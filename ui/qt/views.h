// The views of each control kind (see control_view.h). Internal to ui_qt.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include "ui/qt/control_view.h"

namespace ui::qt {

// Runs a model call that may echo back as a change notification: the view
// skips writing what its widget already holds while `pushing_` is set.
class PushScope {
 public:
  explicit PushScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~PushScope() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

class LabelView : public ControlView {
 public:
  LabelView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  QLabel* label_;
};

// Single-line text boxes (QLineEdit) and multi-line ones (QPlainTextEdit).
class TextBoxView : public ControlView {
 public:
  TextBoxView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  void PushText();
  void PushSelection();
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* lines_ = nullptr;
  bool pushing_ = false;
};

class RichTextView : public ControlView {
 public:
  RichTextView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  void Rebuild();
  void FitToHeight();
  void PushEdit();
  void PushSelection();
  QTextEdit* edit_;
  bool pushing_ = false;
};

// Combos and drive lists.
class ComboView : public ControlView {
 public:
  ComboView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;

 private:
  void SyncItems();
  void SyncChoice();
  QComboBox* combo_;
  bool pushing_ = false;
};

class ListView : public ControlView {
 public:
  ListView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;

 private:
  QListWidget* list_;
  bool pushing_ = false;
};

class ButtonView : public ControlView {
 public:
  ButtonView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;

 private:
  QPushButton* button_;
};

// Check boxes and option buttons; drawn as push buttons that stay down
// while ticked when the control is graphical.
class ToggleView : public ControlView {
 public:
  ToggleView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;

 private:
  QAbstractButton* button_;
};

class FrameView : public ControlView {
 public:
  FrameView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  QWidget* content() const override { return box_; }
  bool ClickOnMouseUp() const override { return true; }

 private:
  QGroupBox* box_;
};

// A tab bar over a panel; the contained controls are children of the whole
// strip, at positions relative to it, and shown only on their page.
class TabStripView : public ControlView {
 public:
  TabStripView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  QWidget* content() const override { return widget_; }

 private:
  void LayOut();
  QTabBar* bar_;
  QFrame* panel_;
  bool pushing_ = false;
};

class PictureView : public ControlView {
 public:
  PictureView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  void ShowPicture();
  QLabel* label_;
};

class LineView : public ControlView {
 public:
  LineView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;
  QRect Geometry() const override;
};

class ScrollBarView : public ControlView {
 public:
  ScrollBarView(ui::Control& c, QWidget* parent);
  void SyncOwn(ui::Prop what) override;

 private:
  QScrollBar* bar_;
  bool pushing_ = false;
};

// A timer has no widget; its Timer event follows a QTimer while the form
// is loaded.
class TimerView : public ControlView {
 public:
  explicit TimerView(ui::Control& c);
  void SyncOwn(ui::Prop what) override;

 private:
  QTimer timer_;
};

}  // namespace ui::qt
