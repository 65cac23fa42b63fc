// File > Save as and File > Open File in the main window: the file dialogs,
// the overwrite question, what lands in the file, and what opening does to
// the lists (and does not do to the settings).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>

#include "app/command_ids.h"
#include "exchange/snapshot.h"
#include "service/core/settings_store.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/menu_clicks.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::test::ExpectText;
using pandrel::test::MainWindowTest;
using tenvik1::ItemField;

namespace {

namespace fs = std::filesystem;

// Drives the main window's save and open commands with their modal dialogs answered in code, then
// compares the bytes on disk, the process-wide tables and the widgets with what was loaded. The
// fixture opens the window, pins its clock to this constant and empties the service's request log;
// most tests then load the sample records, act through the window and read the result back through
// process(). Times left follow from this value: an end time of 1700000600 gives 600 seconds.
constexpr std::int64_t NOW = 1700000000;

// The file dialog, its message, wildcard and style checked, answered with
// `path` (or cancelled).
class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    ChooseFile(std::string message, fs::path path = {}, int answer = wxID_OK)
        : message_(std::move(message)), path_(std::move(path)), answer_(answer) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        EXPECT_EQ(to_utf8(dialog->GetMessage()), message_);
        EXPECT_EQ(to_utf8(dialog->GetWildcard()), "*.xml");
        const bool saving = dialog->HasFlag(wxFD_SAVE);
        EXPECT_EQ(saving, message_ == "Save as");
        if (saving) {
            EXPECT_TRUE(dialog->HasFlag(wxFD_OVERWRITE_PROMPT));
        }
        // A cancelled dialog returns before the path is set, so a path given along with
        // wxID_CANCEL has no effect.
        if (answer_ != wxID_OK) return answer_;
        dialog->SetPath(to_wx(path_.string()));
        // GTK's chooser takes a new folder in when its loop runs.
        pandrel::test::PumpUntil([&] { return to_utf8(dialog->GetPath()) == path_.string(); }, 5s);
        // The wait above ends quietly after five seconds, so this check is what reports a path the
        // chooser did not take.
        EXPECT_EQ(to_utf8(dialog->GetPath()), path_.string());
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "file dialog \"" + to_wx(message_) + "\""; }

private:
    std::string message_;
    fs::path path_;
    int answer_;
};

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string, the same as an empty file.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a dialog can hand its path to the window.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The ids run 1, 2, 3 but the end times order them 2, 1, 3 (600, 3600 and 86400 seconds after
// NOW), so sorting by time left shows. Item 3 has no group, and the line break and ampersand are
// escaped so that the round trip has to decode and encode them. Changing an end time changes the
// orders expected below.
const std::string ITEMS =
    "<item id=\"1\" ebayid=\"110000000001\" title=\"Camera\" groupid=\"1\" groupname=\"Cameras\""
    " endtime=\"1700003600\" endtimeleft=\"3600\" notes=\"two&#10;lines\"/>"
    "<item id=\"2\" ebayid=\"110000000002\" title=\"Watch &amp; strap\" groupid=\"2\" groupname=\"Watches\""
    " endtime=\"1700000600\" endtimeleft=\"600\"/>"
    "<item id=\"3\" ebayid=\"110000000003\" title=\"Radio\" endtime=\"1700086400\" endtimeleft=\"86400\"/>";
const std::string GROUPS =
    "<group groupid=\"1\" groupname=\"Cameras\" grouptowin=\"1\" groupitems=\"1\" groupnotes=\"\"/>"
    "<group groupid=\"2\" groupname=\"Watches\" grouptowin=\"0\" groupitems=\"1\" groupnotes=\"say &quot;hi&quot;\"/>";

class SnapshotWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The window has to be open before its clock can be replaced. The request log is cleared
        // last, so that the checks for no requests count just what the test itself causes.
        open();
        window->now_seconds = [] { return NOW; };
        service->clear_requests();
    }

    bool choose(int id) { return pandrel::test::choose_menu_entry(*window->GetMenuBar(), id); }

    // Reads the listed items rather than the whole table, in their listed order, so it shows the
    // effect of both the selected group and the sorting.
    std::vector<std::string> listed_numbers() const {
        std::vector<std::string> numbers;
        for (const auto& item : process().listed_items) numbers.push_back(item->get(ItemField::ebayid));
        return numbers;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // folder.
    pandrel::test::TempDir files;
};

}  // namespace

TEST_F(SnapshotWindowTest, TheFileMenuOpensBothDialogsAndCancellingChangesNothing) {
    load_records(ITEMS, GROUPS);
    const tenvik1::ItemTable items = process().items;
    // Goes through the menu entry, whereas the later tests call the window's handlers directly.
    // wxTEST_DIALOG also fails if the expected dialog does not appear.
    wxTEST_DIALOG(ASSERT_TRUE(choose(pandrel::ID_SAVE_AS)), ChooseFile("Save as", {}, wxID_CANCEL));
    wxTEST_DIALOG(ASSERT_TRUE(choose(pandrel::ID_OPEN_FILE)), ChooseFile("Open file", {}, wxID_CANCEL));
    EXPECT_EQ(process().items, items);
    EXPECT_TRUE(fs::is_empty(files.path()));
    EXPECT_TRUE(service->requests().empty()) << "no request is sent";
}

