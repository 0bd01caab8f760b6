// CMainFrame: the actions built from the command table, the menus and the tool bar, and
// the handler of every command.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>

#include "framekit/ui/command_icon.h"

#include "editor/ui/about_dlg.h"
#include "editor/ui/dialog_placement.h"
#include "editor/ui/dlg_adjust_image.h"
#include "editor/ui/dlg_exit.h"
#include "editor/ui/dlg_sharpness.h"
#include "dialogs/ui/dlg_image_properties.h"
#include "dialogs/ui/dlg_image_size.h"
#include "dialogs/ui/dlg_rotate_image.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_image_host.h"
#include "editor/ui/frame_doc_hooks.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/morvik_view.h"
#include "photomessage/ui/dlg_get_message.h"
#include "photomessage/ui/message_windows.h"
#include "platform/desktop/ui/desktop_services.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace editor {

// Returns the QAction that CreateActions made for the id. ApplyFlags and createPopupMenu use the
// result without a null check, so kStatusBar and kMenuBar must be in the command table.
QAction* CMainFrame::Action(int id) const { return m_actions.Find(id); }

// Makes one action per row of EditorCommands. Each one triggers OnCommand with its id, so a menu
// entry, a tool bar button and a shortcut all pass the same busy and enabled checks.
void CMainFrame::CreateActions() {
  for (const EditorCommand& c : EditorCommands()) {
    m_actions.Add({c.id, c.text, Keys(c), StatusText(c), ToolTipText(c), c.checkable},
                  [this](int id) { OnCommand(id); });
  }
}

// OnCreate calls this after CreateActions, so the menu layout is filled from actions that already
// exist.
void CMainFrame::CreateMenus() { m_actions.FillMenuBar(EditorMenu128()); }

void CMainFrame::CreateToolBar() {
  // The icon callback uses FindEditorCommand(id) and Action(id) without checks, so every id in
  // EditorToolBar128 must also be in the command table. DestroyWindow returns early while
  // m_toolBar is null, so a frame that never got this far saves no placement.
  m_toolBar = m_actions.AddToolBar(
      QStringLiteral("Image Quick Access Icons"), QStringLiteral("128"), EditorToolBar128(),
      [this](int id) { return framekit::CommandIcon(FindEditorCommand(id)->icon, id, Action(id)->toolTip()); },
      Qt::TopToolBarArea);
}

QMenu* CMainFrame::createPopupMenu() {
  // The bars' menu (the tool bar's and the window's context menu): the menu bar's toggle
  // first, so a hidden menu bar can be brought back, then Qt's entry for the tool bar.
  QMenu* menu = QMainWindow::createPopupMenu();
  // Qt's base menu can be null when there is nothing for it to list, so an empty menu is made
  // instead and the menu bar toggle can still be offered.
  if (menu == nullptr) menu = new QMenu(this);
  menu->setAccessibleName(QStringLiteral("Bars"));
  const QList<QAction*> entries = menu->actions();
  // insertAction with a null "before" appends, so an empty menu still gets the toggle as its only
  // entry.
  menu->insertAction(entries.isEmpty() ? nullptr : entries.front(), Action(cmd::kMenuBar));
  return menu;
}

// Three conditions must all hold: the id is in the command table, a handler is registered, and the
// command's document flag is on. Until RegisterHandlers has run, no command is enabled.
bool CMainFrame::IsCommandEnabled(int id) const {
  const EditorCommand* c = FindEditorCommand(id);
  if (c == nullptr || m_handlers.count(id) == 0) return false;
  return m_doc.Flags().IsOn(c->flag);
}

void CMainFrame::OnCommand(int id) {
  // While a save runs, the image it reads stays as it is.
  if (IsBusy() || !IsCommandEnabled(id)) return;
  // This lookup cannot create an empty entry, because IsCommandEnabled has already confirmed that
  // m_handlers holds this id.
  m_handlers[id]();
  ApplyFlags();
}

void CMainFrame::ApplyFlags() {
  // Runs after every command and once at the end of OnCreate, so each action's enabled state
  // follows the same test that OnCommand applies.
  for (const auto& [id, action] : m_actions.All()) action->setEnabled(IsCommandEnabled(id));
  // The check marks come from whether the bars are actually hidden, not from a flag. A bar hidden
  // any other way shows correctly after the next ApplyFlags.
  Action(cmd::kStatusBar)->setChecked(!statusBar()->isHidden());
  Action(cmd::kMenuBar)->setChecked(!menuBar()->isHidden());
}

// A hidden bar is shown and a shown bar is hidden.
void CMainFrame::ToggleBar(QWidget* bar) { bar->setVisible(bar->isHidden()); }

