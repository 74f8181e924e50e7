#include "Win32Accessible.h"

#include "Win32Controls.h"

#include <commctrl.h>
#include <oleacc.h>

#include <cwchar>

namespace vcl::win32 {

namespace {

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif
// UI Automation's LiveSetting property, and its Polite value.
constexpr GUID liveSetting = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr int polite = 1;

// A function of a system DLL, from the system's own folder, loaded the
// first time it is asked for and kept. COM, oleacc and UI Automation are
// not imported: a start with no screen reader listening pays for none of
// them, and they load when a screen reader first asks or the first
// announcement is made.
template <typename Pointer>
void Load(Pointer &entry, const wchar_t *dll, const char *name)
{
    entry = nullptr;
    wchar_t path[MAX_PATH];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    if (!folder || folder + 1 + std::wcslen(dll) >= MAX_PATH)
        return;
    path[folder] = L'\\';
    std::wcscpy(path + folder + 1, dll);
    if (HMODULE module = LoadLibraryW(path))
        entry = reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct Com {
    decltype(&CoInitializeEx) Initialize;
    decltype(&CoCreateInstance) CreateInstance;
    decltype(&SysAllocStringLen) AllocString;
    decltype(&SysFreeString) FreeString;
    decltype(&CreateStdAccessibleObject) StandardObject;
    decltype(&LresultFromObject) ResultFromObject;

    Com()
    {
        Load(Initialize, L"ole32.dll", "CoInitializeEx");
        Load(CreateInstance, L"ole32.dll", "CoCreateInstance");
        Load(AllocString, L"oleaut32.dll", "SysAllocStringLen");
        Load(FreeString, L"oleaut32.dll", "SysFreeString");
        Load(StandardObject, L"oleacc.dll", "CreateStdAccessibleObject");
        Load(ResultFromObject, L"oleacc.dll", "LresultFromObject");
    }
};

// The system's objects are handed to other processes through COM: the
// thread joins an apartment the first time one is needed (or keeps the one
// it is in). Null when the system has no COM to give.
const Com *EnsureCom()
{
    static const Com com;
    static const bool ready = [] {
        if (!com.Initialize || !com.CreateInstance || !com.AllocString || !com.FreeString)
            return false;
        com.Initialize(nullptr, COINIT_APARTMENTTHREADED);
        return true;
    }();
    return ready ? &com : nullptr;
}

BSTR Bstr(const Com &com, const String &text)
{
    return com.AllocString(Wide(text), UINT(text.Length()));
}

// The system's accessible object for a control, with the name the layer
// gives it; everything else is the system's object's own answer.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(const Com &com, HWND hwnd, IAccessible *system) : com(com), hwnd(hwnd), system(system) {}
    ~NamedAccessible() { system->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, IID_IAccessible)) {
            *out = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow, IEnumVARIANT...: the system's object answers them.
        return system->QueryInterface(id, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references);
        if (!left)
            delete this;
        return ULONG(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override { return system->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return system->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return system->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argument) override
    {
        return system->Invoke(member, id, locale, flags, parameters, result, exception, argument);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (!name)
            return E_POINTER;
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
            if (TWin32Window *window = TWin32Window::Of(hwnd)) {
                const String own = window->AccessibleName();
                if (!own.IsEmpty()) {
                    *name = Bstr(com, own);
                    return *name ? S_OK : E_OUTOFMEMORY;
                }
            }
        }
        return system->get_accName(child, name);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override { return system->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override { return system->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override
    {
        return system->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return system->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *text) override
    {
        return system->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return system->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return system->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override { return system->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return system->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *keys) override
    {
        return system->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return system->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return system->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return system->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override { return system->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override
    {
        return system->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return system->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT *child) override
    {
        return system->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return system->put_accValue(child, value);
    }

private:
    const Com &com;
    HWND hwnd;
    IAccessible *system;
    LONG references = 1;
};

// Whether an assistive technology reads the program: one has asked a
// window of it for its object, or says it runs (the system's screen reader
// flag). Until then nobody reads what COM would be loaded to say.
bool asked = false;

bool SomeoneReads()
{
    BOOL reader = FALSE;
    return asked || (SystemParametersInfoW(SPI_GETSCREENREADER, 0, &reader, 0) && reader);
}

LRESULT CALLBACK NamingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETOBJECT)
        asked = true;
    if (message == WM_GETOBJECT && LONG(lParam) == LONG(OBJID_CLIENT)) {
        TWin32Window *window = TWin32Window::Of(hwnd);
        if (window && !window->AccessibleName().IsEmpty()) {
            const Com *com = EnsureCom();
            IAccessible *system = nullptr;
            if (com && com->StandardObject && com->ResultFromObject &&
                SUCCEEDED(com->StandardObject(hwnd, OBJID_CLIENT, IID_IAccessible,
                                              reinterpret_cast<void **>(&system))) &&
                system) {
                auto *named = new NamedAccessible(*com, hwnd, system);
                const LRESULT result = com->ResultFromObject(IID_IAccessible, wParam, named);
                named->Release();
                return result;
            }
        }
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, NamingProcedure, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The live setting, once a window, for screen readers that read live regions.
void MarkLive(HWND hwnd)
{
    static const wchar_t marked[] = L"VeroluneLive";
    if (GetPropW(hwnd, marked))
        return;
    SetPropW(hwnd, marked, HANDLE(1));
    const Com *com = EnsureCom();
    IAccPropServices *services = nullptr;
    if (!com ||
        FAILED(com->CreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                   reinterpret_cast<void **>(&services))) ||
        !services)
        return;
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = polite;
    services->SetHwndProp(hwnd, DWORD(OBJID_CLIENT), CHILDID_SELF, liveSetting, value);
    services->Release();
}

// UI Automation's notification, from Windows 10 (1709) on; looked up, so
// that the program still starts where it is missing.
void Notify(HWND hwnd, const String &text, const String &activity)
{
    using HostProvider = HRESULT(WINAPI *)(HWND, IUnknown **);
    using RaiseNotification = HRESULT(WINAPI *)(IUnknown *, int, int, BSTR, BSTR);
    struct Automation {
        HostProvider host;
        RaiseNotification raise;
        Automation()
        {
            Load(host, L"uiautomationcore.dll", "UiaHostProviderFromHwnd");
            Load(raise, L"uiautomationcore.dll", "UiaRaiseNotificationEvent");
        }
    };
    static const Automation automation;
    const Com *com = EnsureCom();
    if (!com || !automation.host || !automation.raise)
        return;
    IUnknown *provider = nullptr;
    if (FAILED(automation.host(hwnd, &provider)) || !provider)
        return;
    BSTR said = Bstr(*com, text);
    BSTR from = Bstr(*com, activity);
    // NotificationKind_Other, NotificationProcessing_MostRecent.
    automation.raise(provider, 4, 3, said, from);
    com->FreeString(said);
    com->FreeString(from);
    provider->Release();
}

} // namespace

void NameForScreenReaders(HWND hwnd)
{
    SetWindowSubclass(hwnd, NamingProcedure, 0, 0);
}

void Announce(HWND hwnd, const String &text, const String &activity)
{
    // The event is the window system's own; the live setting and UI
    // Automation's notification need COM, loaded only for a reader.
    const bool read = SomeoneReads();
    if (read)
        MarkLive(hwnd);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, hwnd, OBJID_CLIENT, CHILDID_SELF);
    if (read)
        Notify(hwnd, text, activity);
}

} // namespace vcl::win32
