// The translation catalogues against their template: every message there and
// translated, the printf placeholders of each source kept, and each file
// accepted by `msgfmt --check`. A small reader of its own, so that the test
// sees the files exactly as they are written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dirs.h"

// POSIX leaves the declaration of this variable to the program; run_msgfmt_check copies the
// environment from it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---------------------------------------------------------------------------
// Reading a catalogue

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    // The result still points into the caller's text. Carriage returns go too, so a file with CRLF
    // line ends reads the same.
    return s;
}

// One message as parse_po gathers it, with the escapes already resolved. An absent context and an
// empty one are different things, hence the optional.
struct PoEntry {
    std::optional<std::string> context;
    std::string id;
    std::optional<std::string> id_plural;
    std::vector<std::string> translations;  // msgstr, or msgstr[0], msgstr[1], ...
    std::vector<std::string> flags;
    // Zero until msgid is read; parse_po uses this to recognise an entry that has only its msgctxt
    // so far.
    int line = 0;  // of msgid

    bool has_flag(std::string_view flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    // An empty msgid with a context is an ordinary message, not the header.
    bool is_header() const { return !context && id.empty(); }
};

struct PoFile {
    std::vector<PoEntry> entries;  // without the header
    std::string header;            // the header's msgstr
    // Each names its line, except for a file that could not be opened; untranslated_messages puts
    // the file name in front and reports them.
    std::vector<std::string> errors;

    // A field of the header ("Language"), empty when there is none.
    std::string header_field(std::string_view name) const {
        std::size_t at = 0;
        while (at < header.size()) {
            // Without a further line break find returns npos, which min cuts to the size, so an
            // unterminated last line is read too.
            const std::size_t end = std::min(header.find('\n', at), header.size());
            const std::string_view line = std::string_view(header).substr(at, end - at);
            // The colon has to follow the name directly, so "Plural" does not find
            // "Plural-Forms:".
            if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':')
                return std::string(trim(line.substr(name.size() + 1)));
            at = end + 1;
        }
        return {};
    }
};

// A C string literal as .po files write it; nullopt when it is not one.
std::optional<std::string> unquote(std::string_view quoted) {
    quoted = trim(quoted);
    // The size test comes first because a lone quote would pass as both the opening and the
    // closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        // A bare quote inside means two strings on one line or a stray quote; neither is a single
        // literal.
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            text += c;
            continue;
        }
        // The text ended in a backslash, so what looked like the closing quote was really an
        // escaped one.
        if (++i == quoted.size()) return std::nullopt;
        const char e = quoted[i];
        switch (e) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'a': text += '\a'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'v': text += '\v'; break;
        case '"': case '\\': case '\'': case '?': text += e; break;
        case 'x': {
            int value = 0, digits = 0;
            // As in C, a hex escape runs on for as long as hex digits follow; it is not limited to
            // two.
            while (i + 1 < quoted.size() && std::isxdigit(static_cast<unsigned char>(quoted[i + 1]))) {
                const char h = quoted[++i];
                // Setting bit 0x20 folds upper case to lower: "C" becomes "c", and 'c' - 'a' + 10
                // is 12.
                value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (h | 0x20) - 'a' + 10);
                ++digits;
            }
            if (digits == 0) return std::nullopt;
            text += static_cast<char>(value);
            break;
        }
        default:
            // Neither a known letter nor an octal digit, such as "\q": the whole string is
            // refused.
            if (e < '0' || e > '7') return std::nullopt;
            int value = e - '0';
            // At most three octal digits, so a digit after them is ordinary text. "\303" is 3*64 +
            // 0*8 + 3 = 195 or 0xC3, and "\226" is 150 or 0x96; together they are the UTF-8 bytes
            // of "Ö".
            for (int n = 1; n < 3 && i + 1 < quoted.size() && quoted[i + 1] >= '0' && quoted[i + 1] <= '7'; ++n)
                value = value * 8 + (quoted[++i] - '0');
            text += static_cast<char>(value);
        }
    }
    return text;
}

