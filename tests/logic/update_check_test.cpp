// Version comparison, the update reply and the tick rule.

#include <gtest/gtest.h>

#include "desktop/update_check.h"

namespace pandrel {
namespace {

constexpr std::int64_t TICKS = 23 * 60 * 60;

TEST(UpdateCheck, VersionsCompareAsText) {
    const std::pair<std::string_view, bool> cases[] = {
        {"1.2.10", false}, {"1.3", true},     {"2.0", true},  {"1.2.2", false}, {"1.2.3", true},
        {"1.2.2.1", true}, {"1.2", false},    {"10.0", true}, {"", false},     {"a", true},
    };
    for (const auto& [offered, newer] : cases) EXPECT_EQ(version_newer(offered, "1.2.2"), newer) << offered;
}

TEST(UpdateCheck, OfferFromTheClientElement) {
    struct Case {
        tenvik1::Attributes client;
        std::optional<std::string> version;
        std::string info;
    };
    const Case cases[] = {
        {{{"version", "stable/1.3"}, {"info", "Faster sorting"}}, "1.3", "Faster sorting"},
        {{{"version", "stable/1.3/rc"}}, "1.3", ""},
        {{{"version", "/2.0"}}, "2.0", ""},
        {{{"version", "1.3"}, {"info", "x"}}, std::nullopt, ""},
        {{{"info", "x"}}, std::nullopt, ""},
        {{}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto offer = read_update_offer(c.client);
        ASSERT_EQ(offer.has_value(), c.version.has_value());
        if (!offer) continue;
        EXPECT_EQ(offer->version, *c.version);
        EXPECT_EQ(offer->info, c.info);
    }
}

TEST(UpdateCheck, AnswerByOfferAndCaller) {
    const UpdateOffer newer{"1.3", "info"};
    const UpdateOffer older{"1.2.10", "info"};
    EXPECT_EQ(update_answer(newer, "1.2.2", false), UpdateAnswer::new_version);
    EXPECT_EQ(update_answer(newer, "1.2.2", true), UpdateAnswer::new_version);
    EXPECT_EQ(update_answer(older, "1.2.2", false), UpdateAnswer::nothing);
    EXPECT_EQ(update_answer(older, "1.2.2", true), UpdateAnswer::no_new_version);
    EXPECT_EQ(update_answer(std::nullopt, "1.2.2", true), UpdateAnswer::nothing);
    EXPECT_EQ(new_version_question(newer), "New version 1.3 is available.\nDownload it now?\ninfo");
}

TEST(TickRule, ContactOnTick82801) {
    using Contact = TickRule::Contact;
    struct Case {
        bool autoupdate, question_open;
        Contact contact;
    };
    const Case cases[] = {
        {true, false, Contact::update_check},
        {false, false, Contact::ping},
        {true, true, Contact::ping},  // never a second question
    };
    for (const auto& c : cases) {
        TickRule rule(TICKS);
        for (std::int64_t tick = 1; tick <= TICKS; ++tick) {
            ASSERT_EQ(rule.tick(c.autoupdate, c.question_open, false, false).contact, Contact::none) << tick;
        }
        EXPECT_EQ(rule.count(), TICKS);
        EXPECT_EQ(rule.tick(c.autoupdate, c.question_open, false, false).contact, c.contact);
        EXPECT_EQ(rule.count(), 0);
    }
}

TEST(TickRule, ResetAndCountdown) {
    TickRule rule(3);
    rule.tick(true, false, true, true);
    rule.tick(true, false, true, true);
    rule.reset();  // a check from the menu starts the count again
    for (int tick = 1; tick <= 3; ++tick) EXPECT_EQ(rule.tick(true, false, true, true).contact, TickRule::Contact::none);
    EXPECT_EQ(rule.tick(true, false, true, true).contact, TickRule::Contact::update_check);

    EXPECT_TRUE(rule.tick(false, false, true, true).countdown);
    EXPECT_FALSE(rule.tick(false, false, true, false).countdown);
    EXPECT_FALSE(rule.tick(false, false, false, true).countdown);
}

}  // namespace
}  // namespace pandrel
