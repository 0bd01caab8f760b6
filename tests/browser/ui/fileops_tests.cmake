# The browser's file and folder commands on real folders, with the real tree and view.
tandrel_add_qt_test(browser_file_operations_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_operations_test.cpp
  LIBS tandrel_browser_fileops tandrel_browser_frame)
target_compile_definitions(browser_file_operations_test PRIVATE
                           TANDREL_FORMAT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/data/formats")
tandrel_add_qt_test(browser_live_folder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_folder_test.cpp
  LIBS tandrel_browser_fileops tandrel_browser_frame)