// Reads line by line into one entry under construction, which finish() files when the next entry,
// a comment after its msgstr, an unreadable line or the end of the text closes it. Errors are
// collected and reading goes on, so one run names several faults.
PoFile parse_po(std::string_view text) {
    PoFile po;
    PoEntry entry;
    std::vector<std::string> pending_flags;
    // Points into entry, so it has to be set again or cleared whenever the entry is replaced or
    // its translations grow. Null means that a bare string has nothing to extend.
    std::string* field = nullptr;  // what a continuation line extends
    bool started = false;          // msgctxt or msgid seen
    bool skipping = false;         // the rest of an entry whose line could not be read
    int line_number = 0;

    // Uses the line being read; finish() names the line of the msgid instead, since a missing
    // msgstr is noticed only later.
    auto error = [&](const std::string& what) {
        po.errors.push_back("line " + std::to_string(line_number) + ": " + what);
    };
    auto finish = [&] {
        // With nothing started there is nothing to file, which makes it harmless to call this at
        // any point.
        if (started) {
            if (entry.translations.empty())
                po.errors.push_back("line " + std::to_string(entry.line) + ": msgid without msgstr");
            else if (!entry.is_header())
                po.entries.push_back(entry);
            else
                po.header = entry.translations.front();
        }
        // The reset destroys the strings that field may point to, so field is cleared along with
        // it.
        entry = PoEntry{};
        started = false;
        field = nullptr;
    };

    std::size_t at = 0;
    // The equality gives one extra, empty line when the text is empty or ends in a line break.
    // After the last line, at is size + 1 and the loop stops.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        ++line_number;

        // A blank line stops continuation lines and skipping but does not close the entry: a
        // msgstr after it would still belong to the msgid above.
        if (line.empty()) {
            field = nullptr;
            skipping = false;
            continue;
        }
        if (line.front() == '#') {
            // A comment after the msgstr belongs to the next message, so the current one is
            // complete. Before the msgstr it leaves the entry open.
            if (started && !entry.translations.empty()) finish();
            field = nullptr;
            skipping = false;
            // "#~" entries are obsolete and "#|" the previous source: neither counts.
            if (line.starts_with("#,")) {
                std::string_view rest = line.substr(2);
                while (!rest.empty()) {
                    const std::size_t comma = std::min(rest.find(','), rest.size());
                    // Empty pieces are dropped, so a doubled or trailing comma adds no flag; "#,
                    // fuzzy, c-format" gives "fuzzy" and "c-format".
                    if (const auto flag = trim(rest.substr(0, comma)); !flag.empty())
                        pending_flags.emplace_back(flag);
                    // The last piece has no comma after it; min keeps the step within what is
                    // left, which ends the loop.
                    rest.remove_prefix(std::min(comma + 1, rest.size()));
                }
            }
            continue;
        }
        // Without a blank the whole line is the keyword and the value is empty, which unquote
        // refuses below.
        const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
        const std::string_view keyword = line.substr(0, space);
        // A new entry ends the skipping even without a blank line before it, so this has to come
        // before the test that drops the line.
        if (keyword == "msgctxt" || keyword == "msgid") skipping = false;
        if (skipping) continue;
        if (line.front() == '"') {
            const auto more = unquote(line);
            // There is no field after a blank line, a comment or a line out of place, so a string
            // there is an error of its own.
            if (!field) error("a string outside an entry");
            else if (!more) error("not a string: " + std::string(line));
            else *field += *more;
            continue;
        }

        const auto value = unquote(line.substr(space));
        if (!value) {
            // Closes the entry before reporting, so an earlier message that is complete is kept,
            // and one that lacks its msgstr is reported ahead of this line.
            finish();
            error("cannot be read: " + std::string(line));
            // The lines that follow belong to the entry that was just lost; reporting each as out
            // of place would only repeat the one fault.
            skipping = true;
            continue;
        }
        if (keyword == "msgctxt" || keyword == "msgid") {
            // A msgid right after its msgctxt continues the same entry: there is no translation
            // yet and the line is still 0. In every other case the keyword opens a new entry and
            // the previous one is filed first.
            if (started && (!entry.translations.empty() || keyword == "msgctxt" || entry.line != 0)) finish();
            started = true;
            entry.flags = std::move(pending_flags);
            pending_flags.clear();
            if (keyword == "msgctxt") {
                entry.context = *value;
                // Points into the optional itself, so that a context continued on further lines
                // grows in place.
                field = &*entry.context;
            } else {
                entry.line = line_number;
                entry.id = *value;
                field = &entry.id;
            }
        } else if (keyword == "msgid_plural" && started && entry.line != 0 && entry.translations.empty()) {
            // Accepted only between the msgid and the first msgstr; anywhere else the keyword
            // falls through to the error below.
            entry.id_plural = *value;
            field = &*entry.id_plural;
        } else if (keyword == "msgstr" && started && entry.line != 0 && entry.translations.empty() &&
                   !entry.id_plural) {
            // A second msgstr finds the translations no longer empty and is reported as out of
            // place.
            entry.translations.push_back(*value);
            field = &entry.translations.back();
        } else if (keyword == "msgstr[" + std::to_string(entry.translations.size()) + "]" && entry.id_plural) {
            // The index in the keyword has to be the next one: after msgstr[0] only msgstr[1] is
            // taken, so gaps and repeats are errors.
            entry.translations.push_back(*value);
            // Taken anew after each push_back, because a growing vector moves its strings.
            field = &entry.translations.back();
        } else {
            error("out of place: " + std::string(keyword));
            // Continuation lines of the refused keyword must not be added to the field read before
            // it.
            field = nullptr;
        }
    }
    // The last entry has no successor to close it.
    finish();
    return po;
}

