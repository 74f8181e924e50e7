/* What the Wine scenarios read and do from inside Windows, since Wine offers
 * no accessibility interface. Runs in the program's prefix, beside it.
 *
 * One request a line on standard input: a number the answer carries, then
 * the request, then its arguments, all separated by tabs; in texts \t, \n
 * and \\ stand for a tab, a line break and a backslash. One JSON answer a
 * line on standard output, {"id":N,...}, or {"id":N,"error":"..."}. watch and
 * follow run beside the others, which are answered in turn:
 *
 *   windows              every top-level window of other programs, the top
 *                        of the z-order first, each with its child windows
 *   type TEXT            TEXT as keyboard input to the focused window
 *                        (KEYEVENTF_UNICODE: any letter, unlike xdotool)
 *   watch show|hide CAPTION MS
 *                        each top-level window shown or hidden, in order,
 *                        until one titled CAPTION is shown (or hidden) or
 *                        MS have passed
 *   follow CAPTION UNTIL MS
 *                        once a window titled CAPTION shows, each change of
 *                        its child windows' place or visibility, until the
 *                        child whose text is UNTIL shows or MS have passed
 *   foreground           the foreground window, and its thread's focus
 *   icon HWND            which system icon an SS_ICON static shows, told
 *                        from its pixels on the screen
 *   boxes HWND FACE PX TEXT
 *                        how often the missing-glyph box of the font FACE,
 *                        PX pixels high, shows in the window on the screen,
 *                        and in TEXT drawn in that font alone with
 *                        ExtTextOutW, which has no fallback
 *   gaps HWND FACE PX    the runs of blank columns between the ink of the
 *                        window on the screen (its corner's colour is the
 *                        background), and how wide a space is in the font
 *                        FACE, PX pixels high
 *   accessible HWND      what the window's accessible object (oleacc's
 *                        AccessibleObjectFromWindow, OBJID_CLIENT) says:
 *                        its name, role and value
 *   setvalue HWND TEXT   sets the value through the window's accessible
 *                        object (put_accValue), as a screen reader edits:
 *                        its HRESULT
 *   events               the accessibility events (WinEvents) heard since
 *                        the last time asked, each with its window and the
 *                        value of its object then, from a hook set at start
 *   automation           whether the system has UI Automation's
 *                        notifications (uiautomationcore.dll)
 *   hold PID             keeps process PID open, so its exit code stays known
 *   exit PID MS          waits up to MS for PID (held) to end: its exit code
 *   version PATH         the file's version record (FILEVERSION)
 *   link PATH            a shortcut's target, arguments and icon
 *   processes            every process: its id and the full path of its image
 *   screen               the screen's size and work area
 *
 * watch and follow first answer {"watching":true}: what happens from then on
 * is seen; their second answer tells what was. Times are milliseconds on the system's monotonic clock, which Wine shares
 * with the Linux side. */
#define COBJMACROS
#define UNICODE
#define _UNICODE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* ------------------------------------------------------------- answers */

typedef struct {
    char *text;
    size_t length, capacity;
} Buffer;

/* Each thread builds its answer apart; a whole line goes out at once. */
static __thread Buffer out;
static __thread unsigned long requestId;
static CRITICAL_SECTION writing;

static void Put(const char *text, size_t length)
{
    if (out.length + length + 1 > out.capacity) {
        size_t capacity = out.capacity ? out.capacity : 4096;
        while (out.length + length + 1 > capacity)
            capacity *= 2;
        out.text = realloc(out.text, capacity);
        if (!out.text)
            ExitProcess(3);
        out.capacity = capacity;
    }
    memcpy(out.text + out.length, text, length);
    out.length += length;
    out.text[out.length] = '\0';
}

