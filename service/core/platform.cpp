#include "platform.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/utsname.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace tenvik1 {
namespace {

#if !defined(_WIN32)
std::string system_name_for(std::string_view sysname) {
    if (sysname == "Darwin") return "Macintosh";
    if (sysname.starts_with("Microsoft") || sysname.starts_with("Windows")) return "Windows";
    return std::string(sysname);
}
#endif

}  // namespace

std::string detect_system() {
#if defined(_WIN32)
    return "Windows";
#else
    struct utsname info {};
    if (uname(&info) != 0) return "Unknown";
    return system_name_for(info.sysname);
#endif
}

std::string platform_description() {
#if defined(_WIN32)
    // GetVersionEx reports the manifest's version, which is what the program
    // is treated as anyway.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#if defined(_MSC_VER)
#pragma warning(suppress : 4996)
#endif
    if (!GetVersionExW(&info)) return "Windows";
    return "Windows-" + std::to_string(info.dwMajorVersion) + "-" + std::to_string(info.dwMinorVersion) + "." +
           std::to_string(info.dwBuildNumber);
#else
    struct utsname info {};
    if (uname(&info) != 0) return "Unknown";
    return std::string(info.sysname) + "-" + info.release + "-" + info.version;
#endif
}

std::string locale_tag() {
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') {
            value = v;
            break;
        }
    }
#if defined(_WIN32)
    std::string windows_name;
    if (value == nullptr) {
        wchar_t buffer[LOCALE_NAME_MAX_LENGTH];
        if (GetUserDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH) > 0) {
            for (const wchar_t* p = buffer; *p; ++p) windows_name += static_cast<char>(*p);
            value = windows_name.c_str();
        }
    }
#endif
    if (value == nullptr) return {};
    std::string tag(value);
    // "de_DE.UTF-8@euro" -> "de_DE"
    tag = tag.substr(0, tag.find_first_of(".@"));
    if (tag == "C" || tag == "POSIX") return {};
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

std::filesystem::path program_directory() {
    std::error_code ec;
#if defined(_WIN32)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) break;
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) == 0) {
        const auto exe = std::filesystem::weakly_canonical(buffer.c_str(), ec);
        if (!ec) return exe.parent_path();
    }
#else
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : cwd;
}

Identity& identity() {
    static Identity instance{detect_system(), ""};
    return instance;
}

}  // namespace tenvik1
