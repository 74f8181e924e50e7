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

#include "Graphics.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vcl {

class TComponent;

// Whether `text` is `name`, which is ASCII, with no String made for it: the
// reader compares many names against its tables.
inline bool IsName(const String &text, const char *name)
{
    const std::u16string &units = text.Units();
    std::size_t i = 0;
    for (; name[i]; ++i)
        if (i >= units.size() || units[i] != char16_t(static_cast<unsigned char>(name[i])))
            return false;
    return i == units.size();
}

// The objects of the window being read, found by name; the binder's.
class TLayoutNames {
public:
    virtual TComponent *Find(const String &name) const = 0;

protected:
    ~TLayoutNames() = default;
};

struct TLayoutValue {
    enum Kind { Integer, Text, Identifier, Set, List };
    Kind kind = Integer;
    long long integer = 0;
    String text;              // Text and Identifier
    std::vector<String> items; // Set and List
    // Set by the binder, for values that name another object.
    const TLayoutNames *Names = nullptr;

    static TLayoutValue Ident(const String &name);

    // Each throws ELayoutValue when the value is of another kind or range.
    int ToInteger(int minimum = -32768, int maximum = 32767) const;
    String ToString() const;
    bool ToBoolean() const;
    const String &ToIdentifier() const;
    const std::vector<String> &ToSet() const;
    const std::vector<String> &ToList() const;
    TColor ToColor() const;
    // The object of the same window this names.
    TComponent *ToComponent() const;
    // Maps an identifier through `names`.
    template <class E> E ToEnum(std::initializer_list<std::pair<const char *, E>> names) const
    {
        const String &ident = ToIdentifier();
        for (const auto &[name, value] : names)
            if (IsName(ident, name))
                return value;
        Throw("'" + ident + "' is not a value it can take");
    }
    // The value as the layout wrote it, for messages.
    String Written() const;
    [[noreturn]] static void Throw(const String &message);
};

// How a class reads its properties from a layout, a row a property, in
// place of a chain of name comparisons.
template <class C> struct TPropertyRow {
    const char *Name;
    void (*Read)(C &self, const TLayoutValue &value);
};

// Reads `name` with its row of `rows`; false when there is none.
template <class C, std::size_t N>
bool ReadPropertyRow(const TPropertyRow<C> (&rows)[N], C &self, const String &name, const TLayoutValue &value)
{
    for (const TPropertyRow<C> &row : rows) {
        if (IsName(name, row.Name)) {
            row.Read(self, value);
            return true;
        }
    }
    return false;
}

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

// Parses one layout, given as UTF-8; throws ELayoutError on anything
// malformed.
TLayoutObject ParseLayout(const String &file, std::string_view source);

// The text of a layout built into the program; throws ELayoutError when there
// is none of that name.
std::string_view LoadLayoutResource(const String &file);

} // namespace vcl
