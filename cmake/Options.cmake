# Compiler flags shared by every target.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Clang checks the lock annotations (platform/threads/annotated_mutex.h): an access to a
# guarded member without its mutex fails the build (the fuzz build in CI is clang's).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wthread-safety -Werror=thread-safety)
endif()

# Bit-exact single-precision arithmetic: no fused multiply-add, no fast math anywhere.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(TANDREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TANDREL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where the shared real photos live beside the checkout (tests and benchmarks skip when absent).
set(TANDREL_PHOTOS_DIR "${CMAKE_SOURCE_DIR}/../shared/photos" CACHE PATH "Folder of real sample photos")

# gold links the hundred-odd test programs in about half the default linker's time; it
# comes with binutils, so it is there wherever g++ is.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=gold" GOLD_LINKER_WORKS)
  if(GOLD_LINKER_WORKS)
    add_link_options(-fuse-ld=gold)
  endif()
endif()
