// One preview of the Rotate Image dialog: a disabled button (not clickable) showing its
// picture at the top-left corner.
#pragma once

#include <QImage>
#include <QPushButton>

namespace dialogs {

class CRotatePreviewButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CRotatePreviewButton(QWidget* parent = nullptr);

  void SetPreview(const QImage& preview);
  const QImage& Preview() const { return m_preview; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_preview;
};

}  // namespace dialogs
