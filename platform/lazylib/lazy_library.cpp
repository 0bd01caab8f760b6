#include "platform/lazylib/lazy_library.h"

namespace lazylib {

void* OpenLibrary(const char* soname, std::string& error) {
  // RTLD_LOCAL: the library's own symbols stay out of the program's namespace.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    error = std::string("the library ") + soname + " is not installed" +
            (why != nullptr ? std::string(" (") + why + ")" : std::string());
  }
  return library;
}

}  // namespace lazylib
