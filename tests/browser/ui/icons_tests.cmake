# The browser's tool bar on a bare desktop.
tandrel_add_qt_test(browser_tool_bar_icons_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tool_bar_icons_test.cpp
  LIBS tandrel_browser_frame)
