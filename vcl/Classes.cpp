#include "Classes.h"

#include "Forms.h"
#include "LayoutReader.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent *AOwner) : owner(AOwner)
{
    if (owner)
        owner->owned.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner) {
        auto &siblings = owner->owned;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    while (!owned.empty()) {
        TComponent *last = owned.back();
        last->owner = nullptr;
        owned.pop_back();
        delete last;
    }
}

bool TComponent::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == QLatin1String("Tag")) {
        Tag = value.ToInteger(INT_MIN, INT_MAX);
        return true;
    }
    return false;
}

bool TComponent::BindEvent(const String &, const TNotifyEvent &)
{
    return false;
}

bool TComponent::BindEvent(const String &, const TCloseEvent &)
{
    return false;
}

void TComponent::Dispatch(const std::function<void()> &handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception &error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception(QStringLiteral("Unknown error")));
    }
}

void TStrings::Clear()
{
    lines.clear();
    Changed();
}

int TStrings::Add(const String &line)
{
    lines.append(line);
    Changed();
    return int(lines.size()) - 1;
}

void TStrings::Assign(const QStringList &values)
{
    lines = values;
    Changed();
}

} // namespace vcl
