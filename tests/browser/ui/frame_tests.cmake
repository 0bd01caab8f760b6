# The browser frame's widget tests: start-up through CDabrinApp, the commands, and (with
# the folder tree) the last folder's trail.
tandrel_add_qt_test(main_frame_startup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_frame_startup_test.cpp
  LIBS tandrel_browser_frame)
# The browser shows the help page beside its own executable; so does this test.
add_custom_command(TARGET main_frame_startup_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:main_frame_startup_test>/help
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/apps/tandrel/help/help.htm
          $<TARGET_FILE_DIR:main_frame_startup_test>/help/help.htm)
tandrel_add_qt_test(main_frame_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_frame_commands_test.cpp
  LIBS tandrel_browser_frame)
tandrel_add_qt_test(desktop_services_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_frame_desktop_test.cpp
  LIBS tandrel_desktop)
tandrel_add_qt_test(main_frame_trail_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_frame_trail_test.cpp
  LIBS tandrel_browser_frame)
tandrel_add_qt_test(main_frame_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_frame_view_test.cpp
  LIBS tandrel_browser_frame)
tandrel_add_qt_test(main_frame_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_frame_dialogs_test.cpp
  LIBS tandrel_browser_frame)
