#pragma once
// Spacing shared by the forms, in device-independent pixels (FromDIP).

namespace tenvik2::form_layout {

constexpr int GAP = 6;           // between neighbouring controls and around a page
constexpr int SECTION_GAP = 12;  // between blocks of a form

}  // namespace tenvik2::form_layout
