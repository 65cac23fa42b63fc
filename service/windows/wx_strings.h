#pragma once
// The one place where UTF-8 text of the core becomes wxString and back.

#include <string>
#include <string_view>

#include <wx/string.h>

inline wxString to_wx(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}
inline std::string to_utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}
