#include "MessageForm.h"

#include "Application.h"
#include "MessageIcons.h"
#include "WidgetSet.h"

#include <algorithm>

namespace vcl {

void ShowMessageForm(const String &caption, const String &text, TMessageIcon icon)
{
    CheckLayerThread("a message dialog");
    // The program is ending: a dialog would keep it waiting for nobody.
    if (Application->Terminated())
        return;
    WidgetSet().ShowMessageBox({caption, text, icon});
}

String IconName(TMessageIcon icon)
{
    return MessageIconDrawing(icon).Name;
}

String CopiedText(const TMessageBox &box)
{
    const String rule = "---------------------------\n";
    return rule + box.Caption + "\n" + rule + box.Text + "\n" + rule + "OK\n" + rule;
}

TFont MessageFont()
{
    return TFont{};
}

int MessageWrapWidth(int pixelsPerInch, const TRect &screen)
{
    return std::max(TScale::OfDensity(pixelsPerInch).ToScreen(100), screen.Width / 2);
}

TMessageLayout LayOutMessageBox(const TMessageBox &box, const TMessageMetrics &m)
{
    // Spaced as at 96 pixels per inch, scaled.
    const TScale scale = TScale::OfDensity(m.PixelsPerInch);
    auto px = [&](int designed) { return scale.ToScreen(designed); };
    const int margin = px(12);
    const int gap = px(12);
    TMessageLayout layout;

    int textLeft = margin;
    int iconSize = 0;
    if (box.Icon != TMessageIcon::None) {
        iconSize = px(32);
        layout.Icon = {margin, margin, iconSize, iconSize};
        textLeft += iconSize + gap;
    }
    const TSize button{std::max(px(75), m.ButtonHint.Width), std::max(px(23), m.ButtonHint.Height)};

    // The frame the window system adds is not known before the dialog shows;
    // leave room for a usual one so that the button stays on screen.
    const int frameAllowance = px(40);
    const int belowText = gap + button.Height + margin;
    const int roomForText = std::max(px(40), m.WorkArea.Height - frameAllowance - margin - belowText);
    TSize text = m.Text;
    if (text.Height > roomForText) {
        layout.Scrolls = true;
        text.Width += m.ScrollBarWidth;
        text.Height = roomForText;
    }
    const int contentHeight = std::max(iconSize, text.Height);
    // Wide enough that the window manager need not shorten the caption, with
    // room for its buttons.
    const int captionWidth = m.CaptionWidth + px(120);
    const int width = std::max({textLeft + text.Width + margin, button.Width + 2 * margin, captionWidth});
    const int height = margin + contentHeight + belowText;
    layout.Client = {width, height};
    layout.Text = {textLeft, margin, text.Width, text.Height};
    layout.Button = {(width - button.Width) / 2, height - margin - button.Height, button.Width, button.Height};
    return layout;
}

} // namespace vcl
