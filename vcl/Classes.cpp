#include "Classes.h"

#include "LayoutReader.h"
#include "WidgetSet.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>

namespace vcl {

namespace {

void WriteException(const std::exception &error)
{
    std::fprintf(stderr, "%s\n", error.what());
}

} // namespace

void (*ShowExceptionHook)(const std::exception &error) = WriteException;

TComponent::TComponent(TComponent *AOwner) : owner(AOwner)
{
    if (owner)
        owner->owned.push_back(this);
}

TComponent::~TComponent()
{
    while (!linked.empty()) {
        TComponent *other = linked.back();
        linked.pop_back();
        std::erase(other->linked, this);
        other->Notification(this, opRemove);
    }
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

void TComponent::FreeNotification(TComponent *component)
{
    if (!component || component == this || std::find(linked.begin(), linked.end(), component) != linked.end())
        return;
    linked.push_back(component);
    component->linked.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *component)
{
    if (!component)
        return;
    std::erase(linked, component);
    std::erase(component->linked, this);
}

void TComponent::NotifyWatchers(TOperation operation)
{
    // A watcher may drop its link while told.
    const std::vector<TComponent *> watchers = linked;
    for (TComponent *watcher : watchers)
        if (std::find(linked.begin(), linked.end(), watcher) != linked.end())
            watcher->Notification(this, operation);
}

bool TComponent::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == "Tag") {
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
        ShowExceptionHook(error);
    } catch (...) {
        ShowExceptionHook(Exception("Unknown error"));
    }
}

void TComponent::Dispatch(TNotifyEvent handler, TObject *sender)
{
    if (handler)
        Dispatch([&handler, sender] { handler(sender); });
}

namespace {

std::map<String, TComponentFactory> &Registered()
{
    static std::map<String, TComponentFactory> classes;
    return classes;
}

} // namespace

void RegisterClass(const char *name, TComponentFactory make)
{
    Registered()[name] = make;
}

TComponentFactory FindClass(const String &name)
{
    auto found = Registered().find(name);
    return found == Registered().end() ? nullptr : found->second;
}

String JoinLines(const std::vector<String> &lines, const String &separator)
{
    std::u16string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += separator.Units();
        joined += lines[i].Units();
    }
    return String(std::move(joined));
}

String TStrings::Text() const
{
    return JoinLines(lines);
}

void TStrings::Clear()
{
    lines.clear();
    Changed();
}

int TStrings::Add(const String &line)
{
    lines.push_back(line);
    Changed();
    return int(lines.size()) - 1;
}

void TStrings::Assign(const std::vector<String> &values)
{
    lines = values;
    Changed();
}

} // namespace vcl
