/*
 * Resolves libcurl's functions by name at run time and keeps the outcome, a full table or nothing,
 * in one static that both public functions read. Whichever is called first triggers the opening; a
 * failure is kept too, so it is not tried again.
 */
#include "platform/curl/CurlLibrary.h"

#include <optional>

#include "platform/LateLibrary.h"

namespace dab {
namespace {

std::optional<CurlLibrary> OpenCurl() {
    CurlLibrary c{};
    LateLibrary resolve("libcurl.so.4");
    resolve(c.global_init, "curl_global_init")(c.easy_init, "curl_easy_init")(
        c.easy_reset, "curl_easy_reset")(c.easy_setopt, "curl_easy_setopt")(
        c.easy_perform, "curl_easy_perform")(c.easy_getinfo, "curl_easy_getinfo")(
        c.easy_strerror, "curl_easy_strerror")(c.easy_cleanup, "curl_easy_cleanup")(
        c.multi_init, "curl_multi_init")(c.multi_add_handle, "curl_multi_add_handle")(
        c.multi_remove_handle, "curl_multi_remove_handle")(c.multi_perform, "curl_multi_perform")(
        c.multi_poll, "curl_multi_poll")(c.multi_wakeup, "curl_multi_wakeup")(
        c.multi_info_read, "curl_multi_info_read")(c.multi_cleanup, "curl_multi_cleanup")(
        c.slist_append, "curl_slist_append")(c.slist_free_all, "curl_slist_free_all");
    // One missing function discards the whole table, so a caller never meets a half-filled one.
    if (!resolve.ok()) return std::nullopt;
    return c;
}

const std::optional<CurlLibrary>& Library() {
    // C++ runs this initializer once even when several threads arrive together; the others wait
    // for it.
    static const std::optional<CurlLibrary> library = OpenCurl();
    return library;
}

}  // namespace

bool CurlAvailable() { return Library().has_value(); }

const CurlLibrary& Curl() { return *Library(); }

}  // namespace dab
