/*
 * Formats a failed call as one line, such as "AccountNotFound (1001): " and the service's message,
 * and logs it under a fixed warning line.
 */
#include "platform/Backend.h"

#include "platform/Log.h"

namespace dab {

void FailureCallback(const BackendError& error) {
    LogWarning("Something went wrong with your API call. Here's some debug information:");
    LogWarning(ErrorReport(error));
}

void OnStatisticsUpdated() { Log("Successfully submitted high score"); }

std::string ErrorReport(const BackendError& error) {
    return error.name + " (" + std::to_string(static_cast<int>(error.code)) + "): " + error.message;
}

}  // namespace dab
