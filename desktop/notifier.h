#pragma once
// How the user is told of snipes that a fetch settled: a desktop
// notification, or the tray balloon on Windows. Replaceable, as the browser
// opener is, so that tests see what would be shown.

#include <functional>

#include "desktop/result_refresh.h"

namespace pandrel {

// Shows `notice`; `open` does what a click on it does (the items' details
// windows). An empty notifier means the desktop's own.
using ResultNotifier = std::function<void(const ResultNotice& notice, std::function<void()> open)>;
void set_result_notifier(ResultNotifier notifier);
const ResultNotifier& result_notifier();

}  // namespace pandrel
