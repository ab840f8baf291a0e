// libFuzzer target over request handling: raw bytes go through the same HTTP parser and
// limits as the server, then through the API with a real SQLite storage. A header value of
// "TICKET" stands for a live session, so the fuzzer reaches the routes behind login.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "domain/Api.h"
#include "http/Request.h"

using namespace dab::server;
namespace http = boost::beast::http;

namespace {

struct Harness {
    Harness() {
        std::string path =
            (std::filesystem::temp_directory_path() / ("dab-fuzz-" + std::to_string(getpid()) + ".db"))
                .string();
        std::filesystem::remove(path);
        storage = OpenStorage("sqlite:" + path, StorageOptions{1});
        service = std::make_unique<Service>(*storage, clock, hasher);
        api = std::make_unique<Api>(*service, &clock);
        ticket = service->LoginWithDevice("00112233445566778899aabbccddeeff", true, "127.0.0.1").ticket;
    }

    std::unique_ptr<Storage> storage;
    SettableClock clock;
    PasswordHasher hasher{1, std::chrono::seconds(5)};
    std::unique_ptr<Service> service;
    std::unique_ptr<Api> api;
    std::string ticket;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    http::request_parser<http::string_body> parser;
    ApplyLimits(parser, RequestLimits{});
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (ec || !parser.is_done()) return 0;
    ApiRequest request = ToApiRequest(parser.release(), "127.0.0.1", true);
    if (request.ticket == "TICKET") request.ticket = harness.ticket;
    ApiReply reply = harness.api->Handle(request);
    // Every answer is one JSON envelope; a 500 means a fault the fuzzer found.
    if (reply.body.empty() || reply.body.front() != '{' || reply.status >= 500) std::abort();
    return 0;
}