PoFile read_po(const fs::path& file) {
    // Binary, so that the bytes reach the parser unchanged on any platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        PoFile missing;
        // A missing file becomes a read error like the others, so the check that lists errors
        // fails with a reason instead of seeing an empty catalogue.
        missing.errors.emplace_back("cannot be opened");
        return missing;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_po(text.str());
}

// ---------------------------------------------------------------------------
// Placeholders

struct Placeholders {
    // Keyed by argument number and not by position in the text, so a translation may reorder
    // numbered placeholders.
    std::map<int, std::string> kinds;  // argument number -> conversion kind
    std::vector<std::string> texts;    // as written, in order
    int percents = 0;                  // "%%"
    bool numbered = false;
    bool unnumbered = false;
    // Set by an unknown conversion, by one argument used as two kinds, or by numbered and
    // unnumbered placeholders in one text.
    bool invalid = false;
};

// The printf directives of a text. Conversions that take the same argument
// type are one kind ("%d" and "%i", "%x" and "%u"), as for msgfmt.
Placeholders placeholders_of(std::string_view s) {
    Placeholders p;
    // The number the next unnumbered placeholder takes; numbered ones do not advance it.
    int next = 1;
    auto digits = [&](std::size_t& i) {
        int n = 0;
        bool any = false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            n = n * 10 + (s[i++] - '0');
            any = true;
        }
        // -1 tells "no digits" from a written 0.
        return any ? n : -1;
    };
    // "N$" after a number, or nothing.
    auto argument_number = [&](std::size_t& i) {
        // Tries on a copy and moves i only when a "$" follows. In "%2$d" it returns 2 and stops at
        // the "d"; in "%5d" it returns 0 and leaves the 5 to be read as the width.
        std::size_t j = i;
        const int n = digits(j);
        if (n > 0 && j < s.size() && s[j] == '$') {
            i = j + 1;
            return n;
        }
        return 0;
    };
    // Records one argument; a number of 0 means that the placeholder named none and takes the next
    // in line.
    auto take = [&](int number, const std::string& kind) {
        if (number > 0) {
            p.numbered = true;
        } else {
            p.unnumbered = true;
            number = next++;
        }
        // Using an argument twice is fine as long as the kind agrees: "%1$s %1$s" is valid, "%1$s
        // %1$d" is not.
        if (auto [it, added] = p.kinds.emplace(number, kind); !added && it->second != kind) p.invalid = true;
    };

    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        // start stays on the percent sign, so that the placeholder can be copied as written once
        // its end is known.
        const std::size_t start = i++;
        if (i < s.size() && s[i] == '%') {
            // Takes no argument, so it is counted apart from the kinds; same_arguments still wants
            // the same number on both sides.
            ++p.percents;
            p.texts.emplace_back("%%");
            continue;
        }
        // Only read here and recorded after width and precision, because a "*" takes its argument
        // first: in "%*d" the width is argument 1 and the value argument 2.
        const int number = argument_number(i);
        while (i < s.size() && std::string_view("-+ #0'").find(s[i]) != std::string_view::npos) ++i;
        if (i < s.size() && s[i] == '*') {
            ++i;
            take(argument_number(i), "int");
        } else {
            // Called only to move past a fixed width; its value does not affect the arguments.
            digits(i);
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            if (i < s.size() && s[i] == '*') {
                ++i;
                take(argument_number(i), "int");
            } else {
                digits(i);
            }
        }
        std::string length;
        // The two-letter modifiers come first: with "h" ahead of "hh", "%hhd" would leave an "h"
        // where the conversion is expected.
        for (const char* m : {"hh", "ll", "h", "l", "L", "q", "j", "z", "t"}) {
            if (s.substr(i).starts_with(m)) {
                length = m;
                i += length.size();
                break;
            }
        }
        // Both name the same size here, so "%qd" and "%lld" count as one kind.
        if (length == "q") length = "ll";
        std::string kind;
        if (i < s.size()) {
            switch (s[i]) {
            case 'd': case 'i': kind = "int"; break;
            case 'o': case 'u': case 'x': case 'X': kind = "unsigned"; break;
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': kind = "double"; break;
            case 'c': kind = "char"; break;
            case 'C':
                kind = "char";
                // Makes "%C" the same kind as "%lc"; "%S" and "%ls" are matched in the same way
                // below.
                length = "l";
                break;
            case 's': kind = "string"; break;
            case 'S':
                kind = "string";
                length = "l";
                break;
            case 'p': kind = "pointer"; break;
            case 'n': kind = "count"; break;
            default: break;
            }
        }
        // The conversion is unknown or the text ended. In "50 % von %d" the blank is taken as a
        // flag and "v" is no conversion, so the text noted is "% v". The min keeps the cut within
        // the string when nothing follows.
        if (kind.empty()) {
            p.invalid = true;
            p.texts.emplace_back(s.substr(start, std::min(i + 1, s.size()) - start));
            continue;
        }
        // The length is part of the kind, so "%ld" (lint) and "%d" (int) do not match.
        take(number, length + kind);
        p.texts.emplace_back(s.substr(start, i + 1 - start));
    }
    // printf does not allow the two styles in one format.
    if (p.numbered && p.unnumbered) p.invalid = true;
    return p;
}

