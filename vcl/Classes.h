// Components, their owner tree, string lists and the event types.
#pragma once

#include "System.h"

#include <functional>
#include <vector>

namespace vcl {

class TComponent;
struct TLayoutValue;

using TNotifyEvent = std::function<void(TObject *Sender)>;

enum TCloseAction { caNone, caHide };
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;

// What a component is told of another that asked to be watched
// (FreeNotification): that it goes, or that the native window of the control
// it is (freed or made again) changed.
enum TOperation { opRemove, opHandleChanged };

// Shows an exception that escaped an event handler. The application object
// fills it in; until then the exception is written to standard error.
extern void (*ShowExceptionHook)(const std::exception &error);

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

    // From now on `component` is told through Notification when this one
    // goes, so that it can forget it; the link goes when either one does.
    void FreeNotification(TComponent *component);
    void RemoveFreeNotification(TComponent *component);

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
    // `component`, which this one watches, goes or changed.
    virtual void Notification(TComponent *, TOperation) {}
    // Tells every component linked with this one by FreeNotification.
    void NotifyWatchers(TOperation operation);

    // Runs an event handler; an exception escaping it is shown to the user and
    // the program goes on.
    static void Dispatch(const std::function<void()> &handler);
    // Runs `handler` for `sender`. Taken by value: the handler may replace
    // itself, or free its component, while it runs.
    static void Dispatch(TNotifyEvent handler, TObject *sender);

private:
    TComponent *owner;
    std::vector<TComponent *> owned;
    // Both ends of each FreeNotification link.
    std::vector<TComponent *> linked;
    String name;
    int tag = 0;
    bool loading = false;
};

// The classes layouts may name, each with what makes one. The application
// object registers the layer's own.
using TComponentFactory = TComponent *(*)(TComponent *owner);
void RegisterClass(const char *name, TComponentFactory make);
// Null for a class nobody registered.
TComponentFactory FindClass(const String &name);

template <class T> void RegisterClass()
{
    RegisterClass(T::StaticClassName, [](TComponent *owner) -> TComponent * { return new T(owner); });
}

// `lines` joined with `separator` between them.
String JoinLines(const std::vector<String> &lines, const String &separator = "\n");

// An ordered list of lines; subclasses keep a control in step with it.
class TStrings : public TObject {
public:
    virtual void Clear();
    virtual int Add(const String &line);
    int Count() const { return int(lines.size()); }
    // The lines joined with line feeds.
    String Text() const;
    void Assign(const std::vector<String> &values);
    const std::vector<String> &Lines() const { return lines; }

protected:
    virtual void Changed() {}
    std::vector<String> lines;
};

} // namespace vcl
