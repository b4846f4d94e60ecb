#pragma once
// Automation scripts: one command a line, `#` comments, double-quoted strings with \" and \\.
// Parsing checks every line's command and arguments, so a malformed script fails before it
// runs anything.

#include <optional>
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
