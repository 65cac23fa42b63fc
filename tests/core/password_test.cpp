#include "service/core/password.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "core_test_support.h"
#include "service/core/settings_store.h"

namespace tenvik1 {
namespace {

using namespace core_test;

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

class Passwords : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        set_password_key_for_tests(std::string(PASSWORD_KEY_SIZE, '\x11'));
    }
    void TearDown() override { reset_password_key(); }
    TempDir tmp;
    // The key file must be the only store the tests reach.
    ScopedEnv no_bus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    ScopedEnv no_runtime{"XDG_RUNTIME_DIR", nullptr};
};

TEST_F(Passwords, RoundTripDeterministicAndNotTheClearText) {
    for (const std::string& plain : std::vector<std::string>{"a", "s3cret", "p\xc3\xa4ss w\xe2\x82\xacrd & <\"'>", std::string(1000, 'x'),
                                    std::string("nul\0inside", 10)}) {
        const std::string sealed = mycrypt(plain);
        EXPECT_TRUE(sealed.starts_with("v1:")) << sealed;
        if (plain.size() >= 6) {  // shorter texts turn up in any base64 by chance
            EXPECT_EQ(sealed.find(plain), std::string::npos);
            EXPECT_EQ(sealed.find(base64(plain)), std::string::npos);
        }
        EXPECT_EQ(mycrypt(plain), sealed);
        EXPECT_EQ(mydecrypt(sealed), plain);
    }
    EXPECT_EQ(mycrypt(""), "");
    EXPECT_EQ(mydecrypt(""), "");
    EXPECT_NE(mycrypt("secret1"), mycrypt("secret2"));
}

// A value stored by an earlier build must still open after an update: sealed
// once under the fixture's key by OpenSSL alone (AES-256-SIV over the text
// with the associated data, tag first, base64).
TEST_F(Passwords, StoredFormIsStableAcrossBuilds) {
    EXPECT_EQ(mydecrypt("v1:X5zdCj6ofZu4I4FFO3d7Q5vBRkCYhg=="), "s3cret");
    EXPECT_EQ(mycrypt("s3cret"), "v1:X5zdCj6ofZu4I4FFO3d7Q5vBRkCYhg==");
}

TEST_F(Passwords, UndecryptableValuesGiveEmptyText) {
    const std::string sealed = mycrypt("s3cret");
    std::string tampered = sealed;
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    set_password_key_for_tests(std::string(PASSWORD_KEY_SIZE, '\x22'));
    const std::string other_key = mycrypt("s3cret");
    set_password_key_for_tests(std::string(PASSWORD_KEY_SIZE, '\x11'));
    ASSERT_EQ(mydecrypt(sealed), "s3cret");

    for (const std::string& bad : std::vector<std::string>{std::string("s3cret"), base64("s3cret"), std::string("v1:"), std::string("v1:!!!!"),
                                  "v1:" + base64("short"), "v1:" + base64(std::string(16, 'x')),
                                  "v2:" + sealed.substr(3), sealed.substr(0, sealed.size() - 4), tampered,
                                  other_key, std::string("v1:") + std::string(5000, 'A')})
        EXPECT_EQ(mydecrypt(bad), "") << bad;
}

TEST_F(Passwords, SettingsFileHoldsNeitherPasswordNorItsBase64) {
    SettingsTable table = make_default_settings();
    table.set("password", mycrypt("acc0unt-pw"));
    table.set("passwordf", mycrypt("acc0unt-pw"));
    table.set("proxy_pass", "pr0xy-pw");
    const fs::path file = tmp.path() / CONFIG_FILE;
    ASSERT_TRUE(save_settings(table, file));
    const std::string text = command_output("gzip -dc '" + file.string() + "'");
    ASSERT_NE(text.find("proxy_pass"), std::string::npos);
    for (const char* secret : {"acc0unt-pw", "pr0xy-pw"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        EXPECT_EQ(text.find(base64(secret)), std::string::npos) << secret;
    }
}

TEST_F(Passwords, KeyFileIsOwnerOnlyAndSurvivesARestart) {
    reset_password_key();
    init_password_key(tmp.path());
    const std::string sealed = mycrypt("s3cret");
    const fs::path key_file = tmp.path() / KEY_FILE;
    ASSERT_TRUE(fs::exists(key_file));
    EXPECT_EQ(mode_of(key_file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(key_file).find("s3cret"), std::string::npos);

    // Widened by hand between runs: the next start reads it and narrows it again.
    fs::permissions(key_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    ASSERT_EQ(mode_of(key_file), static_cast<fs::perms>(0644));
    init_password_key(tmp.path());  // as at the next start
    EXPECT_EQ(mydecrypt(sealed), "s3cret");
    EXPECT_EQ(mode_of(key_file), fs::perms::owner_read | fs::perms::owner_write);

    const fs::path elsewhere = tmp.path() / "other-machine";
    init_password_key(elsewhere);
    EXPECT_EQ(mydecrypt(sealed), "");
    EXPECT_FALSE(fs::exists(elsewhere)) << "reading alone makes no key";
}

TEST_F(Passwords, KeyChoiceSecretStoreThenKeyFileThenNew) {
    // A second key file stands in for the desktop's secret store.
    const fs::path store_file = tmp.path() / "store" / "key";
    const fs::path dir = tmp.path() / "settings";
    auto store = [&] { return make_key_file_store(store_file); };

    // Neither holds a key: a new one goes to the secret store only.
    init_password_key(dir, store());
    const std::string by_store = mycrypt("pw");
    EXPECT_TRUE(fs::exists(store_file));
    EXPECT_FALSE(fs::exists(dir / KEY_FILE));

    // Without a store the key file gets a key of its own.
    init_password_key(dir, nullptr);
    const std::string by_file = mycrypt("pw");
    ASSERT_TRUE(fs::exists(dir / KEY_FILE));
    ASSERT_NE(by_file, by_store);

    // Both hold a key: the store's wins.
    init_password_key(dir, store());
    EXPECT_EQ(mydecrypt(by_store), "pw");
    EXPECT_EQ(mydecrypt(by_file), "");

    // The store lost its key: the existing key file is used, the store left empty.
    fs::remove(store_file);
    init_password_key(dir, store());
    EXPECT_EQ(mydecrypt(by_file), "pw");
    EXPECT_EQ(mycrypt("pw"), by_file);
    EXPECT_FALSE(fs::exists(store_file));
}

TEST_F(Passwords, NoSessionBusMeansNoSecretStore) {
    EXPECT_EQ(make_secret_service_store(), nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().c_str());  // no "bus" in it
    EXPECT_EQ(make_secret_service_store(), nullptr);
}

}  // namespace
}  // namespace tenvik1
