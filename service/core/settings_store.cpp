#include "settings_store.h"

#include <pugixml.hpp>
#include <utf8.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "password.h"
#include "translate.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

// The file that `path` names after following symbolic links (relative ones
// from the link's own folder); `path` itself when it is no link. A target
// that does not exist yet is fine. A chain that does not end fails (ELOOP).
fs::path link_target(const fs::path& path, std::error_code& ec) {
    constexpr int MAX_LINKS = 40;  // the kernel's own limit
    fs::path current = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        const fs::file_status st = fs::symlink_status(current, ec);
        if (ec || !fs::is_symlink(st)) {
            ec.clear();
            return current;
        }
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return {};
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

void sync_directory([[maybe_unused]] const fs::path& dir) {
#if !defined(_WIN32)
    // A rename reaches the disk only with its directory.
    if (const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#endif
}

#if !defined(_WIN32)
// ".<name>.XXXXXX": what write_file_atomic hands mkstemp, which fills in
// letters and digits.
bool temporary_name_of(std::string_view entry, std::string_view name) {
    if (entry.size() != name.size() + 8 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    for (const char c : entry.substr(name.size() + 2)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

std::size_t remove_temporaries_in(const fs::path& dir, const std::string& name) {
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (!temporary_name_of(entry.filename().string(), name)) continue;
        struct stat seen {};
        if (::lstat(entry.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid()) continue;
        const int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // A write in progress holds its temporary file locked until the rename.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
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
    remove_leftover_temporaries(dir / CONFIG_FILE);
    remove_leftover_temporaries(dir / KEY_FILE);
    return true;
}

std::size_t remove_leftover_temporaries([[maybe_unused]] const fs::path& file) {
#if defined(_WIN32)
    return 0;
#else
    std::size_t removed = remove_temporaries_in(file.parent_path(), file.filename().string());
    std::error_code ec;
    const fs::path target = link_target(file, ec);
    if (!ec && target != file) removed += remove_temporaries_in(target.parent_path(), target.filename().string());
    return removed;
#endif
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

SettingsFileText read_settings_file(const fs::path& path) {
    SettingsFileText result;
    auto fail = [&](FileState state, const std::string& why) {
        result.state = state;
        result.text.clear();
        result.reason = path.string() + ": " + why;
        return result;
    };
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return result;
    if (ec) return fail(FileState::unreadable, ec.message());
    if (fs::is_directory(st)) return fail(FileState::unreadable, system_error_text(EISDIR));
    // Opening a pipe or a device could block or never end.
    // TRANSLATORS: why a settings file could not be read, after its path and ": ".
    if (!fs::is_regular_file(st)) return fail(FileState::unreadable, tr("not a regular file"));

    errno = 0;
#if defined(_WIN32)
    gzFile file = gzopen_w(path.c_str(), "rb");
#else
    gzFile file = gzopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        const int code = errno != 0 ? errno : EIO;
        if (code == ENOENT) return result;
        return fail(FileState::unreadable, system_error_text(code));
    }
    gzbuffer(file, 1 << 17);
    char buffer[1 << 16];
    bool too_large = false;
    for (;;) {
        const int n = gzread(file, buffer, sizeof buffer);
        if (n <= 0) break;
        result.text.append(buffer, static_cast<std::size_t>(n));
        if (result.text.size() > MAX_TEXT_SIZE) {
            too_large = true;
            break;
        }
    }
    // A member cut short reads like a normal end of file; only the error
    // state and gzclose_r tell it apart. A failed check shows only at the end.
    int state = Z_OK;
    gzerror(file, &state);
    const int read_errno = errno;
    const int closed = gzclose_r(file);
    if (state == Z_OK) state = closed;
    // TRANSLATORS: why a settings file could not be read, after its path and ": ".
    if (too_large) return fail(FileState::damaged, tr("too large"));
    switch (state) {
    case Z_OK:
        result.state = FileState::read;
        return result;
    case Z_DATA_ERROR:
        // TRANSLATORS: why a settings file could not be read, after its path and ": ".
        return fail(FileState::damaged, tr("damaged compressed data"));
    case Z_BUF_ERROR:
        // TRANSLATORS: why a settings file could not be read, after its path and ": ".
        return fail(FileState::damaged, tr("compressed data cut short"));
    case Z_ERRNO:
        return fail(FileState::unreadable, system_error_text(read_errno != 0 ? read_errno : EIO));
    default:  // out of memory and the like say nothing about the file
        return fail(FileState::unreadable, system_error_text(ENOMEM));
    }
}

std::optional<std::string> read_settings_text(const fs::path& path) {
    SettingsFileText file = read_settings_file(path);
    if (file.state != FileState::read) return std::nullopt;
    return std::move(file.text);
}

std::optional<fs::path> keep_damaged_file(const fs::path& file, std::string* error) {
    constexpr int KEPT_COPIES = 3;
    std::error_code ec;
    const fs::path target = link_target(file, ec);
    if (ec) {
        set_error(error, file.string() + ": " + ec.message());
        return std::nullopt;
    }
    if (!fs::exists(fs::symlink_status(target, ec))) {
        set_error(error, target.string() + ": " + system_error_text(ENOENT));
        return std::nullopt;
    }
    const std::string base = target.string() + ".damaged";
    auto kept = [&](int n) { return fs::path(n == 0 ? base : base + "." + std::to_string(n)); };
    // Each rename replaces the next older copy; one that fails costs only
    // that older copy. Only files move: anything else there is not ours.
    for (int n = KEPT_COPIES - 1; n > 0; --n) {
        if (fs::is_regular_file(fs::symlink_status(kept(n - 1), ec)) &&
            !fs::is_directory(fs::symlink_status(kept(n), ec)))
            fs::rename(kept(n - 1), kept(n), ec);
    }
    fs::rename(target, kept(0), ec);
    if (ec) {
        set_error(error, kept(0).string() + ": " + ec.message());
        return std::nullopt;
    }
    fs::permissions(kept(0), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    sync_directory(target.parent_path());
    return kept(0);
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
bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error, FileMode) {
    std::error_code ec;
    const fs::path target = link_target(path, ec);
    if (ec) {
        set_error(error, path.string() + ": " + ec.message());
        return false;
    }
    const fs::path temp = target.wstring() + L".tmp" + std::to_wstring(GetCurrentProcessId());
    FILE* file = _wfopen(temp.c_str(), L"wb");
    if (file == nullptr) {
        set_error(error, target.string() + ": " + system_error_text(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
              _commit(_fileno(file)) == 0;
    const int code = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        set_error(error, target.string() + ": " + system_error_text(ok ? EACCES : code));
        _wremove(temp.c_str());
        return false;
    }
    return true;
}
#else
namespace {
// A document replaced keeps its mode; a new one gets what the umask lets.
mode_t file_mode(const fs::path& target, FileMode mode) {
    if (mode == FileMode::owner_only) return S_IRUSR | S_IWUSR;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);  // read by setting; put back at once
    ::umask(mask);
    return 0666 & ~mask;
}
}  // namespace

bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error, FileMode mode) {
    std::error_code ec;
    // Through a link, so that the link stays and its file gets the bytes.
    const fs::path target = link_target(path, ec);
    if (ec) {
        set_error(error, path.string() + ": " + ec.message());
        return false;
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A write of this file that was killed left its temporary file; the next
    // one takes it away, since snapshots and exports live in the user's
    // folders, which no start of the program tidies.
    remove_temporaries_in(dir, target.filename().string());
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());  // mode 0600
    if (fd < 0) {
        set_error(error, target.string() + ": " + system_error_text(errno));
        return false;
    }
    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        set_error(error, target.string() + ": " + system_error_text(code));
        return false;
    };
    // Held until the rename: the clean-up at start leaves a locked
    // temporary file to the write that owns it.
    ::flock(fd, LOCK_EX | LOCK_NB);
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
    if (::fchmod(fd, file_mode(target, mode)) != 0 || ::fsync(fd) != 0) return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    // The data is on disk already; closing can no longer lose it.
    ::close(fd);
    sync_directory(dir);
    return true;
}
#endif

bool write_compressed_atomic(const fs::path& path, const std::string& content, std::string* error) {
    const std::string compressed = gzip_compress(content);
    if (compressed.empty()) {
        // TRANSLATORS: why the settings file could not be written, after its path and ": ".
        set_error(error, path.string() + ": " + tr("compression failed"));
        return false;
    }
    return write_file_atomic(path, compressed, error);
}

namespace {

// XML carries neither control characters (but tab, line feed and carriage
// return), U+FFFE and U+FFFF, nor bytes that are no UTF-8. pugixml would
// write them as references that no reader takes, and the next start would
// find the whole file unreadable; so they are left out, and a byte that is
// no UTF-8 becomes U+FFFD.
std::string xml_text(std::string_view text) {
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::string out;
    out.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();) {
        const auto start = it;
        const std::uint32_t c = utf8::next(it, valid.end());
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) continue;
        out.append(start, it);
    }
    return out;
}

}  // namespace

std::string settings_document(const SettingsTable& settings) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node list = doc.append_child("tenvik").append_child("settings");
    // Keys of later versions follow the first ones, so that the part an
    // older version reads and writes stays as it was.
    std::vector<std::pair<const std::string*, const std::string*>> ordered;
    ordered.reserve(settings.entries().size());
    for (const bool later : {false, true})
        for (const auto& [key, value] : settings.entries())
            if (is_later_key(key) == later) ordered.emplace_back(&key, &value);
    for (const auto& [key_ptr, value_ptr] : ordered) {
        const std::string& key = *key_ptr;
        const std::string& value = *value_ptr;
        pugi::xml_node node = list.append_child("setting");
        const std::string name = xml_text(key);
        node.append_attribute("name").set_value(name.c_str(), name.size());
        if (key == "proxy_pass" && !value.empty()) {
            const std::string sealed = mycrypt(value);
            node.append_attribute("value").set_value(sealed.c_str(), sealed.size());
            node.append_attribute("protected").set_value("1");
        } else {
            const std::string text = xml_text(value);
            node.append_attribute("value").set_value(text.c_str(), text.size());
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
    return write_compressed_atomic(path, settings_document(settings), error);
}

}  // namespace tenvik1
