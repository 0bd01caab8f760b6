// The Help pane: a text browser that shows the program's help page.
#pragma once

#include <QString>
#include <QTextBrowser>

namespace browser {

class CDemoHtmlCtrl : public QTextBrowser {
 public:
  explicit CDemoHtmlCtrl(QWidget* parent = nullptr);
  // Shows a local file, or an address; false when a local file is missing.
  bool Navigate(const QString& pathOrAddress);
};

}  // namespace browser
