#include "RecordingWidgetSet.h"

#include "vcl/ExtCtrls.h"
#include "vcl/FontFace.h"
#include "vcl/Forms.h"
#include "vcl/MessageForm.h"
#include "vcl/ScrollBox.h"
#include "vcl/StdCtrls.h"

#include <algorithm>

using namespace vcl;

namespace recording {

namespace {

std::string NameOf(const TComponent &component)
{
    return component.Name().ToUtf8();
}

// What every handle tells of itself, whatever it stands for.
class TRecorded {
public:
    virtual ~TRecorded() = default;
    virtual std::string Named() const = 0;
};

// Every handle: records what is made, shown and changed.
template <class Interface> class THandle : public Interface, public TRecorded {
public:
    THandle(TControl &control, TWSWinControl *parent) : control(control)
    {
        Recorder().log.push_back("make " + NameOf(control) + (parent ? "" : " (window)"));
        SetBounds(control.ScreenBounds());
        SetFont(control.ScreenFont());
    }
    ~THandle() override { Recorder().log.push_back("destroy " + NameOf(control)); }
    void SetBounds(const TRect &bounds) override { Recorder().drawnAt[NameOf(control)] = bounds; }
    void SetVisible(bool visible) override
    {
        Recorder().log.push_back((visible ? "show " : "hide ") + NameOf(control));
    }
    void SetEnabled(bool) override {}
    void SetColor(TColor) override {}
    void SetFont(const TFont &font) override { Recorder().drawnFont[NameOf(control)] = font.Height; }
    std::string Named() const override { return NameOf(control); }

protected:
    TControl &control;
};

class TForm : public THandle<TWSForm> {
public:
    explicit TForm(vcl::TForm &form) : THandle(form, nullptr) {}
    void SetCaption(const String &) override {}
    void ShowWindow() override { Recorder().log.push_back("show window " + NameOf(control)); }
    void HideWindow() override { Recorder().log.push_back("hide window " + NameOf(control)); }
    void Activate() override {}
    void Close() override
    {
        if (static_cast<vcl::TForm &>(control).CloseQuery())
            HideWindow();
    }
    void SetTabOrder(const std::vector<TWSControl *> &controls) override
    {
        Recorder().log.push_back("tab order of " + NameOf(control) + ": " + std::to_string(controls.size()));
    }
};

class TBox : public THandle<TWSScrollBox> {
public:
    using THandle::THandle;
};

class TEdit : public THandle<TWSEdit> {
public:
    using THandle::THandle;
    void SetText(const String &) override {}
};

class TMemo : public THandle<TWSMemo> {
public:
    using THandle::THandle;
    void SetLines(const std::vector<String> &) override {}
};

// Keeps the named control's handle as a native label would, and reads it
// when it lets go, so that a handle freed under it shows in the sanitizer.
class TLabel : public THandle<TWSLabel> {
public:
    using THandle::THandle;
    ~TLabel() override { SetFocusControl(nullptr); }
    void SetCaption(const String &) override {}
    void SetFocusControl(TWSControl *control) override
    {
        if (named)
            Recorder().log.push_back(Named() + " no longer names " + NamedBy(named));
        named = control;
        if (named)
            Recorder().log.push_back(Named() + " names " + NamedBy(named));
    }

private:
    static std::string NamedBy(TWSControl *handle) { return dynamic_cast<TRecorded &>(*handle).Named(); }
    TWSControl *named = nullptr;
};

class TButton : public THandle<TWSButton> {
public:
    using THandle::THandle;
    void SetCaption(const String &) override {}
};

class TTimer : public TWSTimer {
public:
    explicit TTimer(vcl::TTimer &timer) : timer(timer) {}
    ~TTimer() override { Stop(); }
    bool Start(int) override
    {
        Stop();
        if (Recorder().refuseTimers)
            return false;
        Recorder().ticking.push_back(&timer);
        return true;
    }
    void Stop() override { std::erase(Recorder().ticking, &timer); }

private:
    vcl::TTimer &timer;
};

} // namespace

TRecordingWidgetSet &Recorder()
{
    return static_cast<TRecordingWidgetSet &>(WidgetSet());
}

void TRecordingWidgetSet::RunQueued()
{
    // Calls queued meanwhile run too, as a loop would run them.
    while (!queued.empty()) {
        std::function<void()> call = std::move(queued.front());
        queued.erase(queued.begin());
        call();
    }
}

std::vector<std::string> TRecordingWidgetSet::Logged(const std::string &prefix) const
{
    std::vector<std::string> found;
    for (const std::string &line : log)
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}

void TRecordingWidgetSet::Initialize()
{
    log.push_back("initialize");
}

void TRecordingWidgetSet::Finalize()
{
    queued.clear();
    log.push_back("finalize");
}

void TRecordingWidgetSet::Run()
{
    // The main loop handles what is queued; nothing else comes.
    bool ended = false;
    loops.push_back(&ended);
    ++loopsRunning;
    log.push_back("run");
    RunQueued();
    --loopsRunning;
    loops.pop_back();
    log.push_back(ended ? "run ended by quit" : "run ended with nothing to do");
}

void TRecordingWidgetSet::Quit()
{
    log.push_back("quit");
    for (bool *ended : loops)
        *ended = true;
}

void TRecordingWidgetSet::QueueCall(std::function<void()> call)
{
    queued.push_back(std::move(call));
}

String TRecordingWidgetSet::DrawnFace(const TFont &font)
{
    const String face = FontFace(font.Name);
    const auto raster = rasterUpTo.find(face);
    if (raster == rasterUpTo.end() || font.Height <= raster->second)
        return face;
    const String standIn = StandInFace(font.Name);
    return standIn.IsEmpty() ? face : standIn;
}

double TRecordingWidgetSet::TextHeight(const TFont &font)
{
    const auto ratio = lineOverEm.find(DrawnFace(font));
    return font.Height * (ratio == lineOverEm.end() ? 1.2 : ratio->second);
}

TSize TRecordingWidgetSet::TextExtent(const TFont &font, const String &text, int)
{
    return {text.Length() * font.Height / 2, font.Height + 2};
}

void TRecordingWidgetSet::ShowMessageBox(const TMessageBox &box)
{
    log.push_back("message " + box.Caption.ToUtf8() + ": " + box.Text.ToUtf8());
    bool ended = false;
    loops.push_back(&ended);
    ++loopsRunning;
    // What the user does while it shows, then what the dialog's loop would
    // have handled meanwhile.
    if (whileShowing)
        whileShowing(box);
    RunQueued();
    --loopsRunning;
    loops.pop_back();
    if (ended)
        log.push_back("quit ended the message");
}

std::unique_ptr<TWSForm> TRecordingWidgetSet::CreateForm(vcl::TForm &form)
{
    return std::make_unique<TForm>(form);
}

std::unique_ptr<TWSScrollBox> TRecordingWidgetSet::CreateScrollBox(TScrollBox &box, TWSWinControl &parent)
{
    return std::make_unique<TBox>(box, &parent);
}

std::unique_ptr<TWSEdit> TRecordingWidgetSet::CreateEdit(vcl::TEdit &edit, TWSWinControl &parent)
{
    return std::make_unique<TEdit>(edit, &parent);
}

std::unique_ptr<TWSMemo> TRecordingWidgetSet::CreateMemo(vcl::TMemo &memo, TWSWinControl &parent)
{
    return std::make_unique<TMemo>(memo, &parent);
}

std::unique_ptr<TWSLabel> TRecordingWidgetSet::CreateLabel(vcl::TLabel &label, TWSWinControl &parent)
{
    return std::make_unique<TLabel>(label, &parent);
}

std::unique_ptr<TWSButton> TRecordingWidgetSet::CreateButton(vcl::TButton &button, TWSWinControl &parent)
{
    return std::make_unique<TButton>(button, &parent);
}

std::unique_ptr<TWSTimer> TRecordingWidgetSet::CreateTimer(vcl::TTimer &timer)
{
    return std::make_unique<TTimer>(timer);
}

} // namespace recording

namespace vcl {

TWidgetSet &WidgetSet()
{
    // Never freed: the application object frees its windows as statics go.
    static auto *set = new recording::TRecordingWidgetSet;
    return *set;
}

} // namespace vcl
