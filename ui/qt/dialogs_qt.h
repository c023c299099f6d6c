// Message, input and file dialogs with Qt, in Spanish, for the Qt backend.
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace ui::qt {

// A modal message box; closing it answers as ui::MsgBox documents.
ui::MsgAnswer ShowMessageBox(const ui::MessageBoxRequest& request);
// A modal input box; no value when cancelled.
std::optional<std::string> ShowInputBox(const ui::InputBoxRequest& request);
// The open or save dialog; "" when cancelled.
std::string ShowFileDialog(const ui::FileDialogRequest& request);

// Qt name filters for the system's filters: "Archivos RTF (*.rtf)" from
// {"Archivos RTF (*.rtf)", {"*.rtf"}}; a description's own trailing list of
// patterns in parentheses is replaced by the filter's patterns.
QStringList NameFilters(const std::vector<ui::FileFilter>& filters);

}  // namespace ui::qt
