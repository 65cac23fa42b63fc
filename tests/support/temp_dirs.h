#pragma once
// Temporary directories for tests, and APPDATA pointed at one of them so that
// the settings directory is the test's own. Usable without a display.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace pandrel::test {

// A fresh directory under the system's temporary folder, removed with its
// contents on destruction.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pandrel-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (path_.empty()) return;
        // Restore write permission so that removal works after a test made
        // something read-only.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A subdirectory, created on first use.
    std::filesystem::path sub(const std::string& name) const {
        std::error_code ec;
        std::filesystem::create_directories(path_ / name, ec);
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// APPDATA set to a fresh directory for the object's life; the previous value
// (or its absence) comes back afterwards.
class TempAppData {
public:
    TempAppData() {
        if (const char* old = std::getenv("APPDATA")) previous_ = old;
        ::setenv("APPDATA", dir_.path().c_str(), 1);
    }
    ~TempAppData() {
        if (previous_)
            ::setenv("APPDATA", previous_->c_str(), 1);
        else
            ::unsetenv("APPDATA");
    }
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path settings_dir() const { return dir_.path() / ".tenvik"; }
    std::filesystem::path settings_file() const { return settings_dir() / "tenvik.cfg"; }
    // A directory beside the settings folder, e.g. a stand-in program folder.
    std::filesystem::path sub(const std::string& name) const { return dir_.sub(name); }

private:
    TempDir dir_;
    std::optional<std::string> previous_;
};

// Fixture for tests that need a settings directory of their own.
class AppDataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(appdata.path().empty()) << "no temporary directory"; }
    TempAppData appdata;
};

}  // namespace pandrel::test