static void Say(const char *format, ...)
{
    char chunk[512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(chunk, sizeof chunk, format, args);
    va_end(args);
    if (length > 0)
        Put(chunk, (size_t)length < sizeof chunk ? (size_t)length : sizeof chunk - 1);
}

/* A JSON string from UTF-16, as UTF-8. */
static void SayString(const wchar_t *text, int length)
{
    Put("\"", 1);
    for (int i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if (c == L'"' || c == L'\\') {
            char escaped[2] = {'\\', (char)c};
            Put(escaped, 2);
        } else if (c < 0x20) {
            Say("\\u%04x", (unsigned)c);
        } else {
            /* A surrogate pair goes through whole. */
            int units = (c >= 0xD800 && c < 0xDC00 && i + 1 < length) ? 2 : 1;
            char utf8[8];
            int bytes = WideCharToMultiByte(CP_UTF8, 0, text + i, units, utf8, sizeof utf8, NULL, NULL);
            Put(utf8, (size_t)bytes);
            i += units - 1;
        }
    }
    Put("\"", 1);
}

/* A new answer to the current request. */
static void Begin(void)
{
    out.length = 0;
    Say("{\"id\":%lu,", requestId);
}

static void Send(void)
{
    Put("\n", 1);
    EnterCriticalSection(&writing);
    DWORD written;
    HANDLE stdoutHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    const char *at = out.text;
    size_t left = out.length;
    while (left > 0 && WriteFile(stdoutHandle, at, (DWORD)(left > 65536 ? 65536 : left), &written, NULL)) {
        at += written;
        left -= written;
    }
    LeaveCriticalSection(&writing);
    Begin();
}

static void Fail(const char *format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    Begin();
    Say("\"error\":\"");
    for (const char *c = message; *c; ++c)
        Say(*c == '"' || *c == '\\' ? "\\%c" : "%c", *c);
    Say("\"}");
}

static double Now(void)
{
    static LARGE_INTEGER frequency;
    LARGE_INTEGER count;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return (double)count.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

/* -------------------------------------------------------------- windows */

/* A window's text. A top-level window's caption is read without a message;
 * a child's is asked for, since a control may keep its own text (the
 * message box's does), with a time limit should its program hang. */
static wchar_t *TextOf(HWND hwnd, BOOL ask, int *length)
{
    *length = 0;
    if (!ask) {
        int room = GetWindowTextLengthW(hwnd) + 1;
        wchar_t *text = calloc((size_t)room + 1, sizeof(wchar_t));
        *length = GetWindowTextW(hwnd, text, room);
        return text;
    }
    DWORD_PTR room = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &room))
        room = 0;
    wchar_t *text = calloc((size_t)room + 2, sizeof(wchar_t));
    DWORD_PTR got = 0;
    if (room && SendMessageTimeoutW(hwnd, WM_GETTEXT, (WPARAM)room + 1, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &got))
        *length = (int)got;
    return text;
}

static void SayRect(const char *name, RECT r)
{
    Say(",\"%s\":[%ld,%ld,%ld,%ld]", name, r.left, r.top, r.right, r.bottom);
}

static void SayCommon(HWND hwnd, BOOL ask)
{
    wchar_t className[128];
    int classLength = GetClassNameW(hwnd, className, 128);
    int length;
    wchar_t *text = TextOf(hwnd, ask, &length);
    RECT r;
    GetWindowRect(hwnd, &r);
    Say("{\"hwnd\":%lu,\"class\":", (unsigned long)(UINT_PTR)hwnd);
    SayString(className, classLength);
    Say(",\"text\":");
    SayString(text, length);
    free(text);
    Say(",\"visible\":%s,\"enabled\":%s", IsWindowVisible(hwnd) ? "true" : "false",
        IsWindowEnabled(hwnd) ? "true" : "false");
    Say(",\"style\":%lu,\"exstyle\":%lu", (unsigned long)GetWindowLongW(hwnd, GWL_STYLE),
        (unsigned long)GetWindowLongW(hwnd, GWL_EXSTYLE));
    SayRect("rect", r);
}

typedef struct {
    HWND *windows;
    int count, capacity;
} List;

static void Add(List *list, HWND hwnd)
{
    if (list->count == list->capacity) {
        list->capacity = list->capacity ? list->capacity * 2 : 64;
        list->windows = realloc(list->windows, (size_t)list->capacity * sizeof(HWND));
    }
    list->windows[list->count++] = hwnd;
}

static BOOL IsOwn(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid == GetCurrentProcessId();
}

static BOOL CALLBACK CollectTop(HWND hwnd, LPARAM list)
{
    if (!IsOwn(hwnd))
        Add((List *)list, hwnd);
    return TRUE;
}

static BOOL CALLBACK CollectChild(HWND hwnd, LPARAM list)
{
    Add((List *)list, hwnd);
    return TRUE;
}

static List TopLevel(void)
{
    List list = {0};
    EnumWindows(CollectTop, (LPARAM)&list);
    return list;
}

static List Children(HWND parent)
{
    List list = {0};
    EnumChildWindows(parent, CollectChild, (LPARAM)&list);
    return list;
}

static void Windows(void)
{
    List top = TopLevel();
    Say("\"windows\":[");
    for (int i = 0; i < top.count; ++i) {
        HWND hwnd = top.windows[i];
        if (i)
            Say(",");
        SayCommon(hwnd, FALSE);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        RECT client;
        GetClientRect(hwnd, &client);
        MapWindowPoints(hwnd, NULL, (POINT *)&client, 2);
        SayRect("client", client);
        /* The X window behind it, for the tools on the Linux side. */
        Say(",\"pid\":%lu,\"owner\":%lu,\"xid\":%lu", (unsigned long)pid,
            (unsigned long)(UINT_PTR)GetWindow(hwnd, GW_OWNER),
            (unsigned long)(UINT_PTR)GetPropW(hwnd, L"__wine_x11_whole_window"));
        Say(",\"children\":[");
        List children = Children(hwnd);
        for (int c = 0; c < children.count; ++c) {
            HWND child = children.windows[c];
            if (c)
                Say(",");
            SayCommon(child, TRUE);
            Say(",\"parent\":%lu,\"id\":%ld}", (unsigned long)(UINT_PTR)GetParent(child),
                (long)GetWindowLongPtrW(child, GWLP_ID));
        }
        free(children.windows);
        Say("]}");
    }
    free(top.windows);
    Say("]}");
}

