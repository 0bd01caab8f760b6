find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
# TurboJPEG: lossless turns of JPEG photos (photofile).
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# libdeflate: the PNG encoder's deflate (imagekit).
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(LIBHEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(LIBWEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
# The thread-safe LibRaw: thumbnails and the batch decode on several threads at once.
pkg_check_modules(LIBRAW REQUIRED IMPORTED_TARGET libraw_r)

# libheif and LibRaw are opened by the codecs the first time a file needs them, libarchive
# by the first unzip (not linked): their start-up work would otherwise fall on every
# program start. The name the linker would have recorded is opened; the package depends on
# the Debian package holding it.
set(TANDREL_LAZY_PACKAGES "")
function(tandrel_lazy_library out module base)
  foreach(lib IN LISTS ${module}_LINK_LIBRARIES)
    get_filename_component(name "${lib}" NAME)
    if(name STREQUAL "lib${base}.so")
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${lib}" OUTPUT_VARIABLE dump ERROR_QUIET)
      string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
      if(NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "no SONAME in ${lib}")
      endif()
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      get_filename_component(real "${lib}" REALPATH)
      execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE owner ERROR_QUIET)
      string(REGEX MATCH "^([^:,]+)" package "${owner}")
      if(package)
        set(TANDREL_LAZY_PACKAGES ${TANDREL_LAZY_PACKAGES} ${package} PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "lib${base}.so not among ${${module}_LINK_LIBRARIES}")
endfunction()
tandrel_lazy_library(TANDREL_LIBHEIF_SONAME LIBHEIF heif)
tandrel_lazy_library(TANDREL_LIBRAW_SONAME LIBRAW raw_r)
tandrel_lazy_library(TANDREL_LIBARCHIVE_SONAME LIBARCHIVE archive)

# The sanitizer and fuzz builds are of the Qt-free cores only.
if(TANDREL_SANITIZE OR TANDREL_FUZZ)
  set(TANDREL_WITH_QT OFF)
endif()
if(TANDREL_WITH_QT)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Svg Test)
  # Xlib's keyboard extension: the lock keys' state for the status bar (framekit).
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()

if(TANDREL_TESTS AND NOT TANDREL_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TANDREL_BENCH AND NOT TANDREL_FUZZ AND NOT TANDREL_SANITIZE)
  find_package(benchmark REQUIRED)
endif()

# Adds a GoogleTest executable: tandrel_add_test(name SOURCES ... LIBS ...)
function(tandrel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Our own main runs every test in a scratch home (tests/common/scratch_home.h).
  target_link_libraries(${name} PRIVATE ${T_LIBS} tandrel_gtest_main GTest::gtest Threads::Threads)
  target_compile_definitions(${name} PRIVATE TANDREL_PHOTOS_DIR="${TANDREL_PHOTOS_DIR}"
                             TANDREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds a Qt Test program (widgets under the offscreen platform) as one CTest test:
# tandrel_add_qt_test(name SOURCES ... LIBS ...). Its main is TANDREL_QTEST_MAIN
# (tests/common/qt_test_main.h), which also sets up the scratch home.
function(tandrel_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} tandrel_test_common Qt6::Test Qt6::Widgets Threads::Threads)
  target_compile_definitions(${name} PRIVATE TANDREL_PHOTOS_DIR="${TANDREL_PHOTOS_DIR}"
                             TANDREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# Adds a Google Benchmark executable.
function(tandrel_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE TANDREL_PHOTOS_DIR="${TANDREL_PHOTOS_DIR}"
                             TANDREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()

# Adds a libFuzzer target with a seed corpus folder: tandrel_add_fuzzer(name SOURCES ... LIBS ... CORPUS dir)
function(tandrel_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TANDREL_FUZZERS "${name}|${F_CORPUS}")
endfunction()