// Compares the maps, not the order in the text: "%s has %d" and "%2$d hat %1$s" both give 1 string
// and 2 int. An invalid text matches nothing, not even itself.
bool same_arguments(const Placeholders& a, const Placeholders& b) {
    return !a.invalid && !b.invalid && a.kinds == b.kinds && a.percents == b.percents;
}

// For the problem messages: the placeholders as written, in the order of the text.
std::string listed(const Placeholders& p) {
    if (p.texts.empty()) return "(none)";
    std::string text;
    for (const auto& t : p.texts) text += (text.empty() ? "" : " ") + t;
    return '"' + text + '"';
}

// ---------------------------------------------------------------------------
// A catalogue against the template

std::string key_of(const PoEntry& e) { return (e.context ? *e.context + '\x04' : std::string()) + e.id; }

std::string shown(const PoEntry& e) {
    std::string text;
    // Line breaks are shown as "\n", so that each problem stays on one line.
    for (const char c : e.id) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    text = '"' + text + '"';
    if (e.context) text += " (context \"" + *e.context + "\")";
    return text;
}

std::string where(const std::string& name, const PoEntry& e) {
    return name + ":" + std::to_string(e.line) + ": " + shown(e);
}

// Only an entry with a plural has numbered translations, so only there is the index named.
std::string form_name(const PoEntry& e, std::size_t form) {
    return e.id_plural ? "msgstr[" + std::to_string(form) + "]" : "msgstr";
}

// Walks the template, not the catalogue: problems come in the template's order after the read
// errors, and messages that only the catalogue has are not reported.
std::vector<std::string> untranslated_messages(const std::string& name, const PoFile& po, const PoFile& pot) {
    std::vector<std::string> problems;
    for (const auto& e : po.errors) problems.push_back(name + ": " + e);
    std::map<std::string, const PoEntry*> by_key;
    // The map points into po.entries, which stays unchanged during the call; of two entries with
    // the same key the first is kept.
    for (const auto& e : po.entries) by_key.emplace(key_of(e), &e);
    for (const auto& source : pot.entries) {
        const auto found = by_key.find(key_of(source));
        if (found == by_key.end()) {
            problems.push_back(name + ": lacks " + shown(source));
            continue;
        }
        const PoEntry& e = *found->second;
        if (e.has_flag("fuzzy")) problems.push_back(where(name, e) + " is fuzzy");
        // The template has a plural here but the catalogue gives a single msgstr, which leaves no
        // form for other counts.
        if (source.id_plural && !e.id_plural) problems.push_back(where(name, e) + " lacks its plural forms");
        for (std::size_t form = 0; form < e.translations.size(); ++form)
            if (e.translations[form].empty())
                problems.push_back(where(name, e) + " is untranslated in " + form_name(e, form));
    }
    return problems;
}

// Walks the catalogue's entries and compares each translation with the source text in the same
// entry; the template only decides which messages count. Read errors are left to
// untranslated_messages.
std::vector<std::string> placeholder_mismatches(const std::string& name, const PoFile& po, const PoFile& pot) {
    std::map<std::string, const PoEntry*> sources;
    for (const auto& e : pot.entries) sources.emplace(key_of(e), &e);
    std::vector<std::string> problems;
    for (const auto& e : po.entries) {
        // Messages the template does not have are skipped, as are those that either side marks as
        // no format.
        const auto source = sources.find(key_of(e));
        if (source == sources.end() || source->second->has_flag("no-c-format") || e.has_flag("no-c-format"))
            continue;
        const Placeholders singular = placeholders_of(e.id);
        // Without a plural this is the singular again, so the checks below need no separate case
        // for it.
        const Placeholders plural = placeholders_of(e.id_plural.value_or(e.id));
        if (plural.invalid) continue;  // not a format: nothing to keep
        for (std::size_t form = 0; form < e.translations.size(); ++form) {
            // A missing translation is reported by untranslated_messages; here it would look like
            // lost placeholders.
            if (e.translations[form].empty()) continue;
            const Placeholders got = placeholders_of(e.translations[form]);
            // A plural form may follow the singular source ("One item") or the plural one.
            if (same_arguments(got, plural) || (e.id_plural && same_arguments(got, singular))) continue;
            // Such a text is already invalid and fails the comparison; it gets its own message
            // because a list of placeholders would not show the reason.
            if (got.numbered && got.unnumbered) {
                problems.push_back(where(name, e) + ": " + form_name(e, form) +
                                   " mixes numbered and unnumbered placeholders");
                continue;
            }
            problems.push_back(where(name, e) + ": " + form_name(e, form) + " has placeholders " + listed(got) +
                               " where the source has " + listed(plural));
        }
    }
    return problems;
}

