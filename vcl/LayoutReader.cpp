#include "LayoutReader.h"

#include "Program.h"

#include <charconv>
#include <string>

namespace vcl {

TLayoutValue TLayoutValue::Ident(const String &name)
{
    TLayoutValue value;
    value.kind = Identifier;
    value.text = name;
    return value;
}

int TLayoutValue::ToInteger(int minimum, int maximum) const
{
    if (kind != Integer)
        Throw("expects a whole number");
    if (integer < minimum || integer > maximum)
        Throw(IntToStr(integer) + " is out of range " + IntToStr(minimum) + " to " + IntToStr(maximum));
    return int(integer);
}

String TLayoutValue::ToString() const
{
    if (kind != Text)
        Throw("expects a quoted text");
    return text;
}

bool TLayoutValue::ToBoolean() const
{
    return ToEnum<bool>({{"True", true}, {"False", false}});
}

const String &TLayoutValue::ToIdentifier() const
{
    if (kind != Identifier)
        Throw("expects a name");
    return text;
}

const std::vector<String> &TLayoutValue::ToSet() const
{
    if (kind != Set)
        Throw("expects a set in [ ]");
    return items;
}

const std::vector<String> &TLayoutValue::ToList() const
{
    if (kind != List)
        Throw("expects a list of texts in ( )");
    return items;
}

TColor TLayoutValue::ToColor() const
{
    TColor color;
    if (!IdentToColor(ToIdentifier(), color))
        Throw("'" + text + "' is not a colour");
    return color;
}

TComponent *TLayoutValue::ToComponent() const
{
    const String &name = ToIdentifier();
    TComponent *found = Names ? Names->Find(name) : nullptr;
    if (!found)
        Throw("no object named " + name + " in this window");
    return found;
}

String TLayoutValue::Written() const
{
    return kind == Integer ? IntToStr(integer) : text;
}

void TLayoutValue::Throw(const String &message)
{
    throw ELayoutValue(message);
}

ELayoutError::ELayoutError(const String &file, int line, const String &name, const String &problem)
    : Exception(file + ":" + IntToStr(line) + ": " + name + ": " + problem), File(file), Line(line), Name(name)
{
}

namespace {

// A token is a slice of the source, or of the parser's own buffer for a text
// with doubled quotes. It becomes a String only where the layout keeps it, so
// that reading makes few calls that could throw: on the web each one is a
// trip through the page's exception handling.
struct Token {
    enum Kind { End, Name, Number, Text, Symbol };
    Kind kind = End;
    std::string_view text;
    long long number = 0;
    int line = 1;
};

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, const char *b)
{
    std::size_t i = 0;
    for (; b[i]; ++i)
        if (i >= a.size() || Lower(a[i]) != Lower(b[i]))
            return false;
    return i == a.size();
}

class Parser {
public:
    Parser(const String &file, std::string_view source) : file(file), src(source) { Next(); }

