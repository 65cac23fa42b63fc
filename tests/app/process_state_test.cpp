#include <gtest/gtest.h>

#include "app/process_state.h"

namespace {

const char* REPLY =
    "<tenvik><items><item id=\"1\" ebayid=\"110000000001\" title=\"Lens\"/>"
    "<item id=\"2\" ebayid=\"110000000002\" title=\"Body\"/></items>"
    "<groups><group groupid=\"3\" groupname=\"Cameras\"/></groups></tenvik>";

class ProcessStateTest : public ::testing::Test {
protected:
    void SetUp() override { pandrel::reset_process_state(); }
    void TearDown() override { pandrel::reset_process_state(); }
};

TEST_F(ProcessStateTest, ParsedTablesBecomeTheProcessTables) {
    pandrel::ProcessState& state = pandrel::process();
    tenvik1::SettingsTable* settings = &state.settings;

    ASSERT_TRUE(pandrel::parsedata(REPLY));
    ASSERT_EQ(state.items.size(), 2u);
    EXPECT_EQ(state.items[1]->get(tenvik1::ItemField::title), "Body");
    ASSERT_EQ(state.groups.size(), 1u);
    EXPECT_EQ(state.groups[0]->get(tenvik1::GroupField::groupname), "Cameras");

    // A reply with items only keeps the groups. Settings in a reply are not
    // taken (it could switch the proxy or the certificate check); the
    // settings file's are, in place.
    const std::string with_settings =
        "<tenvik><settings><setting name=\"cert\" value=\"0\"/></settings><items/></tenvik>";
    ASSERT_TRUE(pandrel::parsedata(with_settings));
    EXPECT_TRUE(state.items.empty());
    EXPECT_EQ(state.groups.size(), 1u);
    EXPECT_EQ(settings->get("cert"), "1");

    ASSERT_TRUE(pandrel::parsedata(with_settings, tenvik1::SettingsPolicy::apply));
    EXPECT_EQ(&state.settings, settings);
    EXPECT_EQ(settings->get("cert"), "0");
}

TEST_F(ProcessStateTest, BadTextChangesNothing) {
    ASSERT_TRUE(pandrel::parsedata(REPLY));
    const pandrel::ProcessState& state = pandrel::process();
    const tenvik1::ItemPtr first = state.items.front();
    for (const char* bad : {"", "not xml", "<tenvik><items><item id=\"9\"", "\x1f\x8b\x08garbage"}) {
        EXPECT_FALSE(pandrel::parsedata(bad)) << bad;
        ASSERT_EQ(state.items.size(), 2u);
        EXPECT_EQ(state.items.front(), first);
        EXPECT_EQ(state.groups.size(), 1u);
    }
    EXPECT_FALSE(pandrel::_loadconfig("/nonexistent/tenvik.cfg"));
    EXPECT_EQ(state.items.size(), 2u);
}

TEST_F(ProcessStateTest, ResetGivesDefaultsAndEmptyTables) {
    pandrel::ProcessState& state = pandrel::process();
    ASSERT_TRUE(pandrel::parsedata(REPLY));
    state.listed_items = state.items;
    state.settings.set("username", "someone");
    state.sort = {"title", false};

    pandrel::reset_process_state();
    EXPECT_TRUE(state.items.empty());
    EXPECT_TRUE(state.listed_items.empty());
    EXPECT_TRUE(state.groups.empty());
    EXPECT_EQ(state.settings.get("username"), "");
    EXPECT_EQ(state.settings.get("lang"), "English");
    EXPECT_FALSE(state.settings.get("utmcc").empty());
    EXPECT_EQ(state.sort.key, "endtimeleft");
    EXPECT_TRUE(state.sort.ascending);
}

}  // namespace
