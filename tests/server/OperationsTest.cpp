// The operator's routes: health, and metrics in the Prometheus text format.
#include "TestServer.h"

namespace dab::test {
namespace {

class OperationsTest : public ServerTest {};

// The counts are exact, so the requests made here set them: the login behind NewDevicePlayer gives
// the single 200, and the post without a ticket gives the single 401, which is also the one error.
// A further call to either route in this test would change them.
TEST_P(OperationsTest, MetricsCountRequestsErrorsAndLatency) {
    NewDevicePlayer();
    Http().Post("/Client/GetUserData", json::object());  // 401
    EXPECT_EQ(Http().Get("/health").status, 200);
    Reply metrics = Http().Get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    // The bucket is matched without its value.
    for (const char* line : {"dabbleton_requests_total{route=\"/Client/LoginWithCustomID\",code=\"200\"} 1",
                             "dabbleton_requests_total{route=\"/Client/GetUserData\",code=\"401\"} 1",
                             "dabbleton_errors_total 1", "# TYPE dabbleton_request_seconds histogram",
                             "dabbleton_request_seconds_bucket{le=\"+Inf\"}"})
        EXPECT_NE(metrics.text.find(line), std::string::npos) << line << "\n" << metrics.text;
}

INSTANTIATE_TEST_SUITE_P(Storage, OperationsTest, ::testing::Values("sqlite"), StorageName);

}  // namespace
}  // namespace dab::test
