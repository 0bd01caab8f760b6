#include "browser/ui/tree/dir_tree_order.h"

#include <QLocale>

namespace browser {

QCollator FolderNameCollator() {
  // The C locale compares bytes only; the neutral English rules keep the file manager's
  // order (case ignored, numbers by value) also when no language is set.
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator collator(locale);
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

}  // namespace browser