/* --------------------------------------------------------------- typing */

static void Type(const wchar_t *text)
{
    for (const wchar_t *c = text; *c; ++c) {
        INPUT keys[2] = {0};
        for (int i = 0; i < 2; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wScan = *c;
            keys[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
        }
        if (SendInput(2, keys, sizeof(INPUT)) != 2) {
            Fail("SendInput refused the key (error %lu)", GetLastError());
            return;
        }
        /* As a quick typist: the program gets each key on its own. */
        Sleep(5);
    }
    Say("\"typed\":%u}", (unsigned)wcslen(text));
}

/* --------------------------------------------------------- watch, follow */

typedef struct {
    HWND hwnd;
    wchar_t text[256];
} Shown;

static int Visible(Shown *shown, int room)
{
    List top = TopLevel();
    int count = 0;
    for (int i = 0; i < top.count && count < room; ++i) {
        RECT r;
        /* A window of no area or of one pixel shows nothing: the program's
         * own, whose only sign is its taskbar button. */
        if (!IsWindowVisible(top.windows[i]) || !GetWindowRect(top.windows[i], &r) ||
            (long)(r.right - r.left) * (r.bottom - r.top) <= 1)
            continue;
        shown[count].hwnd = top.windows[i];
        GetWindowTextW(top.windows[i], shown[count].text, 256);
        ++count;
    }
    free(top.windows);
    return count;
}

static const Shown *Find(const Shown *shown, int count, HWND hwnd)
{
    for (int i = 0; i < count; ++i)
        if (shown[i].hwnd == hwnd)
            return &shown[i];
    return NULL;
}

static void SayEvent(BOOL *first, double at, const char *what, const Shown *w)
{
    Say("%s{\"t\":%.3f,\"what\":\"%s\",\"hwnd\":%lu,\"text\":", *first ? "" : ",", at, what,
        (unsigned long)(UINT_PTR)w->hwnd);
    SayString(w->text, (int)wcslen(w->text));
    Say("}");
    *first = FALSE;
}

static void Watching(void)
{
    Say("\"watching\":true}");
    Send();
}

static void Watch(BOOL shows, const wchar_t *caption, double ms)
{
    enum { room = 64 };
    Shown *before = calloc(room, sizeof(Shown)), *now = calloc(room, sizeof(Shown));
    int beforeCount = Visible(before, room);
    const double start = Now(), deadline = start + ms;
    BOOL first = TRUE, found = FALSE;
    Watching();
    Say("\"start\":%.3f,\"events\":[", start);
    while (!found) {
        int count = Visible(now, room);
        double at = Now();
        /* Within one look, what went comes before what came: a window
         * replaced by another between two looks was never seen beside it. */
        for (int i = 0; i < beforeCount; ++i) {
            if (!Find(now, count, before[i].hwnd)) {
                SayEvent(&first, at, "hide", &before[i]);
                found = found || (!shows && wcscmp(before[i].text, caption) == 0);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!Find(before, beforeCount, now[i].hwnd)) {
                SayEvent(&first, at, "show", &now[i]);
                found = found || (shows && wcscmp(now[i].text, caption) == 0);
            }
        }
        memcpy(before, now, sizeof(Shown) * (size_t)count);
        beforeCount = count;
        if (at > deadline)
            break;
        Sleep(0);
    }
    Say("],\"found\":%s}", found ? "true" : "false");
    free(before);
    free(now);
}

static void Foreground(void)
{
    HWND foreground = GetForegroundWindow();
    GUITHREADINFO info = {0};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(foreground, NULL), &info);
    Say("\"foreground\":%lu,\"active\":%lu,\"focus\":%lu}", (unsigned long)(UINT_PTR)foreground,
        (unsigned long)(UINT_PTR)info.hwndActive, (unsigned long)(UINT_PTR)info.hwndFocus);
}

typedef struct {
    HWND hwnd;
    RECT rect;
    BOOL visible;
} Place;

