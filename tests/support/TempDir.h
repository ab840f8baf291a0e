// A fresh directory for one test, made with mkdtemp under the system's temporary folder and
// removed with everything in it. Every test that writes files uses one, so cases run in any
// order and two copies of a suite run side by side.
#pragma once

#include <filesystem>
#include <string>

namespace dab::test {

class TempDir {
  public:
    // label names the directory ("dab-<label>-XXXXXX") so a leftover one says whose it was.
    explicit TempDir(const std::string& label = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace dab::test