TEST_F(SnapshotWindowTest, SaveAsWritesEveryItemWhileTheGridShowsOneGroup) {
    load_records(ITEMS, GROUPS);
    window->list_box_1->SetSelection(window->list_box_1->FindString("Watches", true));
    // Setting a list box selection from code sends no event, so the click handler is called by
    // hand to narrow the list.
    window->group_click();
    ASSERT_EQ(listed_numbers(), std::vector<std::string>{"110000000002"});

    const fs::path path = files.path() / "lists.xml";
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", path));
    ASSERT_TRUE(pandrel::test::PumpUntil([&] { return fs::exists(path); }, 2s));

    const pandrel::ProcessState& state = process();
    EXPECT_EQ(read_bytes(path), pandrel::snapshot_document(state.items, state.groups));
    const auto read = pandrel::read_snapshot(path);
    // Must stop the test here if reading failed, because the next lines dereference the result.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->items.size(), 3u);
    EXPECT_EQ(read->groups.size(), 2u);
    EXPECT_TRUE(service->requests().empty()) << "no request is sent";
}

TEST_F(SnapshotWindowTest, SavingAsksBeforeReplacingAFileAndUsesThePathAsChosen) {
    load_records(ITEMS, GROUPS);
    const fs::path path = files.path() / "my lists";  // no extension is added
    write_bytes(path, "keep me");
    const std::string question = "File 'my lists' already exists, do you really want to overwrite it?";

    // Expected dialogs are met in the order given: the file dialog first, then the question as a
    // second dialog, here declined.
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", path), ExpectText(question, wxID_CANCEL));
    EXPECT_EQ(read_bytes(path), "keep me");

    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", path), ExpectText(question, wxID_OK));
    EXPECT_EQ(read_bytes(path), pandrel::snapshot_document(process().items, process().groups));
    EXPECT_FALSE(fs::exists(files.path() / "my lists.xml"));

    // A new file is written without a question; a cancelled dialog writes nothing.
    const fs::path fresh = files.path() / "fresh.xml";
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", fresh, wxID_CANCEL));
    EXPECT_FALSE(fs::exists(fresh));
    // With a single expected dialog, an overwrite question for the new file would count as
    // unexpected and fail the test.
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", fresh));
    EXPECT_TRUE(fs::exists(fresh));
}

TEST_F(SnapshotWindowTest, SavingSignedOutWritesEmptyListsAndAFailureSaysWhy) {
    const fs::path path = files.path() / "empty.xml";
    // No records are loaded in this test, so both lists are written as empty elements.
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", path));
    EXPECT_EQ(read_bytes(path),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tenvik>\n\t<items/>\n\t<groups/>\n</tenvik>\n");

    // A folder of the chosen name is not replaced.
    const fs::path taken = files.sub("taken.xml");
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", taken),
                  ExpectText("File 'taken.xml' already exists, do you really want to overwrite it?"),
                  ExpectText("Could not save the file: " + taken.string() + ": Is a directory"));
    EXPECT_TRUE(fs::is_directory(taken));
}

