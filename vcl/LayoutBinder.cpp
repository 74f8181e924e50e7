#include "LayoutBinder.h"

#include "Controls.h"
#include "LayoutReader.h"

#include <algorithm>

namespace vcl {

namespace {

class Binder : private TLayoutNames {
public:
    Binder(const String &file, const char *className, const std::vector<TPublishedField> &fields,
           const std::vector<TPublishedHandler> &handlers)
        : file(file), formClass(className), fields(fields), handlers(handlers)
    {
    }

    void Bind(TWinControl &form, TLayoutObject &root)
    {
        if (root.ClassName != formClass)
            Fail(root.Line, root.ClassName, "the layout is for " + root.ClassName + ", not " + formClass);
        form.Name = root.Name;
        form.BeginLoading();
        read.push_back({&form, &root});
        for (TLayoutObject &child : root.Children)
            Create(form, form, child);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!bound[i])
                Fail(root.Line, fields[i].Name,
                     formClass + " declares " + String(fields[i].Name) + " but the layout has no object of that name");
        // Every object exists before any property is read, so properties may
        // name objects further down.
        for (const auto &[component, object] : read)
            ReadProperties(component, *object);
    }

private:
    [[noreturn]] void Fail(int line, const String &name, const String &problem)
    {
        throw ELayoutError(file, line, name, problem);
    }

    void Create(TWinControl &form, TWinControl &container, TLayoutObject &object)
    {
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const TPublishedField &f) { return IsName(object.Name, f.Name); });
        if (field == fields.end())
            Fail(object.Line, object.Name, formClass + " has no field of that name");
        const auto index = std::size_t(field - fields.begin());
        if (bound[index])
            Fail(object.Line, object.Name, "a second object of that name");
        const TComponentFactory make = FindClass(object.ClassName);
        if (!make)
            Fail(object.Line, object.ClassName, "unknown class for " + object.Name);
        TComponent *component = make(&form);
        component->Name = object.Name;
        component->BeginLoading();
        if (!field->Bind(component, field->Slot))
            Fail(object.Line, object.Name,
                 formClass + " declares it as " + field->ClassName + ", the layout as " + object.ClassName);
        bound[index] = true;
        read.push_back({component, &object});
        if (auto *control = dynamic_cast<TControl *>(component))
            control->SetParent(&container);
        if (!object.Children.empty()) {
            auto *holder = dynamic_cast<TWinControl *>(component);
            if (!holder)
                Fail(object.Children.front().Line, object.Children.front().Name,
                     object.Name + " cannot hold other objects");
            for (TLayoutObject &child : object.Children)
                Create(form, *holder, child);
        }
    }

    TComponent *Find(const String &name) const override
    {
        for (const auto &[component, object] : read)
            if (object->Name == name)
                return component;
        return nullptr;
    }

    void ReadProperties(TComponent *component, TLayoutObject &object)
    {
        for (TLayoutProperty &prop : object.Properties) {
            if (prop.Name.Units().starts_with(u"On") && prop.Value.kind == TLayoutValue::Identifier) {
                BindHandler(component, object, prop);
                continue;
            }
            try {
                prop.Value.Names = this;
                if (!component->ReadProperty(prop.Name, prop.Value))
                    Fail(prop.Line, prop.Name, object.ClassName + " has no such property");
            } catch (const ELayoutValue &error) {
                Fail(prop.Line, prop.Name, error.Message);
            }
        }
    }

    void BindHandler(TComponent *component, const TLayoutObject &object, const TLayoutProperty &prop)
    {
        const String name = prop.Value.text;
        auto handler = std::find_if(handlers.begin(), handlers.end(),
                                    [&](const TPublishedHandler &h) { return h.Name == name; });
        if (handler == handlers.end())
            Fail(prop.Line, name, formClass + " has no handler of that name");
        const bool ok = std::visit([&](const auto &h) { return component->BindEvent(prop.Name, h); }, handler->Handler);
        if (!ok)
            Fail(prop.Line, prop.Name,
                 object.ClassName + " has no such event taking the parameters of " + name);
    }

    String file;
    String formClass;
    const std::vector<TPublishedField> &fields;
    const std::vector<TPublishedHandler> &handlers;
    std::vector<bool> bound = std::vector<bool>(fields.size());
    std::vector<std::pair<TComponent *, TLayoutObject *>> read;
};

} // namespace

void BindLayout(TWinControl &form, const char *className, const String &file, std::string_view source,
                const std::vector<TPublishedField> &fields, const std::vector<TPublishedHandler> &handlers)
{
    TLayoutObject root = ParseLayout(file, source);
    Binder(file, className, fields, handlers).Bind(form, root);
}

} // namespace vcl
