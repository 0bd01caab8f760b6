# tandrel_browser_frame: the application object, the main frame and its command table,
# the splash, the About box and the Help pane. It links the tree and the view when their
# targets exist; until then their places hold placeholders.
add_library(tandrel_browser_frame STATIC
  ${CMAKE_CURRENT_LIST_DIR}/browser_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_doc_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame_life.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame_fileops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_splash_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_html_ctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dabrin_app.cpp)
target_link_libraries(tandrel_browser_frame
  PUBLIC tandrel_browser_core tandrel_settings tandrel_protectedstore tandrel_messages tandrel_desktop
         Qt6::Widgets Qt6::PrintSupport)
if(TARGET tandrel_browser_tree)
  target_link_libraries(tandrel_browser_frame PUBLIC tandrel_browser_tree)
  target_compile_definitions(tandrel_browser_frame PUBLIC TANDREL_HAVE_BROWSER_TREE=1)
endif()
if(TARGET tandrel_browser_view)
  target_link_libraries(tandrel_browser_frame PUBLIC tandrel_browser_view)
endif()
if(TARGET tandrel_photomessage_ui)
  target_link_libraries(tandrel_browser_frame PUBLIC tandrel_photomessage_ui)
  target_compile_definitions(tandrel_browser_frame PUBLIC TANDREL_HAVE_PHOTO_MESSAGE_PANE=1)
endif()
if(TARGET tandrel_browser_dialogs)
  target_link_libraries(tandrel_browser_frame PUBLIC tandrel_browser_dialogs)
  target_compile_definitions(tandrel_browser_frame PUBLIC TANDREL_HAVE_BROWSER_DIALOGS=1)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/fileops.cmake)
