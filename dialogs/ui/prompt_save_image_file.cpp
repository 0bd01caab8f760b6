/*
 * Builds the save dialog with one filter per row of photofile::ImageTypeTable and preselects a row
 * from the caller's type. It runs the dialog through the installed runner, or modally, and maps
 * the chosen filter back to its row's type.
 */
#include "dialogs/ui/prompt_save_image_file.h"

#include <QFileDialog>
#include <QStringList>

#include "photofile/file_names.h"

namespace dialogs {

namespace {

// One runner per process, kept in a function-local static; an empty runner means the dialog is run
// modally.
SaveDialogRunner& Runner() {
  static SaveDialogRunner runner;
  return runner;
}

int PreselectedRow(const int* type) {
  // Null and 0 are turned into fixed types before the search; a type that no row has preselects
  // row 0.
  const int wanted = type == nullptr ? 3 : (*type == 0 ? 1 : *type);
  for (std::size_t i = 0; i < photofile::ImageTypeTable.size(); ++i) {
    if (photofile::ImageTypeTable[i].type == wanted) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace

SaveDialogRunner SetSaveDialogRunner(SaveDialogRunner runner) {
  SaveDialogRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

std::string SaveFilterText(int row) {
  const auto& entry = photofile::ImageTypeTable[static_cast<std::size_t>(row)];
  std::string patterns(entry.patterns);
  // Example: the patterns "*.a;*.b" become "*.a *.b", shown as "<description> (*.a *.b)".
  for (char& c : patterns) {
    if (c == ';') c = ' ';  // Qt separates a filter's patterns with blanks
  }
  return std::string(entry.description) + " (" + patterns + ")";
}

bool PromptSaveImageFile(std::string& path, int* type, QWidget* parent) {
  QStringList filters;
  for (std::size_t i = 0; i < photofile::ImageTypeTable.size(); ++i)
    filters << QString::fromStdString(SaveFilterText(static_cast<int>(i)));

  QFileDialog dialog(parent, "Save image file");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix("jpg");
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters[PreselectedRow(type)]);
  if (!path.empty()) dialog.selectFile(QString::fromStdString(path));

  const bool confirmed = Runner() ? Runner()(dialog) : dialog.exec() == QDialog::Accepted;
  // A confirmed dialog with no file chosen counts as a cancel, so path and type stay as they were.
  if (!confirmed || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().first();
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  if (type != nullptr) {
    // The row is found by the filter's text; a text that matches no filter (-1) falls back to row
    // 0.
    const int row = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    *type = photofile::ImageTypeTable[static_cast<std::size_t>(row < 0 ? 0 : row)].type;
  }
  return true;
}

}  // namespace dialogs
