#include "framekit/ui/status_panes.h"

#include <QLabel>
#include <QStatusBar>

namespace framekit {

QList<QLabel*> CreateStatusPanes(QStatusBar& bar, std::span<const StatusPane> panes) {
  bar.setObjectName(QStringLiteral("59393"));
  bar.setAccessibleName(QStringLiteral("Status Bar"));
  QList<QLabel*> labels;
  for (const StatusPane& p : panes) {
    auto* label = new QLabel(QString::fromLatin1(p.text), &bar);
    label->setObjectName(QString::fromLatin1(p.id));
    label->setAccessibleName(QString::fromLatin1(p.name));
    label->setAlignment(Qt::AlignCenter);
    bar.addPermanentWidget(label);
    labels.append(label);
  }
  if (!labels.isEmpty()) {
    labels[0]->setFixedWidth(210);
    labels[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return labels;
}

}  // namespace framekit
