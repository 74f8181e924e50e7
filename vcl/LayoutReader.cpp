#include "LayoutReader.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QFile>

#include <functional>
#include <map>

namespace vcl {

int TLayoutValue::ToInteger(int minimum, int maximum) const
{
    if (kind != Integer)
        Throw(QStringLiteral("expects a whole number"));
    if (integer < minimum || integer > maximum)
        Throw(QStringLiteral("%1 is out of range %2 to %3").arg(integer).arg(minimum).arg(maximum));
    return int(integer);
}

String TLayoutValue::ToString() const
{
    if (kind != Text)
        Throw(QStringLiteral("expects a quoted text"));
    return text;
}

bool TLayoutValue::ToBoolean() const
{
    return ToEnum<bool>({{"True", true}, {"False", false}});
}

String TLayoutValue::ToIdentifier() const
{
    if (kind != Identifier)
        Throw(QStringLiteral("expects a name"));
    return text;
}

QStringList TLayoutValue::ToSet() const
{
    if (kind != Set)
        Throw(QStringLiteral("expects a set in [ ]"));
    return items;
}

QStringList TLayoutValue::ToList() const
{
    if (kind != List)
        Throw(QStringLiteral("expects a list of texts in ( )"));
    return items;
}

TComponent *TLayoutValue::ToComponent() const
{
    const String name = ToIdentifier();
    TComponent *found = Resolve ? Resolve(name) : nullptr;
    if (!found)
        Throw(QStringLiteral("no object named %1 in this window").arg(name));
    return found;
}

void TLayoutValue::Throw(const String &message)
{
    throw ELayoutValue(message);
}

ELayoutError::ELayoutError(const String &file, int line, const String &name, const String &problem)
    : Exception(QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(name, problem)), File(file), Line(line),
      Name(name)
{
}

namespace {

struct Token {
    enum Kind { End, Name, Number, Text, Symbol };
    Kind kind = End;
    String text;
    long long number = 0;
    int line = 1;
};

class Parser {
public:
    Parser(const String &file, const String &source) : file(file), src(source) { Next(); }

    TLayoutObject Document()
    {
        TLayoutObject root = Object();
        if (tok.kind != Token::End)
            Fail(tok.line, tok.text, QStringLiteral("text after the last 'end'"));
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const String &name, const String &problem)
    {
        throw ELayoutError(file, line, name.isEmpty() ? QStringLiteral("(end of file)") : name, problem);
    }