struct RunResult {
    // Stays -1 when the program did not start or did not exit by itself, so it cannot be taken for
    // success.
    int status = -1;
    std::string output;
};

// `msgfmt --check` on a file, its messages in English.
RunResult run_msgfmt_check(const fs::path& file) {
    RunResult result;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go into the one pipe, so output holds the messages whichever stream they were
    // written to.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    // The child only writes, so it does not keep the reading end.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::vector<std::string> env_texts;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // The prefix "LANG" also covers LANGUAGE, which gettext consults when it chooses a
        // translation.
        if (!entry.starts_with("LC_") && !entry.starts_with("LANG")) env_texts.emplace_back(entry);
    }
    // The tests compare msgfmt's own wording, so its language must not depend on the machine.
    env_texts.emplace_back("LC_ALL=C");
    std::vector<char*> env;
    // The pointers are taken only after the last text was added; a growing vector would move the
    // strings and leave them dangling.
    for (auto& e : env_texts) env.push_back(e.data());
    env.push_back(nullptr);
    std::string program = PANDREL_MSGFMT;
    // Only the check matters, so the compiled catalogue is thrown away. These are named strings
    // because argv needs writable character pointers that last through the call.
    std::string check = "--check", output = "--output-file=/dev/null", path = file.string();
    char* argv[] = {program.data(), check.data(), output.data(), path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn takes a path and does not search PATH for the program. Its result is an error
    // number, 0 on success.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    // Our copy of the writing end is closed by now; while it was open, read would never report the
    // end of the output.
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    // No child exists in this case, so there is nothing to wait for.
    if (spawned != 0) {
        result.output = "msgfmt could not be started: " + program;
        return result;
    }
    // Waiting comes after the output has been read to its end: a child blocked on a full pipe
    // would never exit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit; a child ended by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// ---------------------------------------------------------------------------
// The reader and the checks on small files

constexpr const char* HEADER =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

TEST(CatalogueReader, ReadsContinuationsEscapesContextsPluralsAndFlags) {
    const PoFile po = parse_po(std::string(HEADER) +
                               "# translator's note\n"
                               "#. TRANSLATORS: a note\n"
                               "#: a.cpp:1 b.cpp:2\n"
                               "#, fuzzy, c-format\n"
                               "msgid \"\"\n"
                               "\"Line one\\n\"\n"
                               "\"say \\\"%s\\\"\\t\\\\\"\n"
                               "msgstr \"Zeile eins\\nsag \\\"%s\\\"\\t\\\\\"\n"
                               "\n"
                               "msgctxt \"menu\"\n"
                               "msgid \"Open\"\n"
                               "msgstr \"\\303\\226ffnen\"\n"
                               "#, c-format\n"
                               "msgid \"%d item\"\n"
                               "msgid_plural \"%d items\"\n"
                               "msgstr[0] \"%d Artikel\"\n"
                               "msgstr[1] \"\"\n"
                               "\"%d Artikel\"\n"
                               "\n"
                               "#| msgid \"Old\"\n"
                               "#~ msgid \"Gone\"\n"
                               "#~ msgstr \"Weg\"\n");
    // The "#|" and "#~" lines at the end add neither an error nor an entry.
    EXPECT_THAT(po.errors, IsEmpty());
    EXPECT_EQ(po.header_field("Plural-Forms"), "nplurals=2; plural=(n != 1);");
    EXPECT_EQ(po.header_field("Plural"), "");
    ASSERT_EQ(po.entries.size(), 3u);

    // The msgid line alone is empty, as in the header. The entry is judged only when it is
    // finished, after the continuation lines have filled its id.
    EXPECT_EQ(po.entries[0].id, "Line one\nsay \"%s\"\t\\");
    EXPECT_THAT(po.entries[0].translations, ElementsAre("Zeile eins\nsag \"%s\"\t\\"));
    EXPECT_THAT(po.entries[0].flags, ElementsAre("fuzzy", "c-format"));
    EXPECT_FALSE(po.entries[0].context.has_value());
    EXPECT_EQ(po.entries[0].line, 10);

    EXPECT_EQ(po.entries[1].context, "menu");
    EXPECT_EQ(po.entries[1].id, "Open");
    // The literal is split because the two "f" would otherwise be read as part of the hex escape.
    EXPECT_THAT(po.entries[1].translations, ElementsAre("\xC3\x96" "ffnen"));
    // The flags of the entry before must not carry over.
    EXPECT_THAT(po.entries[1].flags, IsEmpty());

    EXPECT_EQ(po.entries[2].id_plural, "%d items");
    EXPECT_THAT(po.entries[2].translations, ElementsAre("%d Artikel", "%d Artikel"));
    EXPECT_THAT(po.entries[2].flags, ElementsAre("c-format"));
}

TEST(CatalogueReader, NamesTheLinesItCannotRead) {
    const PoFile po = parse_po(std::string(HEADER) +
                               "msgid \"Open\n"          // no closing quote
                               "msgstr \"x\"\n\n"
                               "msgid \"Save\"\n"
                               "msgstr[0] \"y\"\n\n"     // plural form without msgid_plural
                               "msgid \"Quit\"\n\n"      // no msgstr
                               "msgid \"Bad\\q\"\n"      // unknown escape
                               "msgstr \"z\"\n");
    // What follows an unreadable line in its entry is passed over.
    EXPECT_THAT(po.errors, ElementsAre("line 6: cannot be read: msgid \"Open", "line 10: out of place: msgstr[0]",
                                       "line 9: msgid without msgstr", "line 12: msgid without msgstr",
                                       "line 14: cannot be read: msgid \"Bad\\q\""));
}

// Both texts are pasted between the quotes of a .po entry, so they are written with its escapes,
// such as "\\303\\274" for "ü".
struct MismatchCase {
    const char* source;
    const char* translation;
    const char* problem;  // empty: accepted
};

class CataloguePlaceholders : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(CataloguePlaceholders, AreComparedByNumberKindAndOrder) {
    const MismatchCase& c = GetParam();
    const std::string entry =
        std::string("#, c-format\nmsgid \"") + c.source + "\"\nmsgstr \"" + c.translation + "\"\n";
    const PoFile pot = parse_po(std::string(HEADER) + std::string("#, c-format\nmsgid \"") + c.source +
                                "\"\nmsgstr \"\"\n");
    const PoFile po = parse_po(std::string(HEADER) + entry);
    // Makes sure that a case with a faulty escape fails here instead of passing for want of
    // entries.
    ASSERT_THAT(po.errors, IsEmpty());
    const auto problems = placeholder_mismatches("xx.po", po, pot);
    if (*c.problem == '\0')
        EXPECT_THAT(problems, IsEmpty());
    else
        EXPECT_THAT(problems, ElementsAre(c.problem));
}

// Order alone is no fault when the numbers restore it: "%2$d hat %1$s" passes for "%s has %d".
// "%2$s hat %1$d" is refused, since it makes argument 1 an int, and so is "%d von %s", where the
// unnumbered order swaps the kinds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CataloguePlaceholders,
    ::testing::Values(
        MismatchCase{"Item #%s has been added", "Artikel #%s wurde hinzugef\\303\\274gt", ""},
        MismatchCase{"Item #%s has been added", "Artikel #%d",
                     "xx.po:7: \"Item #%s has been added\": msgstr has placeholders \"%d\" where the source has "
                     "\"%s\""},
        MismatchCase{"Clock offset: %s s", "Abweichung",
                     "xx.po:7: \"Clock offset: %s s\": msgstr has placeholders (none) where the source has \"%s\""},
        MismatchCase{"Done", "Fertig %s",
                     "xx.po:7: \"Done\": msgstr has placeholders \"%s\" where the source has (none)"},
        MismatchCase{"%s: %s", "%s", "xx.po:7: \"%s: %s\": msgstr has placeholders \"%s\" where the source has "
                                     "\"%s %s\""},
        MismatchCase{"%d%% done", "%d fertig",
                     "xx.po:7: \"%d%% done\": msgstr has placeholders \"%d\" where the source has \"%d %%\""},
        MismatchCase{"%d%% done", "%i%% fertig", ""},
        MismatchCase{"%ld bytes", "%d Bytes",
                     "xx.po:7: \"%ld bytes\": msgstr has placeholders \"%d\" where the source has \"%ld\""},
        MismatchCase{"%s of %d", "%d von %s",
                     "xx.po:7: \"%s of %d\": msgstr has placeholders \"%d %s\" where the source has \"%s %d\""},
        MismatchCase{"%s has %d", "%2$d hat %1$s", ""},
        MismatchCase{"%s has %d", "%2$s hat %1$d",
                     "xx.po:7: \"%s has %d\": msgstr has placeholders \"%2$s %1$d\" where the source has \"%s "
                     "%d\""},
        MismatchCase{"%s has %d", "%2$d hat %s",
                     "xx.po:7: \"%s has %d\": msgstr mixes numbered and unnumbered placeholders"},
        MismatchCase{"50 of %d", "50 % von %d",
                     "xx.po:7: \"50 of %d\": msgstr has placeholders \"% v %d\" where the source has \"%d\""}));

