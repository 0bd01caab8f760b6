// CMorvikView: the first update, painting, scrolling, the selection and the keys.
#include "editor/ui/morvik_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/morvik_doc.h"
#include "editor/ui/editor_commands.h"
#include "engine/image_ops.h"
#include "platform/messages/message_service.h"
#include "settings/load_save_reg.h"
#include "settings/program_settings.h"
#include "settings/ui/settings_boxes.h"

namespace editor {

namespace {

// Grey background behind and around the picture. RefreshShown uses the same 200,200,200 for the
// margins of its reduced picture, so they match.
constexpr QRgb kGrey = qRgb(200, 200, 200);

// The hand-over path in its long form: absolute as written (links are not resolved). The
// document's one look at the file tells whether anything of that name is there.
std::string LongPathName(const std::string& path) {
  // An empty path, or one that cannot be made absolute, becomes an empty string for OpenAtStartUp.
  if (path.empty()) return {};
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) return {};
  return full.string();
}

// A view of the image's rows without a copy; valid while the image is unchanged.
QImage Wrap(const imagekit::CImage& image) {
  // BGR888 is three bytes per pixel in B, G, R order, and rows use the image's own stride. Callers
  // convert the result at once with convertToFormat, which makes a separate image, so the wrapper
  // never outlives the call.
  return QImage(image.Bits(), image.GetWidth(), image.GetHeight(), static_cast<qsizetype>(image.Stride()),
                QImage::Format_BGR888);
}

// Requires positive width and height, so a zero-width or inverted rectangle counts as empty.
bool NonEmpty(const CanvasRect& r) { return r.right > r.left && r.bottom > r.top; }

}  // namespace