    bool IsWord(const char *word) const
    {
        return tok.kind == Token::Name && tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(char c) const { return tok.kind == Token::Symbol && tok.text == QLatin1Char(c); }

    void Expect(char c, const String &context)
    {
        if (!IsSymbol(c))
            Fail(tok.line, tok.text, QStringLiteral("expected '%1' %2").arg(QLatin1Char(c)).arg(context));
        Next();
    }

    String ExpectName(const String &what)
    {
        if (tok.kind != Token::Name || IsWord("end") || IsWord("object"))
            Fail(tok.line, tok.text, QStringLiteral("expected %1").arg(what));
        String name = tok.text;
        Next();
        return name;
    }

    TLayoutObject Object()
    {
        if (!IsWord("object"))
            Fail(tok.line, tok.text, QStringLiteral("expected 'object'"));
        TLayoutObject obj;
        obj.Line = tok.line;
        Next();
        obj.Name = ExpectName(QStringLiteral("an object name"));
        Expect(':', QStringLiteral("after the object name"));
        obj.ClassName = ExpectName(QStringLiteral("a class name"));
        for (;;) {
            if (IsWord("end")) {
                Next();
                return obj;
            }
            if (IsWord("object")) {
                obj.Children.push_back(Object());
                continue;
            }
            if (tok.kind != Token::Name)
                Fail(tok.line, tok.text, QStringLiteral("expected a property, an object or 'end' in %1").arg(obj.Name));
            TLayoutProperty prop;
            prop.Line = tok.line;
            prop.Name = tok.text;
            Next();
            Expect('=', QStringLiteral("after the property name"));
            prop.Value = Value(prop.Name);
            for (const TLayoutProperty &seen : obj.Properties)
                if (seen.Name == prop.Name)
                    Fail(prop.Line, prop.Name, QStringLiteral("set twice in %1").arg(obj.Name));
            obj.Properties.push_back(std::move(prop));
        }
    }

    TLayoutValue Value(const String &property)
    {
        TLayoutValue v;
        switch (tok.kind) {
        case Token::Number:
            v.kind = TLayoutValue::Integer;
            v.integer = tok.number;
            Next();
            return v;
        case Token::Text:
            v.kind = TLayoutValue::Text;
            v.text = JoinedText();
            return v;
        case Token::Name:
            if (IsWord("end") || IsWord("object"))
                break;
            v.kind = TLayoutValue::Identifier;
            v.text = tok.text;
            Next();
            return v;
        case Token::Symbol:
            if (IsSymbol('[')) {
                v.kind = TLayoutValue::Set;
                Next();
                while (!IsSymbol(']')) {
                    v.items << ExpectName(QStringLiteral("a name or ']' in the set"));
                    if (!IsSymbol(']'))
                        Expect(',', QStringLiteral("between the set's names"));
                }
                Next();
                return v;
            }
            if (IsSymbol('(')) {
                v.kind = TLayoutValue::List;
                Next();
                while (!IsSymbol(')')) {
                    if (tok.kind != Token::Text)
                        Fail(tok.line, tok.text, QStringLiteral("expected a quoted text or ')' in the list"));
                    v.items << JoinedText();
                }
                Next();
                return v;
            }
            break;
        case Token::End:
            break;
        }
        Fail(tok.line, property, QStringLiteral("expected a value"));
    }

    String JoinedText()
    {
        String text = tok.text;
        Next();
        while (IsSymbol('+')) {
            Next();
            if (tok.kind != Token::Text)
                Fail(tok.line, tok.text, QStringLiteral("expected a quoted text after '+'"));
            text += tok.text;
            Next();
        }
        return text;
    }

    void Next()
    {
        SkipBlanks();
        tok = Token{};
        tok.line = line;
        if (pos >= src.size())
            return;
        QChar c = src[pos];
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype start = pos;
            while (pos < src.size() && (src[pos].isLetterOrNumber() || src[pos] == QLatin1Char('_') ||
                                        src[pos] == QLatin1Char('.')))
                ++pos;
            tok.kind = Token::Name;
            tok.text = src.mid(start, pos - start);
        } else if (c.isDigit() || (c == QLatin1Char('-') && pos + 1 < src.size() && src[pos + 1].isDigit())) {
            qsizetype start = pos++;
            while (pos < src.size() && src[pos].isDigit())
                ++pos;
            tok.kind = Token::Number;
            tok.text = src.mid(start, pos - start);
            bool ok = false;
            tok.number = tok.text.toLongLong(&ok);
            if (!ok)
                Fail(line, tok.text, QStringLiteral("number too large"));
        } else if (c == QLatin1Char('\'')) {
            tok.kind = Token::Text;
            for (++pos;; ++pos) {
                if (pos >= src.size() || src[pos] == QLatin1Char('\n'))
                    Fail(tok.line, QStringLiteral("'"), QStringLiteral("text not closed on its line"));
                if (src[pos] == QLatin1Char('\'')) {
                    if (pos + 1 < src.size() && src[pos + 1] == QLatin1Char('\'')) {
                        tok.text += QLatin1Char('\'');
                        ++pos;
                        continue;
                    }
                    ++pos;
                    break;
                }
                tok.text += src[pos];
            }
        } else if (QStringLiteral(":=[](),+").contains(c)) {
            tok.kind = Token::Symbol;
            tok.text = c;
            ++pos;
        } else {
            Fail(line, String(c), QStringLiteral("unexpected character"));
        }
    }

    void SkipBlanks()
    {
        while (pos < src.size()) {
            QChar c = src[pos];
            if (c == QLatin1Char('\n')) {
                ++line;
                ++pos;
            } else if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < src.size() && src[pos + 1] == QLatin1Char('/')) {
                while (pos < src.size() && src[pos] != QLatin1Char('\n'))
                    ++pos;
            } else {
                break;
            }
        }
    }

    String file;
    String src;
    qsizetype pos = 0;
    int line = 1;
    Token tok;
};

template <class T> TComponent *Make(TComponent *owner)
{
    return new T(owner);
}

} // namespace

TLayoutObject ParseLayout(const String &file, const String &source)
{
    return Parser(file, source).Document();
}

TComponent *CreateComponent(const String &className, TComponent *owner)
{
    static const std::map<QString, TComponent *(*)(TComponent *)> classes = {
        {QStringLiteral("TButton"), &Make<TButton>}, {QStringLiteral("TEdit"), &Make<TEdit>},
        {QStringLiteral("TLabel"), &Make<TLabel>},   {QStringLiteral("TMemo"), &Make<TMemo>},
        {QStringLiteral("TScrollBox"), &Make<TScrollBox>}, {QStringLiteral("TTimer"), &Make<TTimer>},
    };
    auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second(owner);
}

String LoadLayoutResource(const String &file)
{
    QFile resource(QStringLiteral(":/layouts/") + file);
    if (!resource.open(QIODevice::ReadOnly))
        throw ELayoutError(file, 0, file, QStringLiteral("no such layout is embedded in the program"));
    return QString::fromUtf8(resource.readAll());
}

} // namespace vcl
