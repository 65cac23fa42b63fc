#include "service/core/platform.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "core_test_support.h"
#include "service/core/translate.h"

namespace tenvik1 {
namespace {

using core_test::ScopedEnv;

TEST(Platform, LocaleTagFromTheEnvironment) {
    const struct {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* tag;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, nullptr, "sr_RS@latin", "sr-RS"},
        {nullptr, nullptr, "fr", "fr"},
        {nullptr, "pt_BR.ISO-8859-1", "de_DE.UTF-8", "pt-BR"},
        {"en_GB.UTF-8@euro", "pt_BR", "de_DE", "en-GB"},
        {"", "", "nl_NL", "nl-NL"},
        {nullptr, nullptr, "C", ""},
        {nullptr, nullptr, "C.UTF-8", ""},
        {"POSIX", nullptr, "de_DE", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        ScopedEnv all("LC_ALL", c.lc_all), messages("LC_MESSAGES", c.lc_messages), lang("LANG", c.lang);
        EXPECT_EQ(locale_tag(), c.tag) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(Platform, SystemAndDescriptionFromUname) {
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(platform_description(),
              std::string(info.sysname) + "-" + info.release + "-" + info.version);
    EXPECT_EQ(detect_system(), std::string(info.sysname) == "Darwin" ? "Macintosh" : info.sysname);
    EXPECT_EQ(identity().system, detect_system());
}

TEST(Platform, ProgramDirectoryHoldsTheRunningProgram) {
    const auto dir = program_directory();
    EXPECT_TRUE(std::filesystem::exists(dir / "unit_tests")) << dir;
}

TEST(Translate, IdentityUntilSetAndAgainAfterReset) {
    EXPECT_EQ(tr("Ended"), "Ended");
    set_translator([](const char* s) { return std::string("[") + s + "]"; });
    EXPECT_EQ(tr("Ended"), "[Ended]");
    set_translator(nullptr);
    EXPECT_EQ(tr("Ended"), "Ended");
}

TEST(Translate, PluralFormsAndValuesInTheTranslationsOrder) {
    EXPECT_EQ(tr_plural("%s second", "%s seconds", 1), "%s second");
    EXPECT_EQ(tr_plural("%s second", "%s seconds", 0), "%s seconds");
    set_plural_translator([](const char*, const char*, std::uint64_t n) {
        return std::string(n % 10 == 1 && n % 100 != 11 ? "one" : "other");
    });
    EXPECT_EQ(tr_plural("a", "b", 21), "one");
    EXPECT_EQ(tr_plural("a", "b", 11), "other");
    set_plural_translator(nullptr);

    const struct {
        const char* format;
        std::initializer_list<std::string_view> values;
        const char* text;
    } cases[] = {
        {"Could not connect to %s: %s", {"host port 80", "refused"}, "Could not connect to host port 80: refused"},
        {"%s: %s", {"first", "second"}, "first: second"},
        // A value that holds the mark is not filled in again.
        {"%s and %s", {"%s", "x"}, "%s and x"},
        // Marks beyond the values stay as they are; values beyond the marks are dropped.
        {"%s of %s", {"1"}, "1 of %s"},
        {"no mark", {"x"}, "no mark"},
        {"100% %s", {"done"}, "100% done"},
    };
    for (const auto& c : cases) EXPECT_EQ(substitute(c.format, c.values), c.text) << c.format;
}

}  // namespace
}  // namespace tenvik1