static void Follow(const wchar_t *caption, const wchar_t *until, double ms)
{
    const double start = Now(), deadline = start + ms;
    HWND window = NULL;
    Watching();
    while (!window && Now() < deadline) {
        HWND found = FindWindowW(NULL, caption);
        if (found && IsWindowVisible(found) && !IsOwn(found))
            window = found;
        else
            Sleep(0);
    }
    if (!window) {
        Fail("no window titled as asked showed within %.0f ms", ms);
        return;
    }
    /* Where each child is, first of all: the slide starts within 10 ms.
     * Texts are read without a message, so as not to wait on the program. */
    const double shown = Now();
    List children = Children(window);
    Place *places = calloc((size_t)children.count + 1, sizeof(Place));
    for (int i = 0; i < children.count; ++i) {
        places[i].hwnd = children.windows[i];
        GetWindowRect(places[i].hwnd, &places[i].rect);
        places[i].visible = IsWindowVisible(places[i].hwnd);
    }
    HWND last = NULL;
    Say("\"shown\":%.3f,\"children\":[", shown);
    for (int i = 0; i < children.count; ++i) {
        int length;
        wchar_t *text = TextOf(places[i].hwnd, FALSE, &length);
        if (wcscmp(text, until) == 0)
            last = places[i].hwnd;
        Say("%s{\"hwnd\":%lu,\"text\":", i ? "," : "", (unsigned long)(UINT_PTR)places[i].hwnd);
        SayString(text, length);
        free(text);
        SayRect("rect", places[i].rect);
        Say(",\"visible\":%s}", places[i].visible ? "true" : "false");
    }
    Say("],\"changes\":[");
    BOOL first = TRUE, done = FALSE;
    while (!done && IsWindow(window)) {
        for (int i = 0; i < children.count; ++i) {
            RECT rect;
            GetWindowRect(places[i].hwnd, &rect);
            BOOL visible = IsWindowVisible(places[i].hwnd);
            if (!EqualRect(&rect, &places[i].rect) || visible != places[i].visible) {
                Say("%s{\"t\":%.3f,\"hwnd\":%lu,\"visible\":%s", first ? "" : ",", Now(),
                    (unsigned long)(UINT_PTR)places[i].hwnd, visible ? "true" : "false");
                SayRect("rect", rect);
                Say("}");
                first = FALSE;
                places[i].rect = rect;
                places[i].visible = visible;
                if (visible && places[i].hwnd == last)
                    done = TRUE;
            }
        }
        if (Now() > deadline)
            break;
        /* Gives the processor up without sleeping a tick: a step is 10 ms. */
        Sleep(0);
    }
    Say("],\"done\":%s}", done ? "true" : "false");
    free(places);
    free(children.windows);
}

/* ---------------------------------------------------------------- icons */

static COLORREF *Pixels(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    COLORREF *pixels = calloc((size_t)width * (size_t)height, sizeof(COLORREF));
    GetDIBits(dc, bitmap, 0, (UINT)height, pixels, &info, DIB_RGB_COLORS);
    return pixels;
}

static void Icon(HWND hwnd)
{
    static const struct {
        const char *name;
        LPCWSTR id;
    } icons[] = {{"Warning", IDI_WARNING}, {"Information", IDI_INFORMATION}, {"Error", IDI_ERROR},
                 {"Question", IDI_QUESTION}};
    RECT r;
    if (!GetWindowRect(hwnd, &r)) {
        Fail("no window %lu", (unsigned long)(UINT_PTR)hwnd);
        return;
    }
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(NULL), dc = CreateCompatibleDC(screen);
    HBITMAP shot = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, shot);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(dc, old);
    COLORREF *seen = Pixels(dc, shot, width, height);
    const char *best = "none";
    long bestDiffering = (long)width * height;
    for (size_t i = 0; i < sizeof icons / sizeof icons[0]; ++i) {
        HBITMAP drawn = CreateCompatibleBitmap(screen, width, height);
        old = SelectObject(dc, drawn);
        /* On the static's own background: its corner is the icon's margin. */
        HBRUSH background = CreateSolidBrush(seen[0] & 0xFFFFFF);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, background);
        DeleteObject(background);
        /* At the static's size: the program may run at another density. */
        HICON icon = (HICON)LoadImageW(NULL, icons[i].id, IMAGE_ICON, width, height, LR_SHARED);
        DrawIconEx(dc, 0, 0, icon ? icon : LoadIconW(NULL, icons[i].id), width, height, 0, NULL, DI_NORMAL);
        SelectObject(dc, old);
        COLORREF *expected = Pixels(dc, drawn, width, height);
        long differing = 0;
        for (long p = 0; p < (long)width * height; ++p)
            differing += (seen[p] & 0xFFFFFF) != (expected[p] & 0xFFFFFF);
        if (differing < bestDiffering) {
            bestDiffering = differing;
            best = icons[i].name;
        }
        free(expected);
        DeleteObject(drawn);
    }
    free(seen);
    DeleteObject(shot);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    /* A few pixels' leeway for the edges of a scaled frame. */
    if (bestDiffering > (long)width * height / 50)
        best = "none";
    Say("\"icon\":\"%s\",\"differing\":%ld,\"size\":[%d,%d]}", best, bestDiffering, width, height);
}

/* ---------------------------------------------------------------- boxes */

/* Each pixel as 0 for the background, 1 for the text's colour exactly, 2
 * for anything else (the grey edges of smoothed glyphs, other drawing). */
typedef struct {
    int width, height;
    unsigned char *ink;
} Ink;

static Ink InkOf(const COLORREF *pixels, int width, int height, COLORREF background, COLORREF text)
{
    Ink ink = {width, height, calloc((size_t)width * (size_t)height + 1, 1)};
    for (long p = 0; p < (long)width * height; ++p) {
        const COLORREF c = pixels[p] & 0xFFFFFF;
        ink.ink[p] = c == (background & 0xFFFFFF) ? 0 : c == (text & 0xFFFFFF) ? 1 : 2;
    }
    return ink;
}

