/*
 * Starts libcurl under a once flag and gives a handle its common settings, both through the Curl()
 * table, so CurlAvailable() must have returned true first.
 */
#include "platform/curl/CurlShared.h"

namespace dab {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Curl().global_init(CURL_GLOBAL_DEFAULT); });
}

void StartTransfer(CURL* curl, const std::string& url, long timeoutMs) {
    // Clears earlier options, so a caller sets its own afterwards.
    Curl().easy_reset(curl);
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace dab
