// Apply, OK and Cancel of the details window against the sandbox service:
// the `sched` fields as the service receives them, the activation question,
// the checks on the stored bid, a failed request, and the fresh record.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/textctrl.h>

#include "service/core/text_format.h"
#include "service/windows/wx_strings.h"
#include "tests/gui/details_fixture.h"
#include "tests/gui/windows_test_frame.h"

using namespace std::chrono_literals;
using pandrel::process;
using pandrel::sandbox::Fault;
using pandrel::test::click;
using pandrel::test::DetailsSandboxTest;
using pandrel::test::ExpectMessage;
using pandrel::test::PumpUntil;
using tenvik1::ItemField;

namespace {

// Demo items: a running one without a snipe or a group, and one in
// "Cameras" with an active snipe and a note.
const std::string PLAIN = "110000000107";
const std::string CAMERA = "110000000104";

const char* const ACTIVATE = "Snipe is NOT Active. Activate it?";
const char* const ZERO_BID = "Your bid can not be 0.00\nIf you want to bid, then put your maximum";
const char* const ABOVE_BIN = "Your bid can not be higher or equal Buy It Now price";

bool progress_window_left() {
    for (const wxWindow* window : wxTopLevelWindows)
        if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(window);
            top != nullptr && top->IsShown() && to_utf8(top->GetTitle()) == "Update progress")
            return true;
    return false;
}

}  // namespace

TEST_F(DetailsSandboxTest, ActivationQuestionDecidesOnlyTheSchedField) {
    struct Case {
        int answer;
        std::string bid;  // a new one each time, else nothing is asked
        std::string sched;
        bool ticked_after;
    };
    for (const Case& c : {Case{wxID_CANCEL, "3.50", "", false}, Case{wxID_OK, "3.75", "on", true}}) {
        SCOPED_TRACE(c.sched);
        sandbox.clear_requests();
        pandrel::details* window = open(item(PLAIN));
        ASSERT_FALSE(window->checkbox_sched->GetValue());
        window->text_mybid->ChangeValue(to_wx(" " + c.bid + " "));
        window->text_myseconds->ChangeValue("12");
        wxTEST_DIALOG(click(window->button_apply), ExpectMessage(ACTIVATE, c.answer, wxOK | wxCANCEL));

        const auto sent = sched_requests();
        ASSERT_EQ(sent.size(), 1u);
        const auto& request = sent[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.value("id"), window->myitem->get(ItemField::id));
        EXPECT_EQ(request.value("sched"), c.sched);
        EXPECT_EQ(request.value("mybid"), c.bid);
        EXPECT_EQ(request.value("myqnty"), "1");
        EXPECT_EQ(request.value("myseconds"), "12");
        EXPECT_EQ(request.value("ref"), "main");
        EXPECT_EQ(request.value("stageid"), "1");  // nothing selected: the first row's id
        EXPECT_EQ(request.value("paymentid"), "1");
        EXPECT_EQ(request.value("groupname"), "");  // the empty entry: no group
        EXPECT_FALSE(request.has("groupid"));
        EXPECT_FALSE(request.has("notes"));

        // The check box follows the service's answer, not the question's.
        EXPECT_EQ(window->checkbox_sched->GetValue(), c.ticked_after);
        EXPECT_EQ(to_utf8(window->text_mybid->GetValue()), c.bid);
        EXPECT_TRUE(pandrel::test::is_top_level(window)) << "Apply keeps the window";
        EXPECT_FALSE(progress_window_left());
        window->Destroy();
    }
}

TEST_F(DetailsSandboxTest, GroupAndNoteFieldsAsChosen) {
    pandrel::details* window = open(item(CAMERA));
    ASSERT_TRUE(window->checkbox_sched->GetValue());
    ASSERT_EQ(window->choice_group->GetStringSelection(), "Cameras");

    // Unchanged group, a note changed only by blanks: no note goes.
    window->text_notes->ChangeValue("  " + to_wx(window->notes0) + " \n");
    click(window->button_apply);
    auto sent = sched_requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("sched"), "on");
    EXPECT_EQ(sent[0].value("groupname"), "Cameras");
    EXPECT_TRUE(sent[0].has("groupid"));
    EXPECT_FALSE(sent[0].has("notes"));

    // Another group by its name and id; a new note, trimmed, in UTF-8.
    window->choice_group->SetStringSelection("Records & Radios");
    window->text_notes->ChangeValue(wxString::FromUTF8(" Für die Sammlung ✓ "));
    sandbox.clear_requests();
    click(window->button_apply);
    sent = sched_requests();
    ASSERT_EQ(sent.size(), 1u);
    std::string records_id;
    for (const auto& group : process().groups)
        if (group->get(tenvik1::GroupField::groupname) == "Records & Radios")
            records_id = group->get(tenvik1::GroupField::groupid);
    EXPECT_EQ(sent[0].value("groupname"), "Records & Radios");
    EXPECT_EQ(sent[0].value("groupid"), records_id);
    EXPECT_EQ(sent[0].value("notes"), "Für die Sammlung ✓");
    // The fresh record carries what was sent, and the window shows it.
    EXPECT_EQ(window->myitem->get(ItemField::groupname), "Records & Radios");
    EXPECT_EQ(window->notes0, "Für die Sammlung ✓");

    // The empty entry: an empty name and no id.
    window->choice_group->SetSelection(0);
    sandbox.clear_requests();
    click(window->button_apply);
    sent = sched_requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("groupname"), "");
    EXPECT_FALSE(sent[0].has("groupid"));
    EXPECT_EQ(window->myitem->get(ItemField::groupid), "");
}

