// A stand-in for Windows' uiautomationcore.dll, put beside the Windows test
// programs: it records the UI Automation notifications the window raises
// (Wine's own library has no such call) for tst_mainwindow to read back
// through standInNotificationCount() and standInNotification().
#include <windows.h>
#include <oleauto.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Raised
{
    std::wstring display;
    std::wstring activity;
    int kind;
    int processing;
};

std::mutex g_mutex;
std::vector<Raised> g_raised;

// A provider that is nothing but itself: the window's element, to the calls.
class Provider final : public IUnknown
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

Provider g_provider;

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd(HWND, IUnknown **provider)
{
    *provider = &g_provider;
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI UiaRaiseNotificationEvent(IUnknown *provider, int kind, int processing,
                                                                           BSTR display, BSTR activity)
{
    if (provider != &g_provider)
        return E_INVALIDARG;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_raised.push_back({std::wstring(display, SysStringLen(display)), std::wstring(activity, SysStringLen(activity)),
                        kind, processing});
    return S_OK;
}

extern "C" __declspec(dllexport) int standInNotificationCount()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return int(g_raised.size());
}

// "kind processing activity: display" of the index-th notification.
extern "C" __declspec(dllexport) int standInNotification(int index, wchar_t *buffer, int size)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (index < 0 || index >= int(g_raised.size()))
        return -1;
    const Raised &r = g_raised[size_t(index)];
    const std::wstring text =
        std::to_wstring(r.kind) + L" " + std::to_wstring(r.processing) + L" " + r.activity + L": " + r.display;
    if (int(text.size()) >= size)
        return -1;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return int(text.size());
}