CMorvikView::CMorvikView(CMorvikDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), m_pDoc(doc) {
  setObjectName(QStringLiteral("morvik-view"));
  setAccessibleName(QStringLiteral("Image"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Tracking lets moves with no button pressed reach mouseMoveEvent, which keeps the pointer
  // readout current.
  viewport()->setMouseTracking(true);
  // PaintShown fills the whole viewport with grey first, so Qt need not clear the background.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
  m_band->hide();
}

QSize CMorvikView::ClientSize() const { return viewport()->size(); }

void CMorvikView::Changed() {
  if (m_flagsChanged) m_flagsChanged();
}

bool CMorvikView::OnInitialUpdate() {
  settings::CLoadSaveReg(settings::Program::Editor).Load();
  settings::ProgramSettings& s = settings::Settings();
  // Kept for HandOverMessageBox, which the app checks before probing for a photo message.
  m_nHandOverMessageBox = s.messageBox;
  const std::string path = LongPathName(s.filename);
  m_clientSize = viewport()->size();
  // The layout must know the client size before ResetPlan and the open.
  m_pDoc->Layout().SetClientSize(m_clientSize.width(), m_clientSize.height());
  m_pDoc->ResetPlan();
  const bool opened = m_pDoc->OpenAtStartUp(path);
  if (opened) {
    // The editor's save writes "Filename" empty and "MessageBox" 0: the hand-over is used once.
    settings::ui::SaveSettings(settings::Program::Editor);
    // The in-memory settings are cleared to match what the save wrote.
    s.filename.clear();
    s.messageBox = 0;
  }
  // Called whether or not the open succeeded, so the frame re-applies its flags either way.
  Changed();
  return opened;
}

void CMorvikView::RecomposeForClient() {
  m_clientSize = viewport()->size();
  m_pDoc->Layout().SetClientSize(m_clientSize.width(), m_clientSize.height());
  // Forgetting the last drawn outline makes paintEvent draw the selection again on the new
  // composition.
  m_lastDrawn = {};
  m_pDoc->ShowImage(m_pDoc->Layout().Mode());
}

void CMorvikView::SetScrollRange(int width, int height, bool proportional) {
  const auto apply = [](QScrollBar* bar, int range, int page, bool keep) {
    // The old scroll extent is the old maximum plus the page.
    const int oldMax = bar->maximum() + bar->pageStep();
    const int oldValue = bar->value();
    const int newMax = std::max(0, range - page);
    bar->setPageStep(page);
    bar->setSingleStep(20);
    bar->setRange(0, newMax);
    if (keep && range > page && oldMax > 0) {
      // Keeps the relative position: a value of 300 out of an old extent of 1000 becomes 600 when
      // the new range is 2000. The multiplication is done in long long to avoid overflow.
      bar->setValue(static_cast<int>(static_cast<long long>(oldValue) * range / oldMax));
    } else if (keep) {
      // When the content fits the page, or there was no old extent, scrolling returns to the
      // start. With keep false, setRange simply clamps the old value.
      bar->setValue(0);
    }
  };
  apply(horizontalScrollBar(), width, viewport()->width(), proportional);
  apply(verticalScrollBar(), height, viewport()->height(), proportional);
}

void CMorvikView::OnCanvasChanged() {
  // Counts every canvas change notification.
  ++m_nCanvasChanges;
  // No readout of a photo that is gone.
  if (m_pDoc->Layout().Mode() == DisplayMode::Blank) ClearPointer();
  const imagekit::CImage& canvas = m_pDoc->Images().Canvas();
  const float zoom = m_pDoc->Layout().ZoomFactor();
  if (canvas.IsValid()) {
    // The 0x401 update: the range less the margins the canvas carries.
    SetScrollRange(static_cast<int>(static_cast<float>(canvas.GetWidth()) * zoom) - 20,
                   static_cast<int>(static_cast<float>(canvas.GetHeight()) * zoom) - 10, true);
  }
  // paintEvent sets m_inPaint while it recomposes, so a canvas change raised there does not
  // request another paint.
  if (!m_inPaint) viewport()->update();
}

// Only the view's state is reset; callers that need it call Flags().OnSelectionDropped themselves.
void CMorvikView::ClearSelection() {
  m_selection = {};
  m_lastDrawn = {};
  m_band->hide();
  m_banding = m_moving = false;
}

bool CMorvikView::SelectionAllowed() const {
  // Selection needs the original image, shown, at exactly 1.0 zoom, because CanvasPoint does not
  // divide by the zoom.
  return m_pDoc->Layout().Mode() == DisplayMode::Original && m_pDoc->Layout().OriginalShown() && m_pDoc->Layout().ZoomFactor() == 1.0f;
}

void CMorvikView::OutlineSelection() {
  // A fresh composition removes the previous outline.
  m_pDoc->ShowImage(DisplayMode::Original);
  const auto offset = m_pDoc->Layout().ImageOffset();
  // The rectangle is clamped to the shown image area before being recorded as drawn, so paintEvent
  // does not outline it again.
  m_selection = ClampToShownImage(m_selection, offset.x, offset.y, m_pDoc->Layout().ShownWidth(), m_pDoc->Layout().ShownHeight());
  m_lastDrawn = m_selection;
  m_pDoc->Flags().OnSelectionChanged(NonEmpty(m_selection));
  if (NonEmpty(m_selection)) m_pDoc->DrawSelectionOutline(m_selection);
  Changed();
}

void CMorvikView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // paintEvent notices the new viewport size and recomposes.
  viewport()->update();
}

// The deltas are ignored because PaintShown reads the scroll bar values itself, so a full repaint
// replaces moving the pixels.
void CMorvikView::scrollContentsBy(int, int) { viewport()->update(); }

void CMorvikView::paintEvent(QPaintEvent*) {
  m_inPaint = true;
  if (viewport()->size() != m_clientSize) RecomposeForClient();
  if (m_pDoc->Layout().Mode() == DisplayMode::Original && m_pDoc->Layout().OriginalShown()) {
    // At any zoom other than 1.0, a selection or crop flag cannot stand, so it is dropped and the
    // frame is told.
    if (m_pDoc->Layout().ZoomFactor() != 1.0f) {
      if (NonEmpty(m_selection) || m_pDoc->Flags().crop) {
        ClearSelection();
        m_pDoc->Flags().OnSelectionDropped();
        Changed();
      }
    } else if (NonEmpty(m_selection) && !(m_selection == m_lastDrawn)) {
      // A selection changed by a drag (mouseMoveEvent only updates it) is outlined here, on the
      // next paint.
      OutlineSelection();
    }
  }
  m_inPaint = false;

  // The displayed picture is refreshed while the document lends the canvas; painting afterwards
  // uses only the cached m_shown.
  m_pDoc->Images().ReadCanvas([&](const imagekit::CImage& canvas) { RefreshShown(canvas); });
  QPainter painter(viewport());
  PaintShown(painter);
}

void CMorvikView::RefreshShown(const imagekit::CImage& canvas) {
  const QSize client = viewport()->size();
  const float zoom = m_pDoc->Layout().ZoomFactor();
  const uint64_t generation = m_pDoc->Images().CanvasGeneration();
  const bool belowOne = zoom < 1.0f;
  // Rebuilds only when the canvas generation or the zoom changes, or, below 1.0, when the client
  // size changes, since that picture is window-sized.
  if (generation == m_nShownGeneration && zoom == m_shownZoom && (!belowOne || client == m_shownClient)) return;
  m_nShownGeneration = generation;
  m_shownZoom = zoom;
  m_shownClient = client;
  ++m_nShownBuilds;
  // Cleared first, so an invalid canvas or a failed reduction paints only grey.
  m_shown = QImage();
  if (!canvas.IsValid()) return;
  if (!belowOne) {
    m_shown = Wrap(canvas).convertToFormat(QImage::Format_RGB32);
    return;
  }
  // Below 1.0 a window-sized picture: the canvas reduced by the kit's thumbnail operation
  // and centred on grey.
  const int w = client.width();
  const int h = client.height();
  // Worked example: an 800x600 client at zoom 0.5 gives a 400x300 box, pasted at (200,150) on an
  // 800x600 grey picture.
  const int tw = static_cast<int>(static_cast<float>(w) * zoom);
  const int th = static_cast<int>(static_cast<float>(h) * zoom);
  imagekit::CImage reduced;
  imagekit::CImage picture;
  engine::Failures failures;
  // The chain stops at the first failing step and leaves m_shown null; the failures collected so
  // far are shown as notices below.
  if (tw > 0 && th > 0 && engine::CopyImage(canvas, reduced, &failures) && reduced.Thumbnail(tw, th) &&
      picture.Create(w, h) && engine::FillImage(picture, engine::MakeRgbquad(200, 200, 200)) &&
      engine::PasteImage(picture, reduced, std::max(0, (w - tw) / 2), std::max(0, (h - th) / 2), &failures)) {
    m_shown = Wrap(picture).convertToFormat(QImage::Format_RGB32);
  }
  for (const tandrel::Status& failure : failures) tandrel::ShowNotice(engine::AllocationNotice(failure));
}

void CMorvikView::PaintShown(QPainter& painter) {
  const QSize client = viewport()->size();
  painter.fillRect(QRect(QPoint(0, 0), client), QColor(kGrey));
  if (m_shown.isNull()) return;
  const float zoom = m_shownZoom;
  if (zoom >= 1.0f) {
    // At 1.0 and above, the picture is scaled by the zoom and shifted by the scroll values. Below
    // 1.0 it is already window-sized and is drawn unscaled at the origin.
    const QRect target(-horizontalScrollBar()->value(), -verticalScrollBar()->value(),
                       static_cast<int>(static_cast<float>(m_shown.width()) * zoom),
                       static_cast<int>(static_cast<float>(m_shown.height()) * zoom));
    painter.drawImage(target, m_shown);
    return;
  }
  painter.drawImage(QPoint(0, 0), m_shown);
}

QPoint CMorvikView::CanvasPoint(const QPoint& p) const {
  // Adds the scroll offset only, with no zoom; this holds because a selection exists only at zoom
  // 1.0.
  return p + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Returns a bitmask of the edges near the point: 1 left, 2 top, 4 right, 8 bottom, each within 4
// pixels. When the rectangle is narrow, left wins over right. Example: left 100, right 106, x 103
// gives 1 only.
int CMorvikView::HandleEdges(const QPoint& c) const {
  if (!NonEmpty(m_selection)) return 0;
  constexpr int kGrip = 4;
  const CanvasRect& r = m_selection;
  if (c.x() < r.left - kGrip || c.x() > r.right + kGrip || c.y() < r.top - kGrip || c.y() > r.bottom + kGrip) return 0;
  int edges = 0;
  if (std::abs(c.x() - r.left) <= kGrip) edges |= 1;
  else if (std::abs(c.x() - r.right) <= kGrip) edges |= 4;
  if (std::abs(c.y() - r.top) <= kGrip) edges |= 2;
  else if (std::abs(c.y() - r.bottom) <= kGrip) edges |= 8;
  return edges;
}

CanvasRect CMorvikView::Tracked(const QPoint& c) const {
  const QPoint d = c - m_pressCanvas;
  CanvasRect r = m_moveStart;
  // With no edge held, the whole rectangle moves by the drag.
  if (m_nEdges == 0) return {r.left + d.x(), r.top + d.y(), r.right + d.x(), r.bottom + d.y()};
  if (m_nEdges & 1) r.left += d.x();
  if (m_nEdges & 4) r.right += d.x();
  if (m_nEdges & 2) r.top += d.y();
  if (m_nEdges & 8) r.bottom += d.y();
  // Dragged across: the rectangle is normalised, as the tracker allows inversion.
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

void CMorvikView::mousePressEvent(QMouseEvent* event) {
  m_lastPoint = event->position().toPoint();
  // The press point is recorded even when selection is not allowed, so a later band or readout has
  // a start.
  if (event->button() != Qt::LeftButton || !SelectionAllowed()) return;
  const QPoint c = CanvasPoint(m_lastPoint);
  m_pressCanvas = c;
  m_nEdges = HandleEdges(c);
  // Uses half-open bounds: the right and bottom lines count as outside but can still hit an edge
  // handle.
  const bool inside = NonEmpty(m_selection) && c.x() >= m_selection.left && c.x() < m_selection.right &&
                      c.y() >= m_selection.top && c.y() < m_selection.bottom;
  if (m_nEdges != 0 || inside) {
    m_moving = true;
    m_moveStart = m_selection;
  } else {
    m_banding = true;
    // The band is drawn in viewport coordinates, while m_pressCanvas holds canvas coordinates.
    m_band->setGeometry(QRect(m_lastPoint, QSize()));
    m_band->show();
  }
}

void CMorvikView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The readout is updated on every move, dragging or not.
  ReportPointer(p);
  if (m_banding) {
    m_band->setGeometry(QRect(m_lastPoint, p).normalized());
  } else if (m_moving) {
    m_selection = Tracked(CanvasPoint(p));
    viewport()->update();
  }
}

void CMorvikView::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_banding && !m_moving) return;
  const QPoint end = CanvasPoint(event->position().toPoint());
  CanvasRect result;
  if (m_banding) {
    // A band needs both x and y to differ from the press; otherwise the result stays empty and
    // clears the selection.
    if (m_pressCanvas.x() != end.x() && m_pressCanvas.y() != end.y()) {
      result = {std::min(m_pressCanvas.x(), end.x()), std::min(m_pressCanvas.y(), end.y()),
                std::max(m_pressCanvas.x(), end.x()), std::max(m_pressCanvas.y(), end.y())};
    }
  } else if (end != m_pressCanvas) {
    // A press on the selection that changes nothing empties it.
    result = Tracked(end);
  }
  m_band->hide();
  m_banding = m_moving = false;
  m_nEdges = 0;
  m_selection = result;
  // Only when an outline had been drawn: showing the original image again removes it.
  if (!NonEmpty(m_selection) && NonEmpty(m_lastDrawn)) {
    // An emptied selection takes its outline and the two commands with it.
    m_lastDrawn = {};
    m_pDoc->Flags().OnSelectionDropped();
    m_pDoc->ShowImage(DisplayMode::Original);
    Changed();
  }
  viewport()->update();
}

