#pragma once
// 10,000 item records with realistic field texts, the same on every run.

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "service/core/records.h"
#include "service/core/text_format.h"

namespace pandrel::bench {

inline tenvik1::ItemTable make_items(std::size_t count, std::int64_t now = 1'700'000'000) {
    using tenvik1::ItemField;
    static const char* const WORDS[] = {"Vintage", "camera", "Lens", "50mm", "f/1.8", "NEW", "boxed",
                                        "Leica",   "zoom",   "Nikon", "Canon", "mint", "rare", "Objektiv",
                                        "Über",    "Кварц",  "body", "kit",   "used", "tested"};
    std::mt19937 random(42);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    tenvik1::ItemTable items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto item = std::make_shared<tenvik1::ItemRecord>();
        const auto price = std::to_string(pick(5000)) + "." + std::to_string(10 + pick(90));
        std::string title;
        for (int w = 0, words = 4 + pick(8); w < words; ++w) {
            if (w) title += ' ';
            title += WORDS[pick(20)];
        }
        const std::int64_t left = pick(14 * 86400) - 86400;
        item->set(ItemField::id, std::to_string(1000 + i));
        item->set(ItemField::ebayid, std::to_string(110012345678 + i * 7919));
        item->set(ItemField::title, title);
        item->set(ItemField::seller, std::string("seller_") + std::to_string(pick(500)));
        item->set(ItemField::sellerfb, std::to_string(pick(20000)));
        item->set(ItemField::currency, "US $");
        item->set(ItemField::currentbid, price);
        item->set(ItemField::bids, std::to_string(pick(40)));
        item->set(ItemField::bids0, item->get(ItemField::bids));
        item->set(ItemField::qnty, pick(4) ? "1" : std::to_string(2 + pick(9)));
        item->endtime_value = now + left;
        item->endtimeleft_value = left;
        item->set(ItemField::endtime, std::to_string(now + left));
        item->set(ItemField::endtimeleft, std::to_string(left));
        item->set(ItemField::timeleft, tenvik1::timeconvert(left));
        if (pick(3) == 0) {
            item->set(ItemField::buyitnow, std::to_string(5000 + pick(1000)) + ".00");
            item->set(ItemField::currencybin, "US $");
        }
        item->set(ItemField::ship, std::to_string(pick(30)) + ".00");
        item->set(ItemField::ship1, item->get(ItemField::ship));
        item->set(ItemField::currencyship, "US $");
        if (pick(2)) {
            item->set(ItemField::mybid, std::to_string(pick(5000)) + ".00");
            item->set(ItemField::mycurrency, "US $");
            item->set(ItemField::myqnty, "1");
            item->set(ItemField::mytimeleft, "8");
            item->set(ItemField::mytime, "8");
        }
        item->set(ItemField::won, pick(10) ? "" : "1");
        item->set(ItemField::stage, pick(2) ? "" : "Paid");
        item->set(ItemField::payment, pick(2) ? "" : "PayPal");
        item->set(ItemField::groupname, pick(2) ? "" : std::string("Group ") + std::to_string(pick(12)));
        item->set(ItemField::notes, pick(4) ? "" : "ask about the battery");
        item->set(ItemField::notes0, item->get(ItemField::notes));
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace pandrel::bench
