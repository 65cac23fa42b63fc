// The details window filled from its record: the item's data, the snipe
// boxes, the choices, the status row, the links, the caption, the key hook,
// the time-left tick and the shared record.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "service/forms/fitting_widgets.h"
#include "service/windows/wx_strings.h"
#include "tests/gui/details_fixture.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::test::DetailsTest;
using pandrel::test::Fields;
using pandrel::test::load_items;
using pandrel::test::PumpUntil;
using pandrel::test::sample_item;
using tenvik1::ItemField;

namespace {

// Builds item records from a sample with a few fields changed, opens a details window on each and
// compares its widgets with the record. The window and the test hold the same record, so a test
// can change a field, call reloaddata or timeupdate, or let the timer tick, and look at the
// widgets again. Process-wide settings feed in too and are set before the step that reads them.
// This helper returns a text control's value, because its content is not its label, and the label
// of other windows; the window must not be null.
std::string text_of(const wxWindow* window) {
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(window)) return to_utf8(text->GetValue());
    return to_utf8(window->GetLabel());
}

// Works on its own copy of the fields, so the sample stays as it was for the next case. A name
// already there gets the new value and an unknown one is added; an empty value is stored as such
// and does not remove the field.
Fields with(Fields fields, const Fields& changes) {
    for (const auto& [name, value] : changes) fields[name] = value;
    return fields;
}

}  // namespace

TEST_F(DetailsTest, ShowsTheItemAndItsSnipe) {
    // The sample's snipe is off, so the schedule flag is set here to get the ticked box and the
    // ACTIVE text checked below.
    auto item = load_items({with(sample_item(), {{"schedule", "1"}})}).front();
    pandrel::details* window = open(item);

    EXPECT_EQ(text_of(window->label_itemnumber), "285634129001");
    // The country in the path follows the settings: "us" here, where the test sets none, and "de"
    // in the links test.
    EXPECT_EQ(window->item_address(), "https://www.ebay.com/itm/us/285634129001");
    EXPECT_EQ(text_of(window->label_seller), "lenshunter");
    EXPECT_EQ(text_of(window->label_timeleft), "2d 04h 11m");
    EXPECT_EQ(text_of(window->label_bids), "7");
    EXPECT_EQ(text_of(window->label_currentbid), "USD 48.00");
    EXPECT_EQ(text_of(window->label_buyitnow), "USD 120.00");
    EXPECT_EQ(text_of(window->label_currency), "USD");
    EXPECT_EQ(text_of(window->label_qnty), "1");
    EXPECT_EQ(text_of(window->label_shipping), "USD 9.50");
    EXPECT_EQ(text_of(window->label_minimumbid), "49.00");  // 48.00 and the increment of its band
    EXPECT_EQ(text_of(window->text_mybid), "61.00");
    EXPECT_EQ(text_of(window->text_myseconds), "8");
    EXPECT_EQ(text_of(window->text_notes), "Check the shutter speeds before paying.");
    EXPECT_EQ(window->notes0, "Check the shutter speeds before paying.");
    EXPECT_TRUE(window->checkbox_sched->GetValue());
    EXPECT_EQ(text_of(window->label_enablesnipe), "Your snipe is ACTIVE");
    EXPECT_EQ(text_of(window->label_mystatus), "Outbid: the current price is above your maximum bid");
    EXPECT_TRUE(window->status_row_shown());

    // The title's ampersand shows once and underlines nothing.
    auto* title = dynamic_cast<tenvik2::WrappingLabel*>(window->label_itemtitle);
    // The next lines dereference the pointer, so a label of another type has to end the test here.
    ASSERT_NE(title, nullptr);
    // GetLabel gives the raw text, in which an ampersand must be doubled or the toolkit would take
    // it for a mnemonic mark.
    EXPECT_EQ(title->GetLabel(), "Vintage 35mm film camera, boxed && complete");
    const wxArrayString lines = title->shown_lines();
    // The title may fit on one line or wrap onto a second, depending on the font. Joining the two
    // with a space gives the same text either way. Entry 1 is read in both cases, so shown_lines
    // has to return at least two entries.
    EXPECT_EQ(lines[1].empty() ? lines[0] : lines[0] + " " + lines[1], "Vintage 35mm film camera, boxed & complete");

    // The choices: groups after an empty entry, payment and stage by id.
    ASSERT_EQ(window->choice_group->GetCount(), 3u);
    EXPECT_EQ(window->choice_group->GetString(0), "");
    EXPECT_EQ(window->choice_group->GetString(2), "Records & Radios");
    EXPECT_EQ(window->choice_group->GetStringSelection(), "Cameras");
    EXPECT_EQ(window->choice_payment->GetStringSelection(), "C/C");
    EXPECT_EQ(window->choice_stage->GetStringSelection(), "Paid");
    // The ids belong to the selected rows, not to their texts: "C/C" stands for payment 8 and
    // "Paid" for stage 3.
    EXPECT_EQ(window->getPayId(), "8");
    EXPECT_EQ(window->getStageId(), "3");

    // Ready for a new bid: the focus in the bid box, its text selected.
    EXPECT_EQ(wxWindow::FindFocus(), window->text_mybid);
    long from = 0, to = 0;
    window->text_mybid->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // "61.00" has five characters, so a selection from 0 to 5 covers the whole text and typing
    // replaces it.
    EXPECT_EQ(to, 5);
    EXPECT_TRUE(window->timer_running());
    EXPECT_EQ(window->GetParent(), owner);
}