// "Open" is in the template twice, once with the context "menu". The catalogue has only the plain
// one, so the other is named as lacking: the context is part of the key.
TEST(CatalogueContents, MissingFuzzyAndUntranslatedMessagesAreNamed) {
    const PoFile pot = parse_po(std::string(HEADER) +
                                "msgid \"Open\"\nmsgstr \"\"\n\n"
                                "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\"\n\n"
                                "msgid \"Save\"\nmsgstr \"\"\n\n"
                                "msgid \"Quit\"\nmsgstr \"\"\n\n"
                                "msgid \"%d item\"\nmsgid_plural \"%d items\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n\n"
                                "msgid \"Line\\nbreak\"\nmsgstr \"\"\n");
    const PoFile po = parse_po(std::string(HEADER) +
                               "msgid \"Open\"\nmsgstr \"\\303\\226ffnen\"\n\n"
                               "#, fuzzy\nmsgid \"Save\"\nmsgstr \"Speichern\"\n\n"
                               "msgid \"Quit\"\nmsgstr \"\"\n\n"
                               "msgid \"%d item\"\nmsgid_plural \"%d items\"\nmsgstr[0] \"%d Artikel\"\nmsgstr[1] \"\"\n\n"
                               "msgid \"Line\\nbreak\"\nmsgstr \"Zeilen\\numbruch\"\n");
    EXPECT_THAT(untranslated_messages("xx.po", po, pot),
                ElementsAre("xx.po: lacks \"Open\" (context \"menu\")", "xx.po:10: \"Save\" is fuzzy",
                            "xx.po:13: \"Quit\" is untranslated in msgstr",
                            "xx.po:16: \"%d item\" is untranslated in msgstr[1]"));

    // A catalogue that translated the message before it got a plural: its one msgstr is filled,
    // yet the plural forms are missing.
    const PoFile singular_only =
        parse_po(std::string(HEADER) + "msgid \"%d item\"\nmsgstr \"%d Artikel\"\n");
    EXPECT_THAT(untranslated_messages("yy.po", singular_only, parse_po(std::string(HEADER) +
                                                                       "msgid \"%d item\"\nmsgid_plural \"%d "
                                                                       "items\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n")),
                ElementsAre("yy.po:6: \"%d item\" lacks its plural forms"));
}

