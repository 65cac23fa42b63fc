#include "settings_store.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "password.h"
#include "translate.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tenvik1 {
namespace fs = std::filesystem;

namespace {

// A settings file or snapshot is a few megabytes at most; this only stops a
// hostile file from inflating without bound.
constexpr std::size_t MAX_TEXT_SIZE = std::size_t{512} << 20;

std::string system_error_text(int code) { return std::generic_category().message(code); }

void set_error(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

void owner_only_file(const fs::path& file) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec))
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

#if defined(_WIN32)
fs::path registry_app_data() {
    wchar_t buffer[MAX_PATH * 2];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     L"AppData", RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return fs::path(buffer);
}
#endif

bool read_plain_file(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

fs::path application_data_folder() {
#if defined(_WIN32)
    if (const wchar_t* appdata = _wgetenv(L"APPDATA"); appdata != nullptr && *appdata != L'\0')
        return fs::path(appdata);
    if (auto folder = registry_app_data(); !folder.empty()) return folder;
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile != nullptr && *profile != L'\0')
        return fs::path(profile);
#else
    if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr && *appdata != '\0')
        return fs::path(appdata);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return fs::path(pw->pw_dir);
#endif
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path settings_directory() { return application_data_folder() / CONFIG_DIR; }

bool prepare_settings_directory(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::create_directory(dir, ec);
    if (ec) {
        set_error(error, dir.string() + ": " + ec.message());
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        set_error(error, dir.string() + ": " + system_error_text(ENOTDIR));
        return false;
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) {
        set_error(error, dir.string() + ": " + ec.message());
        return false;
    }
    owner_only_file(dir / CONFIG_FILE);
    owner_only_file(dir / KEY_FILE);
    return true;
}

bool migrate_old_settings(const fs::path& old_file, const fs::path& target) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)) || !fs::is_regular_file(old_file, ec)) return false;
    std::string content;
    if (!read_plain_file(old_file, content)) return false;
    // An old file that is compressed already is copied as it is.
    const bool compressed = content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0x1f &&
                            static_cast<unsigned char>(content[1]) == 0x8b;
    const bool written = compressed ? write_file_atomic(target, content) : write_compressed_atomic(target, content);
    if (!written) return false;
    fs::remove(old_file, ec);
    return true;
}

std::optional<std::string> read_settings_text(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
#if defined(_WIN32)
    gzFile file = gzopen_w(path.c_str(), "rb");
#else
    gzFile file = gzopen(path.c_str(), "rb");
#endif
    if (file == nullptr) return std::nullopt;
    gzbuffer(file, 1 << 17);
    std::string text;
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const int n = gzread(file, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MAX_TEXT_SIZE) {
            ok = false;
            break;
        }
    }
    // A truncated member reads like a normal end of file; only the error
    // state and gzclose_r tell it apart.
    int state = Z_OK;
    gzerror(file, &state);
    if (state != Z_OK) ok = false;
    if (gzclose_r(file) != Z_OK) ok = false;
    if (!ok) return std::nullopt;
    return text;
}

std::string gzip_compress(std::string_view content) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&zs, static_cast<uLong>(content.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    zs.avail_in = static_cast<uInt>(content.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : std::string();
}

#if defined(_WIN32)
bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error) {
    const fs::path temp = path.wstring() + L".tmp" + std::to_wstring(GetCurrentProcessId());
    FILE* file = _wfopen(temp.c_str(), L"wb");
    if (file == nullptr) {
        set_error(error, path.string() + ": " + system_error_text(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
              _commit(_fileno(file)) == 0;
    const int code = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        set_error(error, path.string() + ": " + system_error_text(ok ? EACCES : code));
        _wremove(temp.c_str());
        return false;
    }
    return true;
}
#else
bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());  // mode 0600
    if (fd < 0) {
        set_error(error, path.string() + ": " + system_error_text(errno));
        return false;
    }
    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        set_error(error, path.string() + ": " + system_error_text(code));
        return false;
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        set_error(error, path.string() + ": " + system_error_text(code));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        set_error(error, path.string() + ": " + system_error_text(code));
        return false;
    }
    // The rename itself reaches the disk only with the directory.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
#endif

bool write_compressed_atomic(const fs::path& path, const std::string& content, std::string* error) {
    const std::string compressed = gzip_compress(content);
    if (compressed.empty()) {
        set_error(error, path.string() + ": " + tr("compression failed"));
        return false;
    }
    return write_file_atomic(path, compressed, error);
}

std::string settings_document(const SettingsTable& settings) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node list = doc.append_child("tenvik").append_child("settings");
    for (const auto& [key, value] : settings.entries()) {
        pugi::xml_node node = list.append_child("setting");
        node.append_attribute("name").set_value(key.c_str(), key.size());
        if (key == "proxy_pass" && !value.empty()) {
            const std::string sealed = mycrypt(value);
            node.append_attribute("value").set_value(sealed.c_str(), sealed.size());
            node.append_attribute("protected").set_value("1");
        } else {
            node.append_attribute("value").set_value(value.c_str(), value.size());
        }
    }
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return std::move(writer.text);
}

bool save_settings(const SettingsTable& settings, const fs::path& path, std::string* error) {
    std::string reason;
    if (write_compressed_atomic(path, settings_document(settings), &reason)) return true;
    set_error(error, tr("Could not save the settings") + ": " + reason);
    return false;
}

}  // namespace tenvik1
