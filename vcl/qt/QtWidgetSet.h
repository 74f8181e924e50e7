// The Qt backend's widget set.
#pragma once

#include "vcl/WidgetSet.h"

#include <memory>

class QApplication;

namespace vcl::qt {

class TQtWidgetSet : public TWidgetSet {
public:
    TQtWidgetSet();
    ~TQtWidgetSet() override;

    void Initialize() override;
    void Finalize() override;
    void Run() override;
    void Quit() override;
    void QueueCall(std::function<void()> call) override;

    int ScreenPixelsPerInch() override;
    TRect ScreenRect() override;
    TRect WorkArea() override;

    bool FontInstalled(const String &family) override;
    String DrawnFace(const TFont &font) override;
    double TextHeight(const TFont &font) override;
    TSize TextExtent(const TFont &font, const String &text, int wrapWidth) override;

    void ShowMessageBox(const TMessageBox &box) override;

    std::unique_ptr<TWSForm> CreateForm(TForm &form) override;
    std::unique_ptr<TWSScrollBox> CreateScrollBox(TScrollBox &box, TWSWinControl &parent) override;
    std::unique_ptr<TWSEdit> CreateEdit(TEdit &edit, TWSWinControl &parent) override;
    std::unique_ptr<TWSMemo> CreateMemo(TMemo &memo, TWSWinControl &parent) override;
    std::unique_ptr<TWSLabel> CreateLabel(TLabel &label, TWSWinControl &parent) override;
    std::unique_ptr<TWSButton> CreateButton(TButton &button, TWSWinControl &parent) override;
    std::unique_ptr<TWSTimer> CreateTimer(TTimer &timer) override;

private:
    // Throws, with the toolkit ended, on a display it cannot draw on.
    void RefuseScreenWithoutColour();

    std::unique_ptr<QApplication> ownApp;
    bool running = false;
};

} // namespace vcl::qt
