/*
 * Reads an automation script and checks it line by line, running nothing. parseScript() cuts the
 * text into lines, tokenize() cuts a line into tokens, and checkLine() finds the command in
 * kCommands and calls its check function, which returns an empty string for a good line or the
 * message to show. The first problem ends the parse with the file and line number. A wait-until
 * line is turned by waitCondition() into the expectation it waits for and goes through the same
 * table. readScriptFile() loads the text within a size limit.
 */
#include "platform/input/script.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/port/charconv.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace zb {

// Only an unterminated string fails; error is set then and left alone otherwise. A blank or
// comment line gives an empty list.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only where a token would start; in a bare word such as a#b the sign is part of the word.
        if (c == '#') break;
        if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return std::nullopt;
            }
            // Pushed even when empty: "" is an argument of its own, and the quoted flag tells it
            // from a bare word.
            out.push_back(std::move(t));
            continue;
        }
        // A bare word; a quoted part inside it (Type.Op("3")) and what stands between its
        // parentheses (Type.Op((0, 1, 0), 0.5)) stay part of the word.
        Token t;
        // For Type.Op((0, 1, 0), 0.5) the depth goes 1, 2, 1, 0, and the spaces inside are kept. A
        // parenthesis left open takes in the rest of the line.
        int depth = 0;
        while (i < line.size() &&
               (depth > 0 || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            if (line[i] == '(') ++depth;
            if (line[i] == ')' && depth > 0) --depth;
            // Unlike in a string token, quotes and backslashes are kept as written. Spaces and
            // parentheses in the quoted part neither end the word nor change the depth.
            if (line[i] == '"') {
                t.text += line[i++];
                while (i < line.size() && line[i] != '"') {
                    // Copies the backslash here and the escaped character below, so an escaped
                    // quote does not end the part.
                    if (line[i] == '\\' && i + 1 < line.size()) t.text += line[i++];
                    t.text += line[i++];
                }
                if (i >= line.size()) {
                    error = "unterminated string";
                    return std::nullopt;
                }
            }
            t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return out;
}

namespace {

// The whole text must be used up: 3 and 0.5 pass, 3s does not, and neither does a quoted "3".
bool isNumber(const Token& t) {
    if (t.quoted || t.text.empty()) return false;
    double d;
    auto r = port::fromChars(t.text.data(), t.text.data() + t.text.size(), d);
    return r.ec == std::errc() && r.ptr == t.text.data() + t.text.size();
}

// Waits and holds are bounded, so a script always ends and every count fits its integer.
constexpr double kMaxSeconds = 1e6;
constexpr double kMaxFrames = 1e9;

std::optional<double> numberOf(const Token& t) {
    if (!isNumber(t)) return std::nullopt;
    double d;
    port::fromChars(t.text.data(), t.text.data() + t.text.size(), d);
    return d;
}

bool isSeconds(const Token& t) {
    auto d = numberOf(t);
    return d && *d >= 0 && *d <= kMaxSeconds;  // false for NaN too
}

std::string secondsProblem(const std::string& command, const Token& t) {
    if (isSeconds(t)) return {};
    return command + ": " + t.text + " is not a number of seconds from 0 to 1000000";
}

bool isFrameCount(const Token& t) {
    auto d = numberOf(t);
    // The comparison with trunc refuses 2.5 and lets 3 or 1e3 through; NaN fails the range.
    return d && *d >= 0 && *d <= kMaxFrames && *d == std::trunc(*d);
}

bool isOp(const Token& t) {
    static const std::set<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};
    return !t.quoted && ops.count(t.text);
}

std::string need(const ScriptLine& l, size_t min, size_t max, const char* usage) {
    if (l.args.size() < min || l.args.size() > max)
        return "usage: " + l.command + " " + usage;
    return {};
}

std::string checkName(const ScriptLine& l, bool) { return need(l, 1, 1, "NAME"); }
std::string checkTarget(const ScriptLine& l, bool) { return need(l, 1, 1, "TARGET"); }
std::string checkControl(const ScriptLine& l, bool) { return need(l, 1, 1, "CONTROL"); }
std::string checkKey(const ScriptLine& l, bool) { return need(l, 1, 1, "KEY"); }
std::string checkFile(const ScriptLine& l, bool) { return need(l, 1, 1, "FILE"); }
std::string checkBare(const ScriptLine& l, bool) { return need(l, 0, 0, ""); }

std::string checkWait(const ScriptLine& l, bool) {
    const auto& a = l.args;
    if (a.size() == 1 && isNumber(a[0])) return secondsProblem(l.command, a[0]);
    if (a.size() == 2 && a[0].text == "frames" && isNumber(a[1]))
        return isFrameCount(a[1]) ? std::string()
                                  : "wait frames: " + a[1].text +
                                        " is not a whole number from 0 to 1000000000";
    return "usage: wait SECONDS | wait frames N";
}

std::string checkWaitUntil(const ScriptLine& l, bool) {
    const auto& a = l.args;
    // waitCondition() reads the first argument, so an empty list must be turned away here.
    if (a.empty()) return "usage: wait-until EXPECTATION [SECONDS]";
    ScriptLine inner = waitCondition(l);
    const CommandInfo* info = findCommand(inner.command);
    // The name always starts with expect- here, so a wait-until cannot hold another.
    if (!info || !info->expectation) return "unknown expectation \"" + inner.command + "\"";
    // True allows a timeout at the end: wait-until scene Menu 5 is checked as expect-scene with
    // Menu and 5.
    return info->check(inner, true);
}

std::string checkType(const ScriptLine& l, bool) {
    if (l.args.size() == 2 && l.args[1].quoted) return {};
    return "usage: type TARGET \"TEXT\"";
}

std::string checkCall(const ScriptLine& l, bool) { return need(l, 1, 1, "Type.Operation[(ARG)]"); }
std::string checkSetField(const ScriptLine& l, bool) { return need(l, 2, 2, "TARGET VALUE"); }

std::string checkHold(const ScriptLine& l, bool) {
    if (l.args.size() == 2 && isNumber(l.args[1])) return secondsProblem(l.command, l.args[1]);
    return "usage: hold CONTROL SECONDS";
}

std::string checkAutopilot(const ScriptLine& l, bool) {
    const auto& a = l.args;
    if (a.size() == 1 && (a[0].text == "on" || a[0].text == "off")) return {};
    return "usage: autopilot on|off";
}

std::string checkSetPref(const ScriptLine& l, bool) {
    const auto& a = l.args;
    if (a.size() == 3 && (a[1].text == "int" || a[1].text == "float" || a[1].text == "string")) {
        if (a[1].text != "string" && !isNumber(a[2])) return "set-pref: " + a[2].text + " is not a number";
        return {};
    }
    return "usage: set-pref KEY int|float|string VALUE";
}

std::string checkClock(const ScriptLine& l, bool) {
    const auto& a = l.args;
    // The sign is cut off before the number test, so +1.5 is tested as 1.5. After set, the date is
    // accepted here as it stands.
    if (a.size() == 1 && !a[0].text.empty() && a[0].text[0] == '+' &&
        isNumber(Token{a[0].text.substr(1)}))
        return {};
    if (a.size() == 2 && a[0].text == "set") return {};
    return "usage: clock +HOURS | clock set ISO8601";
}

std::string checkAds(const ScriptLine& l, bool) {
    const auto& a = l.args;
    auto outcome = [](const Token& t) {
        return t.text == "fill" || t.text == "nofill" || t.text == "fail" || t.text == "null";
    };
    auto format = [](const Token& t) {
        for (const char* f : {"all", "banner", "rectangle", "interstitial", "rewarded", "appopen"})
            if (t.text == f) return true;
        return false;
    };
    // close is kept out of outcome(), so it stands alone: ads banner fail passes, ads banner close
    // does not.
    if (a.size() == 1 && (outcome(a[0]) || a[0].text == "close")) return {};
    if (a.size() == 2 && format(a[0]) && outcome(a[1])) return {};
    if (a.size() == 2 && a[0].text == "latency" && isNumber(a[1])) {
        // As the --ads file allows: a longer latency would never let a load complete.
        constexpr double kMaxLatency = 3600;
        auto d = numberOf(a[1]);
        if (*d >= 0 && *d <= kMaxLatency) return {};  // false for NaN too
        return "ads latency: " + a[1].text + " is not a number of seconds from 0 to 3600";
    }
    return "usage: ads [FORMAT] fill|nofill|fail|null | ads latency SECONDS | ads close "
           "(FORMAT: all, banner, rectangle, interstitial, rewarded, appopen)";
}

std::string checkApp(const ScriptLine& l, bool) {
    const auto& a = l.args;
    if (a.size() == 1 && (a[0].text == "background" || a[0].text == "foreground")) return {};
    return "usage: app background|foreground";
}

std::string checkPrint(const ScriptLine& l, bool) {
    const auto& a = l.args;
    if (a.size() == 1 || (a.size() == 2 && a[0].text == "pref")) return {};
    return "usage: print TARGET | print pref KEY";
}

// A trailing number after a complete expectation is the wait-until timeout.
bool fits(const ScriptLine& l, bool inWait, size_t n) {
    // With n = 1, Menu fits everywhere, and Menu 5 fits only in a wait.
    return l.args.size() == n || (inWait && l.args.size() == n + 1 && isSeconds(l.args[n]));
}

std::string checkExpectPref(const ScriptLine& l, bool inWait) {
    const auto& a = l.args;
    // In a wait both forms can have three arguments, coins absent 5 and coins == 5; the second
    // argument tells them apart.
    if (fits(l, inWait, 2) && a[1].text == "absent" && !a[1].quoted) return {};
    if (fits(l, inWait, 3) && isOp(a[1])) return {};
    return "usage: expect-pref KEY OP VALUE | expect-pref KEY absent";
}

std::string checkExpectField(const ScriptLine& l, bool inWait) {
    if (fits(l, inWait, 3) && isOp(l.args[1])) return {};
    return "usage: expect-field TARGET OP VALUE";
}

std::string checkExpectTarget(const ScriptLine& l, bool inWait) {
    return fits(l, inWait, 1) ? std::string() : "usage: " + l.command + " TARGET";
}

std::string checkExpectScene(const ScriptLine& l, bool inWait) {
    return fits(l, inWait, 1) ? std::string() : "usage: " + l.command + " NAME";
}

std::string checkExpectNumber(const ScriptLine& l, bool inWait) {
    if (!fits(l, inWait, 1)) return "usage: " + l.command + " VALUE";
    if (!isNumber(l.args[0])) return l.command + ": " + l.args[0].text + " is not a number";
    return {};
}

std::string checkExpectText(const ScriptLine& l, bool inWait) {
    const auto& a = l.args;
    if (fits(l, inWait, 3) && (a[1].text == "==" || a[1].text == "contains") && a[2].quoted) return {};
    return "usage: expect-text TARGET == \"TEXT\" | expect-text TARGET contains \"TEXT\"";
}

std::string checkExpectLog(const ScriptLine& l, bool inWait) {
    if (fits(l, inWait, 1) && l.args[0].quoted) return {};
    return "usage: " + l.command + " \"TEXT\"";
}

std::string checkExpectEvent(const ScriptLine& l, bool inWait) {
    const auto& a = l.args;
    auto status = [](const Token& t) {
        std::string s;
        // The cast keeps bytes above 127 from reaching tolower as negative values, which it does
        // not accept. Case is ignored, so Complete counts as complete.
        for (char ch : t.text) s += char(std::tolower((unsigned char)ch));
        return !t.quoted && (s == "start" || s == "complete" || s == "fail");
    };
    if (a.size() >= 2 && (a[0].text == "design" || a[0].text == "progression") && a[1].quoted) {
        if (a.size() == 2) return {};
        // In a wait the third argument may be a status or the timeout; with four, the status comes
        // before the timeout.
        if (a.size() == 3 && (status(a[2]) || (inWait && isSeconds(a[2])))) return {};
        if (a.size() == 4 && status(a[2]) && inWait && isSeconds(a[3])) return {};
    }
    return "usage: expect-event design|progression \"NAME\" [STATUS]";
}

// A row holds the name in a script, the Command, whether the command is an expectation wait-until
// can wait for, and its check function. Rows stand in the order of Command, so its value is also
// the row's index; a new command needs a row at the matching place.
constexpr CommandInfo kCommands[] = {
    {"scene", Command::Scene, false, checkName},
    {"wait", Command::Wait, false, checkWait},
    {"wait-until", Command::WaitUntil, false, checkWaitUntil},
    {"tap", Command::Tap, false, checkTarget},
    {"type", Command::Type, false, checkType},
    {"call", Command::Call, false, checkCall},
    {"set-field", Command::SetField, false, checkSetField},
    {"activate", Command::Activate, false, checkTarget},
    {"deactivate", Command::Deactivate, false, checkTarget},
    {"hold", Command::Hold, false, checkHold},
    {"press", Command::Press, false, checkControl},
    {"release", Command::Release, false, checkControl},
    {"autopilot", Command::Autopilot, false, checkAutopilot},
    {"teleport-bike", Command::TeleportBike, false, checkTarget},
    {"set-pref", Command::SetPref, false, checkSetPref},
    {"delete-pref", Command::DeletePref, false, checkKey},
    {"clock", Command::Clock, false, checkClock},
    {"ads", Command::Ads, false, checkAds},
    {"app", Command::App, false, checkApp},
    {"mark", Command::Mark, false, checkBare},
    {"quit", Command::Quit, false, checkBare},
    {"print", Command::Print, false, checkPrint},
    {"screenshot", Command::Screenshot, false, checkFile},
    {"expect-pref", Command::ExpectPref, true, checkExpectPref},
    {"expect-field", Command::ExpectField, true, checkExpectField},
    {"expect-active", Command::ExpectActive, true, checkExpectTarget},
    {"expect-inactive", Command::ExpectInactive, true, checkExpectTarget},
    {"expect-text", Command::ExpectText, true, checkExpectText},
    {"expect-scene", Command::ExpectScene, true, checkExpectScene},
    {"expect-log", Command::ExpectLog, true, checkExpectLog},
    {"expect-no-log", Command::ExpectNoLog, true, checkExpectLog},
    {"expect-event", Command::ExpectEvent, true, checkExpectEvent},
    {"expect-timescale", Command::ExpectTimescale, true, checkExpectNumber},
    {"expect-volume", Command::ExpectVolume, true, checkExpectNumber},
};

// One entry per command, at its own place.
constexpr bool tableMatchesCommands() {
    if (std::size(kCommands) != kCommandCount) return false;
    // The count alone would miss two rows swapped or one given twice.
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (size_t(kCommands[i].command) != i) return false;
    return true;
}
static_assert(tableMatchesCommands(), "kCommands needs one entry per Command, in its order");

}  // namespace

