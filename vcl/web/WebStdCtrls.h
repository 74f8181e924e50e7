// Fields, memos, labels and buttons as the page's own elements: <input>,
// <textarea>, <label> and <button>.
#pragma once

#include "WebControls.h"

#include "vcl/StdCtrls.h"

namespace vcl::web {

class TWebEdit : public TWebHandle<TWSEdit> {
public:
    TWebEdit(TEdit &edit, TWSWinControl &parent);
    void SetText(const String &text) override;
    void Handle(const TWebEvent &event) override;

private:
    TEdit &edit;
};

class TWebMemo : public TWebHandle<TWSMemo> {
public:
    TWebMemo(TMemo &memo, TWSWinControl &parent);
    void SetLines(const std::vector<String> &lines) override;
    void SetColor(TColor color) override;

private:
    // What a screen reader last heard of the box, or its first text.
    String said;
};

class TWebLabel : public TWebHandle<TWSLabel> {
public:
    TWebLabel(TLabel &label, TWSWinControl &parent);
    void SetBounds(const TRect &bounds) override;
    void SetFont(const TFont &font) override;
    void SetCaption(const String &caption) override;
    void SetFocusControl(TWSControl *control) override;

private:
    // The caption broken as the platform's labels break it: at spaces only,
    // within the label's width when it wraps.
    void ShowLines();

    TLabel &label;
    String caption;
    int wrapWidth = -1;
};

class TWebButton : public TWebHandle<TWSButton> {
public:
    TWebButton(TButton &button, TWSWinControl &parent);
    void SetCaption(const String &caption) override;
    void Handle(const TWebEvent &event) override;

private:
    TButton &button;
};

} // namespace vcl::web
