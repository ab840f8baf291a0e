// Secrets in the desktop's secret store (Secret Service, through libsecret), one item per data
// directory and name. Where no Secret Service answers, the secrets go to a 0600 file in the data
// directory instead, and one log line says so.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/Credentials.h"

namespace dab {

class SecretCredentials final : public Credentials {
  public:
    explicit SecretCredentials(const std::filesystem::path& dataDir);

    std::optional<std::string> Load(const std::string& name) override;
    bool Store(const std::string& name, const std::string& secret) override;
    void Erase(const std::string& name) override;

  private:
    // Switches to the file for the rest of the process, logging once.
    void FallBack(const std::string& why);

    std::string dataDir_;
    FileCredentials file_;
    bool useFile_ = false;
};

}  // namespace dab
