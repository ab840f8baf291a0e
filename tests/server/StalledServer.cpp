/*
 * Opens a loopback listener on construction, reads back the port the system picked, and leaves
 * connections in the accept queue, where WaitForConnection can see them.
 */
#include "StalledServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace dab::test {

StalledServer::StalledServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 16) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The reason is read before close, which may overwrite errno. The destructor does not run
        // when a constructor throws, so the socket is closed here.
        const std::string reason = std::strerror(errno);
        if (socket_ >= 0) ::close(socket_);
        throw std::runtime_error("cannot listen on loopback: " + reason);
    }
    port_ = ntohs(address.sin_port);
}

StalledServer::~StalledServer() { ::close(socket_); }

bool StalledServer::WaitForConnection(std::chrono::milliseconds limit) const {
    // A completed connection waiting to be accepted makes the listening socket readable.
    pollfd waiting{socket_, POLLIN, 0};
    // A timeout (0) and an error (-1) both give false.
    return ::poll(&waiting, 1, static_cast<int>(limit.count())) == 1;
}

}  // namespace dab::test
