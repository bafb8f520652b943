/*
 * Converts JSON text to Json values and back. Parse hands the text to nlohmann's SAX parser, whose
 * events drive JsonBuilder: each open array or object sits on a stack, and a finished value goes
 * into the container below it or becomes the root. The readers never convert between unrelated
 * types; on a mismatch they give the fallback or a shared empty value, so lookups can be chained
 * without checks. Dump walks the tree recursively and appends everything to one string.
 */
#include "platform/serial/Json.h"

#include <fmt/format.h>

#include <cassert>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace platform {
namespace {

// Deeper texts are refused rather than risk the stack when the value is copied or destroyed.
constexpr std::size_t MaxDepth = 256;

// One shared null, so Get can return a reference even when there is no member to refer to.
const Json& NullValue() {
    static const Json null;
    return null;
}

// Where a misplaced Set or Push goes in release builds, so the caller still gets a valid slot.
Json& Discarded(Json value) {
    // Shared by all misplaced calls: the next one overwrites what an earlier returned reference
    // shows.
    static Json discarded;
    discarded = std::move(value);
    return discarded;
}

void WriteString(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        // Plain char may be signed. A UTF-8 byte such as 0xC3 would then be negative, pass the
        // test for control characters below and be escaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out += ch;
        }
    }
    out += '"';
}

