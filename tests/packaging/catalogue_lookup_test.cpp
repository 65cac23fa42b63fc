// Where an installed program finds its catalogues: share/locale of the prefix
// it lies in, worked out from its own folder, so that a package unpacked
// anywhere is translated.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "service/core/platform.h"
#include "service/core/translate.h"
#include "tests/support/temp_dirs.h"

namespace fs = std::filesystem;

// A prefix that is not the test program's own: that one the toolkit guesses
// from the program's path and searches by itself.
TEST(InstalledCatalogue, FoundInShareLocaleBesideTheProgramsFolder) {
    const fs::path built = tenvik1::program_directory() / "locale" / "de" / "LC_MESSAGES" / "tenvik.mo";
    ASSERT_TRUE(fs::exists(built)) << built;
    pandrel::test::TempDir prefix;
    fs::copy_file(built, prefix.sub("share/locale/de/LC_MESSAGES") / "tenvik.mo");

    ASSERT_TRUE(pandrel::setup_language("German", prefix.sub("bin")));
    EXPECT_EQ(tenvik1::tr("Sign in"), "Anmelden");
    pandrel::reset_language();
}
