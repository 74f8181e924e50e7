// What the Win32 backend gives other programs that read its windows: a
// message's text whatever buffer they offer, and an icon whole in both its
// masks.
#include "support/Program.h"

#include "app/Unit1.h"

#include "vcl/Dialogs.h"
#include "vcl/Image.h"
#include "vcl/Program.h"
#include "vcl/win32/Win32Handles.h"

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

} // namespace

using Win32 = ProgramTest;

TEST_F(Win32, AMessagesTextFitsAnyBufferSizeItIsGiven)
{
    const String text = "Vous êtes prêts???";
    struct Read {
        const char *name;
        WPARAM size;
        LRESULT length;
        std::wstring got;
    };
    std::vector<Read> reads = {
        {"the exact size", WPARAM(text.Length() + 1), 0, {}},
        {"one short", WPARAM(text.Length()), 0, {}},
        {"the largest size there is", WPARAM(-1), 0, {}},
        {"above INT_MAX", WPARAM(0x80000001u), 0, {}},
    };
    std::vector<std::wstring> guards;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&dialog));
        HWND body = GetDlgItem(dialog, vcl::win32::MessageTextId);
        for (Read &read : reads) {
            // Room for the whole text, with guards on both sides.
            std::wstring buffer(std::size_t(text.Length()) + 5, L'#');
            read.length = SendMessageW(body, WM_GETTEXT, read.size, reinterpret_cast<LPARAM>(buffer.data() + 2));
            read.got = buffer.c_str() + 2;
            guards.push_back(buffer.substr(0, 2));
        }
    };
    MessageDlg(text, mtWarning, {mbOK}, 0);
    ASSERT_EQ(answerer.seen.size(), 1u);
    const std::wstring whole(reinterpret_cast<const wchar_t *>(text.Data()), std::size_t(text.Length()));
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const Read &read = reads[i];
        EXPECT_EQ(read.got, whole.substr(0, std::size_t(read.length))) << read.name;
        EXPECT_EQ(guards[i], L"##") << read.name << ": nothing written before the buffer";
    }
    const LRESULT lengths[] = {text.Length(), text.Length() - 1, text.Length(), text.Length()};
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i].length, lengths[i]) << reads[i].name;
}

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
