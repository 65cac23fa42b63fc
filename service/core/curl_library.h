#pragma once
// libcurl's functions as the web client uses them. Where the build loads the
// library when it is first needed (PANDREL_CURL_ON_DEMAND, on Linux), a start
// that stays offline does not pay for loading it with its dependencies (TLS,
// Kerberos, LDAP, SSH, IDN...), which costs start-up about ten milliseconds.

#include <string>

#include <curl/curl.h>

namespace webclient2 {

#define PANDREL_CURL_FUNCTIONS(X)                                                                          \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_perform)            \
    X(easy_strerror) X(free) X(slist_append) X(slist_free_all) X(multi_init) X(multi_cleanup)            \
    X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_poll) X(multi_info_read) X(url)   \
    X(url_cleanup) X(url_set) X(url_get)

// `easy_setopt` stands for curl_easy_setopt, and so on.
struct CurlLibrary {
#define PANDREL_CURL_ENTRY(name) decltype(&::curl_##name) name = nullptr;
    PANDREL_CURL_FUNCTIONS(PANDREL_CURL_ENTRY)
#undef PANDREL_CURL_ENTRY
};

// The library, loaded and set up (curl_global_init) on the first call; none
// when it cannot be loaded, and then curl_load_error() says why.
const CurlLibrary* curl_library();
const std::string& curl_load_error();

}  // namespace webclient2