/* `text` drawn black on white in `font`, as GDI alone draws it. */
static Ink Drawn(HDC screen, HFONT font, const wchar_t *text, int length)
{
    HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, font);
    SIZE size = {0};
    GetTextExtentPoint32W(dc, text, length, &size);
    const int width = size.cx + 8, height = size.cy + 8;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, 4, 4, 0, NULL, text, (UINT)length, NULL);
    SelectObject(dc, old);
    COLORREF *pixels = Pixels(dc, bitmap, width, height);
    Ink ink = InkOf(pixels, width, height, RGB(255, 255, 255), RGB(0, 0, 0));
    free(pixels);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

/* The pattern trimmed to its ink, with a one-pixel ring of background. */
static Ink Trimmed(Ink ink)
{
    int left = ink.width, top = ink.height, right = -1, bottom = -1;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.ink[y * ink.width + x]) {
                left = x < left ? x : left;
                right = x > right ? x : right;
                top = y < top ? y : top;
                bottom = y > bottom ? y : bottom;
            }
    Ink trimmed = {right < left ? 0 : right - left + 3, bottom < top ? 0 : bottom - top + 3, NULL};
    trimmed.ink = calloc((size_t)trimmed.width * (size_t)trimmed.height + 1, 1);
    for (int y = 1; y + 1 < trimmed.height; ++y)
        for (int x = 1; x + 1 < trimmed.width; ++x)
            trimmed.ink[y * trimmed.width + x] = ink.ink[(y - 1 + top) * ink.width + x - 1 + left];
    return trimmed;
}

/* How often `pattern`, its ring included, shows in `ink`, pixel for pixel. */
static int Matches(Ink ink, Ink pattern)
{
    int found = 0;
    for (int y = 0; y + pattern.height <= ink.height; ++y)
        for (int x = 0; x + pattern.width <= ink.width; ++x) {
            BOOL same = TRUE;
            for (int py = 0; py < pattern.height && same; ++py)
                same = !memcmp(ink.ink + (y + py) * ink.width + x, pattern.ink + py * pattern.width,
                               (size_t)pattern.width);
            found += same;
        }
    return found;
}

static void Boxes(HWND hwnd, const wchar_t *face, int pixels, const wchar_t *text)
{
    RECT r;
    if (!GetWindowRect(hwnd, &r)) {
        Fail("no window %lu", (unsigned long)(UINT_PTR)hwnd);
        return;
    }
    HDC screen = GetDC(NULL);
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    /* A character no Western font has: the font's missing-glyph box. */
    Ink drawn = Drawn(screen, font, L"\x4E00", 1);
    Ink box = Trimmed(drawn);
    free(drawn.ink);
    Ink reference = Drawn(screen, font, text, (int)wcslen(text));
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP shot = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, shot);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(dc, old);
    COLORREF *seen = Pixels(dc, shot, width, height);
    /* The window's own background shows in its corner. */
    Ink shown = InkOf(seen, width, height, seen[0], GetSysColor(COLOR_WINDOWTEXT));
    long inked = 0;
    for (long p = 0; p < (long)width * height; ++p)
        inked += shown.ink[p];
    if (box.width < 4 || box.height < 4)
        Fail("the font draws no box for a character it lacks");
    else
        Say("\"found\":%d,\"reference\":%d,\"box\":[%d,%d],\"ink\":%ld}", Matches(shown, box), Matches(reference, box),
            box.width, box.height, inked);
    free(seen);
    free(shown.ink);
    free(reference.ink);
    free(box.ink);
    DeleteObject(shot);
    DeleteDC(dc);
    DeleteObject(font);
    ReleaseDC(NULL, screen);
}

/* ----------------------------------------------------------------- gaps */

static void Gaps(HWND hwnd, const wchar_t *face, int pixels)
{
    RECT r;
    if (!GetWindowRect(hwnd, &r)) {
        Fail("no window %lu", (unsigned long)(UINT_PTR)hwnd);
        return;
    }
    HDC screen = GetDC(NULL);
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE space = {0};
    GetTextExtentPoint32W(dc, L" ", 1, &space);
    SelectObject(dc, oldFont);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HBITMAP shot = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, shot);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(dc, old);
    COLORREF *seen = Pixels(dc, shot, width, height);
    Say("\"space\":%ld,\"gaps\":[", (long)space.cx);
    int blank = 0, runs = 0;
    BOOL inked = FALSE;
    for (int x = 0; x < width; ++x) {
        BOOL ink = FALSE;
        for (int y = 0; y < height && !ink; ++y)
            ink = (seen[(long)y * width + x] & 0xFFFFFF) != (seen[0] & 0xFFFFFF);
        if (!ink) {
            ++blank;
            continue;
        }
        if (inked && blank)
            Say("%s%d", runs++ ? "," : "", blank);
        blank = 0;
        inked = TRUE;
    }
    Say("]}");
    free(seen);
    DeleteObject(shot);
    DeleteDC(dc);
    DeleteObject(font);
    ReleaseDC(NULL, screen);
}

