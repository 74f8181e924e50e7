// The fields' window on Windows, which lays out only what shows: it must do
// what the system's edit control does, with its keys, characters from input
// methods, the clipboard and the edit control's messages, and show the right
// part of a text of any length.
#include "support/FieldState.h"
#include "support/Program.h"

#include "app/Unit1.h"

#include "vcl/StdCtrls.h"
#include "vcl/win32/Win32Handles.h"

#include <string>
#include <vector>

using namespace vcl;
using vcl::win32::WindowOf;

namespace {

using Win32Field = ProgramTest;

// A key with its modifiers, or (with no key) what is typed.
struct Key {
    WORD vk;
    bool control = false, shift = false;
    const char *typed = "";
};

INPUT KeyInput(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // The arrows and the keys above them are extended keys.
    if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END || vk == VK_DELETE || vk == VK_INSERT)
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

// A key as the keyboard gives it, with its modifiers held.
void Press(HWND field, const Key &k)
{
    SetForegroundWindow(GetAncestor(field, GA_ROOT));
    SetFocus(field);
    std::vector<INPUT> inputs;
    if (k.control)
        inputs.push_back(KeyInput(VK_CONTROL, false));
    if (k.shift)
        inputs.push_back(KeyInput(VK_SHIFT, false));
    inputs.push_back(KeyInput(k.vk, false));
    inputs.push_back(KeyInput(k.vk, true));
    if (k.shift)
        inputs.push_back(KeyInput(VK_SHIFT, true));
    if (k.control)
        inputs.push_back(KeyInput(VK_CONTROL, true));
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    driver::Wait(30);
}

} // namespace

TEST_F(Win32Field, KeysEditAsTheEditControlDoes)
{
    const struct {
        const char *name, *text;
        int cursor;
        std::vector<Key> keys;
        const char *typed;
        const char *after;
    } cases[] = {
        {"Ctrl+A, then typing replaces it all", "Paul", 4, {{'A', true}, {0, false, false, "M"}}, "", "M|"},
        {"Shift+Home selects back to the start", "Marie", 2, {{VK_HOME, false, true}}, "", "|Ma^rie"},
        {"Ctrl+Right goes to the next word", "Anne Marie", 0, {{VK_RIGHT, true}}, "", "Anne |Marie"},
        {"Ctrl+Backspace deletes the word before", "Anne Marie", 10, {{VK_BACK, true}}, "", "Anne |"},
        {"Delete takes a whole cluster", "e\u0301x", 0, {{VK_DELETE}}, "", "|x"},
        {"Ctrl+Z takes back a run of typing", "Luc", 3, {{'Z', true}}, "es", "Luc|"},
        {"Ctrl+Y gives it again", "Luc", 3, {{'Z', true}, {'Y', true}}, "e", "Luce|"},
        {"Shift+Delete cuts and Shift+Insert pastes", "Paul", 4,
         {{'A', true}, {VK_DELETE, false, true}, {VK_INSERT, false, true}, {VK_INSERT, false, true}}, "",
         "PaulPaul|"},
        {"Ctrl+Delete deletes to the end", "Anne Marie", 4, {{VK_DELETE, true}}, "", "Anne|"},
    };
    for (const auto &c : cases) {
        TEdit *edit = Field(3);
        edit->Text = c.text;
        HWND field = WindowOf(edit);
        edit->Editor().MoveCursor(c.cursor);
        // Typing first, so that undo has something to take back.
        if (*c.typed)
            driver::TypeText(edit, c.typed);
        for (const Key &k : c.keys) {
            if (*k.typed)
                driver::TypeText(edit, k.typed);
            else
                Press(field, k);
        }
        EXPECT_EQ(fields::Marked(edit->Editor()), c.after) << c.name;
    }
}

TEST_F(Win32Field, AnswersTheEditControlsMessages)
{
    TEdit *edit = Field(7);
    edit->Text = "Marie";
    HWND field = WindowOf(edit);
    EXPECT_EQ(SendMessageW(field, WM_GETTEXTLENGTH, 0, 0), 5);
    wchar_t text[16] = {};
    EXPECT_EQ(SendMessageW(field, WM_GETTEXT, 3, LPARAM(text)), 2) << "cut to the room given";
    EXPECT_EQ(std::wstring(text), L"Ma");
    EXPECT_TRUE(SendMessageW(field, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) << "Tab selects it all";

    const struct {
        const char *name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char *after;
    } cases[] = {
        {"EM_SETSEL selects", EM_SETSEL, 1, 3, "M^ar|ie"},
        {"to the end with -1", EM_SETSEL, 2, -1, "Ma^rie|"},
        {"EM_REPLACESEL keeps to one line", EM_REPLACESEL, TRUE, LPARAM(L"x\r\ny"), "Max y|"},
        {"WM_UNDO takes it back", WM_UNDO, 0, 0, "Ma^rie|"},
        {"-1 takes the selection away", EM_SETSEL, WPARAM(-1), 0, "Marie|"},
        {"WM_SETTEXT from another program", WM_SETTEXT, 0, LPARAM(L"Paul\nLuc"), "|Paul Luc"},
    };
    for (const auto &c : cases) {
        SendMessageW(field, c.message, c.wParam, c.lParam);
        EXPECT_EQ(fields::Marked(edit->Editor()), c.after) << c.name;
    }
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_SETSEL, 5, 8);
    SendMessageW(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 8u);
}

TEST_F(Win32Field, TakesCharactersFromInputMethodsAndPairsOfUnits)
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
    // Control characters are keys, not text.
    SendMessageW(field, WM_CHAR, 0x01, 1);
    EXPECT_EQ(fields::Marked(edit->Editor()), "你😀|");
}

TEST_F(Win32Field, ALongTextShowsWhereTheCaretIs)
{
    std::u16string words;
    while (words.size() < (1u << 20))
        words += u"chanson amour ";
    TEdit *edit = Field(8);
    driver::Paste(edit, String(words));
    ASSERT_EQ(edit->Text().Length(), int(words.size()));
    HWND field = WindowOf(edit);
    RECT client{};
    GetClientRect(field, &client);
    const struct {
        const char *name;
        WORD vk;
        int cursor;
    } cases[] = {
        {"End shows the end", VK_END, int(words.size())},
        {"Home shows the start", VK_HOME, 0},
    };
    for (const auto &c : cases) {
        Press(field, {c.vk});
        EXPECT_EQ(edit->Editor().Cursor(), c.cursor) << c.name;
        const LRESULT at = SendMessageW(field, EM_POSFROMCHAR, WPARAM(c.cursor), 0);
        const int x = short(LOWORD(at));
        EXPECT_GE(x, client.left) << c.name << ": the caret is in sight";
        EXPECT_LE(x, client.right) << c.name;
        // A single-line edit control's first visible line is its first
        // visible character.
        const LRESULT first = SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0);
        EXPECT_LE(first, c.cursor) << c.name;
        EXPECT_GT(first, c.cursor - 100) << c.name << ": what shows is near it";
    }
}
