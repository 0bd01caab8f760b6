# The photo view: CDabrinView, its sheet builder thread and printing.
add_library(tandrel_browser_view STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dabrin_view.cpp ${CMAKE_CURRENT_LIST_DIR}/dabrin_view.h
  ${CMAKE_CURRENT_LIST_DIR}/view_mouse.cpp ${CMAKE_CURRENT_LIST_DIR}/view_print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_builder.cpp ${CMAKE_CURRENT_LIST_DIR}/sheet_builder.h
  ${CMAKE_CURRENT_LIST_DIR}/view_cell_composer.cpp ${CMAKE_CURRENT_LIST_DIR}/view_doc_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_live.cpp ${CMAKE_CURRENT_LIST_DIR}/view_drag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_scanner.cpp ${CMAKE_CURRENT_LIST_DIR}/folder_scanner.h)
target_link_libraries(tandrel_browser_view PUBLIC tandrel_browser_core tandrel_browser_folder_watch Qt6::Widgets
                      Qt6::PrintSupport)
target_compile_definitions(tandrel_browser_view PUBLIC TANDREL_HAVE_BROWSER_VIEW)