TEST(CataloguePlaceholderPlurals, EachFormFollowsTheSingularOrThePluralSource) {
    const std::string source = "#, c-format\nmsgid \"One item\"\nmsgid_plural \"%d items\"\n";
    const PoFile pot = parse_po(std::string(HEADER) + source + "msgstr[0] \"\"\nmsgstr[1] \"\"\n");
    const PoFile good =
        parse_po(std::string(HEADER) + source + "msgstr[0] \"Ein Artikel\"\nmsgstr[1] \"%d Artikel\"\n");
    EXPECT_THAT(placeholder_mismatches("xx.po", good, pot), IsEmpty());
    // The first form has "%d" although the singular source has no placeholder; it is accepted
    // because it follows the plural. Only the "%s" of the second form matches neither.
    const PoFile bad = parse_po(std::string(HEADER) + source + "msgstr[0] \"%d Artikel\"\nmsgstr[1] \"%s Artikel\"\n");
    EXPECT_THAT(placeholder_mismatches("xx.po", bad, pot),
                ElementsAre("xx.po:7: \"One item\": msgstr[1] has placeholders \"%s\" where the source has \"%d\""));
}

TEST(CatalogueMsgfmt, RefusalIsReportedWithItsReason) {
    pandrel::test::TempDir dir;
    const fs::path file = dir.path() / "xx.po";
    // msgfmt's own rule, which the checks above leave to it: a trailing line
    // break in the source must be kept in the translation.
    std::ofstream(file) << HEADER << "msgid \"Done\\n\"\nmsgstr \"Fertig\"\n";
    const RunResult refused = run_msgfmt_check(file);
    // A failed start would also give a status other than 0; the text checked next shows that
    // msgfmt ran and refused the file for the expected reason.
    EXPECT_NE(refused.status, 0);
    EXPECT_THAT(refused.output, ::testing::HasSubstr("xx.po:7: 'msgid' and 'msgstr' entries do not both end with"));

    // Opening the file again empties it. The unnamed stream is destroyed at the end of the
    // statement, so everything is on disk before msgfmt reads it.
    std::ofstream(file) << HEADER << "msgid \"Done\\n\"\nmsgstr \"Fertig\\n\"\n";
    const RunResult accepted = run_msgfmt_check(file);
    EXPECT_EQ(accepted.status, 0) << accepted.output;
}

// ---------------------------------------------------------------------------
// The catalogues of the program

const fs::path LOCALE_DIR = PANDREL_LOCALE_DIR;

