#include "tests/support/gui_test_support.h"

#include <dlfcn.h>

#include <thread>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "tests/support/widget_clicks.h"

namespace pandrel::test {

void pump_once() {
    if (!wxTheApp) return;
    wxTheApp->ProcessPendingEvents();
    // Yield also runs the idle handlers, which delete destroyed windows.
    wxTheApp->Yield(true);
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump_once();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pump_for(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

void turn_gtk_loop() {
    // Through the symbol the toolkit loaded, as the other GTK calls here.
    using Iterate = int (*)(void*, int);
    static const auto iterate = reinterpret_cast<Iterate>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
    if (iterate)
        while (iterate(nullptr, 0)) {
        }
}

std::filesystem::path screenshot_directory() { return PANDREL_SCREENSHOT_DIR; }

std::filesystem::path docs_picture_path(const std::string& name) {
    const char* dir = std::getenv("PANDREL_DOCS_PICTURES");
    const std::filesystem::path folder =
        dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : screenshot_directory();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / name;
}

namespace {

// The screen's drawing surface lives as long as the process, and cairo keeps
// what it first read from it until the surface is marked as changed: without
// this, every capture after the first shows the first one's pixels (GTK 3).
// cairo is reached through the symbols the toolkit already loaded.
void forget_earlier_reads(wxScreenDC& screen) {
    static const auto get_target = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "cairo_get_target"));
    static const auto mark_dirty = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "cairo_surface_mark_dirty"));
    wxGraphicsContext* context = screen.GetGraphicsContext();
    void* cairo = context != nullptr ? context->GetNativeContext() : nullptr;
    if (cairo != nullptr && get_target != nullptr && mark_dirty != nullptr) mark_dirty(get_target(cairo));
}

bool save_image(const wxImage& image, const std::filesystem::path& file) {
    if (!image.IsOk()) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
}

}  // namespace

wxImage screen_image(wxRect area) {
    wxScreenDC screen;
    area.Intersect(wxRect(wxPoint(0, 0), screen.GetSize()));
    if (area.IsEmpty()) return {};
    forget_earlier_reads(screen);
    wxBitmap bitmap(area.GetSize(), 24);
    {
        wxMemoryDC memory(bitmap);
        if (!memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y)) return {};
    }
    return bitmap.ConvertToImage();
}

bool save_screenshot(const std::filesystem::path& file) {
    // Windows with paints still pending would show their previous state.
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShownOnScreen()) window->Update();
    return save_image(screen_image(wxRect(wxPoint(0, 0), wxGetDisplaySize())), file);
}

bool save_window_screenshot(wxWindow* window, const std::filesystem::path& file) {
    if (window == nullptr || !window->IsShownOnScreen()) return false;
    window->Update();
    return save_image(screen_image(window->GetScreenRect()), file);
}

void click_on(wxWindow* target) {
    wxUIActionSimulator& mouse = mouse_input();
    const wxRect rect = target->GetScreenRect();
    mouse.MouseMove(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    pump_for(std::chrono::milliseconds(20));
    mouse.MouseClick();
}

std::vector<std::string>& opened_addresses() {
    static std::vector<std::string> addresses;
    return addresses;
}

void destroy_top_level_windows() {
    const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    for (wxWindow* window : windows) window->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(2));
}

}  // namespace pandrel::test
