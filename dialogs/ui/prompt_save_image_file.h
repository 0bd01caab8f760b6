// "Save image file": the save dialog both programs ask a file name with. The rows of the
// save-type table are its filters; the chosen row's type is returned.
#pragma once

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace dialogs {

// Shows the dialog prepared by PromptSaveImageFile and returns whether the user
// confirmed. The default runs it modally; tests install one that fills it in.
using SaveDialogRunner = std::function<bool(QFileDialog& dialog)>;
// Installs a runner (an empty one restores the default); returns the previous runner.
SaveDialogRunner SetSaveDialogRunner(SaveDialogRunner runner);

// path: the initial file name in, the chosen path out. type (may be null): the row to
// preselect in (null: JPEG; 0: BMP; a type not in the table: the first row) and the
// chosen row's type out (-1 for "Supported files"). False when the user cancels; path
// and type are then unchanged.
bool PromptSaveImageFile(std::string& path, int* type, QWidget* parent = nullptr);

// The filter text of a table row as the dialog shows it.
std::string SaveFilterText(int row);

}  // namespace dialogs
