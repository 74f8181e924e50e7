// Windows in Qt.
#pragma once

#include "QtControls.h"

#include "vcl/Forms.h"

namespace vcl::qt {

class FormWidget;

// Gives the program's icon to every window that has none of its own.
void UseProgramIcon();

class TQtForm : public TQtHandle<TWSForm> {
public:
    explicit TQtForm(TForm &form);
    ~TQtForm() override;

    void SetBounds(const TRect &bounds) override;
    void SetColor(TColor color) override { SetWindowColor(widget, color); }
    void SetCaption(const String &caption) override;
    void ShowWindow() override;
    void HideWindow() override;
    void Activate() override;
    void Close() override;
    void SetTabOrder(const std::vector<TWSControl *> &controls) override;

private:
    friend class FormWidget;
    void ApplyWindowFlags();
    void ApplyConstraints();
    void PlaceOnFirstShow();

    TForm &form;
    bool placed = false;
};

} // namespace vcl::qt
