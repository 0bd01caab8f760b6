# The folder tree's widget tests.
tandrel_add_qt_test(dir_tree_ctrl_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dir_tree_ctrl_test.cpp
  LIBS tandrel_browser_tree)
