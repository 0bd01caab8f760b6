// CMainFrame: the thumbnail view's signals and the commands it carries out.
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include "browser/ui/frame/browser_commands.h"
#include "browser/ui/frame/frame_doc_hooks.h"
#include "browser/ui/frame/main_frame.h"

#include "browser/ui/view/dabrin_view.h"
#include "framekit/ui/status_panes.h"

namespace browser {

// The view is dereferenced without a check, so this must run after the view exists.
void CMainFrame::ConnectView() {
  CDabrinView* view = View();
  view->setObjectName(QStringLiteral("photo-sheet"));
  if (view->accessibleName().isEmpty()) view->setAccessibleName(QStringLiteral("Photos"));
  view->SetFrameDocHooks(m_docHooks.get());
  // The view reads the images-on-clipboard flag through the first callback; the second clears it
  // and applies the flags, so Paste turns off.
  view->SetImageClipboard(CDabrinView::ImageClipboard{
      [this] { return m_flags.clipboardHasImages; },
      [this] {
        m_flags.clipboardHasImages = false;
        ApplyFlags();
      }});
  connect(view, &CDabrinView::pointerText, this, &CMainFrame::pointerTextChanged);
  // A position read off the sheet goes when the pointer leaves it.
  if (!m_panes.isEmpty()) framekit::ClearPointerPaneOnLeave(view->viewport(), m_panes[0]);
  connect(view, &CDabrinView::contextMenuAt, this, [this](const QPoint& globalPos) { m_menu217->popup(globalPos); });
  connect(view, &CDabrinView::openRequested, this, [this] { OnFileOpen(); });
  connect(view, &CDabrinView::deleteRequested, this, [this] {
    // The Delete key reaches Delete Image even while the command is disabled.
    const auto it = m_handlers.find(cmd::kDelete);
    if (it != m_handlers.end()) it->second();
  });
  connect(view, &CDabrinView::photoMessageRequested, this,
          [this](const QString& path) { ShowPhotoMessage(path.toStdString()); });
  connect(view, &CDabrinView::messagePaneReset, this, [this] { ResetMessagePane(); });
  // Each cell event updates the flags and the actions are refreshed once after the switch; the
  // click count passed is 0 for none, 1 for one and 2 for several selected.
  connect(view, &CDabrinView::cellEvent, this, [this](ViewEvent event) {
    switch (event) {
      case ViewEvent::kClickNoCell: m_flags.OnViewClick(false, 0); break;
      case ViewEvent::kClickOneSelected: m_flags.OnViewClick(true, 1); break;
      case ViewEvent::kClickSeveralSelected: m_flags.OnViewClick(true, 2); break;
      case ViewEvent::kClickNoneSelected: m_flags.OnViewClick(true, 0); break;
      case ViewEvent::kDoubleClick: m_flags.OnViewDoubleClick(); break;
      case ViewEvent::kSelectAll: m_flags.OnSelectAll(); break;
      case ViewEvent::kUnselectAll: m_flags.OnUnselectAll(); break;
      case ViewEvent::kIconSizeChanged: break;  // ChooseIconSize applied it before
      case ViewEvent::kSelectionReduced:
        // The count comes from the document's selection after the view has narrowed it.
        m_flags.OnSelectionReduced(static_cast<int>(m_doc.Selection().size()));
        break;
    }
    ApplyFlags();
  });
}

void CMainFrame::RegisterViewHandlers() {
  m_handlers[cmd::kSelectAll] = [this] { View()->SelectAll(); };
  m_handlers[cmd::kUnselectAll] = [this] { View()->UnselectAll(); };
  m_handlers[cmd::kPrint] = [this] {
    // The printer is shared with Print Setup, so the settings chosen there apply here.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted) View()->Print(m_printer.get());
  };
}

}  // namespace browser