/* -------------------------------------------------------- accessibility */

static void SayBstr(BSTR text)
{
    if (text)
        SayString(text, (int)SysStringLen(text));
    else
        Say("null");
}

/* The window's own accessible object, or NULL once the failure is said. */
static IAccessible *AccessibleOf(HWND hwnd)
{
    IAccessible *object = NULL;
    HRESULT result = AccessibleObjectFromWindow(hwnd, (DWORD)OBJID_CLIENT, &IID_IAccessible, (void **)&object);
    if (FAILED(result) || !object) {
        Fail("no accessible object for window %lu (0x%08lx)", (unsigned long)(UINT_PTR)hwnd, (unsigned long)result);
        return NULL;
    }
    return object;
}

static VARIANT Self(void)
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

static void Accessible(HWND hwnd)
{
    IAccessible *object = AccessibleOf(hwnd);
    if (!object)
        return;
    VARIANT self = Self();
    BSTR name = NULL, value = NULL;
    VARIANT role;
    VariantInit(&role);
    IAccessible_get_accName(object, self, &name);
    IAccessible_get_accValue(object, self, &value);
    IAccessible_get_accRole(object, self, &role);
    Say("\"name\":");
    SayBstr(name);
    Say(",\"value\":");
    SayBstr(value);
    Say(",\"role\":%ld}", role.vt == VT_I4 ? (long)role.lVal : -1L);
    SysFreeString(name);
    SysFreeString(value);
    IAccessible_Release(object);
}

static void SetValue(HWND hwnd, const wchar_t *text)
{
    IAccessible *object = AccessibleOf(hwnd);
    if (!object)
        return;
    VARIANT self = Self();
    BSTR value = SysAllocString(text);
    HRESULT result = IAccessible_put_accValue(object, self, value);
    SysFreeString(value);
    IAccessible_Release(object);
    Say("\"result\":%ld}", (long)result);
}

static CRITICAL_SECTION hearing;
static Buffer heard;

static void CALLBACK Heard(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child, DWORD thread,
                           DWORD time)
{
    (void)hook;
    (void)thread;
    (void)time;
    if (!hwnd || object != OBJID_CLIENT)
        return;
    /* The value as the event's listener reads it, then and there. */
    wchar_t value[4096] = L"";
    IAccessible *accessible = NULL;
    VARIANT which;
    VariantInit(&which);
    if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, (DWORD)object, (DWORD)child, &accessible, &which)) && accessible) {
        BSTR got = NULL;
        if (SUCCEEDED(IAccessible_get_accValue(accessible, which, &got)) && got) {
            wcsncpy(value, got, 4095);
            SysFreeString(got);
        }
        IAccessible_Release(accessible);
    }
    /* Built apart, then added whole. */
    Buffer saved = out;
    out.text = NULL;
    out.length = out.capacity = 0;
    Say("{\"event\":%lu,\"hwnd\":%lu,\"t\":%.3f,\"value\":", (unsigned long)event, (unsigned long)(UINT_PTR)hwnd, Now());
    SayString(value, (int)wcslen(value));
    Say("}");
    EnterCriticalSection(&hearing);
    if (heard.length + out.length + 2 > heard.capacity) {
        heard.capacity = (heard.length + out.length + 2) * 2;
        heard.text = realloc(heard.text, heard.capacity);
    }
    if (heard.length)
        heard.text[heard.length++] = ',';
    memcpy(heard.text + heard.length, out.text, out.length);
    heard.length += out.length;
    LeaveCriticalSection(&hearing);
    free(out.text);
    out = saved;
}

