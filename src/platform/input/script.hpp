#pragma once
// Automation scripts: one command a line, `#` comments, double-quoted strings with \" and \\.
// Parsing checks every line's command and arguments, so a malformed script fails before it
// runs anything.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

struct Token {
    std::string text;
    bool quoted = false;
};

struct ScriptLine {
    int line = 0;
    std::string command;
    std::vector<Token> args;
};

struct Script {
    std::string file;
    std::vector<ScriptLine> lines;
};

// Every command a script may hold. The checker finds a line's command and its argument check in
// one table (script.cpp), and the driver switches over this list without a default, so a command
// cannot be known to one and not the other.
enum class Command {
    Scene, Wait, WaitUntil, Tap, Type, Call, SetField, Activate, Deactivate, Hold, Press, Release,
    Autopilot, TeleportBike, SetPref, DeletePref, Clock, Ads, App, Mark, Quit, Print, Screenshot,
    // Expectations, which wait-until also takes as its condition.
    ExpectPref, ExpectField, ExpectActive, ExpectInactive, ExpectText, ExpectScene, ExpectLog,
    ExpectNoLog, ExpectEvent, ExpectTimescale, ExpectVolume,
};
inline constexpr size_t kCommandCount = size_t(Command::ExpectVolume) + 1;

struct CommandInfo {
    std::string_view name;
    Command command;
    bool expectation;
    // The line's argument shape: empty when it is well formed, else what is wrong. `inWait`: an
    // expectation inside wait-until, which may end with its timeout.
    std::string (*check)(const ScriptLine& line, bool inWait);
};

// The command of that name, or nullptr.
const CommandInfo* findCommand(std::string_view name);
// All of them, in the order of Command.
std::span<const CommandInfo> scriptCommands();

// The expectation a wait-until line waits for: its first argument, "expect-" put before it when
// it lacks one (wait-until active X is expect-active X), with the rest of the line. The line has
// at least one argument.
ScriptLine waitCondition(const ScriptLine& waitUntil);

// Splits a line into tokens; nullopt with error for an unterminated string.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error);

// Parses and checks a whole script. Error: "FILE:LINE: what is wrong".
std::optional<Script> parseScript(std::string_view text, const std::string& file,
                                  std::string& error);

// Checks one command's argument shape; empty when it is well formed.
std::string checkLine(const ScriptLine& line);

// The most a script file may hold: hand-written scripts and the monkey's replays are a few
// kilobytes, and a file that streams forever (/dev/zero) must not fill the memory.
inline constexpr size_t kMaxScriptBytes = size_t(1) << 20;

// Reads a script file of at most `limit` bytes into `text`; false with `error` naming the file
// (and the limit, when it holds more), having read no more than `limit` + 1 bytes of it.
bool readScriptFile(const std::string& file, std::string& text, std::string& error,
                    size_t limit = kMaxScriptBytes);

}  // namespace zb
