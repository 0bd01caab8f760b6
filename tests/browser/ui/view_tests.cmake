# The photo view's widget tests: real folders in temporary places, real thumbnails.
tandrel_add_qt_test(dabrin_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dabrin_view_test.cpp
  LIBS tandrel_browser_frame)
# The sheet builder on its own, from a job.
tandrel_add_qt_test(sheet_builder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sheet_builder_test.cpp
  LIBS tandrel_browser_view)
# Where a printed photo lands on the page.
tandrel_add_qt_test(print_fit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_fit_test.cpp
  LIBS tandrel_browser_view)
