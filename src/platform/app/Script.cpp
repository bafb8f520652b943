#include "platform/app/Script.h"

#include "platform/app/Numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>
#include <string_view>

namespace platform {
namespace {

// Ranges a QA script can ask for; beyond them a value is a typo, not a test.
constexpr int MaxWaitFrames = 10'000'000;     // about 46 hours at 60 frames a second
constexpr double MaxWaitSeconds = 1'000'000;  // about 11 days of game time
constexpr double MaxPixels = 1'000'000;       // screen positions and scroll steps
constexpr int MaxTouchId = 1'000'000;
constexpr double MaxGameNumber = 1'000'000;     // arguments of the game's commands (world positions)
constexpr double MaxClockStep = 3'153'600'000;  // a hundred years of the wall clock in one move

std::vector<ScriptCommandDef>& Registered() {
    static std::vector<ScriptCommandDef> defs;
    return defs;
}

std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// '#' opens a comment at the start of a line or after white space, so file names like
// "shot#2.png" stay whole.
std::string_view WithoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

bool ParseFloat(const std::string& s, float& out, double limit) {
    auto v = ParseReal(s, -limit, limit);
    if (!v) return false;
    out = static_cast<float>(*v);
    return true;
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

// One script line as a verb's parser sees it. A parser fills the command, or returns why it can't.
struct Line {
    const std::string& Raw;
    const std::vector<std::string>& Words;
    std::size_t Count() const { return Words.size(); }
};
using Error = std::optional<std::string>;
using VerbParser = Error (*)(const Line&, ScriptCommand&);

Error ParseWait(const Line& l, ScriptCommand& c) {
    const auto& w = l.Words;
    if (l.Count() != 2 || w[1].size() < 2) return "expected 'wait <N>f' or 'wait <S>s'";
    const char unit = w[1].back();
    const std::string number = w[1].substr(0, w[1].size() - 1);
    if (unit == 'f') {
        c.Kind = ScriptCommandKind::WaitFrames;
        auto frames = ParseWhole<int>(number, 0, MaxWaitFrames);
        if (!frames) return fmt::format("bad frame count (a whole number from 0 to {})", MaxWaitFrames);
        c.Frames = *frames;
    } else if (unit == 's') {
        c.Kind = ScriptCommandKind::WaitSeconds;
        auto seconds = ParseReal(number, 0, MaxWaitSeconds);
        if (!seconds) return fmt::format("bad number of seconds (from 0 to {})", MaxWaitSeconds);
        c.Seconds = static_cast<float>(*seconds);
    } else {
        return "expected 'wait <N>f' or 'wait <S>s'";
    }
    return {};
}

Error ParseClock(const Line& l, ScriptCommand& c) {
    const auto& w = l.Words;
    if (l.Count() != 2 || w[1].size() < 2 || w[1][0] != '+') return "expected 'clock +<seconds>'";
    auto seconds = ParseReal(w[1].substr(1), 0, MaxClockStep);
    if (!seconds) return fmt::format("bad number of seconds (from 0 to {})", MaxClockStep);
    c.Kind = ScriptCommandKind::Clock;
    c.Seconds = static_cast<float>(*seconds);
    return {};
}

Error ParseKey(const Line& l, ScriptCommand& c) {
    if (l.Count() != 3 || !ParseUpDown(l.Words[2], c.Value.x)) return "expected 'key <name> down|up'";
    c.Kind = ScriptCommandKind::Control;
    c.Path = "<Keyboard>/" + l.Words[1];
    return {};
}

Error ParseMouse(const Line& l, ScriptCommand& c) {
    const auto& w = l.Words;
    c.Kind = ScriptCommandKind::Control;
    if (l.Count() == 4 && w[1] == "move") {
        if (!ParseFloat(w[2], c.Value.x, MaxPixels) || !ParseFloat(w[3], c.Value.y, MaxPixels))
            return "bad position";
        c.Path = "<Mouse>/position";
    } else if (l.Count() == 3 && (w[1] == "left" || w[1] == "right" || w[1] == "middle")) {
        if (!ParseUpDown(w[2], c.Value.x)) return "expected down or up";
        c.Path = "<Mouse>/" + w[1] + "Button";
    } else {
        return "expected 'mouse move X Y' or 'mouse left|right|middle down|up'";
    }
    return {};
}

Error ParseScroll(const Line& l, ScriptCommand& c) {
    if (l.Count() != 2 || !ParseFloat(l.Words[1], c.Value.y, MaxPixels)) return "expected 'scroll DY'";
    c.Kind = ScriptCommandKind::Control;
    c.Path = "<Mouse>/scroll";
    return {};
}

Error ParsePad(const Line& l, ScriptCommand& c) {
    const auto& w = l.Words;
    c.Kind = ScriptCommandKind::Control;
    if (l.Count() == 4 && (w[1] == "leftStick" || w[1] == "rightStick")) {
        // A stick reads -1..1 on each axis.
        if (!ParseFloat(w[2], c.Value.x, 1) || !ParseFloat(w[3], c.Value.y, 1))
            return "bad stick value (each axis from -1 to 1)";
    } else if (l.Count() != 3 || !ParseUpDown(w[2], c.Value.x)) {
        return "expected 'pad leftStick|rightStick X Y' or 'pad <button> down|up'";
    }
    c.Path = "<Gamepad>/" + w[1];
    return {};
}

Error ParseTouch(const Line& l, ScriptCommand& c) {
    const auto& w = l.Words;
    c.Kind = ScriptCommandKind::Touch;
    auto id = l.Count() >= 3 ? ParseWhole<int>(w[1], 0, MaxTouchId) : std::nullopt;
    if (!id) return "expected 'touch ID down|move X Y' or 'touch ID up'";
    c.TouchId = *id;
    const bool aimed = l.Count() >= 4 && w[3].size() > 1 && w[3][0] == '@';
    if ((w[2] == "down" || w[2] == "move") && aimed && (l.Count() == 4 || l.Count() == 6)) {
        c.Touch = w[2] == "down" ? ScriptCommand::TouchAction::Down : ScriptCommand::TouchAction::Move;
        c.Text = w[3];
        // Pixels away from the element's or object's point: a stick dragged off its knob.
        if (l.Count() == 6 &&
            (!ParseFloat(w[4], c.Value.x, MaxPixels) || !ParseFloat(w[5], c.Value.y, MaxPixels)))
            return "bad offset";
    } else if ((w[2] == "down" || w[2] == "move") && !aimed && l.Count() == 5) {
        c.Touch = w[2] == "down" ? ScriptCommand::TouchAction::Down : ScriptCommand::TouchAction::Move;
        if (!ParseFloat(w[3], c.Value.x, MaxPixels) || !ParseFloat(w[4], c.Value.y, MaxPixels))
            return "bad position";
    } else if (w[2] == "up" && l.Count() == 3) {
        c.Touch = ScriptCommand::TouchAction::Up;
    } else {
        return "expected 'touch ID down|move X Y', 'touch ID down|move @PATH [DX DY]' or 'touch ID up'";
    }
    return {};
}

// Words as Split makes them, but a word in double quotes may hold spaces ("Main Camera").
std::vector<std::string> SplitQuoted(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i == line.size()) break;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a quote is not closed";
                return {};
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

Error ParseExpect(const Line& l, ScriptCommand& c) {
    constexpr std::string_view Operators[] = {"==", "!=", "<", "<=", ">", ">="};
    std::string quoteError;
    const std::vector<std::string> w = SplitQuoted(l.Raw, quoteError);
    if (!quoteError.empty()) return quoteError;
    if (w.size() < 5) return "expected 'expect PATH Component.field OP VALUE'";
    if (std::find(std::begin(Operators), std::end(Operators), w[3]) == std::end(Operators))
        return fmt::format("'{}' is not one of == != < <= > >=", w[3]);
    c.Kind = ScriptCommandKind::Expect;
    c.Path = w[1];
    c.Args = {w[2], w[3]};
    c.Text = w[4];
    for (std::size_t i = 5; i < w.size(); ++i) c.Text += " " + w[i];
    return {};
}

Error ParseFile(const Line& l, ScriptCommand& c) {
    const std::string& verb = l.Words[0];
    if (l.Count() != 2) return fmt::format("expected '{} FILE'", verb);
    c.Kind = verb == "dump" ? ScriptCommandKind::Dump : ScriptCommandKind::Screenshot;
    c.Path = l.Words[1];
    return {};
}

// A stored key after the verb: one word, or words in double quotes ("TUTORIAL COMPLETE"). The rest
// of the line is left in rest, from the first character after the key's separating space.
Error SettingKey(const std::string& raw, std::string& key, std::string& rest) {
    std::size_t i = 0;
    while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    while (i < raw.size() && !std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    if (i == raw.size()) return "expected a key";
    std::size_t end;
    if (raw[i] == '"') {
        end = raw.find('"', i + 1);
        if (end == std::string::npos) return "a quote is not closed";
        key = raw.substr(i + 1, end - i - 1);
        ++end;
        if (end < raw.size() && !std::isspace(static_cast<unsigned char>(raw[end])))
            return "expected a space after the quoted key";
    } else {
        end = i;
        while (end < raw.size() && !std::isspace(static_cast<unsigned char>(raw[end]))) ++end;
        key = raw.substr(i, end - i);
    }
    if (key.empty()) return "expected a key";
    rest = end < raw.size() ? raw.substr(end + 1) : std::string();
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    return {};
}

Error ParseSet(const Line& l, ScriptCommand& c) {
    constexpr std::string_view Usage =
        "expected 'set KEY int|float|string VALUE' (a KEY with spaces in quotes)";
    std::string rest;
    if (SettingKey(l.Raw, c.Path, rest)) return std::string(Usage);
    const std::vector<std::string> w = Split(rest);
    if (w.empty()) return std::string(Usage);
    if (w[0] == "int") {
        c.Kind = ScriptCommandKind::SetInt;
        auto v = w.size() == 2
                     ? ParseWhole<int>(w[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                     : std::nullopt;
        if (!v) return "bad int value";
        c.IntValue = *v;
    } else if (w[0] == "float") {
        c.Kind = ScriptCommandKind::SetFloat;
        if (w.size() != 2 || !ParseFloat(w[1], c.FloatValue, std::numeric_limits<float>::max()))
            return "bad float value (a finite number)";
    } else if (w[0] == "string") {
        c.Kind = ScriptCommandKind::SetString;
        c.Text = RestAfterWords(rest, 1);
    } else {
        return "expected a type of int, float or string";
    }
    return {};
}

Error ParseDelete(const Line& l, ScriptCommand& c) {
    constexpr std::string_view Usage = "expected 'delete KEY' (a KEY with spaces in quotes)";
    std::string rest;
    if (SettingKey(std::string(WithoutComment(l.Raw)), c.Path, rest) || !Split(rest).empty())
        return std::string(Usage);
    c.Kind = ScriptCommandKind::Delete;
    return {};
}

struct Verb {
    std::string_view Name;
    VerbParser Parse;
    bool KeepsHash = false;  // the rest of the line is a value that may hold '#'
};

// A new command is one parser and one row here.
constexpr Verb Verbs[] = {
    {"wait", ParseWait},     {"clock", ParseClock},   {"key", ParseKey},
    {"mouse", ParseMouse},   {"scroll", ParseScroll}, {"pad", ParsePad},
    {"touch", ParseTouch},   {"dump", ParseFile},     {"screenshot", ParseFile},
    {"set", ParseSet, true}, {"delete", ParseDelete}, {"expect", ParseExpect, true},
};

// A command the game registered: its verb and exactly its count of numbers.
Error ParseGameCommand(const ScriptCommandDef& def, const Line& l, ScriptCommand& c) {
    const std::size_t words = static_cast<std::size_t>(def.Words);
    if (l.Count() != words + static_cast<std::size_t>(def.Numbers) + 1)
        return def.Words
                   ? fmt::format("expected '{}', {} words and {} numbers", def.Verb, def.Words, def.Numbers)
                   : fmt::format("expected '{}' and {} numbers", def.Verb, def.Numbers);
    c.Kind = ScriptCommandKind::Game;
    c.Path = def.Verb;
    c.Args.assign(l.Words.begin() + 1, l.Words.begin() + 1 + static_cast<std::ptrdiff_t>(words));
    c.Numbers.resize(static_cast<std::size_t>(def.Numbers));
    for (std::size_t i = 0; i < c.Numbers.size(); ++i)
        if (!ParseFloat(l.Words[words + i + 1], c.Numbers[i], MaxGameNumber))
            return fmt::format("'{}' is not a number", l.Words[words + i + 1]);
    return {};
}

}  // namespace

void ScriptCommands::Register(ScriptCommandDef def) {
    for (auto& existing : Registered())
        if (existing.Verb == def.Verb) {
            existing = std::move(def);
            return;
        }
    Registered().push_back(std::move(def));
}

const ScriptCommandDef* ScriptCommands::Find(std::string_view verb) {
    for (const auto& def : Registered())
        if (def.Verb == verb) return &def;
    return nullptr;
}

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.Error = fmt::format("{}:{}: {}: '{}'", fileName, lineNo, why, raw);
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        auto words = Split(raw);
        if (words.empty() || words[0][0] == '#') continue;
        const Verb* verb = nullptr;
        for (const Verb& v : Verbs)
            if (v.Name == words[0]) verb = &v;
        const ScriptCommandDef* game = verb ? nullptr : ScriptCommands::Find(words[0]);
        if (!verb && !game) return fail(fmt::format("unknown command '{}'", words[0]));
        if (!verb || !verb->KeepsHash) words = Split(WithoutComment(raw));
        ScriptCommand c;
        c.Line = lineNo;
        const Line line{raw, words};
        if (Error error = verb ? verb->Parse(line, c) : ParseGameCommand(*game, line, c)) return fail(*error);
        result.Commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace platform