/* The hook's own thread, with the message loop out-of-context hooks need. */
static DWORD WINAPI Listen(void *ready)
{
    CoInitialize(NULL);
    SetWinEventHook(EVENT_OBJECT_NAMECHANGE, 0x8019 /* EVENT_OBJECT_LIVEREGIONCHANGED */, NULL, Heard, 0, 0,
                    WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    SetEvent(ready);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

static void Events(void)
{
    EnterCriticalSection(&hearing);
    Say("\"events\":[");
    if (heard.length)
        Put(heard.text, heard.length);
    heard.length = 0;
    LeaveCriticalSection(&hearing);
    Say("]}");
}

static void Automation(void)
{
    HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
    Say("\"library\":%s,\"notification\":%s,\"host\":%s}", automation ? "true" : "false",
        automation && GetProcAddress(automation, "UiaRaiseNotificationEvent") ? "true" : "false",
        automation && GetProcAddress(automation, "UiaHostProviderFromHwnd") ? "true" : "false");
}

/* ------------------------------------------------------------ processes */

static struct {
    DWORD pid;
    HANDLE handle;
} held[64];

static void Hold(DWORD pid)
{
    for (int i = 0; i < 64; ++i) {
        if (held[i].handle && held[i].pid == pid) {
            Say("\"held\":%lu}", (unsigned long)pid);
            return;
        }
    }
    for (int i = 0; i < 64; ++i) {
        if (!held[i].handle) {
            held[i].handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
            if (!held[i].handle) {
                Fail("cannot open process %lu (error %lu)", (unsigned long)pid, GetLastError());
                return;
            }
            held[i].pid = pid;
            Say("\"held\":%lu}", (unsigned long)pid);
            return;
        }
    }
    Fail("too many processes held");
}

static void Exit(DWORD pid, DWORD ms)
{
    for (int i = 0; i < 64; ++i) {
        if (held[i].handle && held[i].pid == pid) {
            DWORD code = STILL_ACTIVE;
            BOOL ended = WaitForSingleObject(held[i].handle, ms) == WAIT_OBJECT_0;
            GetExitCodeProcess(held[i].handle, &code);
            if (ended) {
                CloseHandle(held[i].handle);
                held[i].handle = NULL;
            }
            Say("\"ended\":%s,\"code\":%lu}", ended ? "true" : "false", (unsigned long)code);
            return;
        }
    }
    Fail("process %lu is not held", (unsigned long)pid);
}

/* ---------------------------------------------------------------- files */

static void Version(const wchar_t *path)
{
    DWORD ignored = 0, size = GetFileVersionInfoSizeW(path, &ignored);
    void *record = size ? malloc(size) : NULL;
    VS_FIXEDFILEINFO *fixed = NULL;
    UINT length = 0;
    if (!record || !GetFileVersionInfoW(path, 0, size, record) ||
        !VerQueryValueW(record, L"\\", (void **)&fixed, &length) || length < sizeof *fixed) {
        free(record);
        Fail("no version record (error %lu)", GetLastError());
        return;
    }
    Say("\"version\":\"%lu.%lu.%lu.%lu\"}", (unsigned long)HIWORD(fixed->dwFileVersionMS),
        (unsigned long)LOWORD(fixed->dwFileVersionMS), (unsigned long)HIWORD(fixed->dwFileVersionLS),
        (unsigned long)LOWORD(fixed->dwFileVersionLS));
    free(record);
}

static void Link(const wchar_t *path)
{
    IShellLinkW *link = NULL;
    IPersistFile *file = NULL;
    HRESULT result = CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW, (void **)&link);
    if (SUCCEEDED(result))
        result = IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&file);
    if (SUCCEEDED(result))
        result = IPersistFile_Load(file, path, STGM_READ);
    if (FAILED(result)) {
        Fail("cannot read the shortcut (0x%08lx)", (unsigned long)result);
    } else {
        wchar_t target[MAX_PATH] = L"", arguments[1024] = L"", icon[MAX_PATH] = L"";
        int index = 0;
        IShellLinkW_GetPath(link, target, MAX_PATH, NULL, 0);
        IShellLinkW_GetArguments(link, arguments, 1024);
        IShellLinkW_GetIconLocation(link, icon, MAX_PATH, &index);
        Say("\"target\":");
        SayString(target, (int)wcslen(target));
        Say(",\"arguments\":");
        SayString(arguments, (int)wcslen(arguments));
        Say(",\"icon\":");
        SayString(icon, (int)wcslen(icon));
        Say(",\"index\":%d}", index);
    }
    if (file)
        IPersistFile_Release(file);
    if (link)
        IShellLinkW_Release(link);
}

static void Processes(void)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {0};
    entry.dwSize = sizeof entry;
    BOOL first = TRUE;
    Say("\"processes\":[");
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        wchar_t path[MAX_PATH] = L"";
        DWORD length = MAX_PATH;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process || !QueryFullProcessImageNameW(process, 0, path, &length))
            wcsncpy(path, entry.szExeFile, MAX_PATH - 1);
        if (process)
            CloseHandle(process);
        Say("%s{\"pid\":%lu,\"path\":", first ? "" : ",", (unsigned long)entry.th32ProcessID);
        SayString(path, (int)wcslen(path));
        Say("}");
        first = FALSE;
    }
    CloseHandle(snapshot);
    Say("]}");
}

