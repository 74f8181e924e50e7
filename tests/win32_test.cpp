// What only the Windows program has, and what it gives other programs that
// read its windows: a message's text whatever buffer they offer, an icon whole
// in both its masks, the manifest in effect, the message text's wheel, and
// windows laid out again for a monitor of another density.
#include "support/Program.h"
#include "support/Rows.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include "vcl/Dialogs.h"
#include "vcl/Image.h"
#include "vcl/Program.h"
#include "vcl/win32/Win32Handles.h"

#include <cwctype>
#include <string>
#include <vector>

using namespace vcl;

namespace {

BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM found)
{
    if (vcl::win32::IsMessageBox(hwnd) && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND *>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND ShownMessageBox()
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

template <class Function> Function Exported(const wchar_t *module, const char *name)
{
    HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, name))) : nullptr;
}

} // namespace

using Win32 = ProgramTest;

namespace {

const String readText = "Vous êtes prêts???";

// A buffer size another program may offer for a message's text, and the
// length it gets back.
struct ReadCase {
    const char *name;
    WPARAM size;
    LRESULT length;
};
const ReadCase readCases[] = {
    {"the exact size", WPARAM(readText.Length() + 1), readText.Length()},
    {"one short", WPARAM(readText.Length()), readText.Length() - 1},
    {"the largest size there is", WPARAM(-1), readText.Length()},
    {"above INT_MAX", WPARAM(0x80000001u), readText.Length()},
};

class Win32MessageRead : public ProgramTest, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

TEST_P(Win32MessageRead, FitsTheBufferSizeItIsGiven)
{
    const ReadCase &c = GetParam();
    const String &text = readText;
    LRESULT length = 0;
    std::wstring got, guard;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &) {
        HWND body = GetDlgItem(ShownMessageBox(), vcl::win32::MessageTextId);
        // Room for the whole text, with guards on both sides.
        std::wstring buffer(std::size_t(text.Length()) + 5, L'#');
        length = SendMessageW(body, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer.data() + 2));
        got = buffer.c_str() + 2;
        guard = buffer.substr(0, 2);
    };
    MessageDlg(text, mtWarning, {mbOK}, 0);
    ASSERT_EQ(answerer.seen.size(), 1u);
    const std::wstring whole(reinterpret_cast<const wchar_t *>(text.Data()), std::size_t(text.Length()));
    EXPECT_EQ(got, whole.substr(0, std::size_t(length)));
    EXPECT_EQ(guard, L"##") << "nothing written before the buffer";
    EXPECT_EQ(length, c.length);
}

INSTANTIATE_TEST_SUITE_P(Table, Win32MessageRead, ::testing::ValuesIn(readCases), RowName());

TEST_F(Win32, TheWindowsIconIsTransparentInItsMaskWhereItsPictureIs)
{
    // Drawing that ignores the alpha channel uses the AND mask: it must say
    // where the picture is clear.
    HWND window = vcl::win32::WindowOf(Form1);
    auto *icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    TImage image;
    const TEmbeddedFile *file = FindEmbeddedFile(Form1->Icon().ToUtf8());
    ASSERT_TRUE(file && DecodeFarbfeld(file->Bytes(), image));
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    ASSERT_EQ(mask.bmWidth, image.Width);
    ASSERT_GE(mask.bmHeight, image.Height);
    std::vector<BYTE> bits(std::size_t(mask.bmWidthBytes) * std::size_t(mask.bmHeight));
    GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
    int clear = 0, wrong = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const bool transparent = (image.Pixels[std::size_t(y * image.Width + x)] >> 24) < 0x80;
            const bool masked = bits[std::size_t(y * mask.bmWidthBytes + x / 8)] & (0x80 >> (x % 8));
            clear += transparent;
            wrong += transparent != masked;
        }
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_GT(clear, 0) << "the picture has clear corners";
    EXPECT_EQ(wrong, 0);
}

TEST_F(Win32, TheSystemGivesTheCommonControlsSixAndPerMonitorScaling)
{
    // What the manifest asks for, as the system gave it. Version 6 lives
    // side by side with the older one, which a program without the manifest
    // gets. (Wine's common controls say 5.81 to DllGetVersion even as
    // version 6.)
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    ASSERT_TRUE(controls) << "the common controls are not loaded";
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(controls, path, MAX_PATH);
    std::wstring loaded(path);
    for (wchar_t &c : loaded)
        c = wchar_t(towlower(c));
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls"), std::wstring::npos)
        << String(std::u16string(loaded.begin(), loaded.end())).ToUtf8();

    // Each monitor's density is the program's to follow.
    auto context = Exported<void *(WINAPI *)()>(L"user32.dll", "GetThreadDpiAwarenessContext");
    auto awareness = Exported<int(WINAPI *)(void *)>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    ASSERT_TRUE(context && awareness) << "a system older than Windows 10 1607";
    EXPECT_EQ(awareness(context()), 2) << "DPI_AWARENESS_PER_MONITOR_AWARE";
}

// A touchpad or a fine wheel turns a fraction of a notch at a time.
TEST_F(Win32, TheMessageTextScrollsForWheelTurnsOfLessThanANotch)
{
    String text;
    for (int i = 1; i <= 300; ++i)
        text += "ligne " + IntToStr(i) + "\n";
    int moved = -1;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &seen) {
        EXPECT_TRUE(seen.scrolls);
        HWND body = GetDlgItem(ShownMessageBox(), win32::MessageTextId);
        const int before = GetScrollPos(body, SB_VERT);
        // A third of a notch, three times: one notch.
        for (int turn = 0; turn < 3; ++turn)
            SendMessageW(body, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA / 3)), 0);
        moved = GetScrollPos(body, SB_VERT) - before;
    };
    ShowMessage(text);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_GT(moved, 0);
}

// Moved to a monitor of 144 pixels per inch and back, as the system tells it.
TEST_F(Win32, AWindowMovedToAnotherDensityIsLaidOutAgainAsOnLoad)
{
    HWND window = win32::WindowOf(Form1);
    auto move = [&](int ppi) {
        RECT at{};
        GetWindowRect(window, &at);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&at));
    };
    const TRect designed = driver::Bounds(Form1->Edit11);
    const TSize client = driver::ClientSize(Form1);
    move(144);
    // Fonts by 144/96; places and sizes by the window font's text height
    // at 17 pixels over its designed 13, both in the face drawn at 17,
    // Liberation Sans: 19.00 over 12.29 is 20/13.
    const TScale scale{144, 96, 20, 13};
    EXPECT_EQ(Form1->Scale(), scale);
    EXPECT_EQ(driver::ClientSize(Form1), scale.ToScreen(client));
    EXPECT_EQ(driver::Bounds(Form1->Edit11), scale.ToScreen(designed));
    EXPECT_EQ(driver::FontHeight(Form1->Label1), 24);
    EXPECT_EQ(Form1->Label1->Font().Height, 16) << "the program reads designed units";
    move(96);
    EXPECT_EQ(Form1->Scale(), (TScale{96, 96, 13, 13}));
    EXPECT_EQ(driver::ClientSize(Form1).Width, client.Width);
    EXPECT_EQ(driver::ClientSize(Form1).Height, client.Height);
    EXPECT_EQ(driver::Bounds(Form1->Edit11), designed);
    EXPECT_EQ(driver::FontHeight(Form1->Label1), 16);
}
