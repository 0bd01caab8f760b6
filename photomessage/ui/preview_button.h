// The picture preview of the Photo Message dialog (control 1199): the loaded picture
// shrunk or enlarged by nearest neighbour to fit the control, centred.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <string>

#include "platform/imagekit/image.h"

namespace photomessage::ui {

class CPreviewButton : public QWidget {
  Q_OBJECT
 public:
  explicit CPreviewButton(QWidget* parent = nullptr);

  // Loads the file as image kit format `format`; a file that does not decode leaves an
  // empty picture, which draws nothing.
  void Load(const std::string& path, int format);
  // Whether anything is to be drawn at all (m_bPreviewLoaded of the dialog).
  void SetLoaded(bool loaded);
  bool IsLoaded() const { return m_bLoaded; }
  const imagekit::CImage& Picture() const { return m_picture; }

  // The drawn size of a w x h picture in a box: the whole picture inside the box,
  // keeping its aspect (at least one pixel each way). Empty when w or h is below 1.
  static QSize FittedSize(int w, int h, QSize box);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  imagekit::CImage m_picture;
  bool m_bLoaded = false;
  QImage m_drawn;  // the picture resized for the last control size
  QSize m_drawnFor;
};

}  // namespace photomessage::ui
