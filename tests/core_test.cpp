// The layer's own arithmetic, with no window system: texts, line breaking,
// pictures, fonts.
#include "vcl/Application.h"
#include "vcl/FontFace.h"
#include "vcl/Image.h"
#include "vcl/StdCtrls.h"
#include "vcl/TextLayout.h"

#include "support/Rows.h"
#include "support/core/Program.h"
#include "support/core/RecordingWidgetSet.h"

#include <gtest/gtest.h>

#include <string>

using namespace vcl;

TEST(String, KeepsEveryCharacterBetweenUtf8AndUtf16)
{
    const String text = "Zoë Ωmega 😀 ^Lune^";
    EXPECT_EQ(text.Length(), 19) << "the emoji is two units";
    EXPECT_EQ(text.ToUtf8(), "Zoë Ωmega 😀 ^Lune^");
    EXPECT_EQ("a" + text.Mid(0, 3) + "b", "aZoëb");
    // Only what cannot be written in UTF-8 is replaced.
    EXPECT_EQ(String(std::u16string{u'x', char16_t(0xD800), u'y'}).ToUtf8(), "x\xEF\xBF\xBDy");
}

namespace {

// As Unicode recommends: a sequence cut short is one U+FFFD, a byte that
// could start no sequence is one each, and the byte that breaks a sequence
// starts afresh.
constexpr char16_t bad = 0xFFFD;

struct Utf8Case {
    const char *name;
    std::string_view bytes;
    std::u16string units;
};

const Utf8Case utf8Cases[] = {
    {"cut at the end", "a\xE2\x82", {u'a', bad}},
    {"cut before a letter", "\xE2\x82" "a", {bad, u'a'}},
    {"four bytes cut after three", "\xF0\x9F\x98", {bad}},
    {"a lead with no follower", "\xC3(", {bad, u'('}},
    {"a follower alone", "\x80\xBF", {bad, bad}},
    {"an overlong form", "\xC0\xAF", {bad, bad}},
    {"an overlong three-byte form", "\xE0\x80\xAF", {bad, bad, bad}},
    {"a surrogate", "\xED\xA0\x80", {bad, bad, bad}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
    {"never in UTF-8", "\xFE\xFF", {bad, bad}},
    {"Unicode's own example", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
     {u'a', bad, bad, bad, u'b', bad, u'c', bad, bad, u'd'}},
    {"a NUL is a character", std::string_view("a\0b", 3), {u'a', 0, u'b'}},
    {"the last code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
    {"the first three-byte one", "\xE0\xA0\x80", {0x0800}},
};

} // namespace

class BadUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(BadUtf8, GivesOneReplacementForEachMaximalSubpart)
{
    EXPECT_EQ(String(GetParam().bytes).Units(), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Table, BadUtf8, ::testing::ValuesIn(utf8Cases), RowName());

namespace {

// The window system has these; the test program lists the stand-ins.
class FontFaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgram(recording::TestProgram);
        recording::Recorder().installed = {"MS Sans Serif", "Liberation Serif", "Blankenburg_UNZ1A"};
        Application->Initialize();
    }
    void TearDown() override { Application->Shutdown(); }
};

struct FaceCase {
    const char *name;
    const char *family;
    const char *face; // null: the error below
    const char *error;
};

const FaceCase faceCases[] = {
    {"Installed", "MS Sans Serif", "MS Sans Serif", nullptr},
    {"StandIn", "Times New Roman", "Liberation Serif", nullptr},
    {"SecondStandIn", "Excalibur Logotype", "Blankenburg_UNZ1A", nullptr},
    {"SystemSubstitute", "Courier", "Courier", nullptr},
    {"Unlisted", "Unlisted", "Unlisted", nullptr},
    {"MissingStandIn", "Arial", nullptr,
     "neither the font \"Arial\" nor \"Missing Sans\", which stands in for it, is installed "
     "(Debian package fonts-missing)"},
};

} // namespace

class FontFaceOf : public FontFaces, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FontFaceOf, IsTheFaceItselfAStandInOrAClearError)
{
    const FaceCase &c = GetParam();
    try {
        EXPECT_EQ(FontFace(c.family), c.face ? String(c.face) : String("(an error)"));
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message, c.error ? String(c.error) : String("(no error)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FontFaceOf, ::testing::ValuesIn(faceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FontFaces, AreAskedAgainOnceTheWindowSystemStartsAgain)
{
    EXPECT_EQ(FontFace("Times New Roman"), "Liberation Serif");
    Application->Shutdown();
    recording::Recorder().installed = {"Times New Roman"};
    Application->Initialize();
    EXPECT_EQ(FontFace("Times New Roman"), "Times New Roman");
}

namespace {

struct PasteCase {
    const char *name;
    const char *pasted, *kept;
};

const PasteCase pasteCases[] = {
    {"line feed", "un\ndeux", "un deux"},
    {"carriage return and line feed", "un\r\ndeux", "un deux"},
    {"carriage return", "un\rdeux", "un deux"},
    {"each break its space", "\n\nfin\r\n", "  fin "},
    {"breaks alone", "\r\r\n\n", "   "},
    {"no break", "rien", "rien"},
};

} // namespace

class SingleLineOf : public ::testing::TestWithParam<PasteCase> {};

TEST_P(SingleLineOf, EachLineBreakBecomesOneSpace)
{
    EXPECT_EQ(SingleLine(GetParam().pasted), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleLineOf, ::testing::ValuesIn(pasteCases), RowName());

namespace {

// Every character one unit wide, spaces included, so lines read as columns.
class Monospace : public TTextMeasure {
public:
    double Width(const String &text, int start, int length) override
    {
        double width = 0;
        for (int i = start; i < start + length; ++i)
            width += IsLow(text[i]) ? 0 : 1;
        return width;
    }
    double Advance(char32_t c) override { return c >= 0x300 && c < 0x370 ? 0 : 1; }

private:
    static bool IsLow(char16_t c) { return (c >= 0xDC00 && c < 0xE000) || (c >= 0x300 && c < 0x370); }
};

std::vector<String> Broken(const String &text, double width)
{
    Monospace measure;
    std::vector<String> lines;
    for (const TTextLine &line : BreakText(text, width, measure))
        lines.push_back(text.Mid(line.Start, line.Length));
    return lines;
}

} // namespace

namespace {

struct BreakCase {
    const char *name;
    String text;
    double width;
    std::vector<String> lines;
};

const BreakCase breakCases[] = {
    {"fits", "un deux", 10, {"un deux"}},
    {"at the last space that fits", "un deux trois", 8, {"un deux ", "trois"}},
    {"not after a hyphen", "le programme lui-même!", 17, {"le programme ", "lui-même!"}},
    {"spaces hang past the edge", "ICQ : 1        Envoyez", 7, {"ICQ : 1        ", "Envoyez"}},
    {"a long word is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"a long word starts its own line", "ab cdefghij k", 4, {"ab ", "cdef", "ghij ", "k"}},
    {"line breaks end lines", "a\nb\r\nc\rd", 10, {"a", "b", "c", "d"}},
    {"an empty text is one line", "", 10, {""}},
    {"a final line break leaves an empty line", "a\n", 10, {"a", ""}},
    {"a surrogate pair stays whole", "ab😀cd", 3, {"ab😀", "cd"}},
    {"a mark stays with its letter", "abe\xCC\x81" "cd", 3, {"abe\xCC\x81", "cd"}},
    {"narrower than one letter", "abc", 0.5, {"a", "b", "c"}},
};

} // namespace

class BreakTextOf : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakTextOf, BreaksOnlyAtSpacesAndInsideWordsLongerThanALine)
{
    EXPECT_EQ(Broken(GetParam().text, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, BreakTextOf, ::testing::ValuesIn(breakCases), RowName());

TEST(BreakText, LongTextsBreakTheSameByAdvances)
{
    // Beyond the shaped limit, widths are added up from advances.
    String words;
    while (words.Length() <= ShapedMeasureLimit)
        words += "lui-même un ";
    const std::vector<String> lines = Broken(words, 14);
    ASSERT_GT(lines.size(), 100u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], "lui-même un ") << "line " << i;
    EXPECT_EQ(Broken(String(std::u16string(ShapedMeasureLimit + 5, u'm')), 10000).size(), 2u);
}

namespace {

// ⁨ and ⁩ stand for FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
String Shown(const char *utf8)
{
    std::u16string units = String(utf8).Units();
    for (char16_t &c : units)
        c = c == u'[' ? u'\u2068' : c == u']' ? u'\u2069' : c;
    return String(units);
}

const String answer = String("Ève\u202E!").AsInput();
const String sentence = "Vous aimez " + answer + " et " + String("\u2067x\u2069\u2069y\u2067").AsInput();

String Added()
{
    String s = "Oui ";
    s += answer;
    return s;
}

struct IsolateCase {
    const char *name;
    String text;
    int start, length;
    String drawn;
};

const IsolateCase isolateCases[] = {
    {"a whole line", sentence, 0, sentence.Length(), Shown("Vous aimez [Ève\u202E!] et [\u2067x\u2069y\u2067]]")},
    {"a line ending inside an answer", sentence, 0, 13, Shown("Vous aimez [Èv]")},
    {"the next line, starting inside it", sentence, 13, 6, Shown("[e\u202E!] et")},
    {"joined again, and cut", ("«" + sentence).Mid(12, 4), 0, 4, Shown("[Ève\u202E]")},
    {"added to", Added(), 0, 9, Shown("Oui [Ève\u202E!]")},
    {"no answer in it", "Vous aimez \u202EÈve", 0, 15, "Vous aimez \u202EÈve"},
};

} // namespace

class IsolatedLineOf : public ::testing::TestWithParam<IsolateCase> {};

TEST_P(IsolatedLineOf, IsolatesEachAnswerFromTheWordsAroundIt)
{
    EXPECT_EQ(IsolatedLine(GetParam().text, GetParam().start, GetParam().length), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Table, IsolatedLineOf, ::testing::ValuesIn(isolateCases), RowName());

TEST(IsolatedLine, TheMarkIsNotPartOfTheText)
{
    EXPECT_EQ(sentence, "Vous aimez Ève\u202E! et \u2067x\u2069\u2069y\u2067");
}

TEST(Farbfeld, DecodesWholeImagesOnly)
{
    std::string image = "farbfeld";
    image += std::string("\0\0\0\2\0\0\0\1", 8);
    image += std::string("\xff\xff\x80\x80\x00\x00\xff\xff", 8); // opaque (255, 128, 0)
    image += std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8); // clear
    TImage decoded;
    ASSERT_TRUE(DecodeFarbfeld(image, decoded));
    EXPECT_EQ(decoded.Width, 2);
    EXPECT_EQ(decoded.Height, 1);
    EXPECT_EQ(decoded.Pixels, (std::vector<std::uint32_t>{0xFFFF8000u, 0u}));
    EXPECT_FALSE(DecodeFarbfeld(image.substr(0, image.size() - 1), decoded)) << "cut short";
    EXPECT_FALSE(DecodeFarbfeld("farbfelt" + image.substr(8), decoded)) << "another format";
}