    TLayoutObject Document()
    {
        TLayoutObject root;
        Object(root);
        if (tok.kind != Token::End)
            Fail(tok.line, tok.text, "text after the last 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const String &name, const String &problem) const
    {
        throw ELayoutError(file, line, name.IsEmpty() ? String("(end of file)") : name, problem);
    }
    [[noreturn]] void Fail(int line, std::string_view name, const String &problem) const
    {
        Fail(line, String(name), problem);
    }

    bool IsWord(const char *word) const { return tok.kind == Token::Name && EqualsIgnoringCase(tok.text, word); }
    bool IsSymbol(char c) const { return tok.kind == Token::Symbol && tok.text[0] == c; }

    void Expect(char c, const char *context)
    {
        if (!IsSymbol(c))
            Fail(tok.line, tok.text, "expected '" + String(std::string(1, c)) + "' " + context);
        Next();
    }

    // Names, objects, properties and values are read into their place in the
    // tree, which owns them, so that a failure leaves the parser nothing of
    // its own to undo on its way out: on the web, each call that would have
    // to is a trip through the page's exception handling.
    void ExpectName(String &name, const char *what)
    {
        if (tok.kind != Token::Name || IsWord("end") || IsWord("object"))
            Fail(tok.line, tok.text, String("expected ") + what);
        name = String(tok.text);
        Next();
    }

    void Object(TLayoutObject &obj)
    {
        if (!IsWord("object"))
            Fail(tok.line, tok.text, "expected 'object'");
        obj.Line = tok.line;
        Next();
        ExpectName(obj.Name, "an object name");
        Expect(':', "after the object name");
        ExpectName(obj.ClassName, "a class name");
        for (;;) {
            if (IsWord("end")) {
                Next();
                return;
            }
            if (IsWord("object")) {
                Object(obj.Children.emplace_back());
                continue;
            }
            if (tok.kind != Token::Name)
                Fail(tok.line, tok.text, "expected a property, an object or 'end' in " + obj.Name);
            TLayoutProperty &prop = obj.Properties.emplace_back();
            prop.Line = tok.line;
            prop.Name = String(tok.text);
            Next();
            Expect('=', "after the property name");
            Value(prop.Value, prop.Name);
            for (std::size_t i = 0; i + 1 < obj.Properties.size(); ++i)
                if (obj.Properties[i].Name == prop.Name)
                    Fail(prop.Line, prop.Name, "set twice in " + obj.Name);
        }
    }

    void Value(TLayoutValue &v, const String &property)
    {
        switch (tok.kind) {
        case Token::Number:
            v.kind = TLayoutValue::Integer;
            v.integer = tok.number;
            Next();
            return;
        case Token::Text:
            v.kind = TLayoutValue::Text;
            JoinedText(v.text);
            return;
        case Token::Name:
            if (IsWord("end") || IsWord("object"))
                break;
            v.kind = TLayoutValue::Identifier;
            v.text = String(tok.text);
            Next();
            return;
        case Token::Symbol:
            if (IsSymbol('[')) {
                v.kind = TLayoutValue::Set;
                Next();
                while (!IsSymbol(']')) {
                    ExpectName(v.items.emplace_back(), "a name or ']' in the set");
                    if (!IsSymbol(']'))
                        Expect(',', "between the set's names");
                }
                Next();
                return;
            }
            if (IsSymbol('(')) {
                v.kind = TLayoutValue::List;
                Next();
                while (!IsSymbol(')')) {
                    if (tok.kind != Token::Text)
                        Fail(tok.line, tok.text, "expected a quoted text or ')' in the list");
                    JoinedText(v.items.emplace_back());
                }
                Next();
                return;
            }
            break;
        case Token::End:
            break;
        }
        Fail(tok.line, property, "expected a value");
    }

    // Texts joined with +, each made a String before the next token reuses
    // the buffer.
    void JoinedText(String &text)
    {
        text = String(tok.text);
        Next();
        while (IsSymbol('+')) {
            Next();
            if (tok.kind != Token::Text)
                Fail(tok.line, tok.text, "expected a quoted text after '+'");
            text += String(tok.text);
            Next();
        }
    }

    // One whole UTF-8 character from `pos`, for messages.
    std::string_view CharacterAt(std::size_t at) const
    {
        std::size_t end = at + 1;
        while (end < src.size() && (static_cast<unsigned char>(src[end]) & 0xC0) == 0x80)
            ++end;
        return src.substr(at, end - at);
    }

    void Next()
    {
        SkipBlanks();
        tok = Token{};
        tok.line = line;
        if (pos >= src.size())
            return;
        const std::size_t start = pos;
        const char c = src[pos];
        if (IsLetter(c)) {
            while (pos < src.size() && (IsLetter(src[pos]) || IsDigit(src[pos]) || src[pos] == '.'))
                ++pos;
            tok.kind = Token::Name;
            tok.text = src.substr(start, pos - start);
        } else if (IsDigit(c) || (c == '-' && pos + 1 < src.size() && IsDigit(src[pos + 1]))) {
            ++pos;
            while (pos < src.size() && IsDigit(src[pos]))
                ++pos;
            tok.kind = Token::Number;
            tok.text = src.substr(start, pos - start);
            const auto [end, error] = std::from_chars(tok.text.data(), tok.text.data() + tok.text.size(), tok.number);
            if (error == std::errc::result_out_of_range)
                Fail(line, tok.text, "number too large");
        } else if (c == '\'') {
            tok.kind = Token::Text;
            // Quoted text without a doubled quote is the source's own slice.
            bool doubled = false;
            for (++pos;; ++pos) {
                if (pos >= src.size() || src[pos] == '\n')
                    Fail(tok.line, std::string_view("'"), "text not closed on its line");
                if (src[pos] == '\'') {
                    if (pos + 1 < src.size() && src[pos + 1] == '\'') {
                        doubled = true;
                        ++pos;
                        continue;
                    }
                    break;
                }
            }
            tok.text = src.substr(start + 1, pos - start - 1);
            ++pos;
            if (doubled) {
                unquoted.clear();
                for (std::size_t i = 0; i < tok.text.size(); ++i) {
                    unquoted += tok.text[i];
                    if (tok.text[i] == '\'')
                        ++i;
                }
                tok.text = unquoted;
            }
        } else if (std::string_view(":=[](),+").find(c) != std::string_view::npos) {
            tok.kind = Token::Symbol;
            tok.text = src.substr(pos, 1);
            ++pos;
        } else {
            Fail(line, CharacterAt(pos), "unexpected character");
        }
    }

    void SkipBlanks()
    {
        while (pos < src.size()) {
            const char c = src[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos;
            } else if (c == '/' && pos + 1 < src.size() && src[pos + 1] == '/') {
                while (pos < src.size() && src[pos] != '\n')
                    ++pos;
            } else {
                break;
            }
        }
    }

    String file;
    std::string_view src;
    std::size_t pos = 0;
    int line = 1;
    Token tok;
    std::string unquoted;
};

} // namespace

TLayoutObject ParseLayout(const String &file, std::string_view source)
{
    return Parser(file, source).Document();
}

std::string_view LoadLayoutResource(const String &file)
{
    const TEmbeddedFile *found = FindEmbeddedFile(file.ToUtf8());
    if (!found)
        throw ELayoutError(file, 0, file, "no such layout is embedded in the program");
    return found->Bytes();
}

} // namespace vcl
