// Snapshot files byte for byte, their round trip through the record parser,
// and the files that must not be read as one.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/snapshot.h"
#include "service/core/record_parser.h"
#include "service/core/settings_store.h"
#include "service/core/settings_table.h"
#include "tests/support/temp_dirs.h"

namespace {

namespace fs = std::filesystem;
using pandrel::read_snapshot;
using pandrel::snapshot_document;
using pandrel::write_snapshot;
using tenvik1::GroupField;
using tenvik1::ItemField;

// Records come only from the record parser, so the fixtures go through it.
tenvik1::ParseResult parse(const std::string& xml) {
    tenvik1::SettingsTable settings;
    tenvik1::ParseResult result = tenvik1::_parsedata(xml, settings, {}, {});
    EXPECT_TRUE(result.ok) << xml;
    return result;
}

// Attributes in ITEM_FIELDS order (not the snapshot's), with the four
// entities, a line feed and a tab in the notes and a character outside ASCII.
const std::string KNOWN_REPLY =
    "<tenvik><items>"
    "<item id=\"17\" ebayid=\"110012345678\" title=\"Lens &amp; hood &lt;50mm&gt;\" seller=\"jo's shop\""
    " sellerfb=\"120\" currentbid=\"12.50\" currency=\"US $\" bids=\"3\" qnty=\"1\" timeleft=\"1d 02h\""
    " endtime=\"1700000000\" endtimeleft=\"93600\" stageid=\"1\" paymentid=\"3\" schedule=\"1\" mybid0=\"20\""
    " myqnty0=\"1\" myqntyX=\"\" mytime0=\"1699999992\" mybid=\"20.00\" myqnty=\"1\" mytime=\"8\""
    " mycurrency=\"US $\" bidderid=\"b7\" won=\"0\" groupid=\"3\" groupname=\"Cameras\" buyitnow=\"\""
    " ship=\"4.95\" notes=\"First line&#10;second &quot;line&quot;&#9;tab\" reason=\"\"/>"
    "<item id=\"18\" ebayid=\"110099\" title=\"Kaffeem\xC3\xBChle\"/>"
    "</items><groups>"
    "<group groupid=\"3\" groupname=\"Cameras &amp; Lenses\" grouptowin=\"1\" groupitems=\"4\""
    " groupnotes=\"Keep &lt;2&gt;\"/>"
    "</groups></tenvik>";

const std::string KNOWN_SNAPSHOT =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<tenvik>\n"
    "\t<items>\n"
    "\t\t<item bidderid=\"b7\" bids=\"3\" buyitnow=\"\" currency=\"US $\" currentbid=\"12.50\""
    " ebayid=\"110012345678\" endtime=\"1700000000\" endtimeleft=\"93600\" groupid=\"3\" groupname=\"Cameras\""
    " id=\"17\" mybid=\"20.00\" mybid0=\"20\" mycurrency=\"US $\" myqnty=\"1\" myqnty0=\"1\" myqntyX=\"\""
    " mytime=\"8\" mytime0=\"1699999992\" notes=\"First line&#10;second &quot;line&quot;&#9;tab\""
    " paymentid=\"3\" qnty=\"1\" reason=\"\" schedule=\"1\" seller=\"jo's shop\" sellerfb=\"120\" ship=\"4.95\""
    " stageid=\"1\" timeleft=\"1d 02h\" title=\"Lens &amp; hood &lt;50mm&gt;\" won=\"0\"/>\n"
    "\t\t<item bidderid=\"\" bids=\"\" buyitnow=\"\" currency=\"\" currentbid=\"\" ebayid=\"110099\""
    " endtime=\"0\" endtimeleft=\"0\" groupid=\"\" groupname=\"\" id=\"18\" mybid=\"\" mybid0=\"\""
    " mycurrency=\"\" myqnty=\"\" myqnty0=\"\" myqntyX=\"\" mytime=\"\" mytime0=\"\" notes=\"\" paymentid=\"\""
    " qnty=\"\" reason=\"\" schedule=\"\" seller=\"\" sellerfb=\"\" ship=\"\" stageid=\"\" timeleft=\"\""
    " title=\"Kaffeem\xC3\xBChle\" won=\"\"/>\n"
    "\t</items>\n"
    "\t<groups>\n"
    "\t\t<group groupid=\"3\" groupitems=\"4\" groupname=\"Cameras &amp; Lenses\" groupnotes=\"Keep &lt;2&gt;\""
    " grouptowin=\"1\"/>\n"
    "\t</groups>\n"
    "</tenvik>\n";

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void expect_same_tables(const tenvik1::ItemTable& items, const tenvik1::GroupTable& groups,
                        const pandrel::SnapshotTables& read) {
    ASSERT_EQ(read.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const std::string& field : tenvik1::ITEM_FIELDS())
            EXPECT_EQ(read.items[i]->get(field), items[i]->get(field)) << "item " << i << " " << field;
    ASSERT_EQ(read.groups.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (const std::string& field : tenvik1::GROUP_FIELDS())
            EXPECT_EQ(read.groups[i]->get(field), groups[i]->get(field)) << "group " << i << " " << field;
}

}  // namespace

TEST(SnapshotLayout, EmptyListsGiveExactlyFiveLines) {
    EXPECT_EQ(snapshot_document({}, {}),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<tenvik>\n"
              "\t<items/>\n"
              "\t<groups/>\n"
              "</tenvik>\n");
    EXPECT_EQ(snapshot_document({}, {}, "\r\n"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<tenvik>\r\n\t<items/>\r\n\t<groups/>\r\n</tenvik>\r\n");
}

TEST(SnapshotLayout, KnownTablesGiveAKnownFile) {
    const tenvik1::ParseResult known = parse(KNOWN_REPLY);
    EXPECT_EQ(snapshot_document(known.items, known.groups, "\n"), KNOWN_SNAPSHOT);

    // One list empty, the other not.
    EXPECT_EQ(snapshot_document({}, known.groups, "\n"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tenvik>\n\t<items/>\n\t<groups>\n"
              "\t\t<group groupid=\"3\" groupitems=\"4\" groupname=\"Cameras &amp; Lenses\""
              " groupnotes=\"Keep &lt;2&gt;\" grouptowin=\"1\"/>\n\t</groups>\n</tenvik>\n");
}

TEST(SnapshotLayout, ValuesKeepEveryCharacterAnXmlReaderCanGiveBack) {
    struct Case {
        std::string value, written;
    };
    const std::vector<Case> cases = {
        {"plain text 12.50 US $", "plain text 12.50 US $"},
        {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"it's ]]> fine", "it's ]]&gt; fine"},
        {"one\ntwo\r\nthree\tfour", "one&#10;two&#13;&#10;three&#9;four"},
        {"Kaffeem\xC3\xBChle \xE2\x80\x93 \xE3\x82\xAB\xF0\x9F\x93\xB7", "Kaffeem\xC3\xBChle \xE2\x80\x93 \xE3\x82\xAB\xF0\x9F\x93\xB7"},
        // What no XML document may hold becomes U+FFFD.
        {std::string("a\x01z\x1F", 4) + std::string(1, '\0') + "!", "a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD!"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xC3", "cut \xEF\xBF\xBD"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out = "=";
        pandrel::append_attribute_value(out, c.value);
        EXPECT_EQ(out, "=" + c.written) << c.value;
    }
}

class SnapshotFile : public ::testing::Test {
protected:
    pandrel::test::TempDir dir;
};

TEST_F(SnapshotFile, SavedTablesOpenAsTheSameTables) {
    const tenvik1::ParseResult known = parse(KNOWN_REPLY);
    const fs::path path = dir.path() / "lists.xml";
    std::string error;
    ASSERT_TRUE(write_snapshot(path, known.items, known.groups, &error)) << error;
    EXPECT_EQ(read_bytes(path), snapshot_document(known.items, known.groups));

    const auto read = read_snapshot(path, &error);
    ASSERT_TRUE(read.has_value()) << error;
    expect_same_tables(known.items, known.groups, *read);
    EXPECT_EQ(read->items[0]->get(ItemField::notes), "First line\nsecond \"line\"\ttab");
    EXPECT_EQ(read->groups[0]->get(GroupField::groupname), "Cameras & Lenses");
    EXPECT_EQ(read_bytes(path), KNOWN_SNAPSHOT) << "nothing rewrites the file";

    // Values that only the character references bring back whole.
    const tenvik1::ParseResult multiline = parse(
        "<tenvik><items><item id=\"1\" ebayid=\"5\" notes=\"a&#13;&#10;b&#10;&#10;  c&#9;\"/></items>"
        "<groups><group groupid=\"9\" groupnotes=\"x&#10;y\"/></groups></tenvik>");
    ASSERT_TRUE(write_snapshot(path, multiline.items, multiline.groups, &error)) << error;
    const auto again = read_snapshot(path, &error);
    ASSERT_TRUE(again.has_value()) << error;
    EXPECT_EQ(again->items[0]->get(ItemField::notes), "a\r\nb\n\n  c\t");
    EXPECT_EQ(again->groups[0]->get(GroupField::groupnotes), "x\ny");
}

TEST_F(SnapshotFile, EmptyListsOpenAsEmptyTables) {
    const fs::path path = dir.path() / "empty.xml";
    ASSERT_TRUE(write_snapshot(path, {}, {}));
    const auto read = read_snapshot(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->items.empty());
    EXPECT_TRUE(read->groups.empty());
}

TEST_F(SnapshotFile, GzipCompressedSnapshotOpensLikeAPlainOne) {
    const tenvik1::ParseResult known = parse(KNOWN_REPLY);
    const fs::path path = dir.path() / "lists.xml.gz";
    write_bytes(path, tenvik1::gzip_compress(KNOWN_SNAPSHOT));
    std::string error;
    const auto read = read_snapshot(path, &error);
    ASSERT_TRUE(read.has_value()) << error;
    expect_same_tables(known.items, known.groups, *read);
}

TEST_F(SnapshotFile, WhatIsNoSnapshotIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string truncated = KNOWN_SNAPSHOT.substr(0, KNOWN_SNAPSHOT.size() / 2);
    std::string damaged_gzip = tenvik1::gzip_compress(KNOWN_SNAPSHOT);
    damaged_gzip.resize(damaged_gzip.size() - 12);
    const std::vector<Case> cases = {
        {"html.xml", "<html><body>Not here</body></html>", "not a snapshot file, or damaged"},
        {"truncated.xml", truncated, "not a snapshot file, or damaged"},
        {"latin1.xml", "<tenvik><items><item id=\"1\" title=\"M\xFChle\"/></items><groups/></tenvik>",
         "not a snapshot file, or damaged"},
        {"text.xml", "just some words", "not a snapshot file, or damaged"},
        {"empty.xml", "", "not a snapshot file, or damaged"},
        {"settings.xml", "<tenvik><settings><setting key=\"proxy\" value=\"1\"/></settings></tenvik>",
         "not a snapshot file: it holds no item and group lists"},
        {"items-only.xml", "<tenvik><items><item id=\"1\" ebayid=\"2\"/></items></tenvik>",
         "not a snapshot file: it holds no item and group lists"},
    };
    for (const Case& c : cases) {
        const fs::path path = dir.path() / c.name;
        write_bytes(path, c.bytes);
        std::string error;
        EXPECT_FALSE(read_snapshot(path, &error).has_value()) << c.name;
        EXPECT_EQ(error, path.string() + ": " + c.reason) << c.name;
    }

    const fs::path gz = dir.path() / "damaged.xml.gz";
    write_bytes(gz, damaged_gzip);
    std::string error;
    EXPECT_FALSE(read_snapshot(gz, &error).has_value());
    EXPECT_TRUE(error.starts_with(gz.string() + ": ")) << error;

    const fs::path missing = dir.path() / "missing.xml";
    EXPECT_FALSE(read_snapshot(missing, &error).has_value());
    EXPECT_EQ(error, missing.string() + ": No such file or directory");
}

TEST_F(SnapshotFile, AFailedWriteSaysWhereAndLeavesNothingBehind) {
    const fs::path blocker = dir.path() / "a-file";
    write_bytes(blocker, "not a folder");
    const fs::path inside = blocker / "lists.xml";
    std::string error;
    EXPECT_FALSE(write_snapshot(inside, {}, {}, &error));
    EXPECT_EQ(error, inside.string() + ": Not a directory");

    // A folder of that name is not replaced.
    const fs::path folder = dir.sub("taken.xml");
    EXPECT_FALSE(write_snapshot(folder, {}, {}, &error));
    EXPECT_TRUE(error.starts_with(folder.string() + ": ")) << error;
    EXPECT_TRUE(fs::is_directory(folder));

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a-file", "taken.xml"})) << "no temporary file left";
}

TEST_F(SnapshotFile, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    const fs::path shared = dir.path() / "shared.xml";
    write_bytes(shared, "old");
    fs::permissions(shared, fs::perms(0640), fs::perm_options::replace);
    ASSERT_TRUE(write_snapshot(shared, {}, {}));
    EXPECT_EQ(fs::status(shared).permissions(), fs::perms(0640));
    EXPECT_EQ(read_bytes(shared), snapshot_document({}, {}));

    const mode_t previous = ::umask(022);
    const fs::path fresh = dir.path() / "fresh.xml";
    const bool written = write_snapshot(fresh, {}, {});
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));

    // Through a link the link stays and its file gets the snapshot.
    const fs::path link = dir.path() / "link.xml";
    fs::create_symlink(shared, link);
    const tenvik1::ParseResult known = parse(KNOWN_REPLY);
    ASSERT_TRUE(write_snapshot(link, known.items, known.groups));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(read_bytes(shared), KNOWN_SNAPSHOT);
}

TEST_F(SnapshotFile, XmllintAcceptsEverySnapshot) {
    std::string nasty;
    for (int c = 0; c < 0x80; ++c) nasty += static_cast<char>(c);
    nasty += "\xFF\xC3 \xEF\xBF\xBF \xF0\x9F\x93\xB7 ]]> <!-- &amp; -->";
    // Records with any value a reply could bring.
    tenvik1::ParseResult tables = parse(KNOWN_REPLY);
    tables.items[1]->set(ItemField::notes, nasty);
    tables.items[1]->set(ItemField::title, nasty);
    tables.groups[0]->set(GroupField::groupname, nasty);

    const std::vector<std::pair<const char*, std::string>> documents = {
        {"empty.xml", snapshot_document({}, {})},
        {"known.xml", snapshot_document(tables.items, tables.groups)},
        {"crlf.xml", snapshot_document(tables.items, tables.groups, "\r\n")},
    };
    for (const auto& [name, text] : documents) {
        const fs::path path = dir.path() / name;
        write_bytes(path, text);
        const std::string command = "xmllint --noout '" + path.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << name << ": " << output << "(xmllint comes with libxml2-utils)";
        EXPECT_EQ(output, "") << name;

        const auto read = read_snapshot(path);
        ASSERT_TRUE(read.has_value()) << name;
    }
}
