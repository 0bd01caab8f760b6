#include "browser/document/folder_trail.h"

namespace browser {
namespace {

// Splits off the text after the last "*" of `rest` (all of it when there is none) and
// returns where that "*" stood (npos when none).
std::string::size_type SplitLast(std::string& rest, std::string& name) {
  const auto star = rest.rfind('*');
  if (star == std::string::npos) {
    name = rest;
    rest.clear();
  } else {
    name = rest.substr(star + 1);
    rest.resize(star);
  }
  return star;
}

}  // namespace

FolderTrailSteps SplitFolderTrail(const std::string& trail, int maxSteps) {
  FolderTrailSteps steps;
  const auto end = trail.find("*&");
  std::string rest = end == std::string::npos ? std::string() : trail.substr(0, end);
  SplitLast(rest, steps.rootName);
  if (rest.size() <= 1) {
    steps.tooShort = true;
    return steps;
  }
  for (int i = 0; i < maxSteps; ++i) {
    std::string name;
    const auto star = SplitLast(rest, name);
    steps.names.push_back(std::move(name));
    if (star == std::string::npos || star <= 1) {
      steps.finalReached = true;
      break;
    }
  }
  return steps;
}

std::string JoinFolderTrail(const std::vector<std::string>& textsUpToRoot) {
  std::string trail = "&";
  for (const auto& text : textsUpToRoot) {
    trail += '*';
    trail += text;
  }
  trail += "*&";
  return trail;
}

}  // namespace browser