QRect CMorvikView::PaintedCanvas(QSize client, QSize canvas, float zoom, QPoint scroll) {
  // The negated test also rejects a NaN zoom.
  if (canvas.isEmpty() || !(zoom > 0.0f)) return {};
  if (zoom >= 1.0f) {
    return QRect(-scroll, QSize(static_cast<int>(static_cast<float>(canvas.width()) * zoom),
                                static_cast<int>(static_cast<float>(canvas.height()) * zoom)));
  }
  // As RefreshShown draws it: the canvas fitted into the zoom's share of the client, centred.
  const int boxW = static_cast<int>(static_cast<float>(client.width()) * zoom);
  const int boxH = static_cast<int>(static_cast<float>(client.height()) * zoom);
  if (boxW <= 0 || boxH <= 0) return {};
  int w = boxW;
  // Worked example: an 800x600 client at zoom 0.5 gives a 400x300 box. A 1000x500 canvas gets h =
  // 200, which fits, so the result is (200,200,400,200).
  int h = static_cast<int>(static_cast<long long>(canvas.height()) * boxW / canvas.width());
  if (h > boxH) {
    h = boxH;
    w = static_cast<int>(static_cast<long long>(canvas.width()) * boxH / canvas.height());
  }
  // Kept at one pixel or more, so the divisions in CanvasPixelAt and ShownPhotoRect never divide
  // by zero.
  w = std::max(1, w);
  h = std::max(1, h);
  return QRect(std::max(0, (client.width() - boxW) / 2) + (boxW - w) / 2,
               std::max(0, (client.height() - boxH) / 2) + (boxH - h) / 2, w, h);
}