void CMainFrame::RegisterHandlers() {
  // Registering the same id again replaces the earlier handler.
  const auto on = [this](int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); };
  on(cmd::kOpen, [this] { m_doc.OnOpen(); });
  on(cmd::kSave, [this] { m_doc.OnSave(); });
  on(cmd::kSaveAs, [this] { m_doc.OnSaveAs(); });
  on(cmd::kPrint, [this] { OnPrint(); });
  on(cmd::kPrintPreview, [this] { OnPrintPreview(); });
  // Page setup edits the one printer that Printer() creates lazily, so Print and Print Preview use
  // its settings.
  on(cmd::kPrintSetup, [this] { QPageSetupDialog(&Printer(), this).exec(); });
  on(cmd::kExit, [this] { OnExit(); });
  on(cmd::kGetPhotoMessage, [this] { OnGetPhotoMessage(); });
  on(cmd::kMenuBar, [this] { ToggleBar(menuBar()); });
  on(cmd::kStatusBar, [this] { ToggleBar(statusBar()); });
  // Needs nothing from the frame; it opens kEditorEncodeAddress.
  on(cmd::kEncodeMessage, [] {
    desktop::OpenAddressOrFileOrTell(QString::fromLatin1(kEditorEncodeAddress), QStringLiteral("Encode Message"));
  });
  on(cmd::kLaunchEditApp, [this] {
    // The current image path may be empty when no file is open.
    desktop::StartPaintProgramOrTell(QString::fromStdString(settings::Settings().paintProgram),
                                     QString::fromStdString(m_doc.CurrentImagePath()),
                                     QStringLiteral("Launch Image Editing Application"));
  });
  on(cmd::kAbout, [this] { CAboutDlg(this).exec(); });
  RegisterImageHandlers();
}

void CMainFrame::RegisterImageHandlers() {
  const auto on = [this](int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); };
  on(cmd::kUndo, [this] { m_doc.OnUndo(); });
  on(cmd::kResetImage, [this] { m_doc.OnResetImage(); });
  on(cmd::kRotateClockwise, [this] { m_doc.OnRotateClockwise(); });
  on(cmd::kRotateAntiClockwise, [this] { m_doc.OnRotateAntiClockwise(); });
  on(cmd::kRotate180, [this] { m_doc.OnRotate180(); });
  on(cmd::kDeleteImage, [this] { OnDeleteImage(); });
  // CropSelection and RemoveRedEyeInSelection return false when there is no selection; the handler
  // ignores that result.
  on(cmd::kCrop, [this] { m_view->CropSelection(); });
  on(cmd::kRedEye, [this] { m_view->RemoveRedEyeInSelection(); });
  on(cmd::kNextImage, [this] { m_doc.OnNextImage(); });
  on(cmd::kPreviousImage, [this] { m_doc.OnPreviousImage(); });
  // The view's selection is cleared before the document switches to the original image.
  on(cmd::kOriginalImage, [this] {
    m_view->ClearSelection();
    m_doc.OnOriginalImage();
  });
  // Both ids run the same document call.
  on(cmd::kImageAfterAutoImage, [this] { m_doc.OnAutoImage(); });
  on(cmd::kAutoImage, [this] { m_doc.OnAutoImage(); });
  on(cmd::kSideBySide, [this] { m_doc.OnSideBySide(); });
  on(cmd::kManualView, [this] { m_doc.OnManualView(); });
  // SelectionAllowed permits a selection only at zoom 1.0, so both the view's rectangle and the
  // document's selection flags are dropped before the zoom changes.
  const auto zoom = [this](bool in) {
    // A zoom change drops the selection.
    m_view->ClearSelection();
    m_doc.Flags().OnSelectionDropped();
    if (in) m_doc.OnZoomIn();
    else m_doc.OnZoomOut();
  };
  on(cmd::kZoomIn, [zoom] { zoom(true); });
  on(cmd::kZoomOut, [zoom] { zoom(false); });
  on(cmd::kProperties, [this] {
    // The host is given a callback that re-applies the flags, so changes made through the dialog
    // can update which commands are enabled.
    CEditorImageHost host(m_doc, [this] { ApplyFlags(); });
    dialogs::DlgImageProperties(host, this).exec();
  });
  on(cmd::kResize, [this] {
    CEditorImageHost host(m_doc, [this] { ApplyFlags(); });
    dialogs::DlgImageSize(host, this).exec();
  });
  on(cmd::kRotate, [this] {
    CEditorImageHost host(m_doc, [this] { ApplyFlags(); });
    dialogs::DlgRotateImage(host, this).exec();
  });
  on(cmd::kAdjustImage, [this] { OnAdjustImage(); });
  on(cmd::kSharpen, [this] { OnSharpen(); });
  on(cmd::kAutoContrast, [this] { m_doc.OnAutoContrast(); });
  on(cmd::kAutoColour, [this] { m_doc.OnAutoColour(); });
  on(cmd::kAutoLevels, [this] { m_doc.OnAutoLevels(); });
  // Maps each tone command id to its engine preset; every entry gets a handler with the same
  // shape.
  const std::pair<int, engine::TonePreset> tones[] = {{cmd::kGrayscale, engine::TonePreset::Grayscale},
                                                      {cmd::kSepia, engine::TonePreset::Sepia},
                                                      {cmd::kBlueDuotone, engine::TonePreset::BlueDuotone},
                                                      {cmd::kGreenDuotone, engine::TonePreset::GreenDuotone},
                                                      {cmd::kYellowTritone, engine::TonePreset::YellowTritone}};
  for (const auto& [id, preset] : tones) {
    // A structured binding cannot be captured by a C++17 lambda, so the preset is copied into a
    // plain variable and captured by value.
    const engine::TonePreset p = preset;
    on(id, [this, p] { m_doc.OnTonePreset(p); });
  }
}

