// A fresh temporary folder made the current directory while the object lives: the programs read their
// picture from the current directory, so tests and benchmarks give them one of their own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace support {

class WorkingFolder {
 public:
  // The folder is named after `prefix`, the process and a count, so that runs side by side never share one.
  explicit WorkingFolder(const std::string& prefix) : previous_(std::filesystem::current_path()) {
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~WorkingFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace support
