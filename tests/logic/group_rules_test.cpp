// The groups grid's and the group editor's rules: name checks, the to-win
// rules, the questions, and the marked rows collected for an update.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "groups/group_rules.h"
#include "tests/logic/logic_fixture.h"

namespace {

using pandrel::GroupChange;
using pandrel::NameCheck;
using pandrel::test::make_group;
using tenvik1::GroupField;

tenvik1::GroupTable three_groups() {
    return {make_group("1", "Cameras"), make_group("2", "Watches"), make_group("3", "Records & Radios")};
}

TEST(GroupRules, GridNameCheckTrimsAndComparesExactly) {
    const tenvik1::GroupTable groups = three_groups();
    struct Case {
        const char* typed;
        std::size_t row;
        NameCheck expected;
    };
    const Case cases[] = {
        {"Watches", 0, NameCheck::duplicate},
        {"  Watches ", 0, NameCheck::duplicate},
        {"\tRecords & Radios", 1, NameCheck::duplicate},
        {"watches", 0, NameCheck::ok},
        {"Cameras", 0, NameCheck::ok},
        {" Cameras  ", 0, NameCheck::ok},
        {"Cameras", 1, NameCheck::duplicate},
        {"Lenses", 2, NameCheck::ok},
        {"   ", 0, NameCheck::empty},
        {"", 1, NameCheck::empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.typed << "\" in row " << c.row);
        EXPECT_EQ(pandrel::grid_name_check(c.typed, groups, c.row), c.expected);
    }
}

TEST(GroupRules, EditorNameCheckLeavesOutOnlyTheEditedGroup) {
    const tenvik1::GroupTable groups = three_groups();
    EXPECT_FALSE(pandrel::editor_name_taken("Watches", "2", groups)) << "its own name";
    EXPECT_TRUE(pandrel::editor_name_taken("Watches", "1", groups));
    EXPECT_TRUE(pandrel::editor_name_taken("Cameras", "", groups)) << "a new group has no id";
    EXPECT_FALSE(pandrel::editor_name_taken("CAMERAS", "", groups)) << "letter case counts";
    EXPECT_FALSE(pandrel::editor_name_taken(" Cameras", "", groups)) << "nothing is trimmed";
    EXPECT_FALSE(pandrel::editor_name_taken("", "", groups));
}

TEST(GroupRules, NewGroupsToWinIsTheSettingUnlessItIsNoNumberOrZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"3", "3"}, {"10", "10"}, {"0", "all"}, {"00", "all"}, {"", "all"}, {"-1", "all"}, {"2 ", "all"}, {"x", "all"},
    };
    for (const auto& [setting, expected] : cases) EXPECT_EQ(pandrel::towin_preset(setting), expected) << setting;
}

TEST(GroupRules, MessagesAndQuestions) {
    EXPECT_EQ(pandrel::duplicate_name_message("Für €"), "Group \"Für €\" already exist.\nYou have to choose another name.");
    EXPECT_EQ(pandrel::group_delete_question(1), "Delete 1 group from your list?");
    EXPECT_EQ(pandrel::group_delete_question(3), "Delete 3 groups from your list?");
}

TEST(GroupRules, MarkedRowsAreReadFromTheGridInTableOrder) {
    tenvik1::GroupTable groups = three_groups();
    groups.push_back(make_group("7", "Lenses"));
    groups[3]->set(GroupField::grouptowin, "4");
    groups[3]->set(GroupField::groupnotes, "old note");
    groups[0]->changed = 0;
    groups[2]->changed = 2;
    groups[3]->changed = 9;  // a row the grid does not have
    const std::map<std::pair<int, int>, std::string> grid = {
        {{0, 0}, "Kameras"}, {{0, 1}, "all"}, {{0, 3}, "Für die Sammlung"},
        {{1, 0}, "Watches"}, {{1, 1}, "5"},   {{1, 3}, ""},
        {{2, 0}, "Records"}, {{2, 1}, "12"},  {{2, 3}, "vinyl"},
    };
    const auto changes = pandrel::marked_changes(groups, [&](int row, int col) -> std::optional<std::string> {
        const auto cell = grid.find({row, col});
        if (cell == grid.end()) return std::nullopt;
        return cell->second;
    });
    ASSERT_EQ(changes.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"1", "Kameras", "0", "Für die Sammlung"},
        {"3", "Records", "12", "vinyl"},
        {"7", "Lenses", "4", "old note"},
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const GroupChange& c = changes[i];
        EXPECT_EQ((std::vector<std::string>{c.groupid, c.groupname, c.grouptowin, c.groupnotes}), expected[i]) << i;
    }

    EXPECT_TRUE(pandrel::any_marked(groups));
    pandrel::drop_marks(groups);
    EXPECT_FALSE(pandrel::any_marked(groups));
}

TEST(GroupRules, ToWinCellsThatAreNoWholeNumberGoAsZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"all", "0"}, {"", "0"}, {" 2", "0"}, {"2.5", "0"}, {"-1", "0"}, {"007", "007"}, {"3", "3"},
    };
    for (const auto& c : cases) {
        const std::string typed = c.first;
        tenvik1::GroupTable groups = {make_group("1", "Cameras")};
        groups[0]->changed = 0;
        const auto changes = pandrel::marked_changes(
            groups, [&](int, int col) { return std::optional<std::string>(col == 1 ? typed : "x"); });
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].grouptowin, c.second) << '"' << typed << '"';
    }
}

TEST(GroupRules, AddedGroupIsTheOneWithANewId) {
    const tenvik1::GroupTable before = three_groups();
    tenvik1::GroupTable after = three_groups();
    after.insert(after.begin() + 1, make_group("4", "Lenses"));
    ASSERT_NE(pandrel::added_group(before, after), nullptr);
    EXPECT_EQ(pandrel::added_group(before, after)->get(GroupField::groupname), "Lenses");
    EXPECT_EQ(pandrel::added_group(before, before), nullptr);
    EXPECT_EQ(pandrel::distinct_rows({2, 0, 2, 1, 0}), (std::vector<int>{2, 0, 1}));
}

}  // namespace
