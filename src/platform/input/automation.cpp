/*
 * Plays a parsed script one line at a time between frames. beforeFrame hands each line to run,
 * which answers Next, Hold or Stop; while a line holds the script, later calls poll that same line
 * through holdDone instead of running it again. Expectations are judged by evaluate, which run
 * uses for immediate checks and which both run and holdDone use for wait-until. Any failure goes
 * through fail, which prints the position and message, sets exit code 1 and ends the script. The
 * hold fields and the log and event marks are members because they must outlive the call that set
 * them. Arguments are indexed and numbers dereferenced without a test, so lines must have been
 * checked before they get here.
 */
#include "platform/input/automation.hpp"

#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/time.hpp"
#include "platform/input/controls.hpp"
#include "platform/port/charconv.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/clock.hpp"
#include "platform/services/quit.hpp"
#include "platform/services/text.hpp"

namespace zb {

namespace {

std::optional<double> number(std::string_view s) {
    double d;
    auto r = port::fromChars(s.data(), s.data() + s.size(), d);
    // The whole token has to be consumed: "12abc" stops at the a and gives no value instead of 12.
    // Callers depend on this to tell a number from a word.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return d;
}

bool compareNumbers(double a, std::string_view op, double b) {
    // The tolerance grows with the expected value but does not drop below 1e-6. For b = 2000 it is
    // 0.002, so 2000.001 counts as equal to 2000; for b = 0.5 it is 1e-6.
    double tol = 1e-6 * std::max(1.0, std::abs(b));
    bool eq = std::abs(a - b) <= tol;
    if (op == "==") return eq;
    if (op == "!=") return !eq;
    // Strict comparisons leave out values within the tolerance, so a value that passes == cannot
    // also pass < or >.
    if (op == "<") return a < b && !eq;
    if (op == "<=") return a < b || eq;
    if (op == ">") return a > b && !eq;
    return a > b || eq;  // >=
}

// Orders by characters, not by magnitude: "10" < "9" holds here, because 1 sorts before 9.
bool compareText(const std::string& a, std::string_view op, const std::string& b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

// For display: quotes inside the text are not escaped.
std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Compares a value with the script's expected token: a quoted token is text; true/false,
// null, numbers and "@/paths" compare as such; any other bare word compares as text.
bool compareValue(const Value& actual, std::string_view op, const Token& expected,
                  std::string& shown) {
    // Set before the first return so that the caller can report the value whichever branch
    // decides. Strings are shown quoted, which keeps the text "5" apart from the number 5.
    shown = actual.as<std::string>() ? quote(*actual.as<std::string>()) : actual.toText();
    // Quoting forces a text comparison even when the actual value is a number, so an ordering
    // operator then goes by characters.
    if (expected.quoted) {
        std::string a = actual.as<std::string>() ? *actual.as<std::string>() : actual.toText();
        return compareText(a, op, expected.text);
    }
    if (expected.text == "true" || expected.text == "false") {
        bool want = expected.text == "true";
        // Integers are accepted beside booleans through toBool. Any other kind, such as a float or
        // a string, equals neither true nor false, so != holds for it against both.
        bool eq = (actual.as<bool>() || actual.as<int64_t>()) && actual.toBool() == want;
        return op == "!=" ? !eq : eq;
    }
    if (expected.text == "null") {
        // A value counts as null when it holds nothing or when it holds an object or component
        // reference that is empty.
        bool isNull = actual.isNull() || (actual.as<Ref<GameObject>>() && !*actual.as<Ref<GameObject>>()) ||
                      (actual.as<Ref<Component>>() && !*actual.as<Ref<Component>>());
        return op == "!=" ? !isNull : isNull;
    }
    if (auto n = number(expected.text)) {
        if (actual.as<int64_t>() || actual.as<double>() || actual.as<bool>())
            return compareNumbers(actual.toFloat(), op, *n);
        // A string that reads entirely as a number is compared as one: the text "10" is greater
        // than 9 here, while as text it would sort before it.
        if (auto s = actual.as<std::string>())
            if (auto an = number(*s)) return compareNumbers(*an, op, *n);
        // What has no numeric reading cannot be equal to or ordered against a number, so != is the
        // one operator that holds.
        return op == "!=";
    }
    return compareText(actual.toText(), op, expected.text);
}

// Takes the first component in findAll's order whose own enabled flag is set. Null means there is
// none, which the call command reports as a failure.
Component* firstEnabled(Engine& engine, const TypeInfo& type) {
    for (Component* c : engine.findAll(type, false))
        if (c->enabled()) return c;
    return nullptr;
}

// The text an object shows: its Text, its input field's text, or the first Text below it.
std::optional<std::string> shownText(GameObject& obj) {
    // Gives nothing for a null component, for a type without a "text" field and for a field that
    // is not a string, so the search moves on to the next source. An empty string counts as found
    // and ends the search.
    auto read = [](Component* c) -> std::optional<std::string> {
        if (!c) return std::nullopt;
        if (const FieldInfo* f = c->type().field("text")) {
            Value v = f->get(static_cast<const Component*>(c));
            if (auto s = v.as<std::string>()) return *s;
        }
        return std::nullopt;
    };
    if (auto t = read(obj.findComponent("Text"))) return t;
    if (auto t = read(obj.findComponent("InputField"))) return t;
    // Depth-first search with an explicit stack instead of recursion.
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The starting object's own Text was already tried above.
        if (o != &obj)
            if (auto t = read(o->findComponent("Text"))) return t;
        auto& ch = o->children();
        // Children are pushed in reverse so that the first one is popped first. With children A
        // and B the order is A, everything below A, then B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return std::nullopt;
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (auto& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

}  // namespace

// targets_ reads the bikePosition hook from the member, because the parameter has been moved from
// by then. That works because the class declares hooks_ before targets_, so keep that order. The
// engine is held by reference and must outlive this object, and the two streams are not closed
// here.
Automation::Automation(Engine& engine, Script script, AutomationHooks hooks, std::FILE* out,
                       std::FILE* err)
    : engine_(engine),
      script_(std::move(script)),
      hooks_(std::move(hooks)),
      targets_{engine_, hooks_.bikePosition},
      out_(out),
      err_(err) {}

bool Automation::beforeFrame() {
    // One call can run many lines: the loop goes on until a line holds the script, stops it, or
    // the lines run out. Once done_ is set, further calls fall through and return false.
    while (!done_ && next_ < script_.lines.size()) {
        const ScriptLine& line = script_.lines[next_];
        if (holding_) {
            // holdDone answers false both while waiting and after a failure. fail has set done_ in
            // the second case, so !done_ tells the caller which one it was.
            if (!holdDone(line)) return !done_;
            holding_ = false;
            // The held line is finished, so the next one runs in this same call without losing a
            // frame.
            ++next_;
            continue;
        }
        Step s = run(line);
        if (s == Step::Stop) {
            done_ = true;
            return false;
        }
        if (s == Step::Hold) {
            // next_ stays on the held line so that the next call polls it. A hold therefore lasts
            // at least until the next call, even for a wait of zero seconds.
            holding_ = true;
            return true;
        }
        ++next_;
    }
    // Running out of lines is a normal end: exitCode_ keeps its initial 0.
    done_ = true;
    return false;
}

// Returns Stop so that run can return the failure directly. holdDone ignores the result and relies
// on done_ being set here.
Automation::Step Automation::fail(const ScriptLine& line, const std::string& message) {
    std::fprintf(err_, "%s:%d: %s\n", script_.file.c_str(), line.line, message.c_str());
    std::fflush(err_);
    exitCode_ = 1;
    done_ = true;
    return Step::Stop;
}

// The timeout of a wait-until: a trailing number that its expectation does not use.
static std::optional<double> waitTimeout(ScriptLine& inner) {
    // A quoted number is text and so is not taken as a timeout.
    if (inner.args.empty() || inner.args.back().quoted) return std::nullopt;
    auto n = number(inner.args.back().text);
    if (!n) return std::nullopt;
    ScriptLine shorter = inner;
    shorter.args.pop_back();
    // The number is dropped on trial: if the shorter line no longer passes checkLine, the
    // expectation needs it as an argument and there is no timeout. inner is changed only when a
    // timeout is found.
    if (!checkLine(shorter).empty()) return std::nullopt;  // the number belongs to it
    inner = shorter;
    return *n;
}

// Polled once per beforeFrame call for the line that holds the script. True releases it; false
// means keep waiting, or that fail has just ended the run.
bool Automation::holdDone(const ScriptLine& line) {
    const Time& time = engine_.time();
    const Command command = findCommand(line.command)->command;  // parsed, so known
    if (command == Command::Scene) {
        // run catches a load that fails at once; this catches one that fails after it has begun.
        if (load_->failed) {
            // The log may be only in its file: the failure names the load's own error.
            std::string why = "see the log";
            const auto& lines = engine_.log().lines();
            // The search starts at the mark taken before the load, so an older error is not
            // blamed. The first error since then is the one reported.
            for (size_t i = loadLogMark_; i < lines.size(); ++i)
                if (lines[i].level == LogLevel::Error) {
                    why = lines[i].text;
                    break;
                }
            fail(line, "scene \"" + line.args[0].text + "\" failed to load: " + why);
            return false;
        }
        return load_->isDone;
    }
    if (command == Command::Wait || command == Command::Hold) {
        // A nonzero holdFrames_ means the wait counts frames. run clears it before each command,
        // so otherwise the deadline in holdUntil_ applies.
        if (holdFrames_) return time.frameCount >= holdFrames_;
        // The small slack lets a clock that falls just short of the deadline through
        // floating-point rounding count as having reached it.
        return time.unscaledTime + 1e-9 >= holdUntil_;
    }
    if (command == Command::WaitUntil) {
        ScriptLine inner = waitCondition(line);
        // Called for its side effect: it strips the timeout from inner so that evaluate sees the
        // same arguments as in run. The returned number is not needed, as holdUntil_ already holds
        // the deadline.
        waitTimeout(inner);
        std::string error;
        auto check = evaluate(inner, error);
        // A condition that cannot be judged, such as one whose target does not resolve, fails at
        // once instead of waiting for the deadline.
        if (!check) {
            fail(line, error);
            return false;
        }
        // Tested before the deadline, so a condition that comes true in the very frame the time
        // runs out still passes.
        if (check->ok) return true;
        if (time.unscaledTime + 1e-9 >= holdUntil_) {
            fail(line, "expected " + check->expected + " within the wait, got " + check->got);
            return false;
        }
        return false;
    }
    return true;
}

Automation::Step Automation::run(const ScriptLine& line) {
    const std::string& c = line.command;
    const auto& a = line.args;
    Engine& eng = engine_;
    std::string error;
    // Must be cleared for each command: a frame count left from an earlier wait would make
    // holdDone ignore holdUntil_.
    holdFrames_ = 0;

    const CommandInfo* info = findCommand(c);
    if (!info) return fail(line, "unknown command \"" + c + "\"");
    switch (info->command) {
        case Command::Scene: {
            // Taken before the load starts so that errors logged during the call itself are found
            // too.
            loadLogMark_ = eng.log().size();
            load_ = eng.loadSceneAsync(a[0].text);
            if (load_->failed) return fail(line, "cannot load scene \"" + a[0].text + "\": it is not in the scene index");
            return Step::Hold;
        }
        case Command::Wait: {
            if (a[0].text == "frames") {
                // The target is absolute: "frames 3" at frame 100 holds until frameCount reaches
                // 103.
                holdFrames_ = eng.time().frameCount + uint64_t(*number(a[1].text));
            } else {
                holdUntil_ = eng.time().unscaledTime + *number(a[0].text);
            }
            return Step::Hold;
        }
        case Command::WaitUntil: {
            ScriptLine inner = waitCondition(line);
            // waitTimeout has to run before evaluate, since it also removes the number from inner.
            // Without one the wait is 30 seconds.
            double timeout = waitTimeout(inner).value_or(30.0);
            auto check = evaluate(inner, error);
            if (!check) return fail(line, error);
            // A condition that already holds costs no frame.
            if (check->ok) return Step::Next;
            holdUntil_ = eng.time().unscaledTime + timeout;
            return Step::Hold;
        }
        case Command::ExpectPref:
        case Command::ExpectField:
        case Command::ExpectActive:
        case Command::ExpectInactive:
        case Command::ExpectText:
        case Command::ExpectScene:
        case Command::ExpectLog:
        case Command::ExpectNoLog:
        case Command::ExpectEvent:
        case Command::ExpectTimescale:
        case Command::ExpectVolume: {
            auto check = evaluate(line, error);
            if (!check) return fail(line, error);
            if (!check->ok) return fail(line, "expected " + check->expected + ", got " + check->got);
            return Step::Next;
        }
        case Command::Mark: {
            // Later log and event expectations look only at what comes after these marks. Both
            // start at 0, so without a mark the search covers everything from the beginning.
            logMark_ = eng.log().size();
            eventMark_ = eng.services().analytics ? eng.analytics().events().size() : 0;
            return Step::Next;
        }
        case Command::Quit: {
            // Ends the script with its exit code unchanged. Without a quit service that is all
            // that happens.
            if (eng.services().quit) eng.quit().request(0);
            return Step::Stop;
        }
        case Command::Tap: {
            if (!hooks_.tapObject) return fail(line, "tap is not available in this build");
            const std::string& t = a[0].text;
            // A dotted name that is neither a path nor a tag is tried first as a component
            // operation. If it does not parse, opError is dropped and the name is resolved as an
            // ordinary target, whose error is the one reported.
            if (t.front() != '/' && t.rfind("tag:", 0) != 0 && t.find('.') != std::string::npos) {
                std::string opError;
                if (auto op = parseOperation(t, opError)) {
                    std::string problem = hooks_.tapBound(*op);
                    return problem.empty() ? Step::Next : fail(line, "cannot tap " + t + ": " + problem);
                }
            }
            auto target = resolveTarget(targets_, t, error);
            if (!target) return fail(line, error);
            // A target can resolve to a value with no object behind it, which cannot be tapped.
            if (!target->object) return fail(line, t + " is not an object");
            std::string problem = hooks_.tapObject(*target->object);
            return problem.empty() ? Step::Next : fail(line, "cannot tap " + t + ": " + problem);
        }
        case Command::Type: {
            if (!hooks_.typeText) return fail(line, "type is not available in this build");
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return fail(line, error);
            if (!target->object) return fail(line, a[0].text + " is not an object");
            std::string problem = hooks_.typeText(*target->object, a[1].text);
            return problem.empty() ? Step::Next : fail(line, problem);
        }
        case Command::Call: {
            auto op = parseOperation(a[0].text, error);
            if (!op) return fail(line, error);
            Component* target = nullptr;
            // A static operation is called with a null target; any other needs a live component,
            // and the first enabled one of its type is used.
            if (!op->op->isStatic) {
                target = firstEnabled(eng, *op->type);
                if (!target)
                    return fail(line, "no active, enabled " + op->type->name + " to call " + op->op->name + " on");
            }
            // An omitted argument is passed as a null Value.
            op->op->call(target, op->arg.value_or(Value()));
            return Step::Next;
        }
        case Command::SetField: {
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return fail(line, error);
            // The quoted flag goes along because the token's text alone no longer shows whether it
            // was written in quotes.
            if (!setTarget(targets_, *target, a[1].text, a[1].quoted, error)) return fail(line, error);
            return Step::Next;
        }
        case Command::Activate: case Command::Deactivate: {
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return fail(line, error);
            if (!target->object) return fail(line, a[0].text + " is not an object");
            target->object->setActive(info->command == Command::Activate);
            return Step::Next;
        }
        case Command::Hold: case Command::Press: case Command::Release: {
            if (!hooks_.controls) return fail(line, c + " is not available in this build");
            auto control = controlFromName(a[0].text);
            if (!control) return fail(line, "unknown control \"" + a[0].text + "\" (throttle, brake, left, right, back, reset)");
            if (info->command == Command::Press) hooks_.controls->set(*control, ControlSource::Script, true);
            else if (info->command == Command::Release) hooks_.controls->set(*control, ControlSource::Script, false);
            else {
                double s = *number(a[1].text);
                hooks_.controls->holdFor(*control, s, eng.time().unscaledTime);
                // The script waits for the same span, from the same start time, as the control is
                // held. Press and release set the control and move straight on.
                holdUntil_ = eng.time().unscaledTime + s;
                return Step::Hold;
            }
            return Step::Next;
        }
        case Command::Autopilot: {
            if (!hooks_.autopilot) return fail(line, "autopilot is not available yet: this build has no bike");
            std::string problem = hooks_.autopilot(a[0].text == "on");
            return problem.empty() ? Step::Next : fail(line, problem);
        }
        case Command::TeleportBike: {
            if (!hooks_.teleportBike) return fail(line, "teleport-bike is not available yet: this build has no bike");
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return fail(line, error);
            if (!target->object) return fail(line, a[0].text + " is not an object");
            std::string problem = hooks_.teleportBike(*target->object);
            return problem.empty() ? Step::Next : fail(line, problem);
        }
        case Command::SetPref: case Command::DeletePref: {
            if (!eng.services().prefs) return fail(line, "no progress store in this run");
            Prefs& prefs = eng.prefs();
            if (info->command == Command::DeletePref) prefs.deleteKey(a[0].text);
            else if (a[1].text == "int") {
                double d = *number(a[2].text);
                // Checked as a double before the cast, because converting an out-of-range double
                // to int is undefined. 2.5 and 2147483648 are both refused.
                if (d != std::trunc(d) || d > 2147483647.0 || d < -2147483648.0)
                    return fail(line, "set-pref: " + a[2].text + " is not a 32-bit whole number");
                prefs.setInt(a[0].text, int(d));
            } else if (a[1].text == "float") {
                prefs.setFloat(a[0].text, float(*number(a[2].text)));
            } else {
                prefs.setString(a[0].text, a[2].text);
            }
            return Step::Next;
        }
        case Command::Clock: {
            if (!hooks_.clock) return fail(line, "the clock can only be moved in headless runs");
            if (a[0].text == "set") {
                auto t = parseIso8601(a[1].text);
                if (!t) return fail(line, "clock set: \"" + a[1].text + "\" is not an ISO 8601 date and time");
                hooks_.clock->set(*t);
            } else {
                // The first character is skipped before parsing: "+1.5" gives 1.5 hours, which is
                // moved as 5400 seconds.
                double hours = *number(a[0].text.substr(1));
                if (!hooks_.clock->advance(std::chrono::duration<double>(hours * 3600.0)))
                    return fail(line, "clock: cannot move the clock by " + a[0].text + " hours");
            }
            return Step::Next;
        }
        case Command::App: {
            if (!hooks_.appState) return fail(line, "app is not available in this build");
            std::string problem = hooks_.appState(a[0].text == "foreground");
            return problem.empty() ? Step::Next : fail(line, problem);
        }
        case Command::Ads: {
            if (!hooks_.ads) return fail(line, "ads needs the simulated ad network, which this run has not attached");
            // Gets the whole line, not single arguments, so the hook reads the command's arguments
            // itself.
            std::string problem = hooks_.ads(line);
            return problem.empty() ? Step::Next : fail(line, problem);
        }
        case Command::Screenshot: {
            if (!hooks_.screenshot) return fail(line, "screenshot needs a windowed run");
            std::string problem = hooks_.screenshot(a[0].text);
            return problem.empty() ? Step::Next : fail(line, problem);
        }
        case Command::Print: {
            std::string text;
            // With two arguments the second is a preference key. A run without a preference store
            // prints "absent", just as for a missing key.
            if (a.size() == 2) {
                auto v = eng.services().prefs ? eng.prefs().find(a[1].text) : std::nullopt;
                if (!v) text = "absent";
                else if (v->type == PrefType::Int) text = std::to_string(v->i);
                else if (v->type == PrefType::Float) text = floatText(v->f);
                else text = quote(v->s);
            } else {
                auto target = resolveTarget(targets_, a[0].text, error);
                if (!target) return fail(line, error);
                // A target's value takes precedence; without one, the object's path and active
                // state are printed.
                if (target->value) text = target->value->toText();
                else text = target->object->path() + (target->object->activeInHierarchy() ? " (active)" : " (inactive)");
            }
            std::fprintf(out_, "%s\n", text.c_str());
            // Flushed at once so that the line is visible while the game is still running.
            std::fflush(out_);
            return Step::Next;
        }
    }
    return fail(line, "unknown command \"" + c + "\"");
}

// Two kinds of negative answer: no result with error set means the expectation could not be
// judged, while a Check with ok false means it was judged and does not hold. wait-until keeps
// waiting only on the second. The expected and got texts are worded to fit after those words in a
// message.
std::optional<Automation::Check> Automation::evaluate(const ScriptLine& line, std::string& error) {
    const std::string& c = line.command;
    const auto& a = line.args;
    Engine& eng = engine_;
    const CommandInfo* info = findCommand(c);
    if (!info || !info->expectation) {
        error = "unknown expectation \"" + c + "\"";
        return std::nullopt;
    }
    switch (info->command) {
        case Command::ExpectPref: {
            if (!eng.services().prefs) {
                error = "no progress store in this run";
                return std::nullopt;
            }
            auto v = eng.prefs().find(a[0].text);
            std::string got = !v ? "absent"
                              : v->type == PrefType::Int ? std::to_string(v->i)
                              : v->type == PrefType::Float ? floatText(v->f)
                                                           : quote(v->s);
            // Built from what is stored, so a failed comparison on a missing key still says
            // "absent" although the key was compared as 0 or empty text.
            got = a[0].text + " = " + got;
            // Answered before a[2] is touched, as this form has no operator or value to compare.
            if (a[1].text == "absent") return Check{!v, a[0].text + " absent", got};
            // An absent key reads as the default a reader gets: 0 or the empty string.
            Value actual = !v ? (a[2].quoted ? Value(std::string()) : Value(0))
                           : v->type == PrefType::Int ? Value(v->i)
                           : v->type == PrefType::Float ? Value(v->f)
                                                        : Value(v->s);
            std::string shown;
            bool ok = compareValue(actual, a[1].text, a[2], shown);
            return Check{ok, a[0].text + " " + a[1].text + " " + (a[2].quoted ? quote(a[2].text) : a[2].text), got};
        }
        case Command::ExpectField: {
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return std::nullopt;
            // A target that is an object and not a field is compared as a reference to it, which
            // lets null be tested against it.
            Value actual = target->value ? *target->value : Value(refTo(target->object));
            std::string shown;
            bool ok = compareValue(actual, a[1].text, a[2], shown);
            return Check{ok, a[0].text + " " + a[1].text + " " + (a[2].quoted ? quote(a[2].text) : a[2].text),
                         a[0].text + " = " + shown};
        }
        case Command::ExpectActive: case Command::ExpectInactive: {
            bool wantActive = info->command == Command::ExpectActive;
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return std::nullopt;
            if (!target->object) {
                // Answered as a plain false and not as an error, so a wait-until for "active" can
                // go on waiting until the reference is filled.
                if (target->value && target->value->as<Ref<GameObject>>()) {
                    // A reference to an object that is gone (or unset) is not active.
                    return Check{!wantActive, a[0].text + (wantActive ? " active" : " inactive"),
                                 a[0].text + " is empty"};
                }
                error = a[0].text + " is not an object";
                return std::nullopt;
            }
            bool active = target->object->activeInHierarchy();
            return Check{active == wantActive, target->object->path() + (wantActive ? " active" : " inactive"),
                         active ? "active" : "inactive"};
        }
        case Command::ExpectText: {
            auto target = resolveTarget(targets_, a[0].text, error);
            if (!target) return std::nullopt;
            if (!target->object) {
                error = a[0].text + " is not an object";
                return std::nullopt;
            }
            auto text = shownText(*target->object);
            // An object without text is an error, not a mismatch, so a wait-until on it ends at
            // once. An empty text is still compared.
            if (!text) {
                error = target->object->path() + " shows no text";
                return std::nullopt;
            }
            // Any operator other than == tests whether the shown text contains the expected one.
            bool ok = a[1].text == "==" ? *text == a[2].text : text->find(a[2].text) != std::string::npos;
            return Check{ok, "text " + a[1].text + " " + quote(a[2].text), quote(*text)};
        }
        case Command::ExpectScene: {
            std::string name = eng.activeScene() ? eng.activeScene()->name() : "(none)";
            return Check{name == a[0].text, "scene " + a[0].text, "scene " + name};
        }
        case Command::ExpectLog: case Command::ExpectNoLog: {
            bool found = eng.log().containsSince(logMark_, a[0].text);
            bool want = info->command == Command::ExpectLog;
            return Check{found == want, (want ? "a log line containing " : "no log line containing ") + quote(a[0].text),
                         found ? "one" : "none"};
        }
        case Command::ExpectEvent: {
            if (!eng.services().analytics) {
                error = "no analytics in this run";
                return std::nullopt;
            }
            // Any first word other than "design" selects the events that are not design events.
            bool design = a[0].text == "design";
            std::optional<std::string> status;
            // A third argument that reads as a number is not taken as a status. The script's word
            // is lowercased here, while the status name it is compared with is used as it is.
            if (a.size() >= 3 && !number(a[2].text)) status = lower(a[2].text);
            auto& events = eng.analytics().events();
            std::string last = "none";
            for (size_t i = eventMark_; i < events.size(); ++i) {
                const auto& e = events[i];
                if ((e.kind == AnalyticsEvent::Design) != design) continue;
                // Remembers the latest event of the right kind, even under another name, so that a
                // failure can say what was seen instead.
                last = quote(e.name) + (design ? "" : " " + std::string(progressionStatusName(e.status)));
                if (e.name != a[1].text) continue;
                if (status && std::string(progressionStatusName(e.status)) != *status) continue;
                // The texts can stay empty because callers read them only when ok is false.
                return Check{true, "", ""};
            }
            return Check{false, a[0].text + " event " + quote(a[1].text) + (status ? " " + *status : ""),
                         "last " + a[0].text + " event " + last};
        }
        case Command::ExpectTimescale: {
            double want = *number(a[0].text);
            return Check{compareNumbers(eng.timeScale(), "==", want), "time scale " + a[0].text,
                         "time scale " + floatText(eng.timeScale())};
        }
        case Command::ExpectVolume: {
            if (!hooks_.listenerVolume) {
                error = "no audio in this build";
                return std::nullopt;
            }
            float v = hooks_.listenerVolume();
            // The tolerance is needed because the volume is a float: 0.3 stored as a float is off
            // by about 1.2e-8 from the double parsed from the script, well within 1e-6.
            return Check{compareNumbers(v, "==", *number(a[0].text)), "listener volume " + a[0].text,
                         "listener volume " + floatText(v)};
        }
        // Listed one by one with no default label, so a compiler that warns about unhandled
        // enumerators points here when Command gains a new one.
        case Command::Scene: case Command::Wait: case Command::WaitUntil: case Command::Tap:
        case Command::Type: case Command::Call: case Command::SetField: case Command::Activate:
        case Command::Deactivate: case Command::Hold: case Command::Press: case Command::Release:
        case Command::Autopilot: case Command::TeleportBike: case Command::SetPref:
        case Command::DeletePref: case Command::Clock: case Command::Ads: case Command::App:
        case Command::Mark: case Command::Quit: case Command::Print: case Command::Screenshot:
            break;  // not expectations: refused above
    }
    error = "unknown expectation \"" + c + "\"";
    return std::nullopt;
}

}  // namespace zb
