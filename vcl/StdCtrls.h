// The standard controls: single-line edits, memos, labels and push buttons.
#pragma once

#include "Controls.h"

class QLineEdit;
class QTextEdit;
class QLabel;
class QPushButton;

namespace vcl {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TEdit : public TControl {
public:
    static constexpr const char *StaticClassName = "TEdit";
    explicit TEdit(TComponent *AOwner);

    String GetText() const;
    void SetText(const String &value);
    Property<&TEdit::GetText, &TEdit::SetText> Text{this};

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    void ApplyColor() override;

private:
    QLineEdit *edit() const;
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

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    void ApplyColor() override;

private:
    friend class TMemoLines;
    void LinesChanged();
    QTextEdit *edit() const;

    TMemoLines lines{this};
    TAlignment alignment = taLeftJustify;
};

class TLabel : public TControl {
public:
    static constexpr const char *StaticClassName = "TLabel";
    explicit TLabel(TComponent *AOwner);

    String GetCaption() const;
    void SetCaption(const String &value);
    Property<&TLabel::GetCaption, &TLabel::SetCaption> Caption{this};

    bool ReadProperty(const String &name, const TLayoutValue &value) override;

protected:
    void FontChanged() override { AdjustBounds(); }

private:
    // Fits the label to its text. The layout's own size stands while loading,
    // so a window looks as designed whatever face stands in for a font.
    void AdjustBounds();
    QLabel *label() const;

    bool autoSize = true;
};

class TButton : public TControl {
public:
    static constexpr const char *StaticClassName = "TButton";
    explicit TButton(TComponent *AOwner);

    String GetCaption() const;
    void SetCaption(const String &value);
    Property<&TButton::GetCaption, &TButton::SetCaption> Caption{this};

    TNotifyEvent OnClick;

    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    bool BindEvent(const String &name, const TNotifyEvent &handler) override;
    using TControl::BindEvent;

    // Presses the button as a click would.
    void Click();

private:
    QPushButton *button() const;
};

} // namespace vcl