TEST_F(SnapshotWindowTest, OpeningReplacesTheListsShowsThemAllAndLeavesTheSettings) {
    load_records("<item id=\"9\" ebayid=\"110000000009\" title=\"Gone after opening\"/>",
                 "<group groupid=\"7\" groupname=\"Old group\"/>");
    // Entry 0 is " All groups ", so index 1 is "Old group". Opening must drop this selection along
    // with the old tables.
    window->list_box_1->SetSelection(1);
    window->group_click();
    // The settings are compared as a serialized document, so a change to any setting written there
    // shows up.
    const std::string settings_before = tenvik1::settings_document(process().settings);

    // A snapshot that also carries settings: they are not taken.
    const fs::path path = files.path() / "other.xml";
    write_bytes(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tenvik>\n"
                      "<settings><setting key=\"proxy\" value=\"1\"/><setting key=\"cert\" value=\"0\"/></settings>\n"
                      "<items>" + ITEMS + "</items>\n<groups>" + GROUPS + "</groups>\n</tenvik>\n");
    wxTEST_DIALOG(window->go_openfile(), ChooseFile("Open file", path));
    // Stops the test on a wrong count, since the checks below index into the lists.
    ASSERT_EQ(process().items.size(), 3u);

    // Sorted by time left, all of them listed, no group selected.
    EXPECT_EQ(listed_numbers(), (std::vector<std::string>{"110000000002", "110000000001", "110000000003"}));
    EXPECT_EQ(window->grid_1->GetNumberRows(), 3);
    EXPECT_EQ(list_entries(), (std::vector<std::string>{" All groups ", "Cameras", "Watches"}));
    EXPECT_EQ(window->list_box_1->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(process().groups[1]->get(tenvik1::GroupField::groupnotes), "say \"hi\"");
    EXPECT_EQ(process().listed_items[1]->get(ItemField::notes), "two\nlines");
    // The countdown ran on the window's clock: the file's seconds left are stale.
    EXPECT_EQ(process().listed_items[0]->get(ItemField::endtimeleft), "600");
    EXPECT_EQ(process().listed_items[2]->get(ItemField::endtimeleft), "86400");

    EXPECT_EQ(tenvik1::settings_document(process().settings), settings_before);
    EXPECT_TRUE(service->requests().empty()) << "no request is sent";
}

TEST_F(SnapshotWindowTest, SaveThenOpenGivesTheSameTables) {
    load_records(ITEMS, GROUPS);
    window->_updatetime();  // the countdown's texts, as they stand on the window's clock
    const tenvik1::ItemTable items = process().items;
    const tenvik1::GroupTable groups = process().groups;
    const fs::path path = files.path() / "round.xml";
    wxTEST_DIALOG(window->go_savefile(), ChooseFile("Save as", path));

    // Emptying the tables first makes sure that what is compared afterwards came from the file.
    load_records("", "");
    ASSERT_TRUE(process().items.empty());
    wxTEST_DIALOG(window->go_openfile(), ChooseFile("Open file", path));
    // In the current order now: by time left.
    const std::vector<std::size_t> order = {1, 0, 2};
    ASSERT_EQ(process().items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const std::string& field : tenvik1::ITEM_FIELDS())
            EXPECT_EQ(process().items[i]->get(field), items[order[i]]->get(field)) << i << " " << field;
    ASSERT_EQ(process().groups.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (const std::string& field : tenvik1::GROUP_FIELDS())
            EXPECT_EQ(process().groups[i]->get(field), groups[i]->get(field)) << i << " " << field;
}

TEST_F(SnapshotWindowTest, AGzipCompressedSnapshotOpens) {
    load_records(ITEMS, GROUPS);
    const std::string document = pandrel::snapshot_document(process().items, process().groups);
    load_records("", "");
    const fs::path path = files.path() / "packed.xml";
    // The name still ends in .xml, so nothing in it tells that the content is compressed.
    write_bytes(path, tenvik1::gzip_compress(document));
    wxTEST_DIALOG(window->go_openfile(), ChooseFile("Open file", path));
    EXPECT_EQ(listed_numbers(), (std::vector<std::string>{"110000000002", "110000000001", "110000000003"}));
    EXPECT_EQ(list_entries(), (std::vector<std::string>{" All groups ", "Cameras", "Watches"}));
}

TEST_F(SnapshotWindowTest, AFileThatIsNoSnapshotChangesNothingAndSaysWhy) {
    load_records(ITEMS, GROUPS);
    // Selecting a group leaves one of the three items listed, so a failed open that reset the
    // selection or the list would be noticed.
    window->list_box_1->SetSelection(window->list_box_1->FindString("Cameras", true));
    window->group_click();
    const tenvik1::ItemTable items = process().items;
    const tenvik1::GroupTable groups = process().groups;
    const std::vector<std::string> listed = listed_numbers();

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The first two share a reason: a page with another root element, and a document cut off
    // inside an attribute. The third has the right root element but neither list, and gets its own
    // reason.
    const Case cases[] = {
        {"page.xml", "<html><body>Not found</body></html>", "not a snapshot file, or damaged"},
        {"cut.xml", "<?xml version=\"1.0\"?>\n<tenvik>\n\t<items>\n\t\t<item id=\"1\" ebayid=\"5",
         "not a snapshot file, or damaged"},
        {"settings.xml", "<tenvik><settings><setting key=\"proxy\" value=\"1\"/></settings></tenvik>",
         "not a snapshot file: it holds no item and group lists"},
    };
    // The tables are not reloaded between cases, so each file is tried on the state the previous
    // failure left behind.
    for (const Case& c : cases) {
        const fs::path path = files.path() / c.name;
        write_bytes(path, c.bytes);
        wxTEST_DIALOG(window->go_openfile(), ChooseFile("Open file", path),
                      ExpectText("Could not open the file: " + path.string() + ": " + c.reason));
        EXPECT_EQ(process().items, items) << c.name;
        EXPECT_EQ(process().groups, groups) << c.name;
        EXPECT_EQ(listed_numbers(), listed) << c.name;
        EXPECT_EQ(to_utf8(window->list_box_1->GetStringSelection()), "Cameras") << c.name;
    }
    // The settings.xml case carries proxy as 1, so a value of 0 shows that the rejected file's
    // setting was not taken.
    EXPECT_EQ(process().settings.get("proxy"), "0");

    // Nor does a cancelled dialog.
    wxTEST_DIALOG(window->go_openfile(), ChooseFile("Open file", files.path() / "page.xml", wxID_CANCEL));
    EXPECT_EQ(process().items, items);
}
