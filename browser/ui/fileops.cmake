# tandrel_browser_fileops: the browser's file and folder commands (CBrowserFileOps) and
# the "Directory Name" dialog, over the tree and the view; the frame calls them.
if(TARGET tandrel_browser_tree AND TARGET tandrel_browser_view)
  add_library(tandrel_browser_fileops STATIC
    ${CMAKE_CURRENT_LIST_DIR}/file_operations.cpp ${CMAKE_CURRENT_LIST_DIR}/file_operations.h
    ${CMAKE_CURRENT_LIST_DIR}/file_operations_folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_operations_pvt.cpp ${CMAKE_CURRENT_LIST_DIR}/file_operations_pvt.h
    ${CMAKE_CURRENT_LIST_DIR}/dlg_directory_name.cpp ${CMAKE_CURRENT_LIST_DIR}/dlg_directory_name.h)
  target_link_libraries(tandrel_browser_fileops
    PUBLIC tandrel_browser_core tandrel_browser_tree tandrel_browser_view tandrel_dialogs_ui tandrel_messages
           Qt6::Widgets)
  target_link_libraries(tandrel_browser_frame PUBLIC tandrel_browser_fileops)
  target_compile_definitions(tandrel_browser_frame PUBLIC TANDREL_HAVE_BROWSER_FILEOPS=1)
endif()
