#include "platform/input/script.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace zb {

std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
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
            out.push_back(std::move(t));
            continue;
        }
        // A bare word; a quoted part inside it (Type.Op("3")) and what stands between its
        // parentheses (Type.Op((0, 1, 0), 0.5)) stay part of the word.
        Token t;
        int depth = 0;
        while (i < line.size() &&
               (depth > 0 || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            if (line[i] == '(') ++depth;
            if (line[i] == ')' && depth > 0) --depth;
            if (line[i] == '"') {
                t.text += line[i++];
                while (i < line.size() && line[i] != '"') {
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

bool isNumber(const Token& t) {
    if (t.quoted || t.text.empty()) return false;
    double d;
    auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), d);
    return r.ec == std::errc() && r.ptr == t.text.data() + t.text.size();
}

// Waits and holds are bounded, so a script always ends and every count fits its integer.
constexpr double kMaxSeconds = 1e6;
constexpr double kMaxFrames = 1e9;

std::optional<double> numberOf(const Token& t) {
    if (!isNumber(t)) return std::nullopt;
    double d;
    std::from_chars(t.text.data(), t.text.data() + t.text.size(), d);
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

std::string checkExpectation(const ScriptLine& l, bool allowTimeout);

}  // namespace

std::string checkLine(const ScriptLine& l) {
    const std::string& c = l.command;
    const auto& a = l.args;
    if (c == "scene") return need(l, 1, 1, "NAME");
    if (c == "wait") {
        if (a.size() == 1 && isNumber(a[0])) return secondsProblem(c, a[0]);
        if (a.size() == 2 && a[0].text == "frames" && isNumber(a[1]))
            return isFrameCount(a[1]) ? std::string()
                                      : "wait frames: " + a[1].text +
                                            " is not a whole number from 0 to 1000000000";
        return "usage: wait SECONDS | wait frames N";
    }
    if (c == "wait-until") {
        if (a.empty()) return "usage: wait-until EXPECTATION [SECONDS]";
        ScriptLine inner{l.line, a[0].text, {a.begin() + 1, a.end()}};
        if (inner.command.rfind("expect-", 0) != 0) inner.command = "expect-" + inner.command;
        return checkExpectation(inner, true);
    }
    if (c == "tap" || c == "activate" || c == "deactivate" || c == "teleport-bike")
        return need(l, 1, 1, "TARGET");
    if (c == "type") {
        if (a.size() == 2 && a[1].quoted) return {};
        return "usage: type TARGET \"TEXT\"";
    }
    if (c == "call") return need(l, 1, 1, "Type.Operation[(ARG)]");
    if (c == "set-field") return need(l, 2, 2, "TARGET VALUE");
    if (c == "hold") {
        if (a.size() == 2 && isNumber(a[1])) return secondsProblem(c, a[1]);
        return "usage: hold CONTROL SECONDS";
    }
    if (c == "press" || c == "release") return need(l, 1, 1, "CONTROL");
    if (c == "autopilot") {
        if (a.size() == 1 && (a[0].text == "on" || a[0].text == "off")) return {};
        return "usage: autopilot on|off";
    }
    if (c == "set-pref") {
        if (a.size() == 3 && (a[1].text == "int" || a[1].text == "float" || a[1].text == "string")) {
            if (a[1].text != "string" && !isNumber(a[2])) return "set-pref: " + a[2].text + " is not a number";
            return {};
        }
        return "usage: set-pref KEY int|float|string VALUE";
    }
    if (c == "delete-pref") return need(l, 1, 1, "KEY");
    if (c == "clock") {
        if (a.size() == 1 && !a[0].text.empty() && a[0].text[0] == '+' &&
            isNumber(Token{a[0].text.substr(1)}))
            return {};
        if (a.size() == 2 && a[0].text == "set") return {};
        return "usage: clock +HOURS | clock set ISO8601";
    }
    if (c == "ads") {
        auto outcome = [](const Token& t) {
            return t.text == "fill" || t.text == "nofill" || t.text == "fail" || t.text == "null";
        };
        auto format = [](const Token& t) {
            for (const char* f : {"all", "banner", "rectangle", "interstitial", "rewarded", "appopen"})
                if (t.text == f) return true;
            return false;
        };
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
    if (c == "app") {
        if (a.size() == 1 && (a[0].text == "background" || a[0].text == "foreground")) return {};
        return "usage: app background|foreground";
    }
    if (c.rfind("expect-", 0) == 0) return checkExpectation(l, false);
    if (c == "mark" || c == "quit") return need(l, 0, 0, "");
    if (c == "print") {
        if (a.size() == 1 || (a.size() == 2 && a[0].text == "pref")) return {};
        return "usage: print TARGET | print pref KEY";
    }
    if (c == "screenshot") return need(l, 1, 1, "FILE");
    return "unknown command \"" + c + "\"";
}

namespace {

std::string checkExpectation(const ScriptLine& l, bool allowTimeout) {
    const std::string& c = l.command;
    auto a = l.args;
    // A trailing number after a complete expectation is the wait-until timeout.
    auto fits = [&](size_t n) {
        return a.size() == n || (allowTimeout && a.size() == n + 1 && isSeconds(a[n]));
    };
    if (c == "expect-pref") {
        if (fits(2) && a[1].text == "absent" && !a[1].quoted) return {};
        if (fits(3) && isOp(a[1])) return {};
        return "usage: expect-pref KEY OP VALUE | expect-pref KEY absent";
    }
    if (c == "expect-field") {
        if (fits(3) && isOp(a[1])) return {};
        return "usage: expect-field TARGET OP VALUE";
    }
    if (c == "expect-active" || c == "expect-inactive" || c == "expect-scene" ||
        c == "expect-timescale" || c == "expect-volume") {
        if (!fits(1)) return "usage: " + c + (c == "expect-scene" ? " NAME" : c.find("active") != std::string::npos ? " TARGET" : " VALUE");
        if ((c == "expect-timescale" || c == "expect-volume") && !isNumber(a[0]))
            return c + ": " + a[0].text + " is not a number";
        return {};
    }
    if (c == "expect-text") {
        if (fits(3) && (a[1].text == "==" || a[1].text == "contains") && a[2].quoted) return {};
        return "usage: expect-text TARGET == \"TEXT\" | expect-text TARGET contains \"TEXT\"";
    }
    if (c == "expect-log" || c == "expect-no-log") {
        if (fits(1) && a[0].quoted) return {};
        return "usage: " + c + " \"TEXT\"";
    }
    if (c == "expect-event") {
        auto status = [](const Token& t) {
            std::string s;
            for (char ch : t.text) s += char(std::tolower((unsigned char)ch));
            return !t.quoted && (s == "start" || s == "complete" || s == "fail");
        };
        if (a.size() >= 2 && (a[0].text == "design" || a[0].text == "progression") && a[1].quoted) {
            if (a.size() == 2) return {};
            if (a.size() == 3 && (status(a[2]) || (allowTimeout && isSeconds(a[2])))) return {};
            if (a.size() == 4 && status(a[2]) && allowTimeout && isSeconds(a[3])) return {};
        }
        return "usage: expect-event design|progression \"NAME\" [STATUS]";
    }
    return "unknown expectation \"" + c + "\"";
}

}  // namespace

std::optional<Script> parseScript(std::string_view text, const std::string& file,
                                  std::string& error) {
    Script script{file, {}};
    int lineNo = 0;
    size_t pos = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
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
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > limit) return tooBig();
    text.assign(limit + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad()) {
        error = "cannot read the script " + file;
        return false;
    }
    text.resize(size_t(in.gcount()));
    if (text.size() > limit) return tooBig();
    return true;
}

}  // namespace zb
