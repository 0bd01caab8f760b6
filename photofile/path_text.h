// Small path-text helpers of the browser's document and batch. Paths use "/" only.
#pragma once

#include <string>
#include <string_view>

namespace photofile {

// The file name: the text after the last "/" (the whole path without one).
std::string_view NameOfPath(std::string_view path);

// The extension of the file name only (GetFileExtension of NameOfPath), so a dot in a
// folder name never counts: "/a.b/photo" has none.
std::string NameExtension(std::string_view path);

// The path with the file name's extension and its dot removed; the whole path when the
// name has no extension.
std::string PathWithoutNameExtension(std::string_view path);


}  // namespace photofile
