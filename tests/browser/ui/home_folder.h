// A folder below the test's scratch home (so the folder tree lists it) and a tree lookup
// by item text, shared by the tests that drive the tree and the view together.
#pragma once

#include <stdlib.h>

#include <QString>
#include <QTreeWidgetItem>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace browser::testing {

// Made with mkdtemp as $HOME/<prefix>-XXXXXX; removed with its contents afterwards.
class HomeFolder {
 public:
  explicit HomeFolder(const std::string& prefix) {
    std::string templ = std::string(std::getenv("HOME")) + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~HomeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The first child of parent whose text is text; nullptr when none (or no parent).
inline QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

}  // namespace browser::testing