// Finds the catalogues by listing the directory, so a new .po file is tested without being named
// here.
std::vector<std::string> catalogue_codes() {
    std::vector<std::string> codes;
    // With an error code, a directory that cannot be opened gives an empty list instead of an
    // exception while the tests are being registered.
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(LOCALE_DIR, ec))
        if (file.path().extension() == ".po") codes.push_back(file.path().stem().string());
    // A directory is listed in no particular order; sorting keeps the order of the tests the same
    // from run to run.
    std::sort(codes.begin(), codes.end());
    return codes;
}

const PoFile& template_file() {
    // Read once at the first call and then shared by the tests, which only read it.
    static const PoFile pot = read_po(LOCALE_DIR / "tenvik.pot");
    return pot;
}

// The other checks go through the template's entries, so an empty template would let them pass
// without comparing anything. A known message is looked up to rule that out.
TEST(CatalogueTemplate, IsReadWithoutErrors) {
    const PoFile& pot = template_file();
    EXPECT_THAT(pot.errors, IsEmpty());
    const auto added = std::find_if(pot.entries.begin(), pot.entries.end(),
                                    [](const PoEntry& e) { return e.id == "Item #%s has been added"; });
    // Stops the test here, as the next line dereferences the iterator.
    ASSERT_NE(added, pot.entries.end());
    EXPECT_TRUE(added->has_flag("c-format"));
    // Without this an empty list of catalogues would go unnoticed, since no test would be made
    // from it.
    EXPECT_THAT(catalogue_codes(), ::testing::Contains("de"));
}

// The parameter is a file name without its extension, such as "de"; each test below runs once for
// each of them.
class TranslationCatalogue : public ::testing::TestWithParam<std::string> {
protected:
    std::string name() const { return GetParam() + ".po"; }
    fs::path path() const { return LOCALE_DIR / name(); }
};

// Read errors are in the list as well, so a catalogue that is missing or damaged fails here.
TEST_P(TranslationCatalogue, TranslatesEveryMessageOfTheTemplate) {
    const auto problems = untranslated_messages(name(), read_po(path()), template_file());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_P(TranslationCatalogue, KeepsThePlaceholdersOfEachSource) {
    const auto problems = placeholder_mismatches(name(), read_po(path()), template_file());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The plural rule of each language, as gettext gives it (Portuguese in either
// of its two usages).
std::vector<std::string> plural_rules_of(const std::string& code) {
    const std::string two = "nplurals=2; plural=(n != 1);";
    const std::string two_above_one = "nplurals=2; plural=(n > 1);";
    if (code == "de" || code == "nl" || code == "es" || code == "it") return {two};
    if (code == "fr") return {two_above_one};
    // Either rule is accepted, as the test looks for one match in the list.
    if (code == "pt") return {two, two_above_one};
    // Three forms: 1 and 21 take form 0, 3 and 24 form 1, and 5, 11 and 12 form 2. 11 and 12 are
    // kept out of the first two by the tests on n%100.
    if (code == "ru")
        return {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
                "2);"};
    // An empty list makes the test below fail, so a catalogue in a new language needs its rule
    // added here.
    return {};
}

// Lets "n != 1" and "n!=1" count as the same rule; parentheses and the order of terms still have
// to agree.
std::string without_blanks(std::string s) {
    std::erase(s, ' ');
    return s;
}

TEST_P(TranslationCatalogue, DeclaresItsLanguageCharsetAndPluralRule) {
    const PoFile po = read_po(path());
    // The header has to name the same language as the file: "de" in de.po.
    EXPECT_EQ(po.header_field("Language"), GetParam()) << name();
    EXPECT_EQ(po.header_field("Content-Type"), "text/plain; charset=UTF-8") << name();
    const auto rules = plural_rules_of(GetParam());
    // Has to stop the test, because the message below uses the first rule.
    ASSERT_FALSE(rules.empty()) << name() << ": no plural rule is known for this language";
    const std::string declared = without_blanks(po.header_field("Plural-Forms"));
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(),
                            [&](const std::string& rule) { return without_blanks(rule) == declared; }))
        << name() << " declares \"Plural-Forms: " << po.header_field("Plural-Forms") << "\", not "
        << rules.front();
}

TEST_P(TranslationCatalogue, PassesMsgfmtCheck) {
    const RunResult result = run_msgfmt_check(path());
    // Its warnings (a header field missing) count too.
    EXPECT_TRUE(result.status == 0 && result.output.empty())
        << name() << " is refused by msgfmt --check:\n" << result.output;
}

// The code becomes part of each test's name, where GoogleTest takes only letters, digits and
// underscores: "pt_BR" would do, "pt-BR" would not.
INSTANTIATE_TEST_SUITE_P(Locale, TranslationCatalogue, ::testing::ValuesIn(catalogue_codes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
