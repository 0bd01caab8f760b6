#include "framekit/ui/status_panes.h"

#include "framekit/ui/lock_keys.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace framekit {
namespace {

// The pane's first text, shown again when the pointer leaves the area it reports on.
constexpr const char* kRestingText = "restingText";

class ShowRestingTextOnLeave final : public QObject {
 public:
  ShowRestingTextOnLeave(QWidget* area, QLabel* pane) : QObject(pane), m_pane(pane) { area->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Leave) m_pane->setText(m_pane->property(kRestingText).toString());
    return false;
  }

 private:
  QLabel* m_pane;
};

}  // namespace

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
    // Wide enough for any readout, so the pane neither cuts it nor jumps as the pointer
    // moves; a longer text still widens it.
    QLabel* pointer = labels[0];
    const int margins = pointer->contentsMargins().left() + pointer->contentsMargins().right() + 2 * pointer->margin();
    pointer->setMinimumWidth(
        std::max(kPointerPaneWidth, pointer->fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestReadout)) +
                                        margins + pointer->fontMetrics().averageCharWidth()));
    pointer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pointer->setProperty(kRestingText, pointer->text());
  }
  FollowLockKeys(labels);  // CAP, NUM, SCRL: the keys' real state, or empty
  return labels;
}

void ClearPointerPaneOnLeave(QWidget* area, QLabel* pointerPane) { new ShowRestingTextOnLeave(area, pointerPane); }

void ShowPointerReadout(QLabel* pointerPane, const QString& readout) {
  pointerPane->setText(readout.isEmpty() ? pointerPane->property(kRestingText).toString() : readout);
}

}  // namespace framekit