bool CMorvikView::CanvasPixelAt(QPoint p, QSize client, QSize canvas, float zoom, QPoint scroll, QPoint& pixel) {
  if (!QRect(QPoint(0, 0), client).contains(p)) return false;
  const QRect painted = PaintedCanvas(client, canvas, zoom, scroll);
  if (!painted.contains(p)) return false;
  // Worked example, continuing the one above: the point (400,300) maps to canvas pixel (500,250).
  const QPoint c(static_cast<int>(static_cast<long long>(p.x() - painted.x()) * canvas.width() / painted.width()),
                 static_cast<int>(static_cast<long long>(p.y() - painted.y()) * canvas.height() / painted.height()));
  // Rounding at the far edge could give a point just outside the canvas, so it is rejected.
  if (!QRect(QPoint(0, 0), canvas).contains(c)) return false;
  pixel = c;
  return true;
}

QRect CMorvikView::ShownPhotoRect() const {
  QSize canvas;
  m_pDoc->Images().ReadCanvas([&](const imagekit::CImage& c) {
    if (c.IsValid()) canvas = QSize(c.GetWidth(), c.GetHeight());
  });
  // Empty when nothing is shown; PlaceBesidePhoto then leaves the dialog where it is.
  if (canvas.isEmpty() || m_pDoc->Layout().Mode() == DisplayMode::Blank) return {};
  const QRect painted = PaintedCanvas(viewport()->size(), canvas, m_pDoc->Layout().ZoomFactor(),
                                      QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
  if (painted.isEmpty()) return {};
  const auto offset = m_pDoc->Layout().ImageOffset();
  const auto map = [&](int x, int y) {
    return QPoint(painted.x() + static_cast<int>(static_cast<long long>(x) * painted.width() / canvas.width()),
                  painted.y() + static_cast<int>(static_cast<long long>(y) * painted.height() / canvas.height()));
  };
  const QRect photo(map(offset.x, offset.y),
                    map(offset.x + m_pDoc->Layout().ShownWidth(), offset.y + m_pDoc->Layout().ShownHeight()) -
                        QPoint(1, 1));
  return photo.intersected(viewport()->rect());
}

bool CMorvikView::viewportEvent(QEvent* event) {
  // When the pointer leaves the viewport, the readout is cleared.
  if (event->type() == QEvent::Leave) ClearPointer();
  return QAbstractScrollArea::viewportEvent(event);
}

void CMorvikView::ClearPointer() {
  // Emits only when there was text, so repeated clears do not signal again.
  if (m_pointerText.isEmpty()) return;
  m_pointerText.clear();
  emit pointerTextChanged(m_pointerText);
}

void CMorvikView::ReportPointer(const QPoint& p) {
  // Nothing to read without an image, and no number for a place where no canvas pixel is
  // painted (beyond its edge, or outside the view while a drag holds the pointer).
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const float zoom = m_pDoc->Layout().ZoomFactor();
  bool shown = false;
  QPoint c;
  uint32_t colour = 0;
  m_pDoc->Images().ReadCanvas([&](const imagekit::CImage& canvas) {
    shown = canvas.IsValid() && m_pDoc->Layout().Mode() != DisplayMode::Blank &&
            CanvasPixelAt(p, viewport()->size(), QSize(canvas.GetWidth(), canvas.GetHeight()), zoom, scroll, c);
    // The colour comes back packed with red in bits 16–23, green in 8–15 and blue in 0–7, as
    // unpacked below.
    if (shown) engine::GetPixelRGBA(c.x(), canvas, c.y(), colour);
  });
  if (!shown) {
    ClearPointer();
    return;
  }
  m_pointerText = QString::asprintf(" x: %d y: %d ", c.x(), c.y()) +
                  QString::asprintf(" RGB: (%d, %d, %d)", static_cast<int>((colour >> 16) & 0xff),
                                    static_cast<int>((colour >> 8) & 0xff), static_cast<int>(colour & 0xff));
  // Emitted on every move over the picture, even when the text is unchanged.
  emit pointerTextChanged(m_pointerText);
}

void CMorvikView::keyPressEvent(QKeyEvent* event) {
  int id = 0;
  // Keys run through the frame's OnCommand, so the busy and enabled checks apply; Right and Up
  // both go to the next image.
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
      id = cmd::kNextImage;
      break;
    case Qt::Key_Left:
    case Qt::Key_Down:
      id = cmd::kPreviousImage;
      break;
    case Qt::Key_Delete:
      id = cmd::kDeleteImage;
      break;
    default:
      // All other keys go to the scroll area, which scrolls with them.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  if (m_runCommand) m_runCommand(id);
}

// Converts the canvas selection, through the image offset and shown size, into pixels of the file
// image. Returns false when either the selection or the result is empty.
bool CMorvikView::SelectionInPixels(CanvasRect& pixels) const {
  if (!NonEmpty(m_selection)) return false;
  const auto offset = m_pDoc->Layout().ImageOffset();
  const imagekit::CImage& image = m_pDoc->Images().File();
  pixels = SelectionToImagePixels(m_selection, offset.x, offset.y, m_pDoc->Layout().ShownWidth(), m_pDoc->Layout().ShownHeight(),
                                  image.GetWidth(), image.GetHeight());
  return NonEmpty(pixels);
}

bool CMorvikView::CropSelection() {
  CanvasRect r;
  // With no selection, the document is not touched and the selection is kept.
  if (!SelectionInPixels(r)) return false;
  const bool done = m_pDoc->CropImage(r.left, r.top, r.right, r.bottom);
  // The selection is cleared whether or not the crop succeeded; Changed then lets the frame
  // refresh its flags.
  ClearSelection();
  Changed();
  return done;
}

bool CMorvikView::RemoveRedEyeInSelection() {
  CanvasRect r;
  if (!SelectionInPixels(r)) return false;
  // Handled like CropSelection: the selection is cleared whatever the result.
  const bool done = m_pDoc->RemoveRedEye(r.left, r.top, r.right, r.bottom);
  ClearSelection();
  Changed();
  return done;
}

}  // namespace editor
