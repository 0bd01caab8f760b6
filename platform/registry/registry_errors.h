// Error numbers of the registry layer. They are the Win32 error numbers the settings
// code was written against, so callers can keep testing for them.
#pragma once

#include <cstdint>

namespace registry {

using Status = uint32_t;

inline constexpr Status kSuccess = 0;
inline constexpr Status kFileNotFound = 2;        // key or value missing
inline constexpr Status kPathNotFound = 3;        // the database folder cannot be made
inline constexpr Status kAccessDenied = 5;        // read-only database or key opened without that right
inline constexpr Status kInvalidHandle = 6;       // no key open, unsupported root, bad computer name use
inline constexpr Status kOutOfMemory = 14;
inline constexpr Status kBadNetPath = 53;         // another computer's registry
inline constexpr Status kInvalidParameter = 87;   // null name or path
inline constexpr Status kDiskFull = 112;
inline constexpr Status kBadPathname = 161;       // empty component in a key path
inline constexpr Status kBusy = 170;              // another program held the lock too long
inline constexpr Status kMoreData = 234;          // value longer than the caller's limit
inline constexpr Status kBadDb = 1009;            // the database file is damaged or not a database
inline constexpr Status kCantOpen = 1011;         // the database file cannot be opened
inline constexpr Status kIoFailed = 1016;         // any other storage failure
inline constexpr Status kKeyDeleted = 1018;       // the key vanished under an open handle
inline constexpr Status kExceptionInService = 1064;  // an unexpected exception was caught

}  // namespace registry
