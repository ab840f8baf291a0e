// The secure store for account secrets (the e-mail account's password), kept apart from the
// preferences so that no secret sits in the plain settings file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dab {

class Credentials {
  public:
    virtual ~Credentials() = default;
    // The secret stored under name, or nothing.
    virtual std::optional<std::string> Load(const std::string& name) = 0;
    // False when the store refused it; the secret is then not kept.
    virtual bool Store(const std::string& name, const std::string& secret) = 0;
    virtual void Erase(const std::string& name) = 0;
};

// Secrets in one file readable by its owner only (0600), written whole through a temporary file
// and a rename, so a crash never leaves half a file. Used headless, and where no desktop secret
// service answers.
class FileCredentials final : public Credentials {
  public:
    explicit FileCredentials(std::filesystem::path file) : file_(std::move(file)) {}

    std::optional<std::string> Load(const std::string& name) override;
    bool Store(const std::string& name, const std::string& secret) override;
    void Erase(const std::string& name) override;

    const std::filesystem::path& File() const { return file_; }

  private:
    bool Write(const std::string& contents);

    std::filesystem::path file_;
};

}  // namespace dab
