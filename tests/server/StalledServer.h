// The backend's fault twin: a loopback port that takes connections and never answers. It listens
// but never accepts, so the kernel completes each connection and keeps what the client sends.
#pragma once

#include <chrono>
#include <cstdint>

namespace dab::test {

class StalledServer {
  public:
    StalledServer();  // on an OS-chosen loopback port
    ~StalledServer();
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // Whether a client has connected within `limit`.
    bool WaitForConnection(std::chrono::milliseconds limit) const;

  private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace dab::test
