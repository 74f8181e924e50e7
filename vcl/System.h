// Core types shared by every part of the layer: strings, exceptions and the
// property wrapper that lets program code read `Label1->Left = Label1->Left - 7`.
#pragma once

#include <QString>

#include <exception>
#include <string>
#include <type_traits>

namespace vcl {

using String = QString;

class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

class Exception : public std::exception {
public:
    explicit Exception(const String &message);
    String Message;
    const char *what() const noexcept override { return utf8.c_str(); }

private:
    std::string utf8;
};

// Raised when the toolkit refuses a resource, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

namespace detail {
template <typename> struct Getter;
template <class C, class R> struct Getter<R (C::*)() const> {
    using Class = C;
    using Type = std::remove_cvref_t<R>;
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

    Type operator()() const { return (self->*Get)(); }
    operator Type() const { return (self->*Get)(); }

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
