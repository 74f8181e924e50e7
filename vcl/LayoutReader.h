// The text form of window layouts:
//
//   object Form1: TForm1
//     Caption = 'Verolune!'
//     Font.Style = [fsBold]
//     Lines.Strings = (
//       'first line'
//       'second line')
//     OnCreate = FormCreate
//     object Edit1: TEdit
//       Left = 24
//     end
//   end
//
// Strings are single-quoted UTF-8, with '' for a quote inside one, and may be
// joined with +. Text after // is a comment.
#pragma once

#include "System.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace vcl {

class TComponent;

struct TLayoutValue {
    enum Kind { Integer, Text, Identifier, Set, List };
    Kind kind = Integer;
    long long integer = 0;
    String text;       // Text and Identifier
    QStringList items; // Set and List

    // Each throws ELayoutValue when the value is of another kind or range.
    int ToInteger(int minimum = -32768, int maximum = 32767) const;
    String ToString() const;
    bool ToBoolean() const;
    String ToIdentifier() const;
    QStringList ToSet() const;
    QStringList ToList() const;
    // The object of the same window this names; throws when there is none.
    TComponent *ToComponent() const;
    std::function<TComponent *(const String &)> Resolve; // set by the reader
    // Maps an identifier through `names`, in order; throws when it is not one.
    template <class E> E ToEnum(std::initializer_list<std::pair<const char *, E>> names) const
    {
        String ident = ToIdentifier();
        for (const auto &[name, value] : names)
            if (ident == QLatin1String(name))
                return value;
        Throw(QStringLiteral("'%1' is not a value it can take").arg(ident));
    }
    [[noreturn]] static void Throw(const String &message);
};

// A value a property cannot take; the reader adds where it was found.
class ELayoutValue : public Exception {
public:
    using Exception::Exception;
};

// A layout that cannot be read or bound. The message names file, line and
// the name at fault.
class ELayoutError : public Exception {
public:
    ELayoutError(const String &file, int line, const String &name, const String &problem);
    String File;
    int Line;
    String Name;
};

struct TLayoutProperty {
    String Name;
    TLayoutValue Value;
    int Line = 0;
};

struct TLayoutObject {
    String Name;
    String ClassName;
    int Line = 0;
    std::vector<TLayoutProperty> Properties;
    std::vector<TLayoutObject> Children;
};

// Parses one layout; throws ELayoutError on anything malformed.
TLayoutObject ParseLayout(const String &file, const String &source);

// Makes a component of a class layouts may name; null for an unknown class.
TComponent *CreateComponent(const String &className, TComponent *owner);

// The text of an embedded layout file; throws ELayoutError when it is missing.
String LoadLayoutResource(const String &file);

} // namespace vcl