std::string NumberText(double d, bool single) {
    if (!std::isfinite(d)) return "null";  // JSON has no infinities; readers see no value
    // 0.1f is held as the double 0.10000000149011612; narrowing it back to float first makes the
    // shortest form 0.1 again.
    std::string s = single ? fmt::format("{}", static_cast<float>(d)) : fmt::format("{}", d);
    // 2.0 formats as "2" and would be read back as an integer, so it becomes "2.0". A text like
    // "1e+30" already reads as fractional.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

// Builds a Json from the parser's events, so no intermediate document is made.
class JsonBuilder {
public:
    using number_integer_t = std::int64_t;
    using number_unsigned_t = std::uint64_t;
    using number_float_t = double;
    using string_t = std::string;
    using binary_t = nlohmann::json::binary_t;

    // Each handler returns true to let the parser go on and false to stop it.
    bool null() { return Put(Json()); }
    bool boolean(bool b) { return Put(Json(b)); }
    // The parser reports only negative integers here; the others come through number_unsigned, and
    // those too large for 64 bits through number_float.
    bool number_integer(std::int64_t i) { return Put(Json(i)); }
    bool number_unsigned(std::uint64_t u) { return Put(Json(u)); }
    bool number_float(double d, const std::string&) { return Put(Json(d)); }
    bool string(std::string& s) { return Put(Json(std::move(s))); }
    bool binary(binary_t&) { return false; }  // text input never has any
    bool start_object(std::size_t) { return Open(Json(Json::Object{})); }
    bool start_array(std::size_t) { return Open(Json(Json::Array{})); }
    // The key waits in its object's frame until the value is complete. A nested container gets a
    // frame of its own, so its keys cannot overwrite this one.
    bool key(std::string& k) {
        _stack.back().Key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "line 1, ..."
        std::string_view what = e.what();
        // The order matters: the bracketed exception id goes first, then the phrase after it. A
        // prefix that is not found leaves the text as it is.
        for (std::string_view prefix : {std::string_view("] "), std::string_view("parse error at ")}) {
            const auto at = what.find(prefix);
            if (at != std::string_view::npos) what.remove_prefix(at + prefix.size());
        }
        _error = what;
        return false;
    }

    // JsonParsed counts an empty Error as success, so a failure without a message still needs some
    // text here.
    JsonParsed Result(bool ok) {
        if (ok) return {std::move(_root), {}};
        return {Json(), _error.empty() ? std::string("unreadable JSON") : std::move(_error)};
    }

private:
    struct Frame {
        Json Value;
        std::string Key;
        std::unordered_map<std::string, std::size_t> Places;  // object keys seen so far
    };

    bool Open(Json container) {
        // With 256 containers open, the 257th is refused. Returning false ends the parse, and
        // Result hands on the message set here.
        if (_stack.size() >= MaxDepth) {
            _error = fmt::format("nested deeper than {} levels", MaxDepth);
            return false;
        }
        _stack.push_back({std::move(container), {}, {}});
        return true;
    }
    bool Close() {
        // The frame is popped before Put runs, so that Put sees the parent container, or an empty
        // stack when this was the outermost one.
        Json done = std::move(_stack.back().Value);
        _stack.pop_back();
        return Put(std::move(done));
    }
    bool Put(Json v) {
        if (_stack.empty()) {
            _root = std::move(v);
            return true;
        }
        Frame& top = _stack.back();
        if (auto* items = std::get_if<Json::Array>(&top.Value._value)) {
            items->push_back(std::move(v));
            return true;
        }
        // A repeated key keeps its first place and takes the later value.
        auto& members = std::get<Json::Object>(top.Value._value);
        // The index is the place a new member would get. For {"a":1,"b":2,"a":3}, Places holds a
        // at 0 and b at 1; the third emplace finds a, so member 0 becomes 3. Places takes a copy
        // of the key, which leaves the original free to be moved into the member.
        const auto [place, fresh] = top.Places.emplace(top.Key, members.size());
        if (fresh)
            members.emplace_back(std::move(top.Key), std::move(v));
        else
            members[place->second].second = std::move(v);
        return true;
    }

    Json _root;
    std::vector<Frame> _stack;
    std::string _error;
};

Json::Json(std::uint64_t i) {
    if (i <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        _value = static_cast<std::int64_t>(i);
    else
        _value = static_cast<double>(i);
}

JsonParsed Json::Parse(std::string_view text) {
    JsonBuilder builder;
    bool ok = false;
    try {
        // The parser insists on consuming the whole text, so anything but whitespace after the
        // first value is an error.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // The SAX parser reports through parse_error; anything else (out of memory) ends here.
        return {Json(), e.what()};
    }
    return builder.Result(ok);
}

// Only a real bool counts: 1 or "true" gives the fallback.
bool Json::AsBool(bool fallback) const {
    const auto* b = std::get_if<bool>(&_value);
    return b ? *b : fallback;
}

std::int64_t Json::AsInt(std::int64_t fallback) const {
    if (const auto* i = std::get_if<std::int64_t>(&_value)) return *i;
    if (const auto* d = std::get_if<double>(&_value)) {
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        constexpr double Limit = 9223372036854775808.0;
        // 2.0 gives 2, while 2.5, NaN and infinities give the fallback. The range is tested before
        // the cast because converting a double that does not fit is undefined; -2^63 itself fits,
        // hence the uneven comparisons.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -Limit && *d < Limit)
            return static_cast<std::int64_t>(*d);
    }
    return fallback;
}

// Integers beyond 2^53 may be rounded, as a double cannot hold them all.
double Json::AsNumber(double fallback) const {
    if (const auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&_value)) return *d;
    return fallback;
}

std::string Json::AsString(std::string fallback) const {
    const auto* s = std::get_if<std::string>(&_value);
    return s ? *s : fallback;
}

const Json::Array& Json::Items() const {
    static const Array empty;
    const auto* a = std::get_if<Array>(&_value);
    return a ? *a : empty;
}

const Json::Object& Json::Members() const {
    static const Object empty;
    const auto* o = std::get_if<Object>(&_value);
    return o ? *o : empty;
}

std::size_t Json::Size() const {
    if (const auto* a = std::get_if<Array>(&_value)) return a->size();
    if (const auto* o = std::get_if<Object>(&_value)) return o->size();
    return 0;
}

// A linear scan in insertion order. The pointer leads into this object, so appending a member can
// invalidate it.
const Json* Json::Find(std::string_view key) const {
    for (const auto& [k, v] : Members())
        if (k == key) return &v;
    return nullptr;
}

// A missing member reads as null, whose own Get is null again, so Get("a").Get("b") works even
// when "a" is absent.
const Json& Json::Get(std::string_view key) const {
    const Json* found = Find(key);
    return found ? *found : NullValue();
}

Json& Json::Set(std::string_view key, Json value) {
    if (IsNull()) _value = Object{};
    auto* o = std::get_if<Object>(&_value);
    if (!o) {
        assert(!"Json::Set on a value that is no object: build it with Json::MakeObject()");
        return Discarded(std::move(value));
    }
    // An existing member is overwritten where it stands, so the key order in Dump does not change.
    for (auto& [k, v] : *o) {
        if (k == key) {
            v = std::move(value);
            return v;
        }
    }
    o->emplace_back(std::string(key), std::move(value));
    // This reference holds only until the next append, which may move the members; the same goes
    // for Push.
    return o->back().second;
}

Json& Json::Push(Json value) {
    if (IsNull()) _value = Array{};
    auto* a = std::get_if<Array>(&_value);
    if (!a) {
        assert(!"Json::Push on a value that is no array: build it with Json::MakeArray()");
        return Discarded(std::move(value));
    }
    a->push_back(std::move(value));
    return a->back();
}

std::string Json::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

void Json::DumpTo(std::string& out) const {
    // GetType casts the variant's index, so the Type enumerators must stay in the order of the
    // variant's alternatives, or std::get below throws.
    switch (GetType()) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += std::get<bool>(_value) ? "true" : "false";
            break;
        case Type::Integer:
            out += fmt::format("{}", std::get<std::int64_t>(_value));
            break;
        case Type::Number:
            out += NumberText(std::get<double>(_value), _single);
            break;
        case Type::String:
            WriteString(out, std::get<std::string>(_value));
            break;
        case Type::Array: {
            out += '[';
            // Empty before the first item and a comma from then on, so [1,2] gets no leading or
            // trailing comma.
            const char* sep = "";
            for (const Json& item : std::get<Array>(_value)) {
                out += sep;
                sep = ",";
                item.DumpTo(out);
            }
            out += ']';
            break;
        }
        case Type::Object: {
            out += '{';
            const char* sep = "";
            for (const auto& [key, value] : std::get<Object>(_value)) {
                out += sep;
                sep = ",";
                WriteString(out, key);
                out += ':';
                value.DumpTo(out);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace platform
