# The browser's dialogs: options, batch, and the shared image dialogs acting on files.
tandrel_add_qt_test(browser_options_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dlg_auto_options_test.cpp
  LIBS tandrel_browser_dialogs)
tandrel_add_qt_test(browser_file_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dlg_browser_files_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../../cli/cli_run.cpp
  LIBS tandrel_browser_dialogs tandrel_browser_view)
# Its batch run is compared with the command line's.
add_dependencies(browser_file_dialogs_test tandrel-cli)