// Names match exactly, case included. The pointer is into a constant table and stays valid for the
// whole run; null means no such command.
const CommandInfo* findCommand(std::string_view name) {
    for (const CommandInfo& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

std::span<const CommandInfo> scriptCommands() { return kCommands; }

// Needs at least one argument. wait-until scene Menu 5 gives expect-scene with Menu and 5: the
// prefix is added when it is not written out, and the timeout stays in the arguments. The line
// number is carried over.
ScriptLine waitCondition(const ScriptLine& waitUntil) {
    const auto& a = waitUntil.args;
    ScriptLine inner{waitUntil.line, a[0].text, {a.begin() + 1, a.end()}};
    if (inner.command.rfind("expect-", 0) != 0) inner.command = "expect-" + inner.command;
    return inner;
}

std::string checkLine(const ScriptLine& l) {
    // False refuses a trailing timeout outside wait-until.
    if (const CommandInfo* info = findCommand(l.command)) return info->check(l, false);
    if (l.command.rfind("expect-", 0) == 0) return "unknown expectation \"" + l.command + "\"";
    return "unknown command \"" + l.command + "\"";
}

// All or nothing: one bad line gives nullopt and an error such as run.txt:3: unterminated string,
// and no lines before it are returned.
std::optional<Script> parseScript(std::string_view text, const std::string& file,
                                  std::string& error) {
    Script script{file, {}};
    int lineNo = 0;
    size_t pos = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
    // The <= gives the text after the last newline its turn, even when empty; npos then moves pos
    // past the end, which stops the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the one in an
        // editor.
        ++lineNo;
        std::string why;
        auto tokens = tokenize(raw, why);
        if (!tokens) {
            error = file + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        if (tokens->empty()) continue;
        ScriptLine l{lineNo, (*tokens)[0].text, {tokens->begin() + 1, tokens->end()}};
        if ((*tokens)[0].quoted) {
            error = file + ":" + std::to_string(lineNo) + ": a line starts with a command, not a string";
            return std::nullopt;
        }
        if (auto problem = checkLine(l); !problem.empty()) {
            error = file + ":" + std::to_string(lineNo) + ": " + problem;
            return std::nullopt;
        }
        script.lines.push_back(std::move(l));
    }
    return script;
}

// Fails with error set when the file cannot be read or holds more than limit bytes; exactly limit
// is allowed. After a failure text may already be changed.
bool readScriptFile(const std::string& file, std::string& text, std::string& error, size_t limit) {
    const auto tooBig = [&] {
        error = "the script " + file + " holds more than " + std::to_string(limit) +
                " bytes, the most a script may hold";
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file;
        return false;
    }
    // A regular file says its size; a pipe or a device is read only up to one byte past the limit.
    std::error_code ec;
    // The overload with an error code does not throw for a file without a size; the bounded read
    // below then decides.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > limit) return tooBig();
    // One byte more than allowed is asked for: with a limit of 10, getting 11 shows the file is
    // too big, without reading the rest.
    text.assign(limit + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is normal here; only bad()
    // means a read error.
    if (in.bad()) {
        error = "cannot read the script " + file;
        return false;
    }
    text.resize(size_t(in.gcount()));
    if (text.size() > limit) return tooBig();
    return true;
}

}  // namespace zb
