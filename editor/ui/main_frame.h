// CMainFrame: the editor's main window. It holds the menu bar, the tool bar "Image Quick
// Access Icons", the status bar, the document and its view, the photo message reader
// (used only for its probe and "Get Photo Message"), and applies the document's enable
// flags to the commands. Every command is one QAction built from the command table
// (editor_commands.h) with its id in data(); an action is enabled only while its flag is
// on and a handler exists, and the handler checks the same rule again, so a disabled
// command never runs from a menu, a button or a key.
#pragma once

#include <QList>
#include <QMainWindow>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "editor/morvik_doc.h"
#include "editor/ui/editor_profile.h"
#include "photomessage/dlg_message.h"
#include "framekit/ui/frame_actions.h"
#include "framekit/ui/window_placement.h"

class QAction;
class QDialog;
class QLabel;
class QPrinter;
class QProgressBar;
class QToolBar;

namespace editor {

class CFrameDocHooks;
class CMorvikView;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  enum class CreateResult { Ok, Failed, RegistryFailed };

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Bars, panes, the registry self-test (on failure the message is shown and
  // RegistryFailed returned: the program ends with exit code 1), the placement.
  CreateResult OnCreate();
  // Applies the first-run or stored placement once, then shows the frame.
  void ActivateFrame();

  QAction* Action(int id) const;
  const std::map<int, QAction*>& Actions() const { return m_actions.All(); }
  bool IsCommandEnabled(int id) const;
  // Carries out the command, unless it is disabled.
  void OnCommand(int id);
  // Maps the flags onto the actions; called after every command.
  void ApplyFlags();

  CMorvikDoc& Document() { return m_doc; }
  CMorvikView* View() const { return m_view; }
  QToolBar* ToolBar() const { return m_toolBar; }
  QLabel* StatusPane(int index) const;  // 1 "XY,  RGB", 2 CAP, 3 NUM
  photomessage::DlgMessage& Reader() { return m_reader; }
  bool ChangedSinceSave() { return m_doc.Flags().changedSinceSave; }

  // Runs work on a worker thread and returns when it has ended; meanwhile the event loop
  // goes on, the status bar shows progress (per mille) and no command runs.
  void RunBusy(const std::function<void()>& work, const std::atomic<int>& progress);
  // Whether a job runs (commands are refused and the window does not close meanwhile).
  bool IsBusy() const { return m_nBusy > 0; }
  QProgressBar* BusyProgress() const { return m_busyProgress; }

  // Exit: closes the window, which asks first (MayClose).
  void OnExit();
  // Asks with DlgExit when the image changed since the last save; false keeps the window.
  bool MayClose();
  // Saves the placement and bar state; runs once.
  void DestroyWindow();
  // The context menu of the tool bar: it also brings back a hidden menu bar.
  QMenu* createPopupMenu() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class CFrameDocHooks;

  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateBusyProgress();
  void RegisterHandlers();
  void RegisterImageHandlers();
  void ToggleBar(QWidget* bar);
  void OnGetPhotoMessage();
  // Delete Image: "Confirm Delete?" first, then the document removes the file.
  void OnDeleteImage();
  void OnAdjustImage();
  // Moves a dialog that previews on the photo beside it (before it is shown).
  void PlaceBesidePhoto(QDialog& dialog);
  void OnSharpen();
  void OnPrint();
  void OnPrintPreview();
  QPrinter& Printer();

  CMorvikDoc m_doc;
  std::unique_ptr<CFrameDocHooks> m_hooks;
  photomessage::DlgMessage m_reader;
  framekit::CFrameActions m_actions{*this};
  std::map<int, std::function<void()>> m_handlers;
  CMorvikView* m_view = nullptr;
  QToolBar* m_toolBar = nullptr;
  QList<QLabel*> m_panes;
  std::unique_ptr<QPrinter> m_printer;
  QProgressBar* m_busyProgress = nullptr;
  int m_nBusy = 0;

  // The first-run marker "Quenlow"/"Morvik" = "FirstTime".
  framekit::CWindowPlacement m_placement{*this, settings::CUserProfile(kEditorProfileKey), "Morvik", "FirstTime"};
  bool m_destroyed = false;
};

}  // namespace editor
