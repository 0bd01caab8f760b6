// A library opened the first time a file needs it. The libraries of the newer photo
// formats (libheif with its HEVC and AV1 decoders, LibRaw with its colour and OpenMP
// runtimes) and libarchive with its compressors cost every program start several
// milliseconds of relocations and table set-up when linked, though most runs never use
// them.
#pragma once

#include <dlfcn.h>

#include <string>

namespace lazylib {

// Opens the library the build linked against, by the name its linker recorded (the
// system's library path decides, as for a linked library). Kept open for the process.
void* OpenLibrary(const char* soname, std::string& error);

// Fills slot with the library's function name; false with a message when it is missing.
template <typename Function>
bool BindFunction(void* library, const char* name, Function& slot, std::string& error) {
  void* address = dlsym(library, name);
  if (address == nullptr) {
    error = std::string("the installed library lacks ") + name;
    return false;
  }
  slot = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace lazylib
