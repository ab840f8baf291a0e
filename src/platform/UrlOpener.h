// Opening web pages and mail links in the player's own programs. Only http, https and mailto
// addresses are passed on: an address from data must never start a program of another kind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dab {

// True for "http://...", "https://..." and "mailto:..." addresses with no control characters.
bool IsOpenableUrl(std::string_view url);
// IsOpenableUrl, logging the refusal when it is not.
bool AcceptUrl(std::string_view url);

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands url to the system's browser or mail program; false (logged) when it is refused or
    // nothing could open it.
    virtual bool Open(const std::string& url) = 0;
};

// Headless and in tests: remembers every accepted address, in order.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override;
    const std::vector<std::string>& Opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

}  // namespace dab
