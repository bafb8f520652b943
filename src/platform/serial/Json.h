#pragma once
// JSON values for stored records (the pet and skin records in the settings store).
//
// Objects keep their keys in insertion order, and Dump writes the compact form a field-by-field
// record serialiser writes: no spaces, integers as integers, fractional numbers in their
// shortest round-trip form (with ".0" when whole, so they read back as fractional):
//   {"Id":"a","IsOpen":true,"Scale":1.5}
// Parse never throws: a text that is not JSON gives an error message naming the place.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct JsonParsed;

class Json {
public:
    enum class Type { Null, Bool, Integer, Number, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Object = std::vector<Member>;

    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool b) : _value(b) {}
    Json(int i) : _value(static_cast<std::int64_t>(i)) {}
    Json(unsigned i) : _value(static_cast<std::int64_t>(i)) {}
    Json(std::int64_t i) : _value(i) {}
    Json(std::uint64_t i);  // beyond the signed range it is kept as a fractional number
    Json(double d) : _value(d) {}
    // Written in a float's own shortest form: 0.1f dumps as 0.1, not as its double expansion.
    Json(float f) : _value(static_cast<double>(f)), _single(true) {}
    Json(std::string s) : _value(std::move(s)) {}
    Json(std::string_view s) : _value(std::string(s)) {}
    Json(const char* s) : _value(std::string(s)) {}
    Json(Array items) : _value(std::move(items)) {}
    Json(Object members) : _value(std::move(members)) {}
    // Json::MakeObject({{"Id", "a"}, {"IsOpen", true}})
    static Json MakeObject(std::initializer_list<Member> members = {}) { return Json(Object(members)); }
    static Json MakeArray(std::initializer_list<Json> items = {}) { return Json(Array(items)); }

    static JsonParsed Parse(std::string_view text);
    std::string Dump() const;

    Type GetType() const { return static_cast<Type>(_value.index()); }
    bool IsNull() const { return GetType() == Type::Null; }
    bool IsBool() const { return GetType() == Type::Bool; }
    bool IsInteger() const { return GetType() == Type::Integer; }
    bool IsNumber() const { return IsInteger() || GetType() == Type::Number; }  // either kind
    bool IsString() const { return GetType() == Type::String; }
    bool IsArray() const { return GetType() == Type::Array; }
    bool IsObject() const { return GetType() == Type::Object; }

    // Readers for record code: the value, or fallback when it has another type. AsInt also
    // takes a whole fractional number (2.0), since other writers store counts that way.
    bool AsBool(bool fallback = false) const;
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    double AsNumber(double fallback = 0) const;
    float AsFloat(float fallback = 0) const { return static_cast<float>(AsNumber(fallback)); }
    std::string AsString(std::string fallback = {}) const;

    // Elements of an array or members of an object; empty for any other type.
    const Array& Items() const;
    const Object& Members() const;
    std::size_t Size() const;

    // The member with this key, or nullptr when absent (or this is no object).
    const Json* Find(std::string_view key) const;
    // The member with this key, or a null value when absent.
    const Json& Get(std::string_view key) const;
    // Replaces the member with this key or appends it; a null value becomes an object first.
    Json& Set(std::string_view key, Json value);
    // Appends to an array; a null value becomes an array first.
    Json& Push(Json value);

    // Same type and value; whether a number came from a float does not matter.
    friend bool operator==(const Json& a, const Json& b) { return a._value == b._value; }

private:
    friend class JsonBuilder;
    void DumpTo(std::string& out) const;

    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> _value;
    bool _single = false;  // a number that came from a float
};

struct JsonParsed {
    Json Value;         // null when the text was not JSON
    std::string Error;  // empty on success, else what is wrong and where ("line 1, column 7: ...")
    bool Ok() const { return Error.empty(); }
    explicit operator bool() const { return Ok(); }
};

}  // namespace platform
