#include "platform/app/Script.h"

#include <fmt/format.h>
#include <charconv>
#include <sstream>

namespace platform {
namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseUpDown(const std::string& s, float& out) {
    if (s == "down")
        out = 1;
    else if (s == "up")
        out = 0;
    else
        return false;
    return true;
}

// The rest of the line after the first n words, for values that may contain spaces.
std::string RestAfterWords(const std::string& line, int n) {
    std::size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    if (i < line.size()) ++i;  // the single separating space
    std::string rest = line.substr(std::min(i, line.size()));
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    return rest;
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.error = fmt::format("{}:{}: {}: '{}'", fileName, lineNo, why, raw);
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // Values of `set ... string` may contain '#', so only whole-line comments are cut there.
        auto words = Split(line);
        if (words.empty() || words[0][0] == '#') continue;
        const bool isSet = words[0] == "set";
        if (!isSet) {
            if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
            words = Split(line);
            if (words.empty()) continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        const std::string& verb = words[0];
        const std::size_t n = words.size();
        if (verb == "wait") {
            if (n != 2 || words[1].size() < 2) return fail("expected 'wait <N>f' or 'wait <S>s'");
            const char unit = words[1].back();
            const std::string number = words[1].substr(0, words[1].size() - 1);
            if (unit == 'f') {
                c.kind = ScriptCommand::Kind::WaitFrames;
                if (!ParseInt(number, c.frames) || c.frames < 0) return fail("bad frame count");
            } else if (unit == 's') {
                c.kind = ScriptCommand::Kind::WaitSeconds;
                if (!ParseFloat(number, c.seconds) || c.seconds < 0) return fail("bad number of seconds");
            } else {
                return fail("expected 'wait <N>f' or 'wait <S>s'");
            }
        } else if (verb == "key") {
            if (n != 3 || !ParseUpDown(words[2], c.value.x)) return fail("expected 'key <name> down|up'");
            c.kind = ScriptCommand::Kind::Control;
            c.path = "<Keyboard>/" + words[1];
        } else if (verb == "mouse") {
            c.kind = ScriptCommand::Kind::Control;
            if (n == 4 && words[1] == "move") {
                if (!ParseFloat(words[2], c.value.x) || !ParseFloat(words[3], c.value.y))
                    return fail("bad position");
                c.path = "<Mouse>/position";
            } else if (n == 3 && (words[1] == "left" || words[1] == "right" || words[1] == "middle")) {
                if (!ParseUpDown(words[2], c.value.x)) return fail("expected down or up");
                c.path = "<Mouse>/" + words[1] + "Button";
            } else {
                return fail("expected 'mouse move X Y' or 'mouse left|right|middle down|up'");
            }
        } else if (verb == "scroll") {
            if (n != 2 || !ParseFloat(words[1], c.value.y)) return fail("expected 'scroll DY'");
            c.kind = ScriptCommand::Kind::Control;
            c.path = "<Mouse>/scroll";
        } else if (verb == "pad") {
            c.kind = ScriptCommand::Kind::Control;
            if (n == 4 && (words[1] == "leftStick" || words[1] == "rightStick")) {
                if (!ParseFloat(words[2], c.value.x) || !ParseFloat(words[3], c.value.y))
                    return fail("bad stick value");
            } else if (n != 3 || !ParseUpDown(words[2], c.value.x)) {
                return fail("expected 'pad leftStick|rightStick X Y' or 'pad <button> down|up'");
            }
            c.path = "<Gamepad>/" + words[1];
        } else if (verb == "touch") {
            c.kind = ScriptCommand::Kind::Touch;
            if (n < 3 || !ParseInt(words[1], c.touchId))
                return fail("expected 'touch ID down|move X Y' or 'touch ID up'");
            if ((words[2] == "down" || words[2] == "move") && n == 5) {
                c.touch =
                    words[2] == "down" ? ScriptCommand::TouchAction::Down : ScriptCommand::TouchAction::Move;
                if (!ParseFloat(words[3], c.value.x) || !ParseFloat(words[4], c.value.y))
                    return fail("bad position");
            } else if (words[2] == "up" && n == 3) {
                c.touch = ScriptCommand::TouchAction::Up;
            } else {
                return fail("expected 'touch ID down|move X Y' or 'touch ID up'");
            }
        } else if (verb == "dump" || verb == "screenshot") {
            if (n != 2) return fail(fmt::format("expected '{} FILE'", verb));
            c.kind = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
            c.path = words[1];
        } else if (verb == "set") {
            if (n < 3) return fail("expected 'set KEY int|float|string VALUE'");
            c.path = words[1];
            const std::string rest = RestAfterWords(raw, 3);
            if (words[2] == "int") {
                c.kind = ScriptCommand::Kind::SetInt;
                if (n != 4 || !ParseInt(words[3], c.intValue)) return fail("bad int value");
            } else if (words[2] == "float") {
                c.kind = ScriptCommand::Kind::SetFloat;
                if (n != 4 || !ParseFloat(words[3], c.floatValue)) return fail("bad float value");
            } else if (words[2] == "string") {
                c.kind = ScriptCommand::Kind::SetString;
                c.text = rest;
            } else {
                return fail("expected a type of int, float or string");
            }
        } else if (verb == "delete") {
            if (n != 2) return fail("expected 'delete KEY'");
            c.kind = ScriptCommand::Kind::Delete;
            c.path = words[1];
        } else {
            return fail(fmt::format("unknown command '{}'", verb));
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace platform
