// tandrel-cli info FILE...: the File Properties values of each image.
#include <cstdio>

#include "apps/tandrel-cli/command.h"
#include "dialogs/file_properties.h"

namespace {

// Printed on stdout for --help, and on stderr when no file or an unknown option is given.
constexpr const char* kUsage =
    "Usage: tandrel-cli info FILE...\n"
    "Prints the file properties of each image (size, depth and camera data), one value a line,\n"
    "with a blank line between files. Exit code 1 when any file cannot be read; a file whose\n"
    "pixels cannot be decoded still shows its name and camera data, with size and depth 0.\n";

// One "Label: value" line per property in a fixed order; iso is unsigned, hence %u.
void Print(const dialogs::FileProperties& p) {
  std::printf("File Name: %s\n", p.fileName.c_str());
  std::printf("Width: %d\n", p.width);
  std::printf("Height: %d\n", p.height);
  std::printf("Bits Per Pixel: %d\n", p.bitsPerPixel);
  std::printf("Date/Time Taken: %s\n", p.dateTime.c_str());
  std::printf("Camera Made: %s\n", p.cameraMake.c_str());
  std::printf("Camera Model: %s\n", p.cameraModel.c_str());
  std::printf("F-Stop: %s\n", p.fStop.c_str());
  std::printf("Shutter Speed: %s\n", p.shutterSpeed.c_str());
  std::printf("Focal Length: %s\n", p.focalLength.c_str());
  std::printf("ISO Rating: %u\n", p.iso);
  std::printf("Flash Used: %s\n", p.flash.c_str());
}

// Options are only recognised before "--", and a lone "-" counts as a file name; each file is
// handled in turn, and a failure does not stop the others.
int RunInfo(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const auto& arg : args) {
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "tandrel-cli info: unknown option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
    files.push_back(arg);
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int exitCode = 0;
  bool first = true;
  for (const auto& file : files) {
    dialogs::FileProperties props;
    std::string error;
    // An unreadable file prints only its error, and first stays unchanged, so no stray blank line
    // is left.
    if (!dialogs::ReadFileProperties(file, props, error)) {
      std::fflush(stdout);
      std::fprintf(stderr, "tandrel-cli info: %s: %s\n", file.c_str(), error.c_str());
      exitCode = 1;
      continue;
    }
    // A blank line goes before every printed file except the first.
    if (!first) std::printf("\n");
    first = false;
    Print(props);
    // Pixels that do not decode: what could be read is shown, and the run still fails.
    if (!props.pixelsRead) {
      // Flushing stdout keeps the properties ahead of the error when both streams share a
      // terminal.
      std::fflush(stdout);
      std::fprintf(stderr, "tandrel-cli info: %s: %s\n", file.c_str(), error.c_str());
      exitCode = 1;
    }
  }
  return exitCode;
}

const cli::CommandRegistration registration{
    {"info", "print the file properties and camera data of images", RunInfo}};

}  // namespace
