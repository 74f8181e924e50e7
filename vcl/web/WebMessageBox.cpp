#include "WebMessageBox.h"

#include "WebControls.h"
#include "WebText.h"
#include "WebWidgetSet.h"

#include "vcl/FontFace.h"

#include <cmath>

namespace vcl::web {

namespace {

class MessageDialog : public TWebElement {
public:
    MessageDialog(const TMessageBox &box, const TMessageLayout &layout, const TWebLines &lines)
        : TWebElement(Adopt{}, Open(box, layout, lines))
    {
        ApplyFont(id, MessageFont());
    }

    void Handle(const TWebEvent &event) override
    {
        if (event.Kind == TWebEventKind::Dismissed)
            dismissed = true;
    }

    bool dismissed = false;

private:
    static int Open(const TMessageBox &box, const TMessageLayout &layout, const TWebLines &lines)
    {
        const TRect &icon = layout.Icon, &text = layout.Text, &button = layout.Button;
        const int parts[] = {layout.Client.Width, layout.Client.Height,
                             icon.Left, icon.Top, icon.Width, icon.Height,
                             text.Left, text.Top, text.Width, text.Height,
                             button.Left, button.Top, button.Width, button.Height,
                             layout.Scrolls};
        const String shown = lines.Joined(), copied = CopiedText(box);
        return vcl_web_message_box(box.Caption.Data(), box.Caption.Length(), shown.Data(), shown.Length(),
                                   box.Text.Data(), box.Text.Length(), copied.Data(), copied.Length(),
                                   int(box.Icon), parts, lines.LineHeight());
    }
};

// The caption's width in the title bar's font.
int CaptionWidth(const String &caption)
{
    TFont font = MessageFont();
    font.Style = {fsBold};
    TWebTextMeasure measure(font);
    return int(std::ceil(measure.Width(caption, 0, caption.Length())));
}

} // namespace

void ShowWebMessageBox(const TMessageBox &box)
{
    vcl_web_mark("vcl-first-message");
    TMessageMetrics metrics;
    int screen[4];
    vcl_web_screen(screen);
    metrics.PixelsPerInch = 96;
    metrics.Screen = metrics.WorkArea = {screen[0], screen[1], screen[2], screen[3]};
    const TWebLines lines(box.Text, MessageFont(), MessageWrapWidth(metrics.PixelsPerInch, metrics.Screen));
    metrics.Text = lines.Extent();
    metrics.ButtonHint = {75, 23};
    metrics.CaptionWidth = CaptionWidth(box.Caption);
    TMessageLayout layout = LayOutMessageBox(box, metrics);
    // Measuring the scroll bar lays the page out: only for text that scrolls.
    if (layout.Scrolls) {
        metrics.ScrollBarWidth = vcl_web_scroll_bar_width();
        layout = LayOutMessageBox(box, metrics);
    }
    MessageDialog dialog(box, layout, lines);
    WebWidgetSet().RunLoop(dialog.dismissed);
}

} // namespace vcl::web