TEST_F(DetailsSandboxTest, ApplyPointsTheWindowAtTheFreshRecord) {
    const tenvik1::ItemPtr before = item(PLAIN);
    pandrel::details* window = open(before);
    window->checkbox_sched->SetValue(true);
    window->text_mybid->ChangeValue("4.00");
    click(window->button_apply);

    EXPECT_NE(window->myitem, before);
    EXPECT_EQ(window->myitem, item(PLAIN)) << "the record of the new item table";
    EXPECT_EQ(before->get(ItemField::schedule), "0") << "the old record is left as it was";
    EXPECT_EQ(window->myitem->get(ItemField::schedule), "1");
    EXPECT_EQ(window->myitem->get(ItemField::mybid0), "4.00");
    EXPECT_EQ(to_utf8(window->label_enablesnipe->GetLabel()), "Your snipe is ACTIVE");
    EXPECT_EQ(to_utf8(window->label_mystatus->GetLabel()), window->myitem->get(ItemField::reason));
    EXPECT_EQ(window->status_row_shown(), !window->myitem->get(ItemField::reason).empty());

    // OK with nothing to complain about closes the window.
    click(window->button_ok);
    EXPECT_TRUE(PumpUntil([&] { return !pandrel::test::is_top_level(window); }, 2s));
    EXPECT_EQ(sched_requests().size(), 2u);
}

TEST_F(DetailsSandboxTest, ChecksOnTheStoredBidKeepTheWindowOpen) {
    // A zero bid is stored as "0.00".
    pandrel::details* window = open(item(PLAIN));
    window->checkbox_sched->SetValue(true);
    window->text_mybid->ChangeValue("0");
    wxTEST_DIALOG(click(window->button_ok), ExpectMessage(ZERO_BID, wxID_OK, wxICON_ERROR));
    EXPECT_EQ(window->myitem->get(ItemField::mybid), "0.00");
    pandrel::test::pump_for(50ms);
    EXPECT_TRUE(pandrel::test::is_top_level(window)) << "OK must leave the window open";
    EXPECT_TRUE(window->timer_running());
    window->Destroy();

    // A bid at the Buy It Now price.
    tenvik1::ItemPtr offer;
    for (const auto& record : process().items)
        if (!record->get(ItemField::buyitnow).empty() && record->endtimeleft_value > 0) offer = record;
    ASSERT_NE(offer, nullptr) << "the demo has no running item with a Buy It Now price";
    window = open(offer);
    window->checkbox_sched->SetValue(true);
    window->text_mybid->ChangeValue(to_wx(offer->get(ItemField::buyitnow)));
    if (!window->text_myqnty->IsEnabled()) window->text_myqnty->ChangeValue("1");
    wxTEST_DIALOG(click(window->button_ok), ExpectMessage(ABOVE_BIN, wxID_OK, wxICON_ERROR));
    EXPECT_EQ(sched_requests().size(), 2u) << "the bid was sent all the same";
    pandrel::test::pump_for(50ms);
    EXPECT_TRUE(pandrel::test::is_top_level(window));
}

TEST_F(DetailsSandboxTest, NoReplyKeepsTheRecordAndShowsItsValuesAgain) {
    for (const Fault fault : {Fault::http_500, Fault::malformed_xml}) {
        const tenvik1::ItemPtr record = item(CAMERA);
        const std::string stored_bid = record->get(ItemField::mybid0);
        ASSERT_FALSE(stored_bid.empty());
        pandrel::details* window = open(record);
        window->text_mybid->ChangeValue("999.00");
        window->text_notes->ChangeValue("changed");
        sandbox.inject_fault(fault);
        click(window->button_apply);

        EXPECT_EQ(window->myitem, record);
        EXPECT_EQ(process().items.size(), 12u);
        EXPECT_EQ(item(CAMERA), record) << "nothing was parsed";
        EXPECT_EQ(to_utf8(window->text_mybid->GetValue()), stored_bid);
        EXPECT_EQ(to_utf8(window->text_notes->GetValue()), record->get(ItemField::notes));
        EXPECT_TRUE(pandrel::test::is_top_level(window));
        EXPECT_FALSE(progress_window_left());
        window->Destroy();
    }
}