static void Screen(void)
{
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    Say("\"screen\":[%d,%d]", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SayRect("work", work);
    Say("}");
}

/* ------------------------------------------------------------- requests */

/* Splits a request at tabs, in place, undoing the escapes. */
static int Split(wchar_t *line, wchar_t **fields, int room)
{
    int count = 0;
    wchar_t *to = line;
    fields[count++] = to;
    for (wchar_t *from = line; *from; ++from) {
        if (*from == L'\t') {
            *to++ = L'\0';
            if (count == room)
                break;
            fields[count++] = to;
        } else if (*from == L'\\' && from[1]) {
            ++from;
            *to++ = *from == L't' ? L'\t' : *from == L'n' ? L'\n' : *from;
        } else {
            *to++ = *from;
        }
    }
    *to = L'\0';
    return count;
}

static HWND HwndOf(const wchar_t *text)
{
    return (HWND)(UINT_PTR)wcstoul(text, NULL, 10);
}

/* One request, its number taken off; answered on this thread. */
static void Handle(wchar_t *line)
{
    wchar_t *field[8];
    const int count = Split(line, field, 8);
    const wchar_t *command = field[0];
    Begin();
#define ARGS(n)                                                                                                        \
    if (count != (n) + 1) {                                                                                            \
        Fail("%ls takes %d arguments", command, (n));                                                                  \
        return;                                                                                                        \
    }
    if (!wcscmp(command, L"windows")) {
        ARGS(0) Windows();
    } else if (!wcscmp(command, L"type")) {
        ARGS(1) Type(field[1]);
    } else if (!wcscmp(command, L"watch")) {
        ARGS(3) Watch(!wcscmp(field[1], L"show"), field[2], wcstod(field[3], NULL));
    } else if (!wcscmp(command, L"foreground")) {
        ARGS(0) Foreground();
    } else if (!wcscmp(command, L"follow")) {
        ARGS(3) Follow(field[1], field[2], wcstod(field[3], NULL));
    } else if (!wcscmp(command, L"icon")) {
        ARGS(1) Icon(HwndOf(field[1]));
    } else if (!wcscmp(command, L"boxes")) {
        ARGS(4) Boxes(HwndOf(field[1]), field[2], _wtoi(field[3]), field[4]);
    } else if (!wcscmp(command, L"gaps")) {
        ARGS(3) Gaps(HwndOf(field[1]), field[2], _wtoi(field[3]));
    } else if (!wcscmp(command, L"accessible")) {
        ARGS(1) Accessible(HwndOf(field[1]));
    } else if (!wcscmp(command, L"setvalue")) {
        ARGS(2) SetValue(HwndOf(field[1]), field[2]);
    } else if (!wcscmp(command, L"events")) {
        ARGS(0) Events();
    } else if (!wcscmp(command, L"automation")) {
        ARGS(0) Automation();
    } else if (!wcscmp(command, L"hold")) {
        ARGS(1) Hold(wcstoul(field[1], NULL, 10));
    } else if (!wcscmp(command, L"exit")) {
        ARGS(2) Exit(wcstoul(field[1], NULL, 10), wcstoul(field[2], NULL, 10));
    } else if (!wcscmp(command, L"version")) {
        ARGS(1) Version(field[1]);
    } else if (!wcscmp(command, L"link")) {
        ARGS(1) Link(field[1]);
    } else if (!wcscmp(command, L"processes")) {
        ARGS(0) Processes();
    } else if (!wcscmp(command, L"screen")) {
        ARGS(0) Screen();
    } else {
        Fail("unknown request '%ls'", command);
    }
#undef ARGS
    Send();
}

typedef struct {
    unsigned long id;
    wchar_t *request;
} Job;

static DWORD WINAPI Work(void *argument)
{
    Job *job = argument;
    requestId = job->id;
    Handle(job->request);
    free(job->request);
    free(job);
    return 0;
}

/* watch and follow wait on what other requests bring about. */
static BOOL RunsBeside(const wchar_t *request)
{
    return !wcsncmp(request, L"watch\t", 6) || !wcsncmp(request, L"follow\t", 7);
}


int main(void)
{
    InitializeCriticalSection(&writing);
    InitializeCriticalSection(&hearing);
    CoInitialize(NULL);
    HANDLE listening = CreateEventW(NULL, TRUE, FALSE, NULL);
    CloseHandle(CreateThread(NULL, 0, Listen, listening, 0, NULL));
    WaitForSingleObject(listening, 10000);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    Buffer line = {0};
    char chunk[4096];
    DWORD got;
    Begin();
    Say("\"ready\":true,\"pid\":%lu}", (unsigned long)GetCurrentProcessId());
    Send();
    while (ReadFile(in, chunk, sizeof chunk, &got, NULL) && got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            if (chunk[i] != '\n') {
                if (line.length + 2 > line.capacity) {
                    line.capacity = line.capacity ? line.capacity * 2 : 4096;
                    line.text = realloc(line.text, line.capacity);
                }
                line.text[line.length++] = chunk[i];
                continue;
            }
            int units = MultiByteToWideChar(CP_UTF8, 0, line.text, (int)line.length, NULL, 0);
            wchar_t *request = calloc((size_t)units + 1, sizeof(wchar_t));
            MultiByteToWideChar(CP_UTF8, 0, line.text, (int)line.length, request, units);
            line.length = 0;
            wchar_t *rest = NULL;
            unsigned long id = wcstoul(request, &rest, 10);
            if (*rest == L'\t')
                ++rest;
            if (RunsBeside(rest)) {
                Job *job = malloc(sizeof *job);
                job->id = id;
                job->request = _wcsdup(rest);
                CloseHandle(CreateThread(NULL, 0, Work, job, 0, NULL));
            } else {
                requestId = id;
                Handle(rest);
            }
            free(request);
        }
    }
    return 0;
}
