# Watching folders for changes made outside (the tree's open branches, the view's folder).
add_library(tandrel_browser_folder_watch STATIC
  ${CMAKE_CURRENT_LIST_DIR}/folder_watch.cpp ${CMAKE_CURRENT_LIST_DIR}/folder_watch.h)
target_link_libraries(tandrel_browser_folder_watch PUBLIC Qt6::Core)
# The folder tree (CDirTreeCtrl) with its directory reading, trail and volume helpers.
add_library(tandrel_browser_tree STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dir_tree_ctrl.cpp ${CMAKE_CURRENT_LIST_DIR}/dir_tree_ctrl.h
  ${CMAKE_CURRENT_LIST_DIR}/dir_tree_listing.cpp ${CMAKE_CURRENT_LIST_DIR}/dir_tree_listing.h
  ${CMAKE_CURRENT_LIST_DIR}/dir_tree_order.cpp ${CMAKE_CURRENT_LIST_DIR}/dir_tree_order.h
  ${CMAKE_CURRENT_LIST_DIR}/dir_tree_trail.cpp ${CMAKE_CURRENT_LIST_DIR}/dir_tree_trail.h
  ${CMAKE_CURRENT_LIST_DIR}/dir_tree_volumes.cpp ${CMAKE_CURRENT_LIST_DIR}/dir_tree_volumes.h
  ${CMAKE_CURRENT_LIST_DIR}/dir_tree_live.cpp ${CMAKE_CURRENT_LIST_DIR}/dir_tree_drop.cpp)
target_link_libraries(tandrel_browser_tree PUBLIC Qt6::Widgets tandrel_browser_core tandrel_browser_folder_watch)
