// A window: a frame the page draws, with its caption, on the desktop that
// the viewport stands for.
#pragma once

#include "WebControls.h"

#include "vcl/Forms.h"

namespace vcl::web {

class TWebForm : public TWebHandle<TWSForm> {
public:
    explicit TWebForm(TForm &form);

    void SetBounds(const TRect &bounds) override;
    void SetColor(TColor color) override;
    void SetCaption(const String &caption) override;
    void ShowWindow() override;
    void HideWindow() override;
    void Activate() override;
    void Close() override;
    void SetTabOrder(const std::vector<TWSControl *> &controls) override;
    void Handle(const TWebEvent &event) override;

private:
    TForm &form;
    bool placed = false;
};

} // namespace vcl::web
