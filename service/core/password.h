#pragma once
// Reversible, deterministic password protection. A protected value is
// "v1:" + base64(SIV tag || ciphertext): authenticated encryption with
// AES-256-SIV, a deterministic synthetic-IV mode, under a per-user key from
// the desktop's secret store or, where none answers, from an owner-only key
// file in the settings directory. A value that cannot be decrypted gives
// empty text, never garbage. See docs/records.md.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tenvik1 {

inline constexpr std::size_t PASSWORD_KEY_SIZE = 64;  // raw bytes
inline constexpr const char* KEY_FILE = "tenvik.key";

// Where the per-user key is kept. The Linux build asks libsecret; a Windows
// or macOS build supplies its own store behind the same interface.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The stored key (PASSWORD_KEY_SIZE raw bytes), or nothing.
    virtual std::optional<std::string> load() = 0;
    virtual bool store(const std::string& key) = 0;
};

// nullptr when unavailable: never tried without a session bus.
std::unique_ptr<KeyStore> make_secret_service_store();
// A hex key in `file`, written owner-only (0600), parent created if missing.
std::unique_ptr<KeyStore> make_key_file_store(const std::filesystem::path& file);

// Chooses the key source: the secret store's key when it holds one, else the
// key file in `settings_dir`, else a new random key, kept in the secret
// store when there is one, else in the key file. The key is looked up on
// first use. Until this is called (and after reset) the key file in
// settings_directory() is used.
void init_password_key(const std::filesystem::path& settings_dir);
// Same with an explicit secret store (nullptr: key file only).
void init_password_key(const std::filesystem::path& settings_dir, std::unique_ptr<KeyStore> secret_store);
void set_password_key_for_tests(const std::string& key);  // PASSWORD_KEY_SIZE raw bytes
void reset_password_key();

std::string mycrypt(const std::string& plain);             // "" stays ""
std::string mydecrypt(const std::string& protected_text);  // "" on any failure

}  // namespace tenvik1
