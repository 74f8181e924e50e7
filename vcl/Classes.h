// Components, their owner tree, string lists and the event types.
#pragma once

#include "System.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

class TComponent;

using TNotifyEvent = std::function<void(TObject *Sender)>;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;

struct TLayoutValue;

// A component is owned by its Owner, which frees it; freeing a component frees
// everything it owns, last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;

    String GetName() const { return name; }
    void SetName(const String &value) { name = value; }
    int GetTag() const { return tag; }
    void SetTag(const int &value) { tag = value; }

    Property<&TComponent::GetName, &TComponent::SetName> Name{this};
    Property<&TComponent::GetTag, &TComponent::SetTag> Tag{this};

    TComponent *Owner() const { return owner; }
    const std::vector<TComponent *> &Components() const { return owned; }
    void DestroyComponents();

    // Layout reading. A property or event the class does not know returns false
    // so the reader can report it; a value of the wrong kind throws.
    virtual bool ReadProperty(const String &name, const TLayoutValue &value);
    virtual bool BindEvent(const String &name, const TNotifyEvent &handler);
    virtual bool BindEvent(const String &name, const TCloseEvent &handler);
    bool Loading() const { return loading; }
    void BeginLoading() { loading = true; }
    // Called once the whole window has been read, so that the order of the
    // properties in a layout never matters.
    virtual void Loaded() { loading = false; }

protected:
    // Runs an event handler; an exception escaping it is shown to the user and
    // the program goes on.
    static void Dispatch(const std::function<void()> &handler);

private:
    TComponent *owner;
    std::vector<TComponent *> owned;
    String name;
    int tag = 0;
    bool loading = false;
};

// An ordered list of lines; subclasses keep a control in step with it.
class TStrings : public TObject {
public:
    virtual void Clear();
    virtual int Add(const String &line);
    int Count() const { return int(lines.size()); }
    String operator[](int index) const { return lines.value(index); }
    String Text() const { return lines.join(QLatin1Char('\n')); }
    void Assign(const QStringList &values);

protected:
    virtual void Changed() {}
    QStringList lines;
};

} // namespace vcl