// close() sends a closeEvent, which refuses to close while a job runs and asks through MayClose.
void CMainFrame::OnExit() { close(); }

// With no change since the last save, the window closes without a dialog.
bool CMainFrame::MayClose() {
  if (!m_doc.Flags().changedSinceSave) return true;
  // A save the user cancelled returns to the editor; one that failed was reported and exits.
  DlgExit dialog(
      [this] {
        // Clears any earlier cancel, so SaveCancelled below reflects only this save.
        m_hooks->ForgetCancel();
        m_doc.OnSave();
        return !m_hooks->SaveCancelled();
      },
      this);
  // Only an accepted dialog lets the close go on.
  return dialog.exec() == QDialog::Accepted;
}

void CMainFrame::OnGetPhotoMessage() {
  // The dialog may move the current file while it is open and restores it on closing.
  std::string current = m_doc.CurrentImagePath();
  photomessage::ui::DlgGetMessage dialog(m_reader, current, 1, photomessage::ui::MessageProgram::Editor, nullptr,
                                         this);
  dialog.exec();
}

void CMainFrame::OnDeleteImage() {
  // The question comes before anything is removed; with no current file there is nothing
  // to ask about, and the document only moves on.
  if (!m_doc.CurrentImagePath().empty() &&
      tandrel::Messages().Show("Confirm Delete?", "Morvik", tandrel::MessageIcon::Question,
                               tandrel::MessageButtons::OkCancel) != tandrel::MessageResult::Ok) {
    // Cancel, or any answer other than Ok, leaves the document untouched.
    return;
  }
  m_doc.OnDeleteImage();
}

// Flags are updated and the view is switched to manual before the dialog opens, so the enabled
// commands already match the adjusting state while it is modal.
void CMainFrame::OnAdjustImage() {
  m_doc.Flags().OnAdjustDialogOpened();
  m_doc.OnManualView();
  ApplyFlags();
  DlgAdjustImage dialog(m_doc, this);
  // Positioned before exec() shows it, because PlaceBesidePhoto only moves the dialog.
  PlaceBesidePhoto(dialog);
  dialog.exec();
  // Once the dialog closes, the selection is dropped in both the view and the document's flags.
  m_view->ClearSelection();
  m_doc.Flags().OnSelectionDropped();
}

void CMainFrame::PlaceBesidePhoto(QDialog& dialog) {
  const QRect photo = m_view->ShownPhotoRect();
  QScreen* screen = m_view->screen();
  // When no photo is shown (blank mode, no canvas, or scrolled fully out of view), the dialog
  // keeps Qt's default position.
  if (photo.isEmpty() || screen == nullptr) return;
  // The window manager's frame is not known before the dialog shows: its title bar and
  // borders are allowed for.
  const int title = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // Worked example: a size hint of 300x200 with a 20-pixel title bar gives 308x228 for the whole
  // window.
  const QSize outer = dialog.sizeHint().expandedTo(dialog.minimumSize()) + QSize(8, title + 8);
  // ShownPhotoRect is in viewport coordinates; it is mapped to global coordinates before being
  // compared with the screen's available area.
  const QRect global(m_view->viewport()->mapToGlobal(photo.topLeft()), photo.size());
  dialog.move(PlaceBeside(global, outer, screen->availableGeometry()));
}

void CMainFrame::OnSharpen() {
  m_doc.Flags().OnAdjustDialogOpened();
  // Unlike Adjust Image, the detail view is set before the dialog and the manual view only after
  // it closes.
  m_doc.ShowDetail();
  ApplyFlags();
  DlgSharpness dialog(m_doc, this);
  dialog.exec();
  m_doc.OnManualView();
  m_view->ClearSelection();
  m_doc.Flags().OnSelectionDropped();
}

QPrinter& CMainFrame::Printer() {
  // Created on first use and kept, so page setup, print and preview share one printer and its
  // settings.
  if (!m_printer) m_printer = std::make_unique<QPrinter>();
  return *m_printer;
}

void CMainFrame::OnPrint() {
  QPrintDialog dialog(&Printer(), this);
  // Prints only when the print dialog is accepted, using the same printer it configured.
  if (dialog.exec() == QDialog::Accepted) m_view->Print(&Printer());
}

void CMainFrame::OnPrintPreview() {
  QPrintPreviewDialog preview(&Printer(), this);
  preview.setAccessibleName(QStringLiteral("Print Preview"));
  // The preview asks for pages again each time it redraws, and each request is rendered by the
  // view.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { m_view->Print(printer); });
  preview.exec();
}

}  // namespace editor
