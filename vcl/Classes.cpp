#include "Classes.h"

#include "LayoutReader.h"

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

String TStrings::operator[](int index) const
{
    return index >= 0 && index < Count() ? lines[std::size_t(index)] : String();
}

String TStrings::Text() const
{
    String text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += "\n";
        text += lines[i];
    }
    return text;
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
