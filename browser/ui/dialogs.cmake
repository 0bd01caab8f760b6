# The browser's dialogs: Options, Advanced Options, Batch Image Processing, and the
# browser's side of the shared image dialogs (properties, resize, rotate).
add_library(tandrel_browser_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dlg_auto_options.cpp ${CMAKE_CURRENT_LIST_DIR}/dlg_auto_options.h
  ${CMAKE_CURRENT_LIST_DIR}/dlg_auto_color_options.cpp ${CMAKE_CURRENT_LIST_DIR}/dlg_auto_color_options.h
  ${CMAKE_CURRENT_LIST_DIR}/dlg_batch_images_fix.cpp ${CMAKE_CURRENT_LIST_DIR}/dlg_batch_images_fix.h
  ${CMAKE_CURRENT_LIST_DIR}/worker_message_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_image_host.cpp)
target_link_libraries(tandrel_browser_dialogs
  PUBLIC tandrel_browser_core tandrel_dialogs_ui tandrel_settings tandrel_messages Qt6::Widgets)
