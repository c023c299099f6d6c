// Test support: shows a form through the Qt backend and waits until its
// window is on screen and active, so that typed keys and clicks reach it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include "ui/form.h"
#include "ui/qt/qt_backend.h"

namespace ui::qt {

inline void ShowAndWait(QtBackend& backend, ui::Form& form) {
  form.Show();
  QMainWindow* window = backend.WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

}  // namespace ui::qt
