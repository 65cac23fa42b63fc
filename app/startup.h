#pragma once
// The program's start: start() runs everything and then the event loop. Its
// toolkit steps are callable one by one, so that tests which already run wx
// can go through start-up in process without a second event loop.

#include <filesystem>
#include <functional>
#include <string>

namespace pandrel {

class guimain;

// The program's entry: returns the exit code when the event loop ends.
int start();
// start() with a step of the caller's run once the settings directory is
// ready and before the settings file is read (the sandbox launcher stores
// its demo account there).
int start_with(const std::function<void()>& before_settings);

// Makes every user-visible text of the core pass through the catalogue.
void install_translator();

// When `lang` is a key of LANGUAGES: the toolkit locale for it and the
// catalogue "tenvik" from <program_dir>/locale or, installed,
// <program_dir>/../share/locale; English, the language of the
// sources, needs neither. A C library locale that is not installed only costs
// the date and number formats, never a dialog; numbers keep the decimal point
// whatever the language. Returns whether a language was set up.
bool setup_language(const std::string& lang, const std::filesystem::path& program_dir);
// Back to untranslated English (tests switch languages in one process).
void reset_language();

void init_image_handlers();
// Builds the translated tables and hands the core library its tables.
void hand_tables_to_core();

// Steps 6 to 11 of start: settings, language, image handlers, tables, and the
// main window made, shown as the top window and started. Needs a running wx.
guimain* open_main_window(const std::filesystem::path& program_dir);
// Steps 8 to 11 alone, over the settings the process state holds already.
guimain* show_main_window();

}  // namespace pandrel
