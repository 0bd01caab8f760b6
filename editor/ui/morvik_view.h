// CMorvikView: the editor's only view. It paints the canvas the document composed (scaled
// by the zoom), lets the user draw a selection on the original at zoom 1.0, turns it into
// full-size pixels for Crop and Red Eye Removal, reports the position and colour under
// the pointer, takes the arrow and Delete keys, and prints. Every picture comes from the
// document; the view has no pixel code of its own.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/layout_rects.h"
#include "platform/imagekit/image.h"

class QPainter;
class QPrinter;
class QRubberBand;

namespace editor {

class CMorvikDoc;

class CMorvikView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CMorvikView(CMorvikDoc* doc, QWidget* parent = nullptr);

  // What the view asks of its frame: run a command (checked against its flag), show the
  // pointer text, and copy the changed flags onto the actions.
  void SetRunCommand(std::function<void(int)> run) { m_runCommand = std::move(run); }
  void SetFlagsChanged(std::function<void()> changed) { m_flagsChanged = std::move(changed); }

  // The first update: loads the settings, takes the hand-over "Filename" as the current
  // image and opens it (the blank canvas when it cannot be found); with an image, saves
  // the settings so that the hand-over is used once. Returns whether an image was opened.
  bool OnInitialUpdate();
  // The hand-over's "MessageBox" as the first update read it.
  int HandOverMessageBox() const { return m_nHandOverMessageBox; }

  // The canvas changed: scroll sizes as after the 0x401 update, then a repaint.
  void OnCanvasChanged();
  // Drops the selection (the outline goes with the next composition).
  void ClearSelection();
  // Crop and red-eye removal on the selection; false when there is none.
  bool CropSelection();
  bool RemoveRedEyeInSelection();

  // The selection in canvas coordinates (empty: none), and the one last outlined.
  CanvasRect SelectionRect() const { return m_selection; }
  CanvasRect LastDrawnSelection() const { return m_lastDrawn; }
  // The client size the document composes for.
  QSize ClientSize() const;
  QString PointerText() const { return m_pointerText; }
  // How many compositions the view was told of (each one a new picture to show).
  int CanvasChanges() const { return m_nCanvasChanges; }
  // How often the picture painted was made from the canvas: once per change of the
  // canvas, the zoom or the client size; a repaint otherwise draws the one kept.
  int ShownPictureBuilds() const { return m_nShownBuilds; }

  // Prints the picture the view shows now (the original copy in the Original view, else
  // the processed one), fitted to the printable area with its shape kept, centred.
  void Print(QPrinter* printer);
  // The picture Print puts on the page; null without an image.
  QImage PrintedPicture() const;
  // The largest rectangle of the picture's shape inside page, centred in it.
  static QRect FitToPage(QSize picture, QRect page);

  // The canvas bring-up of a client area, as painting does it after a size change.
  void RecomposeForClient();

  // Where a canvas of canvasSize is painted in a client area of clientSize at zoom,
  // scrolled by scroll: at 1.0 and above enlarged from the scroll position, below reduced
  // with its shape kept and centred in the zoom's share of the client.
  static QRect PaintedCanvas(QSize clientSize, QSize canvasSize, float zoom, QPoint scroll);
  // The canvas pixel painted at viewport point p; false where none is.
  static bool CanvasPixelAt(QPoint p, QSize clientSize, QSize canvasSize, float zoom, QPoint scroll, QPoint& pixel);
  // The part of the viewport the photo (the picture the layout placed) is painted on;
  // empty without one.
  QRect ShownPhotoRect() const;

 signals:
  // The pointer readout; empty when the pointer is on no canvas pixel (it left the view,
  // or the document has no image).
  void pointerTextChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  bool SelectionAllowed() const;
  void OutlineSelection();
  // Makes the picture painted from the canvas (read under the images' lock) when the
  // canvas, the zoom or the client size changed since it was made.
  void RefreshShown(const imagekit::CImage& canvas);
  // Paints the picture kept at the zoom.
  void PaintShown(QPainter& painter);
  void ReportPointer(const QPoint& viewportPoint);
  void ClearPointer();
  QPoint CanvasPoint(const QPoint& viewportPoint) const;
  // The tracker's result for a drag from the press to canvas point c.
  CanvasRect Tracked(const QPoint& c) const;
  // Which edges of the selection a press at c grabs (0: none, inside or outside).
  int HandleEdges(const QPoint& c) const;
  bool SelectionInPixels(CanvasRect& pixels) const;
  void SetScrollRange(int width, int height, bool proportional);
  void Changed();

  CMorvikDoc* m_pDoc;
  std::function<void(int)> m_runCommand;
  std::function<void()> m_flagsChanged;
  int m_nHandOverMessageBox = 0;
  QSize m_clientSize;
  CanvasRect m_selection;
  CanvasRect m_lastDrawn;
  QPoint m_lastPoint;
  QPoint m_pressCanvas;
  bool m_banding = false;
  bool m_moving = false;  // moving or, with m_nEdges, resizing the selection
  int m_nEdges = 0;       // the edges a handle drags: 1 left, 2 top, 4 right, 8 bottom
  CanvasRect m_moveStart;
  QRubberBand* m_band = nullptr;
  QString m_pointerText;
  bool m_inPaint = false;
  int m_nCanvasChanges = 0;
  // The canvas as painted: converted for the screen once, and below zoom 1.0 reduced into
  // a window-sized picture; with the canvas generation, zoom and client size it was made for.
  QImage m_shown;
  uint64_t m_nShownGeneration = 0;
  float m_shownZoom = 0.0f;
  QSize m_shownClient;
  int m_nShownBuilds = 0;
};

}  // namespace editor
