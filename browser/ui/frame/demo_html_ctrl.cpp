#include "browser/ui/frame/demo_html_ctrl.h"

#include <QFileInfo>
#include <QUrl>

namespace browser {

CDemoHtmlCtrl::CDemoHtmlCtrl(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("help-pane"));
  setAccessibleName(QStringLiteral("Help"));
  // Links to the web leave the program through the desktop's opener; pages of the help
  // folder are shown here.
  setOpenExternalLinks(true);
  resize(150, 150);
}

bool CDemoHtmlCtrl::Navigate(const QString& pathOrAddress) {
  const QUrl url = QFileInfo(pathOrAddress).isAbsolute() ? QUrl::fromLocalFile(pathOrAddress)
                                                         : QUrl::fromUserInput(pathOrAddress);
  if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) {
    setHtml(QStringLiteral("<p>The help page %1 is missing.</p>").arg(pathOrAddress.toHtmlEscaped()));
    return false;
  }
  setSource(url);
  return true;
}

}  // namespace browser
