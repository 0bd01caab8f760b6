# The tool bar icons: how a button gets its picture and the shipped SVGs (desktop part),
# and the browser's tool bar on a bare desktop.
tandrel_add_qt_test(command_icon_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_icon_test.cpp
  LIBS tandrel_desktop Qt6::Svg)
tandrel_add_qt_test(browser_tool_bar_icons_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tool_bar_icons_test.cpp
  LIBS tandrel_browser_frame)
tandrel_add_qt_test(command_icon_drawn_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_icon_drawn_test.cpp
  LIBS tandrel_desktop)
