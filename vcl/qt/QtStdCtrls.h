// Edits, memos, labels and buttons in Qt.
#pragma once

#include "QtControls.h"

#include "vcl/StdCtrls.h"

class QTextEdit;

namespace vcl::qt {

class TQtAnnouncement;
class EditWidget;

class TQtEdit : public TQtHandle<TWSEdit> {
public:
    TQtEdit(TEdit &edit, TWSWinControl &parent);
    void SetText(const String &text) override;
    void SetColor(TColor color) override { SetBaseColor(widget, color); }

private:
    EditWidget *Edit() const;
};

class TQtMemo : public TQtHandle<TWSMemo> {
public:
    TQtMemo(TMemo &memo, TWSWinControl &parent);
    void SetLines(const std::vector<String> &lines) override;
    void SetColor(TColor color) override { SetBaseColor(widget, color); }

private:
    QTextEdit *Edit() const;
    TMemo &memo;
    TQtAnnouncement *announcement = nullptr; // a child of the memo's widget
};

class TQtLabel : public TQtHandle<TWSLabel> {
public:
    TQtLabel(TLabel &label, TWSWinControl &parent);
    void SetCaption(const String &caption) override;
    void SetFocusControl(TWSControl *control) override;
};

class TQtButton : public TQtHandle<TWSButton> {
public:
    TQtButton(TButton &button, TWSWinControl &parent);
    void SetCaption(const String &caption) override;
};

} // namespace vcl::qt
