#pragma once
// Reversible, deterministic password protection. A protected value is
// authenticated encryption (AES-256-SIV, a deterministic synthetic-IV mode)
// under a per-user key from the desktop's secret store or, where none
// answers, from an owner-only key file in the settings directory.
// A value that cannot be decrypted gives empty text, never garbage.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tenvik1 {

// Where the per-user key is kept. The Linux build asks libsecret; a Windows
// or macOS build supplies its own store behind the same interface.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    virtual std::optional<std::string> load() = 0;
    virtual bool store(const std::string& key) = 0;
};

std::unique_ptr<KeyStore> make_secret_service_store();  // nullptr when unavailable
std::unique_ptr<KeyStore> make_key_file_store(const std::filesystem::path& file);

// Chooses the key source: the secret store when one answers at once, else the
// key file in `settings_dir`. Call once the settings directory is known; until
// then (and after reset) the key file in settings_directory() is used.
void init_password_key(const std::filesystem::path& settings_dir);
void set_password_key_for_tests(const std::string& key);  // 64 raw bytes
void reset_password_key();

std::string mycrypt(const std::string& plain);      // "" stays ""
std::string mydecrypt(const std::string& protected_text);  // "" on any failure

}  // namespace tenvik1