// A label is cut to 2000 characters, the last being the ellipsis. The seller's 2001 letters are
// just over that limit, the title's three million far over it.
TEST_F(DetailsTest, LabelsShowTheStartOfAHugeFieldAndTheNoteBoxAllOfIt) {
    const std::string title(3 << 20, 't');
    const std::string note(3000, 'n');
    auto item = load_items({with(sample_item(), {{"title", title}, {"seller", std::string(2001, 's')},
                                                 {"reason", std::string(2500, 'r')}, {"notes", note}})})
                    .front();
    pandrel::details* window = open(item);
    // Three bytes in UTF-8 but a single character; text_of returns UTF-8, so the expected text is
    // put together from bytes as well.
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(text_of(window->label_itemtitle), std::string(1999, 't') + ellipsis);
    EXPECT_EQ(text_of(window->label_seller), std::string(1999, 's') + ellipsis);
    EXPECT_EQ(text_of(window->label_mystatus), std::string(1999, 'r') + ellipsis);
    // The note is edited and sent back: its box holds all of it.
    EXPECT_EQ(text_of(window->text_notes), note);
    // The cut is made for display alone: the record still holds the full title.
    EXPECT_EQ(item->get(ItemField::title), title);
}

// Runs a table of records, with a new window for each row. A stored quantity is shown as it is;
// without one a single item shows 1 and several on offer leave the box blank. The box can be
// edited just when more than one is on offer.
TEST_F(DetailsTest, QuantitySecondsAndChoicesFollowTheRecord) {
    struct Case {
        const char* what;
        Fields changes;
        std::string myqnty;
        bool myqnty_enabled;
        std::string seconds;
        std::string group, payment, stage;
    };
    // Differs from the sample's own 8 seconds, so the row without a snipe time shows that the
    // setting fills the gap. It has to be set before the windows open.
    process().settings.set("snipetime", "7");
    const Case cases[] = {
        {"single item", {{"qnty", "1"}, {"myqnty0", ""}}, "1", false, "8", "Cameras", "C/C", "Paid"},
        {"single item, stored quantity", {{"qnty", "1"}, {"myqnty0", "3"}}, "3", false, "8", "Cameras", "C/C", "Paid"},
        {"several on offer", {{"qnty", "5"}, {"myqnty0", ""}}, "", true, "8", "Cameras", "C/C", "Paid"},
        {"several, stored quantity", {{"qnty", "5"}, {"myqnty0", "2"}}, "2", true, "8", "Cameras", "C/C", "Paid"},
        {"no snipe time", {{"mytime0", ""}}, "1", false, "7", "Cameras", "C/C", "Paid"},
        {"no group, unknown ids", {{"groupname", ""}, {"groupid", ""}, {"paymentid", "99"}, {"stageid", ""}},
         "1", false, "8", "", "", ""},
        {"a group that is gone", {{"groupname", "Lenses"}}, "1", false, "8", "", "C/C", "Paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = load_items({with(sample_item(), c.changes)}).front();
        pandrel::details* window = open(item);
        EXPECT_EQ(text_of(window->text_myqnty), c.myqnty);
        EXPECT_EQ(window->text_myqnty->IsEnabled(), c.myqnty_enabled);
        EXPECT_EQ(text_of(window->text_myseconds), c.seconds);
        // An empty string comes back both for the empty entry and for no selection at all, so this
        // check can't tell them apart; the GetSelection checks after the loop do.
        EXPECT_EQ(window->choice_group->GetStringSelection(), c.group);
        EXPECT_EQ(window->choice_payment->GetStringSelection(), c.payment);
        EXPECT_EQ(window->choice_stage->GetStringSelection(), c.stage);
        // Closes this row's window before the next opens, so that they don't pile up and compete
        // for the focus.
        window->Destroy();
    }

    // A group name no entry has selects nothing (so Apply sends no group),
    // whereas no group at all selects the empty entry.
    auto gone = load_items({with(sample_item(), {{"groupname", "Lenses"}})}).front();
    EXPECT_EQ(open(gone)->choice_group->GetSelection(), wxNOT_FOUND);
    // With nothing selected the first row's id goes.
    auto unknown = load_items({with(sample_item(), {{"paymentid", "99"}})}).front();
    pandrel::details* window = open(unknown);
    EXPECT_EQ(window->choice_payment->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->getPayId(), "1");
}

TEST_F(DetailsTest, MinimumBidAndPricesFollowEveryReload) {
    auto item = load_items({with(sample_item(), {{"currentbid", "9.80"}, {"buyitnow", "10.00"}})}).front();
    pandrel::details* window = open(item);
    // Taken from the window so that the test doesn't depend on its wording. It must not be empty,
    // or the later check that the caption came back would prove nothing.
    const std::string caption = text_of(window->label_minimumbidmsg);
    EXPECT_FALSE(caption.empty());
    // One cent under the Buy It Now price of 10.00 and just 0.19 above the bid, unlike the plain
    // step of 0.50 from 12.00 to 12.50 further down.
    EXPECT_EQ(text_of(window->label_minimumbid), "9.99");

    // Equal texts: neither a caption nor a value.
    item->set(ItemField::currentbid, "10.00");
    // Setting a field changes the record alone; reloaddata carries it to the labels.
    window->reloaddata();
    EXPECT_EQ(text_of(window->label_minimumbidmsg), "");
    EXPECT_EQ(text_of(window->label_minimumbid), "");

    // The caption comes back with a minimum; a price the item no longer has
    // goes from the window.
    item->set(ItemField::currentbid, "12.00");
    item->set(ItemField::buyitnow, "");
    item->set(ItemField::ship1, "");
    window->reloaddata();
    EXPECT_EQ(text_of(window->label_minimumbidmsg), caption);
    // The Buy It Now price is gone by now, so nothing bounds the minimum: 12.00 and a step of 0.50
    // give 12.50.
    EXPECT_EQ(text_of(window->label_minimumbid), "12.50");
    EXPECT_EQ(text_of(window->label_buyitnow), "");
    EXPECT_EQ(text_of(window->label_shipping), "");
}

// The box and the text beside it follow different rules. The text mirrors the record both ways,
// while a reload can tick the box but leaves a tick standing, so after the flag goes back to 0 the
// two disagree.
TEST_F(DetailsTest, ReloadTicksTheBoxButNeverClearsIt) {
    auto item = load_items({sample_item()}).front();
    pandrel::details* window = open(item);
    EXPECT_FALSE(window->checkbox_sched->GetValue());
    EXPECT_EQ(text_of(window->label_enablesnipe), "Your snipe is NOT active");

    item->set(ItemField::schedule, "1");
    window->reloaddata();
    EXPECT_TRUE(window->checkbox_sched->GetValue());
    EXPECT_EQ(text_of(window->label_enablesnipe), "Your snipe is ACTIVE");

    item->set(ItemField::schedule, "0");
    window->reloaddata();
    EXPECT_TRUE(window->checkbox_sched->GetValue());
    EXPECT_EQ(text_of(window->label_enablesnipe), "Your snipe is NOT active");

    // The box's own handler changes nothing.
    wxCommandEvent toggled(wxEVT_CHECKBOX, window->checkbox_sched->GetId());
    // Calling the handler directly leaves out the toolkit's own toggling, so a changed box could
    // come from the handler alone.
    window->sched_switch(toggled);
    EXPECT_TRUE(window->checkbox_sched->GetValue());
}

TEST_F(DetailsTest, StatusRowGoesWithAnEmptyReasonAndComesBackWithOne) {
    auto item = load_items({with(sample_item(), {{"reason", ""}})}).front();
    pandrel::details* window = open(item);
    EXPECT_FALSE(window->status_row_shown());
    EXPECT_FALSE(window->label_mystatuslabel->IsShown());
    // The size without the row is the baseline: the window has to grow beyond it and later return
    // to exactly this size.
    const wxSize without = window->GetSize();
    // No larger than it needs.
    EXPECT_EQ(window->GetClientSize(), window->GetSizer()->ComputeFittingClientSize(window));

    item->set(ItemField::reason, "Snipe active");
    window->reloaddata();
    // A new size takes effect through window system events, so the loop runs briefly before the
    // size is read.
    pandrel::test::pump_for(30ms);
    EXPECT_TRUE(window->status_row_shown());
    EXPECT_EQ(text_of(window->label_mystatus), "Snipe active");
    // The height alone is compared, since the row adds to that; the width may depend on the text.
    EXPECT_GT(window->GetSize().y, without.y);

    item->set(ItemField::reason, "");
    window->reloaddata();
    pandrel::test::pump_for(30ms);
    EXPECT_FALSE(window->status_row_shown());
    EXPECT_EQ(window->GetSize(), without);
}

TEST_F(DetailsTest, LinksOpenTheItemPageAndTheCaptionTogglesTheBox) {
    process().settings.set("country", "de");
    auto item = load_items({sample_item()}).front();
    pandrel::details* window = open(item);
    EXPECT_EQ(window->label_itemnumber->GetToolTipText(), "Click to open in Browser");
    EXPECT_EQ(window->label_buyitnow->GetToolTipText(), "Click to Buy It Now");

    // The country changes the path and not the host. Both links lead to this one page, so it is
    // expected twice.
    const std::string page = "https://www.ebay.com/itm/de/285634129001";
    pandrel::test::click_on(window->label_itemnumber);
    // Waiting for the first address before the second click keeps the count exact, as the list
    // goes on growing through the test.
    ASSERT_TRUE(PumpUntil([] { return pandrel::test::opened_addresses().size() == 1; }, 2s));
    pandrel::test::click_on(window->label_buyitnow);
    ASSERT_TRUE(PumpUntil([] { return pandrel::test::opened_addresses().size() == 2; }, 2s));
    EXPECT_EQ(pandrel::test::opened_addresses(), (std::vector<std::string>{page, page}));

    EXPECT_FALSE(window->checkbox_sched->GetValue());
    pandrel::test::click_on(window->label_enablesnipe);
    // The click lands on the text and not on the box, so the tick arrives through the label's
    // handler, once events have run.
    EXPECT_TRUE(PumpUntil([&] { return window->checkbox_sched->GetValue(); }, 2s));
    pandrel::test::pump_for(350ms);  // past the double-click time: the next press is a single one
    pandrel::test::click_on(window->label_enablesnipe);
    EXPECT_TRUE(PumpUntil([&] { return !window->checkbox_sched->GetValue(); }, 2s));
}

TEST_F(DetailsTest, EscapeClosesWhicheverWidgetHasTheFocus) {
    // A click puts the focus (and the pointer, which X follows for keys
    // without a window manager) into the widget.
    for (const bool in_notes : {false, true}) {
        SCOPED_TRACE(in_notes ? "focus in the note" : "focus in the bid box");
        auto item = load_items({sample_item()}).front();
        pandrel::details* window = open(item);
        wxWindow* focus = in_notes ? static_cast<wxWindow*>(window->text_notes) : window->text_mybid;
        pandrel::test::click_on(focus);
        // Simulated keys go to whatever has the focus. Without this wait Escape could arrive
        // before the focus has moved and the case would test the wrong widget.
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == focus; }, 2s));
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
        // Once closed, the window may be destroyed at any moment, so its pointer is handed to the
        // lookup and no member is used.
        EXPECT_TRUE(PumpUntil([&] { return !pandrel::test::is_top_level(window); }, 2s));
    }
    // Other keys pass on to the widget.
    auto item = load_items({sample_item()}).front();
    pandrel::details* window = open(item);
    pandrel::test::click_on(window->text_mybid);
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window->text_mybid; }, 2s));
    // The click may leave the caret anywhere in the text. Moving it to the end drops any selection
    // and makes the typed digit turn "61.00" into "61.005".
    window->text_mybid->SetInsertionPointEnd();
    wxUIActionSimulator keys;
    keys.Text("5");
    EXPECT_TRUE(PumpUntil([&] { return text_of(window->text_mybid) == "61.005"; }, 2s)) << text_of(window->text_mybid);
    EXPECT_TRUE(pandrel::test::is_top_level(window));
}

