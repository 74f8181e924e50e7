// The fields on Windows are the system's edit control with the layer's
// one-line paste rule and Ctrl+A on top: each behaviour users feel is played
// on the program's field and on a bare edit control made here, and the two
// must agree, apart from what the layer adds.
#include "support/Program.h"
#include "support/Rows.h"

#include "app/Unit1.h"

#include "vcl/StdCtrls.h"
#include "vcl/win32/Win32.h"
#include "vcl/win32/Win32Handles.h"

#include <string>
#include <vector>

using namespace vcl;
using driver::Key;
using vcl::win32::WindowOf;

namespace {

// A field's text with `|` at the caret, or `[` and `]` around a selection.
std::string Marked(HWND field)
{
    std::u16string text = vcl::win32::WindowText(field).Units();
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    start = std::min<DWORD>(start, DWORD(text.size()));
    end = std::min<DWORD>(end, DWORD(text.size()));
    if (start == end) {
        text.insert(start, 1, u'|');
    } else {
        text.insert(end, 1, u']');
        text.insert(start, 1, u'[');
    }
    return String(text).ToUtf8();
}

// What is done to a field: a key, text typed or pasted, or a double click
// on the character at `at`.
struct Step {
    enum { Press, Type, Paste, MenuPaste, DoubleClick } kind;
    Key key = Key::Return;
    const char *text = "";
    int at = 0;
};

Step Press(Key key)
{
    return {Step::Press, key};
}
Step Type(const char *text)
{
    return {Step::Type, Key::Return, text};
}
Step Paste(const char *text)
{
    return {Step::Paste, Key::Return, text};
}
// Paste from the field's context menu, opened from the keyboard.
Step MenuPaste(const char *text)
{
    return {Step::MenuPaste, Key::Return, text};
}
Step DoubleClick(int at)
{
    return {Step::DoubleClick, Key::Return, "", at};
}

struct Behaviour {
    const char *name;
    const char *text;
    int caret;
    std::vector<Step> steps;
    const char *after;
    // What the bare edit control does where the layer adds to it; null when
    // it does the same, empty where it may lack it.
    const char *bare = nullptr;
    // What Wine's edit control does where it is not Windows' (its word
    // steps stop after hyphens too, at every line-break opportunity).
    const char *underWine = nullptr;
};

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

const Behaviour behaviours[] = {
    {"CtrlRightStopsAtSpacesOnly", "aujourd'hui Marie-Eve vient", 0, {Press(Key::CtrlRight)},
     "aujourd'hui |Marie-Eve vient"},
    {"CtrlRightTwiceStepsOverAHyphen", "aujourd'hui Marie-Eve vient", 0,
     {Press(Key::CtrlRight), Press(Key::CtrlRight)}, "aujourd'hui Marie-Eve |vient", nullptr,
     "aujourd'hui Marie-|Eve vient"},
    {"CtrlLeftTwiceStepsOverAHyphen", "aujourd'hui Marie-Eve vient", 27, {Press(Key::CtrlLeft), Press(Key::CtrlLeft)},
     "aujourd'hui |Marie-Eve vient", nullptr, "aujourd'hui Marie-|Eve vient"},
    {"CtrlLeftStopsAtSpacesOnly", "aujourd'hui Marie", 17, {Press(Key::CtrlLeft), Press(Key::CtrlLeft)},
     "|aujourd'hui Marie"},
    {"DoubleClickTakesTheWordAndItsSpace", "Anne Marie Paul", 0, {DoubleClick(7)}, "Anne [Marie ]Paul"},
    {"CtrlZUndoesTheTyping", "Luc", 3, {Type("es"), Press(Key::CtrlZ)}, "Luc|"},
    {"CtrlZTwiceRedoes", "Luc", 3, {Type("es"), Press(Key::CtrlZ), Press(Key::CtrlZ)}, "Luc[es]"},
    {"UpStepsBack", "Anne", 2, {Press(Key::Up)}, "A|nne"},
    {"DownStepsOn", "Anne", 2, {Press(Key::Down)}, "Ann|e"},
    {"EndGoesToTheEnd", "Anne", 0, {Press(Key::End)}, "Anne|"},
    {"CtrlVKeepsEveryLineOnOne", "Zoe", 3, {Paste("Paul\r\nLuc\nMarie")}, "ZoePaul Luc Marie|", "ZoePaul|"},
    {"ShiftInsertKeepsEveryLineOnOne", "", 0, {Paste("a\nb"), Press(Key::Home), Press(Key::ShiftInsert)},
     "a b|a b", "a|a"},
    {"PasteFromTheMenuKeepsEveryLineOnOne", "", 0, {MenuPaste("Paul\r\nLuc")}, "Paul Luc|", "Paul|"},
    {"CtrlASelectsAll", "Paul", 2, {Press(Key::CtrlA)}, "[Paul]", ""},
    {"TypingReplacesTheSelection", "Paul", 2, {Press(Key::CtrlA), Type("M")}, "M|", ""},
};

// A top-level window holding a plain edit control, made as the layer makes
// its fields, in the program's field's font.
class BareEdit {
public:
    explicit BareEdit(HWND like)
    {
        RECT r{};
        GetWindowRect(like, &r);
        window = CreateWindowExW(0, L"STATIC", L"bare", WS_POPUP | WS_VISIBLE, 40, 40, 400, 80, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10,
                               10, r.right - r.left, r.bottom - r.top, window, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
        SendMessageW(edit, WM_SETFONT, WPARAM(SendMessageW(like, WM_GETFONT, 0, 0)), TRUE);
    }
    ~BareEdit() { DestroyWindow(window); }
    HWND edit = nullptr;

private:
    HWND window = nullptr;
};

void DoubleClickAt(HWND field, int at)
{
    const LRESULT place = SendMessageW(field, EM_POSFROMCHAR, WPARAM(at), 0);
    RECT client{};
    GetClientRect(field, &client);
    POINT point{short(LOWORD(place)) + 2, client.bottom / 2};
    ClientToScreen(field, &point);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[5]{};
    for (INPUT &input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dx = LONG((point.x * 65536LL + width / 2) / width);
    inputs[0].mi.dy = LONG((point.y * 65536LL + height / 2) / height);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = inputs[3].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = inputs[4].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(5, inputs, sizeof(INPUT));
    driver::Wait(50);
}

// Plays `steps` on `field`, the program's (`edit` given) or the bare one.
void Play(HWND field, TEdit *edit, const Behaviour &b)
{
    SetForegroundWindow(GetAncestor(field, GA_ROOT));
    SetFocus(field);
    if (edit)
        edit->Text = b.text;
    else
        SetWindowTextW(field, vcl::win32::Wide(String(b.text)));
    // A text set is not undone.
    SendMessageW(field, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(field, EM_SETSEL, WPARAM(b.caret), LPARAM(b.caret));
    for (const Step &step : b.steps) {
        switch (step.kind) {
        case Step::Press:
            if (edit)
                driver::PressKey(edit, step.key);
            else
                driver::PressKey(step.key);
            break;
        case Step::Type:
            if (edit)
                driver::TypeText(edit, step.text);
            else
                driver::TypeText(step.text);
            break;
        case Step::Paste:
            if (edit) {
                driver::Paste(edit, step.text);
            } else {
                vcl::win32::SetClipboardText(field, step.text);
                driver::PressKey(Key::CtrlV);
            }
            break;
        case Step::MenuPaste: {
            vcl::win32::SetClipboardText(field, step.text);
            // The menu's own loop takes the key that picks Paste.
            PostMessageW(field, WM_CONTEXTMENU, WPARAM(field), LPARAM(-1));
            INPUT keys[2]{};
            keys[0].type = keys[1].type = INPUT_KEYBOARD;
            keys[0].ki.wVk = keys[1].ki.wVk = 'P';
            keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, keys, sizeof(INPUT));
            driver::Wait(100);
            break;
        }
        case Step::DoubleClick:
            if (edit) {
                const LRESULT place = SendMessageW(field, EM_POSFROMCHAR, WPARAM(step.at), 0);
                driver::ClickAt(edit, {short(LOWORD(place)) + 2, driver::Bounds(edit).Height / 2 - 2},
                                driver::Button::Left, true);
            } else {
                DoubleClickAt(field, step.at);
            }
            break;
        }
    }
    driver::Wait(30);
}

class Win32Field : public ProgramTest, public ::testing::WithParamInterface<Behaviour> {};

TEST_P(Win32Field, DoesWhatTheSystemsEditControlDoes)
{
    const Behaviour &b = GetParam();
    const char *after = b.underWine && UnderWine() ? b.underWine : b.after;
    TEdit *edit = Field(3);
    HWND field = WindowOf(edit);
    Play(field, edit, b);
    EXPECT_EQ(Marked(field), after) << "the program's field";
    EXPECT_EQ(edit->Text(), vcl::win32::WindowText(field)) << "the core holds what the field shows";

    BareEdit bare(field);
    Play(bare.edit, nullptr, b);
    const char *wanted = b.bare ? b.bare : after;
    if (*wanted) {
        EXPECT_EQ(Marked(bare.edit), wanted) << "the bare edit control";
    }
}

INSTANTIATE_TEST_SUITE_P(, Win32Field, ::testing::ValuesIn(behaviours),
                         [](const ::testing::TestParamInfo<Behaviour> &info) { return info.param.name; });

using Win32FieldMessages = ProgramTest;

TEST_F(Win32FieldMessages, WhatComesInByAnyWayStaysOnOneLine)
{
    TEdit *edit = Field(7);
    HWND field = WindowOf(edit);
    const struct {
        const char *name;
        UINT message;
        const wchar_t *text;
        const char *after;
    } cases[] = {
        {"WM_SETTEXT from another program", WM_SETTEXT, L"Paul\nLuc", "Paul Luc"},
        {"EM_REPLACESEL", EM_REPLACESEL, L"x\r\ny", "Paul Lucx y"},
        {"a control character other than a line break", WM_SETTEXT, L"Paul\vLuc", "Paul Luc"},
    };
    for (const auto &c : cases) {
        SendMessageW(field, EM_SETSEL, 100, 100);
        SendMessageW(field, c.message, c.message == EM_REPLACESEL, LPARAM(c.text));
        EXPECT_EQ(vcl::win32::WindowText(field).ToUtf8(), c.after) << c.name;
        EXPECT_EQ(edit->Text().ToUtf8(), c.after) << c.name << ": in the core too";
    }
}

TEST_F(Win32FieldMessages, TakesWhatInputMethodsAndLoneUnitsType)
{
    TEdit *edit = Field(5);
    edit->Text = "";
    HWND field = WindowOf(edit);
    SetFocus(field);
    // An input method's result comes as WM_IME_CHAR, which the window
    // system turns into characters.
    SendMessageW(field, WM_IME_CHAR, L'你', 1);
    driver::Wait(30);
    // A character outside the first plane comes as its two units.
    SendMessageW(field, WM_CHAR, 0xD83D, 1);
    SendMessageW(field, WM_CHAR, 0xDE00, 1);
    driver::Wait(30);
    EXPECT_EQ(edit->Text().ToUtf8(), "你😀");
    // A unit alone, high or low, is kept as it came, the same either way.
    edit->Text = "";
    SendMessageW(field, WM_CHAR, 0xD83D, 1);
    SendMessageW(field, WM_CHAR, L'a', 1);
    SendMessageW(field, WM_CHAR, 0xDE00, 1);
    SendMessageW(field, WM_CHAR, L'b', 1);
    driver::Wait(30);
    EXPECT_EQ(edit->Text().Units(), vcl::win32::WindowText(field).Units());
    EXPECT_EQ(edit->Text().Length(), 4) << "both lone units kept";
}

// A megabyte of words.
std::u16string Words()
{
    std::u16string words;
    while (words.size() < (1u << 20))
        words += u"chanson amour ";
    return words;
}

struct MegabyteCase {
    const char *name;
    Key key;
    int caret;
};
const MegabyteCase megabyteCases[] = {
    {"End shows the end", Key::End, int(Words().size())},
    {"Home shows the start", Key::Home, 0},
};

class Win32FieldMegabyte : public ProgramTest, public ::testing::WithParamInterface<MegabyteCase> {};

TEST_P(Win32FieldMegabyte, FitsAndShowsWhereTheCaretIs)
{
    const MegabyteCase &c = GetParam();
    const std::u16string words = Words();
    TEdit *edit = Field(8);
    driver::Paste(edit, String(words));
    ASSERT_EQ(edit->Text().Length(), int(words.size())) << "past the edit control's default limit";
    HWND field = WindowOf(edit);
    RECT client{};
    GetClientRect(field, &client);
    driver::PressKey(edit, c.key);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(int(end), c.caret);
    // The last character's place: the one after it has none.
    const LRESULT at = SendMessageW(field, EM_POSFROMCHAR, WPARAM(std::max(0, c.caret - 1)), 0);
    const int x = short(LOWORD(at));
    EXPECT_GE(x, client.left - 20) << "the caret is in sight";
    EXPECT_LE(x, client.right);
}

INSTANTIATE_TEST_SUITE_P(Table, Win32FieldMegabyte, ::testing::ValuesIn(megabyteCases), RowName());

// Pixels darker than mid-grey in the field as it shows on the screen: its
// text's ink.
int Ink(HWND field)
{
    UpdateWindow(field);
    RECT r{};
    GetClientRect(field, &r);
    HDC dc = GetDC(field);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, r.right, r.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    int ink = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
        }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(field, dc);
    return ink;
}

TEST_F(Win32FieldMessages, DrawsItsTextInTheNewFontAfterADensityChange)
{
    HWND window = WindowOf(Form1);
    auto move = [&](int ppi) {
        RECT at{};
        GetWindowRect(window, &at);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&at));
        driver::Wait(50);
    };
    Field(4)->Text = "";
    Field(3)->Text = "Marie Noel";
    // Away from the fields, so that no caret is drawn in them.
    SetFocus(WindowOf(Form1->Button1));
    const int designed = driver::FontHeight(Field(3));
    for (const int ppi : {144, 96}) {
        move(ppi);
        EXPECT_EQ(driver::FontHeight(Field(3)), (designed * ppi + 48) / 96) << ppi << " dpi: the field's font follows";
        const int empty = Ink(WindowOf(Field(4))), filled = Ink(WindowOf(Field(3)));
        EXPECT_GT(filled, empty + 20) << ppi << " dpi: the text shows without being typed in";
    }
}

} // namespace
