// A fresh, empty folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ports/SystemFile.h"
#include "ports/SystemText.h"

namespace zu10::test {

class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("zu10-") + std::to_string(sys::ProcessId()) + "-" +
                       (info ? std::string(info->test_suite_name()) + "-" + info->name() : "dir");
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // The full path of name (UTF-8) inside the folder, as UTF-8.
  std::string Path(const std::string& name) const { return Utf8Path(dir_ / NativePath(name)); }
  // How many entries the folder holds (temporary files left behind show here).
  size_t Entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace zu10::test
