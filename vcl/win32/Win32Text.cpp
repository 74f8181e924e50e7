#include "Win32Text.h"

#include <usp10.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vcl::win32 {

namespace {

// What Uniscribe and the coverage checks keep of one font.
struct FontFace {
    HFONT font = nullptr;
    SCRIPT_CACHE cache = nullptr;
    // A raster font has glyphs for its code page only, and no glyph indices.
    bool raster = false;
    UINT codePage = CP_ACP;
    WORD defaultGlyph = 0;
};

FontFace &FaceOf(HDC dc, HFONT font)
{
    static std::map<HFONT, std::unique_ptr<FontFace>> faces;
    std::unique_ptr<FontFace> &face = faces[font];
    if (face)
        return *face;
    face = std::make_unique<FontFace>();
    face->font = font;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    face->raster = !(metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR));
    CHARSETINFO charset{};
    if (TranslateCharsetInfo(reinterpret_cast<DWORD *>(UINT_PTR(GetTextCharset(dc))), &charset, TCI_SRCCHARSET))
        face->codePage = charset.ciACP;
    SCRIPT_FONTPROPERTIES properties{};
    properties.cBytes = sizeof properties;
    if (SUCCEEDED(ScriptGetFontProperties(dc, &face->cache, &properties)))
        face->defaultGlyph = properties.wgDefault;
    SelectObject(dc, old);
    return *face;
}

bool IsSurrogate(wchar_t c)
{
    return c >= 0xD800 && c < 0xE000;
}

// Whether a raster font has a glyph for the unit: its code page has it.
bool InCodePage(const FontFace &face, wchar_t c)
{
    if (c < 0x20)
        return true;
    if (IsSurrogate(c))
        return false;
    char bytes[4];
    BOOL lost = FALSE;
    const int made = WideCharToMultiByte(face.codePage, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes, nullptr,
                                         &lost);
    return made > 0 && !lost;
}

// Plain text: no script that needs shaping or reordering, and every
// character in the font. GDI draws it as it is.
bool Plain(HDC dc, const FontFace &face, const wchar_t *text, int length)
{
    if (ScriptIsComplex(text, length, SIC_COMPLEX) != S_FALSE)
        return false;
    if (face.raster)
        return std::all_of(text, text + length, [&](wchar_t c) { return InCodePage(face, c); });
    std::vector<WORD> glyphs(std::size_t(length) + 1);
    if (GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return false;
    for (int i = 0; i < length; ++i)
        if (glyphs[std::size_t(i)] == 0xFFFF || IsSurrogate(text[i]))
            return false;
    return true;
}

struct Shaped {
    std::vector<WORD> glyphs;
    std::vector<WORD> clusters; // per unit, its cluster's first glyph
    std::vector<SCRIPT_VISATTR> attributes;
};

// `length` units shaped in `face`, selected in `dc`; false when the font
// cannot take the script at all.
bool Shape(HDC dc, FontFace &face, const wchar_t *text, int length, SCRIPT_ANALYSIS &analysis, Shaped &out)
{
    int room = length * 3 / 2 + 16;
    out.clusters.assign(std::size_t(length), 0);
    for (;;) {
        out.glyphs.assign(std::size_t(room), 0);
        out.attributes.assign(std::size_t(room), SCRIPT_VISATTR{});
        int count = 0;
        const HRESULT result = ScriptShape(dc, &face.cache, text, length, room, &analysis, out.glyphs.data(),
                                           out.clusters.data(), out.attributes.data(), &count);
        if (result == E_OUTOFMEMORY && room < length * 8 + 64) {
            room *= 2;
            continue;
        }
        if (FAILED(result))
            return false;
        out.glyphs.resize(std::size_t(count));
        out.attributes.resize(std::size_t(count));
        return true;
    }
}

// Per unit: whether the face lacks its character, a whole cluster at a time.
std::vector<bool> Missing(HDC dc, FontFace &face, const wchar_t *text, int length, SCRIPT_ANALYSIS analysis)
{
    std::vector<bool> missing(std::size_t(length), true);
    HGDIOBJ old = SelectObject(dc, face.font);
    Shaped shaped;
    if (Shape(dc, face, text, length, analysis, shaped)) {
        // A cluster's glyphs run from its first to the next cluster's first.
        std::vector<WORD> starts(shaped.clusters);
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (int i = 0; i < length; ++i) {
            const WORD first = shaped.clusters[std::size_t(i)];
            const auto next = std::upper_bound(starts.begin(), starts.end(), first);
            const std::size_t end = next == starts.end() ? shaped.glyphs.size() : *next;
            bool has = true;
            if (face.raster) {
                has = InCodePage(face, text[i]);
            } else {
                for (std::size_t g = first; g < end && has; ++g)
                    has = shaped.glyphs[g] != face.defaultGlyph;
            }
            missing[std::size_t(i)] = !has;
        }
        // A cluster goes to one font as a whole.
        for (int i = 0; i < length;) {
            int j = i;
            bool any = false;
            for (; j < length && shaped.clusters[std::size_t(j)] == shaped.clusters[std::size_t(i)]; ++j)
                any = any || missing[std::size_t(j)];
            std::fill(missing.begin() + i, missing.begin() + j, any);
            i = j;
        }
    }
    SelectObject(dc, old);
    return missing;
}

// ---------------------------------------------------------------- fallback

int CALLBACK AddFamily(const LOGFONTW *font, const TEXTMETRICW *, DWORD type, LPARAM into)
{
    auto &families = *reinterpret_cast<std::vector<std::wstring> *>(into);
    // Scalable faces only: a raster one has no glyph beyond its code page,
    // and '@' names the same faces turned for vertical text.
    if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != L'@' &&
        std::find(families.begin(), families.end(), font->lfFaceName) == families.end())
        families.emplace_back(font->lfFaceName);
    return 1;
}

// The faces to look in, in order, for what a font lacks: those Windows
// itself falls back on for its interface fonts, those the system links to
// the font's face (FontLink\SystemLink), then every other installed face.
std::vector<std::wstring> FallbackFamilies(HDC dc, const std::wstring &face)
{
    std::vector<std::wstring> installed;
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &any, AddFamily, reinterpret_cast<LPARAM>(&installed), 0);

    std::vector<std::wstring> order;
    auto add = [&](const std::wstring &name) {
        if (name != face && std::find(installed.begin(), installed.end(), name) != installed.end() &&
            std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    };
    for (const wchar_t *name : {L"Microsoft Sans Serif", L"Segoe UI", L"Tahoma", L"Segoe UI Emoji", L"Segoe UI Symbol",
                                L"Microsoft YaHei", L"Microsoft JhengHei", L"Yu Gothic", L"Meiryo", L"Malgun Gothic",
                                L"SimSun", L"Nirmala UI", L"Ebrima"})
        add(name);
    HKEY links = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink", 0,
                      KEY_READ, &links) == ERROR_SUCCESS) {
        DWORD type = 0, bytes = 0;
        if (RegQueryValueExW(links, face.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
            type == REG_MULTI_SZ) {
            std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
            RegQueryValueExW(links, face.c_str(), nullptr, nullptr, reinterpret_cast<BYTE *>(value.data()), &bytes);
            // Entries are "file,face[,scale]", one after another.
            for (const wchar_t *entry = value.c_str(); *entry; entry += std::wcslen(entry) + 1) {
                std::wstring_view line(entry);
                const std::size_t comma = line.find(L',');
                if (comma == std::wstring_view::npos)
                    continue;
                std::wstring_view name = line.substr(comma + 1);
                name = name.substr(0, name.find(L','));
                add(std::wstring(name));
            }
        }
        RegCloseKey(links);
    }
    for (const std::wstring &name : installed)
        add(name);
    return order;
}

// Where a font lacks a character: the fonts of the same size and style to
// look in, made as they are first needed, and what was found for each
// cluster, so that a face is searched for once.
class Fallback {
public:
    Fallback(HDC dc, HFONT font)
    {
        GetObjectW(font, sizeof style, &style);
        families = FallbackFamilies(dc, style.lfFaceName);
        fonts.assign(families.size(), nullptr);
    }

    int Count() const { return int(families.size()); }

    HFONT Font(int index)
    {
        HFONT &font = fonts[std::size_t(index)];
        if (!font) {
            LOGFONTW wanted = style;
            std::fill(std::begin(wanted.lfFaceName), std::end(wanted.lfFaceName), L'\0');
            families[std::size_t(index)].copy(wanted.lfFaceName, LF_FACESIZE - 1);
            wanted.lfCharSet = DEFAULT_CHARSET;
            wanted.lfOutPrecision = OUT_TT_ONLY_PRECIS;
            font = CreateFontIndirectW(&wanted);
        }
        return font;
    }

    // Cluster text -> the font found for it, null for none.
    std::map<std::wstring, HFONT> found;

private:
    LOGFONTW style{};
    std::vector<std::wstring> families;
    std::vector<HFONT> fonts;
};

Fallback &FallbackFor(HDC dc, HFONT font)
{
    static std::map<HFONT, std::unique_ptr<Fallback>> fallbacks;
    std::unique_ptr<Fallback> &fallback = fallbacks[font];
    if (!fallback)
        fallback = std::make_unique<Fallback>(dc, font);
    return *fallback;
}

// Per unit of one item, the font that draws it: `font` where it has the
// character, else the first fallback face that has it.
std::vector<HFONT> FontsFor(HDC dc, HFONT font, const wchar_t *text, int length, const SCRIPT_ANALYSIS &analysis)
{
    std::vector<HFONT> fonts(std::size_t(length), font);
    std::vector<bool> missing = Missing(dc, FaceOf(dc, font), text, length, analysis);
    if (std::none_of(missing.begin(), missing.end(), [](bool m) { return m; }))
        return fonts;
    Fallback &fallback = FallbackFor(dc, font);
    // One character, a surrogate pair whole: what the cache holds.
    auto pointEnd = [&](int i) {
        return i + 1 < length && text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 &&
                       text[i + 1] < 0xE000
                   ? i + 2
                   : i + 1;
    };
    std::vector<bool> searching(missing);
    for (int i = 0; i < length;) {
        if (!missing[std::size_t(i)]) {
            ++i;
            continue;
        }
        const int end = pointEnd(i);
        auto known = fallback.found.find(std::wstring(text + i, text + end));
        if (known != fallback.found.end()) {
            if (known->second)
                std::fill(fonts.begin() + i, fonts.begin() + end, known->second);
            std::fill(searching.begin() + i, searching.begin() + end, false);
        }
        i = end;
    }
    for (int candidate = 0; candidate < fallback.Count(); ++candidate) {
        // Each stretch still unplaced, shaped in the candidate.
        bool left = false;
        for (int i = 0; i < length;) {
            if (!searching[std::size_t(i)]) {
                ++i;
                continue;
            }
            int end = i;
            while (end < length && searching[std::size_t(end)])
                ++end;
            left = true;
            HFONT other = fallback.Font(candidate);
            if (other) {
                const std::vector<bool> lacks = Missing(dc, FaceOf(dc, other), text + i, end - i, analysis);
                for (int u = i; u < end;) {
                    const int v = std::min(pointEnd(u), end);
                    if (!lacks[std::size_t(u - i)]) {
                        std::fill(fonts.begin() + u, fonts.begin() + v, other);
                        std::fill(searching.begin() + u, searching.begin() + v, false);
                        fallback.found[std::wstring(text + u, text + v)] = other;
                    }
                    u = v;
                }
            }
            i = end;
        }
        if (!left)
            break;
    }
    // What no face has keeps the font's own missing-glyph box.
    for (int i = 0; i < length; i = pointEnd(i))
        if (searching[std::size_t(i)])
            fallback.found[std::wstring(text + i, text + pointEnd(i))] = nullptr;
    return fonts;
}

// ------------------------------------------------------------------ layout

struct Run {
    HFONT font = nullptr;
    SCRIPT_ANALYSIS analysis{};
    // A plain run is drawn by GDI from its text; a shaped one from glyphs.
    bool plain = false;
    const wchar_t *text = nullptr;
    int length = 0;
    std::vector<WORD> glyphs;
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
    int width = 0;
};

bool PlaceRun(HDC dc, Run &run)
{
    FontFace &face = FaceOf(dc, run.font);
    HGDIOBJ old = SelectObject(dc, run.font);
    Shaped shaped;
    bool ok = Shape(dc, face, run.text, run.length, run.analysis, shaped);
    if (!ok) {
        // The script is unknown to the font: drawn as it is, unshaped.
        run.analysis.eScript = SCRIPT_UNDEFINED;
        ok = Shape(dc, face, run.text, run.length, run.analysis, shaped);
    }
    if (ok) {
        run.glyphs = std::move(shaped.glyphs);
        run.advances.assign(run.glyphs.size(), 0);
        run.offsets.assign(run.glyphs.size(), GOFFSET{});
        ABC abc{};
        ok = SUCCEEDED(ScriptPlace(dc, &face.cache, run.glyphs.data(), int(run.glyphs.size()),
                                   shaped.attributes.data(), &run.analysis, run.advances.data(),
                                   run.offsets.data(), &abc));
        run.width = abc.abcA + int(abc.abcB) + abc.abcC;
    }
    SelectObject(dc, old);
    return ok;
}

// Marks that steer the bidirectional order and show nothing: LRM, RLM,
// the embeddings and overrides, the isolates.
bool IsBidiControl(wchar_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

enum class IsolateSupport { Unknown, System, Embeddings };
IsolateSupport isolates = IsolateSupport::Unknown;

// Whether Uniscribe isolates (Unicode 6.3, Windows 8.1 on): a letter
// after RLI is then raised above the paragraph's level.
bool SystemIsolates()
{
    if (isolates == IsolateSupport::Unknown) {
        const wchar_t probe[] = L"\x2067" L"a\x2069";
        SCRIPT_CONTROL control{};
        SCRIPT_STATE state{};
        SCRIPT_ITEM items[8];
        int count = 0;
        bool raised = false;
        if (SUCCEEDED(ScriptItemize(probe, 3, 7, &control, &state, items, &count)))
            for (int i = 0; i < count; ++i)
                if (items[i].iCharPos <= 1 && items[i + 1].iCharPos > 1)
                    raised = items[i].a.s.uBidiLevel > 0;
        isolates = raised ? IsolateSupport::System : IsolateSupport::Embeddings;
    }
    return isolates == IsolateSupport::System;
}

// The direction the text from `from` gives an isolate that opens there:
// that of its first strong letter, nested isolates skipped; true for right
// to left.
bool FirstStrongIsRightToLeft(const std::wstring &text, std::size_t from)
{
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0x2066 && c <= 0x2068) {
            ++depth;
            continue;
        }
        if (c == 0x2069) {
            if (depth == 0)
                return false;
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        WORD type = 0;
        if (!GetStringTypeW(CT_CTYPE2, &c, 1, &type))
            continue;
        if (type == C2_LEFTTORIGHT)
            return false;
        if (type == C2_RIGHTTOLEFT)
            return true;
    }
    return false;
}

// Isolates as an older Uniscribe knows them: each an embedding (LRE or RLE,
// as its first strong letter says), closed by PDF, with a left-to-right
// mark either side so that the sentence around it keeps its own order.
void IsolatesAsEmbeddings(std::wstring &text)
{
    std::wstring made;
    made.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0x2066 && c <= 0x2068) {
            const bool rtl = c == 0x2067 || (c == 0x2068 && FirstStrongIsRightToLeft(text, i + 1));
            made += L'\x200E';
            made += rtl ? L'\x202B' : L'\x202A';
        } else if (c == 0x2069) {
            made += L'\x202C';
            made += L'\x200E';
        } else {
            made += c;
        }
    }
    text = std::move(made);
}

// What a line shows: a tab as the one space it is measured as, other
// control characters as nothing, and isolates as Uniscribe knows them.
std::wstring Shown(const wchar_t *text, int length)
{
    std::wstring shown;
    shown.reserve(std::size_t(length));
    bool marks = false;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == L'\t')
            shown += L' ';
        else if (c >= 0x20 && c != 0x7F)
            shown += c;
        marks = marks || (c >= 0x2066 && c <= 0x2069);
    }
    if (marks && !SystemIsolates())
        IsolatesAsEmbeddings(shown);
    return shown;
}

// Whether items of the script hold only control characters; Uniscribe puts
// the spaces beside such marks in them and would draw them with no width.
bool ControlScript(WORD script)
{
    static const SCRIPT_PROPERTIES **properties = nullptr;
    static int count = 0;
    if (!properties && FAILED(ScriptGetProperties(&properties, &count)))
        return false;
    return script < count && properties[script]->fControl;
}

// The runs of one line in the order they show, left to right; their text
// points into `shown`.
std::vector<Run> LayOut(HDC dc, HFONT font, const wchar_t *source, int sourceLength, std::wstring &shown)
{
    std::vector<Run> runs;
    shown = Shown(source, sourceLength);
    const wchar_t *text = shown.c_str();
    const int length = int(shown.size());
    if (length <= 0)
        return runs;
    HGDIOBJ old = SelectObject(dc, font);
    FontFace &face = FaceOf(dc, font);
    if (std::none_of(text, text + length, IsBidiControl) && Plain(dc, face, text, length)) {
        Run run;
        run.font = font;
        run.plain = true;
        run.text = text;
        run.length = length;
        SIZE size{};
        GetTextExtentPoint32W(dc, text, length, &size);
        run.width = size.cx;
        runs.push_back(std::move(run));
        SelectObject(dc, old);
        return runs;
    }
    // One left-to-right paragraph, whatever script it starts with.
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    std::vector<SCRIPT_ITEM> items(16);
    int count = 0;
    while (ScriptItemize(text, length, int(items.size()) - 1, &control, &state, items.data(), &count) ==
           E_OUTOFMEMORY)
        items.resize(items.size() * 2);
    std::vector<BYTE> levels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        levels[std::size_t(i)] = BYTE(items[std::size_t(i)].a.s.uBidiLevel);
    std::vector<int> visual(static_cast<std::size_t>(count));
    ScriptLayout(count, levels.data(), visual.data(), nullptr);
    for (int shownItem = 0; shownItem < count; ++shownItem) {
        const SCRIPT_ITEM &item = items[std::size_t(visual[std::size_t(shownItem)])];
        SCRIPT_ANALYSIS analysis = item.a;
        // What is left of a control item once its marks are dropped is
        // spaces and the like, shaped as no script in particular.
        if (ControlScript(analysis.eScript))
            analysis.eScript = SCRIPT_UNDEFINED;
        std::vector<Run> pieces;
        // The marks themselves show nothing: each stretch between them is
        // shaped on its own.
        for (int from = item.iCharPos, end = (&item + 1)->iCharPos; from < end;) {
            if (IsBidiControl(text[from])) {
                ++from;
                continue;
            }
            int to = from + 1;
            while (to < end && !IsBidiControl(text[to]))
                ++to;
            const std::vector<HFONT> fonts = FontsFor(dc, font, text + from, to - from, analysis);
            for (int i = from; i < to;) {
                int j = i + 1;
                while (j < to && fonts[std::size_t(j - from)] == fonts[std::size_t(i - from)])
                    ++j;
                Run run;
                run.font = fonts[std::size_t(i - from)];
                run.analysis = analysis;
                run.text = text + i;
                run.length = j - i;
                if (PlaceRun(dc, run))
                    pieces.push_back(std::move(run));
                i = j;
            }
            from = to;
        }
        // A right-to-left item shows its last piece first.
        if (item.a.fRTL)
            std::reverse(pieces.begin(), pieces.end());
        for (Run &piece : pieces)
            runs.push_back(std::move(piece));
    }
    SelectObject(dc, old);
    return runs;
}

} // namespace

void UseEmbeddingsForIsolates(bool embeddings)
{
    isolates = embeddings ? IsolateSupport::Embeddings : IsolateSupport::Unknown;
}

int ShapedWidth(HDC dc, HFONT font, const wchar_t *text, int length)
{
    int width = 0;
    std::wstring shown;
    for (const Run &run : LayOut(dc, font, text, length, shown))
        width += run.width;
    return width;
}

void DrawShaped(HDC dc, HFONT font, int x, int y, const wchar_t *text, int length)
{
    HGDIOBJ old = SelectObject(dc, font);
    std::wstring shown;
    for (Run &run : LayOut(dc, font, text, length, shown)) {
        SelectObject(dc, run.font);
        if (run.plain)
            ExtTextOutW(dc, x, y, 0, nullptr, run.text, UINT(run.length), nullptr);
        else
            ScriptTextOut(dc, &FaceOf(dc, run.font).cache, x, y, 0, nullptr, &run.analysis, nullptr, 0,
                          run.glyphs.data(), int(run.glyphs.size()), run.advances.data(), nullptr,
                          run.offsets.data());
        x += run.width;
    }
    SelectObject(dc, old);
}

TMeasuringDC::TMeasuringDC(HFONT font) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, font)) {}

TMeasuringDC::~TMeasuringDC()
{
    SelectObject(dc, old);
    DeleteDC(dc);
}

double TGdiTextMeasure::Width(const String &text, int start, int length)
{
    return ShapedWidth(dc, font, Wide(text) + start, length);
}

double TGdiTextMeasure::Advance(char32_t character)
{
    auto known = advances.find(character);
    if (known != advances.end())
        return known->second;
    char16_t units[2];
    const int count = ToUtf16(character, units);
    return advances.emplace(character, double(ShapedWidth(dc, font, reinterpret_cast<const wchar_t *>(units), count)))
        .first->second;
}

TGdiLines::TGdiLines(const String &text, HFONT font, int wrapWidth) : text(text), font(font)
{
    TMeasuringDC dc(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Handle(), &metrics);
    lineHeight = std::max(1, int(metrics.tmHeight));
    TGdiTextMeasure measure(dc.Handle(), font);
    const double width = wrapWidth > 0 ? wrapWidth : std::numeric_limits<double>::infinity();
    lines = BreakText(text, width, measure);
}

int TGdiLines::Width() const
{
    double widest = 0;
    for (const TTextLine &line : lines)
        widest = std::max(widest, line.Width);
    return int(std::ceil(widest));
}

String TGdiLines::Line(int index) const
{
    const TTextLine &line = lines[std::size_t(index)];
    return text.Mid(line.Start, line.Length);
}

void TGdiLines::Draw(HDC dc, int left, int top, const RECT &clip) const
{
    const int first = std::max(0, (int(clip.top) - top) / lineHeight);
    const int last = std::min(Count() - 1, (int(clip.bottom) - top) / lineHeight);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (int i = first; i <= last; ++i) {
        const TTextLine &line = lines[std::size_t(i)];
        // Shaped as one paragraph, with each piece of the user's input in it
        // isolated.
        const String shown = IsolatedLine(text, line.Start, line.Length);
        DrawShaped(dc, font, left, top + i * lineHeight, Wide(shown), shown.Length());
    }
}

} // namespace vcl::win32
