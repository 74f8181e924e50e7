// Windows in Qt.
#pragma once

#include "QtControls.h"

#include "vcl/Forms.h"

namespace vcl::qt {

class FormWidget;

// Gives the program's icon to every window that has none of its own.
void UseProgramIcon();

// The window that a window about to be `shown` belongs to: the innermost
// modal one, else the one that last had the keyboard, else the main window;
// none when none of them is on screen.
QWidget *OwningWindow(const QWidget *shown);

// Makes `shown` transient for `owner` (none: for no window).
void BelongTo(QWidget *shown, QWidget *owner);

// Keeps a shown window's client within `clientMax` under the toolkit's own
// frame, where that frame counts in the limits the compositor applies.
void LimitClientUnderOwnFrame(QWidget *window, QSize clientMax);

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
    QSize ClientMax() const;
    void PlaceOnFirstShow();

    TForm &form;
    bool placed = false;
};

} // namespace vcl::qt
