// Edits, memos, labels, buttons and the scrolling panel in Qt.
#pragma once

#include "QtControls.h"

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class QScrollArea;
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
    bool setting = false;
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

class TQtScrollBox : public TQtHandle<TWSScrollBox> {
public:
    TQtScrollBox(TScrollBox &box, TWSWinControl &parent);
    ~TQtScrollBox() override;
    QWidget *Client() const override { return content; }
    void SetBounds(const TRect &bounds) override;
    void SetColor(TColor color) override;

private:
    // The scrolled area is as large as the ranges ask, and never smaller than
    // what shows, so children stay where they were put.
    void UpdateRanges();
    QScrollArea *Area() const;
    TScrollBox &box;
    QPointer<QWidget> content;
};

} // namespace vcl::qt
