#pragma once
// The one place where UTF-8 text of the core becomes wxString and back, and
// where a text of the catalogue is translated for a window.

#include <filesystem>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "service/core/translate.h"

inline wxString to_wx(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}
inline std::string to_utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}
// tenvik1::tr for a window. The catalogue's extraction knows it as a keyword,
// so a literal passed here is collected like one passed to tr.
inline wxString tr_wx(const char* source) { return to_wx(tenvik1::tr(source)); }

// A path a file dialog chose, in the file system's own encoding.
inline std::filesystem::path to_path(const wxString& chosen) {
#if defined(_WIN32)
    return std::filesystem::path(chosen.ToStdWstring());
#else
    return std::filesystem::path(std::string(chosen.fn_str()));
#endif
}
