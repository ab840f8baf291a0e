// libcurl, opened when the game first goes online rather than when it starts: with its TLS,
// Kerberos, LDAP and SSH libraries it is some twenty-five libraries that an offline start, and
// the way to the first frame, need not load.
#pragma once

#include <curl/curl.h>

namespace dab {

struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Opened on the first call and kept for the process; false (logged once) when libcurl or one of
// its functions is missing. Safe from any thread.
bool CurlAvailable();
// The table; only once CurlAvailable() said true.
const CurlLibrary& Curl();

}  // namespace dab
