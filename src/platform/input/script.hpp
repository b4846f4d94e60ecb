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

}  // namespace zb
