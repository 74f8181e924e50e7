// Binding a window's layout to its class: the fields and handlers a form
// offers, found in the layout by name, in both directions.
#pragma once

#include "Classes.h"

#include <string_view>
#include <variant>
#include <vector>

namespace vcl {

class TWinControl;

// One field a form offers to its layout. Plain data, names and a function
// of the field's class: a window's list of them is built at each start-up.
struct TPublishedField {
    const char *Name;
    const char *ClassName;
    bool (*Bind)(TComponent *component, void *slot); // false when the kind differs
    void *Slot;
};

struct TPublishedHandler {
    String Name;
    std::variant<TNotifyEvent, TCloseEvent> Handler;
};

template <class T> bool BindField(TComponent *component, void *slot)
{
    T *typed = dynamic_cast<T *>(component);
    *static_cast<T **>(slot) = typed;
    return typed != nullptr;
}

template <class T> TPublishedField PublishedField(const char *name, T *&slot)
{
    return {name, T::StaticClassName, &BindField<T>, &slot};
}

template <class C> TPublishedHandler PublishedHandler(const char *name, C *self, void (C::*method)(TObject *))
{
    return {name, TNotifyEvent([self, method](TObject *sender) { (self->*method)(sender); })};
}

template <class C>
TPublishedHandler PublishedHandler(const char *name, C *self, void (C::*method)(TObject *, TCloseAction &))
{
    return {name, TCloseEvent([self, method](TObject *sender, TCloseAction &action) { (self->*method)(sender, action); })};
}

#define VCL_FIELD(field) ::vcl::PublishedField(#field, field)
#define VCL_HANDLER(Class, method) ::vcl::PublishedHandler(#method, this, &Class::method)

// Reads `source` (UTF-8, from `file`) into the window `form`, whose class
// is `className`: creates its components of the registered classes, binds
// them to `fields` and their events to `handlers`, and sets their
// properties. Throws ELayoutError naming file, line and name on any mismatch.
void BindLayout(TWinControl &form, const char *className, const String &file, std::string_view source,
                const std::vector<TPublishedField> &fields, const std::vector<TPublishedHandler> &handlers);

} // namespace vcl