TEST_F(DetailsTest, CancelAndTheCloseBoxStopTheTimerAndSendNothing) {
    process().web_client.reset();  // a request would fail loudly in the status line
    auto item = load_items({sample_item()}).front();
    pandrel::details* window = open(item);
    // ChangeValue sets the text without sending a text event, leaving an edit in the box that
    // nobody has applied.
    window->text_mybid->ChangeValue("70");
    pandrel::test::click(window->button_cancel);
    // Checked before any events are pumped: the timer has to stop in the handler itself and not
    // when the window is destroyed later.
    EXPECT_FALSE(window->timer_running());
    EXPECT_TRUE(PumpUntil([&] { return !pandrel::test::is_top_level(window); }, 2s));
    // The typed 70 is dropped; the record keeps the bid it was opened with.
    EXPECT_EQ(item->get(ItemField::mybid0), "61.00");

    window = open(item);
    // Close sends the close event that the title bar's box sends, so this takes the second way out
    // of the window.
    window->Close();
    EXPECT_FALSE(window->timer_running());
    EXPECT_TRUE(PumpUntil([&] { return !pandrel::test::is_top_level(window); }, 2s));
}

TEST_F(DetailsTest, TimeLeftFollowsTheSharedRecordAfterARefresh) {
    process().settings.set("autotime", "1");
    auto item = load_items({sample_item()}).front();
    pandrel::details* window = open(item);
    // An unsaved edit, which the ticks must leave alone.
    window->text_mybid->ChangeValue("75.00");

    // A refresh replaces the item table; the window keeps its record, whose
    // countdown goes on in place.
    load_items({with(sample_item(), {{"title", "Replaced"}, {"timeleft", "1m"}})});
    // Proves that the table really was replaced; otherwise the next check would hold without a
    // refresh.
    ASSERT_NE(process().items.front(), item);
    EXPECT_EQ(window->myitem, item);
    item->set(ItemField::timeleft, "2d 04h 10m");
    // The test doesn't call timeupdate here: the window's own timer has to pick up the new text
    // while the loop runs.
    EXPECT_TRUE(PumpUntil([&] { return text_of(window->label_timeleft) == "2d 04h 10m"; }, 2500ms));
    EXPECT_EQ(window->label_itemtitle->GetLabel(), "Vintage 35mm film camera, boxed && complete");
    EXPECT_EQ(text_of(window->text_mybid), "75.00") << "a tick touches only the time left";

    // An ended item's label stands still, and so does every label with autotime off.
    item->set(ItemField::endtimeleft, "-1");
    item->set(ItemField::timeleft, "Ended");
    window->timeupdate();
    // The record already says "Ended", but endtimeleft at -1 makes timeupdate leave the label as
    // it is.
    EXPECT_EQ(text_of(window->label_timeleft), "2d 04h 10m");
    item->set(ItemField::endtimeleft, "0");
    process().settings.set("autotime", "0");
    // The item counts as running again, so the setting alone holds the label back now. It is read
    // on each update and needs no new window.
    window->timeupdate();
    EXPECT_EQ(text_of(window->label_timeleft), "2d 04h 10m");
    process().settings.set("autotime", "1");
    window->timeupdate();
    // With both conditions met, the text that waited in the record shows up. This confirms that
    // the two checks above were held back by their conditions and not by a label that had stopped
    // working.
    EXPECT_EQ(text_of(window->label_timeleft), "Ended");
}
