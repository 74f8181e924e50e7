// The standard controls: single-line edits, memos, labels and push buttons.
#pragma once

#include "Controls.h"
#include "LineEditor.h"

namespace vcl {

enum TAlignment { taLeftJustify, taCenter };

// `text` as one line: each line break (CR, LF or CR LF) becomes one space.
String SingleLine(const String &text);

class TEdit : public TControl {
public:
    static constexpr const char *StaticClassName = "TEdit";
    explicit TEdit(TComponent *AOwner);
    ~TEdit() override;

    // A reference, for a field may hold a whole document, marked as the
    // user's input, so that a message it is spliced into shows it apart
    // from the program's own words.
    const String &GetText() const { return editor.Text(); }
    void SetText(const String &value);
    Property<&TEdit::GetText, &TEdit::SetText> Text{this};

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

    // The text with its cursor, selection and undo steps. A backend that
    // draws the field itself edits it here, so that a long text is kept
    // once; one whose native control keeps its own text reports it below.
    TLineEditor &Editor() { return editor; }

    // From the backend: what the user's typing, pasting or dropping left in
    // the field, already on one line.
    void TextEdited(String value) { editor.SetText(std::move(value)); }

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;

private:
    TLineEditor editor;
};

class TMemo;

class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo *memo) : memo(memo) {}

protected:
    void Changed() override;

private:
    TMemo *memo;
};

class TMemo : public TControl {
public:
    static constexpr const char *StaticClassName = "TMemo";
    explicit TMemo(TComponent *AOwner);

    TMemoLines *const Lines;

    // Always read-only, without scroll bars: the program writes its memos,
    // the user only reads and selects in them.
    TAlignment Alignment() const { return alignment; }
    bool WordWrap() const { return wordWrap; }
    bool Ctl3D() const { return ctl3D; }

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;

private:
    friend class TMemoLines;
    void LinesChanged();

    TMemoLines lines{this};
    TAlignment alignment = taLeftJustify;
    bool wordWrap = true;
    bool ctl3D = true;
};

class TLabel : public TControl {
public:
    static constexpr const char *StaticClassName = "TLabel";
    explicit TLabel(TComponent *AOwner);

    String GetCaption() const { return caption; }
    void SetCaption(const String &value);
    Property<&TLabel::GetCaption, &TLabel::SetCaption> Caption{this};

    bool AutoSize() const { return autoSize; }
    bool WordWrap() const { return wordWrap; }
    // The control this label names, for screen readers too.
    // The control this label names, for screen readers too; null once it
    // is freed.
    TControl *FocusControl() const { return focusControl; }
    void SetFocusControl(TControl *control);

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;
    void HandlesCreated() override;
    void FontChanged() override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    // Tells the native label the named control's native window, or none.
    void NameFocusControl();

    // Fits the label to its text. The layout's own size stands while loading,
    // so a window looks as designed whatever face stands in for a font.
    void AdjustBounds();

    String caption;
    bool autoSize = true;
    bool wordWrap = false;
    TControl *focusControl = nullptr;
    // What the native label was told last.
    TWSControl *named = nullptr;
};

class TButton : public TControl {
public:
    static constexpr const char *StaticClassName = "TButton";
    explicit TButton(TComponent *AOwner);

    String GetCaption() const { return caption; }
    void SetCaption(const String &value);
    Property<&TButton::GetCaption, &TButton::SetCaption> Caption{this};

    TNotifyEvent OnClick;

    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    bool BindEvent(const String &name, const TNotifyEvent &handler) override;
    using TControl::BindEvent;

    // Presses the button as a click would; the backend calls it for the
    // user's clicks and keys.
    void Click();

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWSWinControl &parent) override;

private:
    String caption;
};

} // namespace vcl
