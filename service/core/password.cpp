#include "password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "settings_store.h"

#if defined(PANDREL_HAVE_LIBSECRET)
#include <libsecret/secret.h>
#endif

namespace tenvik1 {
namespace {

constexpr std::string_view PREFIX = "v1:";
constexpr std::size_t TAG_SIZE = 16;
// Binds every value to this use, so a value made for something else under
// the same key never decrypts as a password.
constexpr std::string_view ASSOCIATED = "pandrel password v1";

std::string to_hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::optional<std::string> from_hex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<char>(hi << 4 | lo);
    }
    return bytes;
}

std::optional<std::string> key_from_hex(std::string_view hex) {
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
    auto key = from_hex(hex);
    if (!key || key->size() != PASSWORD_KEY_SIZE) return std::nullopt;
    return key;
}

std::string base64_encode(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

struct CipherFree {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

const EVP_CIPHER* siv_cipher() {
    static const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-SIV", nullptr));
    return cipher.get();
}

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::optional<std::string> siv_encrypt(const std::string& key, const std::string& plain) {
    const EVP_CIPHER* cipher = siv_cipher();
    ContextPtr ctx(EVP_CIPHER_CTX_new());
    if (cipher == nullptr || !ctx) return std::nullopt;
    std::string out(TAG_SIZE + plain.size(), '\0');
    auto* body = reinterpret_cast<unsigned char*>(out.data()) + TAG_SIZE;
    int len = 0, final_len = 0;
    if (EVP_EncryptInit_ex2(ctx.get(), cipher, bytes_of(key), nullptr, nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes_of(ASSOCIATED), static_cast<int>(ASSOCIATED.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), body, &len, bytes_of(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), body + len, &final_len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, TAG_SIZE, out.data()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> siv_decrypt(const std::string& key, const std::string& sealed) {
    const EVP_CIPHER* cipher = siv_cipher();
    ContextPtr ctx(EVP_CIPHER_CTX_new());
    if (cipher == nullptr || !ctx || sealed.size() <= TAG_SIZE) return std::nullopt;
    std::string tag = sealed.substr(0, TAG_SIZE);
    const std::string_view body = std::string_view(sealed).substr(TAG_SIZE);
    std::string plain(body.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int len = 0, final_len = 0;
    if (EVP_DecryptInit_ex2(ctx.get(), cipher, bytes_of(key), nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, TAG_SIZE, tag.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes_of(ASSOCIATED), static_cast<int>(ASSOCIATED.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &len, bytes_of(body), static_cast<int>(body.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + len, &final_len) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

class KeyFileStore final : public KeyStore {
public:
    explicit KeyFileStore(std::filesystem::path file) : file_(std::move(file)) {}

    std::optional<std::string> load() override {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file_, ec)) return std::nullopt;
        // A key file made wider by hand is set back to owner-only.
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        std::ifstream in(file_, std::ios::binary);
        std::string text(4 * PASSWORD_KEY_SIZE, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        auto key = key_from_hex(text);
        OPENSSL_cleanse(text.data(), text.size());
        return key;
    }

    bool store(const std::string& key) override {
        std::error_code ec;
        const auto dir = file_.parent_path();
        if (!dir.empty() && !std::filesystem::exists(dir, ec) && !prepare_settings_directory(dir)) return false;
        std::string hex = to_hex(key) + "\n";
        const bool ok = write_file_atomic(file_, hex);
        OPENSSL_cleanse(hex.data(), hex.size());
        return ok;
    }

private:
    std::filesystem::path file_;
};

#if defined(PANDREL_HAVE_LIBSECRET)
const SecretSchema* key_schema() {
    static const SecretSchema schema = {
        "org.pandrel.PasswordKey",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

class SecretServiceStore final : public KeyStore {
public:
    std::optional<std::string> load() override {
        GError* error = nullptr;
        gchar* secret =
            secret_password_lookup_sync(key_schema(), nullptr, &error, "purpose", "password-key", nullptr);
        if (error != nullptr) {
            // A store that failed to answer must not be given a fresh key
            // over one it may still hold.
            failed_ = true;
            g_error_free(error);
            return std::nullopt;
        }
        if (secret == nullptr) return std::nullopt;
        auto key = key_from_hex(secret);
        secret_password_free(secret);
        return key;
    }

    bool store(const std::string& key) override {
        if (failed_) return false;
        GError* error = nullptr;
        std::string hex = to_hex(key);
        const gboolean ok = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT,
                                                       "Pandrel password key", hex.c_str(), nullptr, &error,
                                                       "purpose", "password-key", nullptr);
        OPENSSL_cleanse(hex.data(), hex.size());
        if (error != nullptr) {
            g_error_free(error);
            return false;
        }
        return ok != FALSE;
    }

private:
    bool failed_ = false;
};

// libsecret waits for D-Bus timeouts when there is no bus; ask only when a
// session bus can exist at all.
bool session_bus_present() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}
#endif

struct KeyState {
    bool configured = false;
    std::filesystem::path dir;
    std::unique_ptr<KeyStore> secret;
    std::optional<std::string> key;
    bool looked_up = false;  // the stores were asked and held no key

    void clear_key() {
        if (key) OPENSSL_cleanse(key->data(), key->size());
        key.reset();
        looked_up = false;
    }
};

KeyState& state() {
    static KeyState instance;
    return instance;
}

const std::string* current_key(bool create) {
    KeyState& s = state();
    if (s.key) return &*s.key;
    if (!s.configured) {
        s.dir = settings_directory();
        s.secret = make_secret_service_store();
        s.configured = true;
    }
    KeyFileStore file(s.dir / KEY_FILE);
    if (!s.looked_up) {
        if (s.secret) s.key = s.secret->load();
        if (!s.key) s.key = file.load();
        s.looked_up = true;
    }
    if (!s.key && create) {
        std::string key(PASSWORD_KEY_SIZE, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
            return nullptr;
        // Kept for this run even when neither store takes it.
        if (!(s.secret && s.secret->store(key))) file.store(key);
        s.key = std::move(key);
    }
    return s.key ? &*s.key : nullptr;
}

}  // namespace

std::unique_ptr<KeyStore> make_secret_service_store() {
#if defined(PANDREL_HAVE_LIBSECRET)
    if (session_bus_present()) return std::make_unique<SecretServiceStore>();
#endif
    return nullptr;
}

std::unique_ptr<KeyStore> make_key_file_store(const std::filesystem::path& file) {
    return std::make_unique<KeyFileStore>(file);
}

void init_password_key(const std::filesystem::path& settings_dir) {
    init_password_key(settings_dir, make_secret_service_store());
}

void init_password_key(const std::filesystem::path& settings_dir, std::unique_ptr<KeyStore> secret_store) {
    KeyState& s = state();
    s.clear_key();
    s.dir = settings_dir;
    s.secret = std::move(secret_store);
    s.configured = true;
}

void set_password_key_for_tests(const std::string& key) {
    KeyState& s = state();
    s.clear_key();
    s.key = key;
    s.configured = true;
}

void reset_password_key() {
    KeyState& s = state();
    s.clear_key();
    s.secret.reset();
    s.dir.clear();
    s.configured = false;
}

std::string mycrypt(const std::string& plain) {
    if (plain.empty()) return {};
    const std::string* key = current_key(true);
    if (key == nullptr || key->size() != PASSWORD_KEY_SIZE) return {};
    const auto sealed = siv_encrypt(*key, plain);
    if (!sealed) return {};
    return std::string(PREFIX) + base64_encode(*sealed);
}

std::string mydecrypt(const std::string& protected_text) {
    const std::string_view text(protected_text);
    if (!text.starts_with(PREFIX)) return {};
    const auto sealed = base64_decode(text.substr(PREFIX.size()));
    if (!sealed) return {};
    const std::string* key = current_key(false);
    if (key == nullptr || key->size() != PASSWORD_KEY_SIZE) return {};
    auto plain = siv_decrypt(*key, *sealed);
    return plain ? std::move(*plain) : std::string();
}

}  // namespace tenvik1
