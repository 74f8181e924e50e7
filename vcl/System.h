// Core types shared by every part of the layer: strings, exceptions and the
// property wrapper that lets program code read `Label1->Left = Label1->Left - 7`.
#pragma once

#include <compare>
#include <cstddef>
#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

// Text as the window systems hold it: UTF-16 code units, the width of Win32's
// wchar_t. Built from UTF-8, as the program's literals are written, and joined
// with +.
class String {
public:
    using Char = char16_t;

    // Units that came from the user's input (what a field holds), a mark that
    // joining and Mid keep: a message that splices an answer into its own
    // words shows each such run isolated from them, so that the answer's
    // direction marks and right-to-left letters cannot reorder the sentence.
    // Comparing, copying out and converting ignore it.
    struct TInputRun {
        int Start = 0;
        int Length = 0;
        friend bool operator==(const TInputRun &, const TInputRun &) = default;
    };

    // Not "= default": clang 14 (emscripten) then leaves it undefined where
    // an array of strings is value-initialised in a default argument.
    String() {}
    String(const char *utf8) : String(std::string_view(utf8)) {} // NOLINT: literals convert
    explicit String(std::string_view utf8);
    String(std::u16string units) : units(std::move(units)) {} // NOLINT
    String(const Char *data, std::size_t length) : units(data, length) {}

    // Lone surrogates, which only pasted text can bring, become U+FFFD.
    std::string ToUtf8() const;

    const std::u16string &Units() const { return units; }
    const Char *Data() const { return units.c_str(); }
    int Length() const { return int(units.size()); }
    bool IsEmpty() const { return units.empty(); }
    Char operator[](int index) const { return units[std::size_t(index)]; }

    String Mid(int start, int count = -1) const;
    bool StartsWith(const String &prefix) const;
    bool Contains(Char c) const { return units.find(c) != std::u16string::npos; }

    // The same text, all of it the user's input.
    String AsInput() const;
    // All of it the user's input, in place: what a field holds.
    void MarkAsInput();
    const std::vector<TInputRun> &InputRuns() const { return inputRuns; }

    // `count` units from `start` give way to `with`, in place. Marks of the
    // user's input keep to the text they covered, and take in what comes in
    // where they meet it.
    void Replace(int start, int count, std::u16string_view with);

    String &operator+=(const String &other);
    friend bool operator==(const String &a, const String &b) { return a.units == b.units; }
    // Through compare(): the libc++ emscripten ships has no <=> for strings.
    friend std::strong_ordering operator<=>(const String &a, const String &b) { return a.units.compare(b.units) <=> 0; }

private:
    friend String operator+(const String &a, const String &b);

    std::u16string units;
    std::vector<TInputRun> inputRuns;
};

// Declared at namespace scope, not as hidden friends, so that a literal joins
// a property holding text as well as a plain String.
String operator+(const String &a, const String &b);
String operator+(String &&a, const String &b);
String IntToStr(long long value);

// One code point as UTF-16 into units; returns how many it took (1 or 2).
inline int ToUtf16(char32_t c, char16_t (&units)[2]) noexcept
{
    if (c < 0x10000) {
        units[0] = char16_t(c);
        return 1;
    }
    c -= 0x10000;
    units[0] = char16_t(0xD800 + (c >> 10));
    units[1] = char16_t(0xDC00 + (c & 0x3FF));
    return 2;
}

// For test failures and diagnostics.
std::ostream &operator<<(std::ostream &out, const String &text);
void PrintTo(const String &text, std::ostream *out);

class Exception : public std::exception {
public:
    explicit Exception(const String &message) : Message(message), utf8(message.ToUtf8()) {}
    String Message;
    const char *what() const noexcept override { return utf8.c_str(); }

private:
    std::string utf8;
};

// Raised when the window system refuses a resource, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// Raised on a thread other than the layer's own.
class EThreadError : public Exception {
public:
    using Exception::Exception;
};

// The layer, like the window systems under it, runs on one thread: the one
// that last called Application->Initialize. What reaches a window system
// (windows, timers, dialogs, the loop, queued calls) checks it, so that a
// call from another thread throws EThreadError naming `call` instead of
// corrupting state that nothing guards.
void RecordLayerThread();
void CheckLayerThread(const char *call);

namespace detail {
template <typename> struct Getter;
template <class C, class R> struct Getter<R (C::*)() const> {
    using Class = C;
    using Type = std::remove_cvref_t<R>;
    using Result = R;
};
} // namespace detail

// A named value backed by a getter and a setter of the owning object, so that
// assigning to it runs the setter's side effects (repaint, restart a timer...).
template <auto Get, auto Set> class Property {
    using C = typename detail::Getter<decltype(Get)>::Class;

public:
    using Type = typename detail::Getter<decltype(Get)>::Type;

    explicit Property(C *self) : self(self) {}
    Property(const Property &) = delete;

    // What the getter gives, a reference included, so that reading a long
    // text copies nothing.
    typename detail::Getter<decltype(Get)>::Result operator()() const { return (self->*Get)(); }
    operator typename detail::Getter<decltype(Get)>::Result() const { return (self->*Get)(); }

    Property &operator=(const Type &value)
    {
        (self->*Set)(value);
        return *this;
    }
    Property &operator=(const Property &other) { return *this = other(); }
    Property &operator+=(const Type &value) { return *this = (*this)() + value; }
    Property &operator-=(const Type &value) { return *this = (*this)() - value; }

    friend bool operator==(const Property &p, const Type &v) { return p() == v; }

private:
    C *self;
};

} // namespace vcl
