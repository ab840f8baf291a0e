// From a parsed HTTP request to the API's request; shared by the server and the fuzzer so
// both read requests the same way.
#pragma once

#include <boost/beast/http.hpp>
#include <string>

#include "domain/Api.h"

namespace dab::server {

struct RequestLimits {
    std::size_t bodyLimit = 512 * 1024;
    std::size_t headerLimit = 8 * 1024;
};

template <typename Parser>
void ApplyLimits(Parser& parser, const RequestLimits& limits) {
    parser.body_limit(limits.bodyLimit);
    parser.header_limit(static_cast<std::uint32_t>(limits.headerLimit));
}

inline ApiRequest ToApiRequest(boost::beast::http::request<boost::beast::http::string_body>&& request,
                               const std::string& clientAddress, bool fromLoopback) {
    return ApiRequest{std::string(request.method_string()),
                      std::string(request.target()),
                      std::string(request[boost::beast::string_view("X-Authorization")]),
                      std::move(request.body()),
                      clientAddress,
                      fromLoopback};
}

}  // namespace dab::server
