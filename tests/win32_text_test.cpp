// Lines as the Windows program draws them: every space beside an answer
// spliced into a sentence shows, whatever the answer's script, and what is
// drawn is no wider than what was measured.
#include "vcl/MessageForm.h"
#include "vcl/Types.h"
#include "vcl/win32/Win32Controls.h"
#include "vcl/win32/Win32Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// The columns a line's ink takes, drawn black on white.
struct Drawn {
    std::vector<bool> inked; // per column
    int right = -1;          // the last inked column, -1 for none
    std::vector<DWORD> pixels;
};

Drawn Draw(const win32::TGdiLines &lines, int width)
{
    const int height = lines.LineHeight() * lines.Count();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    lines.Draw(dc, 0, 0, all);
    GdiFlush();
    Drawn drawn;
    drawn.inked.assign(std::size_t(width), false);
    const auto *pixels = static_cast<const DWORD *>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                drawn.inked[std::size_t(x)] = true;
                drawn.right = std::max(drawn.right, x);
            }
    drawn.pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return drawn;
}

// Runs of blank columns between ink at least `least` wide: the word gaps.
int Gaps(const Drawn &drawn, int least)
{
    int gaps = 0, blank = 0;
    bool seenInk = false;
    for (bool ink : drawn.inked) {
        if (ink) {
            gaps += seenInk && blank >= least;
            blank = 0;
            seenInk = true;
        } else {
            ++blank;
        }
    }
    return gaps;
}

struct Answer {
    const char *name;
    const char *text; // one word
};

struct Density {
    const char *name;
    int pixelsPerInch;
};

HFONT MessageFontAt(int pixelsPerInch)
{
    TFont font = MessageFont();
    font.Height = TScale::OfDensity(pixelsPerInch).FontHeight(font.Height);
    return win32::FontOf(font);
}

int SpaceWidth(HFONT font)
{
    win32::TMeasuringDC dc(font);
    SIZE size{};
    GetTextExtentPoint32W(dc.Handle(), L" ", 1, &size);
    return int(size.cx);
}

struct Isolates {
    const char *name;
    bool embeddings; // as an Uniscribe without isolates is given them
};

class SpacesBesideAnAnswer : public testing::TestWithParam<std::tuple<Answer, Density, Isolates>> {
protected:
    void SetUp() override { win32::UseEmbeddingsForIsolates(std::get<2>(GetParam()).embeddings); }
    void TearDown() override { win32::UseEmbeddingsForIsolates(false); }
};

} // namespace

// The answer in the middle of a sentence and at its end, as the reveal's
// dialogs splice them: each space of the sentence leaves a gap at least a
// space wide, and no letter of the one-word answer does.
TEST_P(SpacesBesideAnAnswer, AreEachDrawn)
{
    const auto &[answer, density, isolates] = GetParam();
    HFONT font = MessageFontAt(density.pixelsPerInch);
    const int space = SpaceWidth(font);
    ASSERT_GT(space, 1);
    const String word = String(answer.text).AsInput();
    for (const String &sentence : {"Vous aimez bien " + word + " mais sa ne peut pas marcher!",
                                   "La personne que vous aimez est " + word, word + " est votre étoile chanceuse!"}) {
        const win32::TGdiLines lines(sentence, font, 0);
        ASSERT_EQ(lines.Count(), 1);
        const Drawn drawn = Draw(lines, lines.Width() + 64);
        int spaces = 0;
        for (char16_t c : sentence.Units())
            spaces += c == u' ';
        EXPECT_EQ(Gaps(drawn, space), spaces) << sentence;
        EXPECT_LE(drawn.right, lines.Width() + 1) << "drawn past what was measured: " << sentence;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Win32Text, SpacesBesideAnAnswer,
    testing::Combine(testing::Values(Answer{"Latin", "Hélène"}, Answer{"Arabic", "محمد"},
                                     Answer{"Chinese", "你好"}),
                     testing::Values(Density{"At96", 96}, Density{"At144", 144}),
                     testing::Values(Isolates{"", false}, Isolates{"AsEmbeddings", true})),
    [](const testing::TestParamInfo<SpacesBesideAnAnswer::ParamType> &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name +
               std::get<2>(info.param).name;
    });

namespace {

struct Shown {
    const char *name;
    const char16_t *answer;
    const char16_t *drawnAs; // the same sentence with this answer draws the same
};

class AnAnswer : public testing::TestWithParam<std::tuple<Shown, Isolates>> {
protected:
    void SetUp() override { win32::UseEmbeddingsForIsolates(std::get<1>(GetParam()).embeddings); }
    void TearDown() override { win32::UseEmbeddingsForIsolates(false); }
};

} // namespace

// What an answer brings that is no letter: its direction marks reorder only
// the answer, a tab draws as the one space it is measured as, and the other
// control characters draw nothing, as on Linux, where no bar shows for them.
TEST_P(AnAnswer, DrawsAsItsLookAlike)
{
    const auto &[shown, isolates] = GetParam();
    HFONT font = MessageFontAt(96);
    auto sentence = [](const char16_t *answer) {
        return "Vous aimez bien " + String(std::u16string(answer)).AsInput() + " mais sa ne peut pas marcher!";
    };
    const win32::TGdiLines lines(sentence(shown.answer), font, 0), alike(sentence(shown.drawnAs), font, 0);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Width(), alike.Width()) << "measured";
    const int width = std::max(lines.Width(), alike.Width()) + 64;
    EXPECT_TRUE(Draw(lines, width).pixels == Draw(alike, width).pixels) << "drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Win32Text, AnAnswer,
    testing::Combine(testing::Values(Shown{"RightToLeftOverride", u"\u202Eabc", u"cba"},
                                     Shown{"RightToLeftMarkFirst", u"\u200F42", u"42"},
                                     Shown{"UnclosedEmbedding", u"\u202Bab", u"ab"},
                                     Shown{"StrayPopIsolate", u"ab\u2069cd", u"abcd"},
                                     Shown{"Tab", u"Marie\tClaire", u"Marie Claire"},
                                     Shown{"VerticalTab", u"Marie\vClaire", u"MarieClaire"},
                                     Shown{"FormFeed", u"Marie\fClaire", u"MarieClaire"}),
                     testing::Values(Isolates{"", false}, Isolates{"AsEmbeddings", true})),
    [](const testing::TestParamInfo<AnAnswer::ParamType> &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });
