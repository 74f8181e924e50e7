// A field's text, cursor and selection as the tests' tables write them:
// `|` where the cursor is and `^` where a selection starts.
#pragma once

#include "vcl/LineEditor.h"

#include <string>

namespace fields {

inline std::string Marked(const vcl::TLineEditor &editor)
{
    const std::u16string_view text = editor.Units();
    const std::size_t cursor = std::size_t(editor.Cursor());
    const std::size_t anchor = editor.HasSelection() ? std::size_t(editor.Anchor()) : cursor;
    const std::size_t first = std::min(cursor, anchor), second = std::max(cursor, anchor);
    // Built in pieces: inserting into the text trips a false warning of
    // MinGW's GCC 12.
    std::u16string marked(text.substr(0, first));
    if (anchor != cursor)
        marked += anchor < cursor ? u'^' : u'|';
    marked += text.substr(first, second - first);
    marked += anchor < cursor || anchor == cursor ? u'|' : u'^';
    marked += text.substr(second);
    return vcl::String(marked).ToUtf8();
}

// The field's text without the marks.
inline std::string Plain(std::string marked)
{
    for (const char mark : {'|', '^'})
        if (const auto at = marked.find(mark); at != std::string::npos)
            marked.erase(at, 1);
    return marked;
}

// Gives `editor` the text and selection `marked` writes.
inline void Load(vcl::TLineEditor &editor, const char *marked)
{
    const std::string state(marked);
    const auto cursor = state.find('|'), anchor = state.find('^');
    // Positions in UTF-16 units: the marks are one byte and one unit each.
    auto units = [&](std::size_t bytes) { return vcl::String(Plain(state.substr(0, bytes)).c_str()).Length(); };
    editor.SetText(vcl::String(Plain(state).c_str()));
    const int at = units(cursor);
    editor.Select(anchor == std::string::npos ? at : units(anchor), at);
}

} // namespace fields
