#pragma once
// The program's constants. SYSTEM is a run-time value kept by the core library
// (tenvik1::identity()), so that tests on one system can take another's paths.

#include <string>

#include "service/core/platform.h"
#include "service/core/settings_store.h"

namespace pandrel {

inline constexpr const char* VERSION = "1.2.2";
inline constexpr const char* SUBVERSION = "602";
inline constexpr const char* BIDTIME = "5";
// Ticks of the one-second timer between update checks or keep-alive requests.
inline constexpr int CHECKEVERY = 23 * 60 * 60;
inline constexpr const char* DEFAULT_COUNTRYCODE = "us/";
inline constexpr int DEFAULT_COUNTRYID = 1;
inline constexpr const char* LANGUAGE_DEFAULT = "English";
// Product token at the head of the user agent.
inline constexpr const char* PRODUCT_NAME = "Pandrel";

// Page indexes of the main window's notebook.
inline constexpr int ID_TAB_ITEMS = 0;
inline constexpr int ID_TAB_GROUPS = 1;

using tenvik1::CONFIG_DIR;
using tenvik1::CONFIG_FILE;

// "Windows", "Macintosh" or the platform's own name.
inline const std::string& SYSTEM() { return tenvik1::identity().system; }

}  // namespace pandrel
