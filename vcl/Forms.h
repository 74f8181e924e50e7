// Windows.
#pragma once

#include "Controls.h"
#include "LayoutBinder.h"

#include <functional>
#include <memory>
#include <set>

namespace vcl {

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::set<TBorderIcon>;
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter };

class TForm;

// Filled in by the application object: ends the program if closing `form`
// does.
extern void (*CloseEndsProgramHook)(TForm &form);

// A window. Its bounds are its place on the screen, in the screen's pixels,
// and its client size, in designed units like every control's.
class TForm : public TWinControl {
public:
    static constexpr const char *StaticClassName = "TForm";
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    String GetCaption() const { return caption; }
    void SetCaption(const String &value);
    int GetClientWidth() const { return bounds.Width; }
    void SetClientWidth(const int &value) { SetWidth(value); }
    int GetClientHeight() const { return bounds.Height; }
    void SetClientHeight(const int &value) { SetHeight(value); }
    void SetVisible(const bool &value) override;

    Property<&TForm::GetCaption, &TForm::SetCaption> Caption{this};
    Property<&TForm::GetClientWidth, &TForm::SetClientWidth> ClientWidth{this};
    Property<&TForm::GetClientHeight, &TForm::SetClientHeight> ClientHeight{this};

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;

    void Show();
    void Hide() { Visible = false; }
    // Asks the window to close as the window system's close would.
    void Close();

    const TBorderIcons &BorderIcons() const { return borderIcons; }
    TFormStyle FormStyle() const { return formStyle; }
    TPosition Position() const { return position; }
    // The largest client size, in designed units; 0 for no limit. The
    // layout's constraints are for the whole window with the frame it was
    // designed with (Constraints.FrameWidth and FrameHeight), which each
    // window system replaces with its own.
    TSize MaxClientSize() const { return maxClient; }
    // The name of the embedded image the window shows as its icon; empty for
    // none.
    const String &Icon() const { return icon; }

    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    bool BindEvent(const String &name, const TNotifyEvent &handler) override;
    bool BindEvent(const String &name, const TCloseEvent &handler) override;
    void Loaded() override;

    // Runs OnCreate, then shows the window if its layout asks for that.
    void AfterConstruction();

    // From the backend, when the window system or the user asks the window
    // to close: runs OnClose, and says whether the window may go.
    bool CloseQuery();

    // The window's scale for the screen it was made on or last moved to: its
    // fonts by that screen's density over its layout's, its places and sizes
    // by its font's text height there over its designed one.
    TScale Scale() const override;
    TRect ScreenBounds() const override;

    // From the backend: where the user's resizing left the client area, in
    // the screen's pixels.
    void ClientResized(const TSize &pixels);
    // From the backend, when the window moved to a screen of another
    // density: drawn at the new scale, nothing the program reads changing.
    void DensityChanged(int pixelsPerInch) { ScaleToDensity(pixelsPerInch); }

    // Runs once as the form is freed; the application object clears the
    // references it filled in with it.
    void NotifyWhenFreed(std::function<void()> notify) { freed.push_back(std::move(notify)); }

protected:
    // Reads the embedded layout `file` and binds it to `fields` and
    // `handlers`; throws ELayoutError naming file, line and name on any
    // mismatch.
    void ReadLayout(const char *className, const String &file, const std::vector<TPublishedField> &fields,
                    const std::vector<TPublishedHandler> &handlers);
    // The same from `source` rather than an embedded file named `file`.
    void ReadLayoutText(const char *className, const String &file, std::string_view source,
                        const std::vector<TPublishedField> &fields, const std::vector<TPublishedHandler> &handlers);

    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;
    std::unique_ptr<TWSControl> CreateWindowHandle() override;
    void HandlesCreated() override;

private:
    void ScaleToDensity(int pixelsPerInch);

    String caption;
    TBorderIcons borderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle formStyle = fsNormal;
    TPosition position = poDesigned;
    // As the layout gives them: outer limits, and the frame they include.
    TSize maxSize, designFrame;
    TSize maxClient;
    int designPixelsPerInch = 96;
    int designTextHeight = 13;
    // The density the window is drawn for, until it is known its design's,
    // and its font's text height there, as its places and sizes scale.
    int pixelsPerInch = 0;
    int textHeight = 13;
    bool visibleAfterLoad = false;
    String icon;
    std::vector<std::function<void()>> freed;
};

} // namespace vcl
