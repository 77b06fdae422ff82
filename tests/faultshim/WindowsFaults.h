#pragma once

// Real faults for the Windows build, as faultshim.c gives them on Linux: the
// test program's import table is patched, so that its calls of kernel32's
// file functions (the program's own and Qt's, all linked into it) come here
// first. A call on a file whose name contains the armed part then fails with
// the armed error, a number of times or always, or does what a failing
// system does half-way (a write that reports success and writes nothing, a
// replace that removes or hides the old file and then fails), or waits until
// the faults are lifted. Everything else goes straight to Windows.

#include <QString>

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace WindowsFaults {

enum class Call { CreateFile, WriteFile, FlushFileBuffers, CloseHandle, ReplaceFile, MoveFile, GetFileAttributes };

enum class How {
    Fail,           // fails with the error
    LoseWrite,      // WriteFile: says it wrote everything, writes nothing
    KeepBoth,       // ReplaceFileW, by its contract with a backup name: 1176, both files where they were
    LoseTarget,     // ReplaceFileW as a file system that ignores the backup name: the old file is deleted, 1176
    HideTarget,     // ReplaceFileW: the old file is renamed (to the backup name if given, else NAME.moved), 1177
    DoThenFail,     // goes ahead, then reports the error (the reply lost on its way back from a share)
    Stall,          // waits until disarmed, then goes ahead
    Count,          // goes ahead; only counted
};

namespace detail {

struct Fault
{
    Call call;
    How how;
    std::wstring part;
    DWORD error;
    int times; // -1: every time
    int skip;  // calls that go ahead before it strikes
};

struct State
{
    std::mutex mutex;
    std::condition_variable released;
    std::vector<Fault> faults;
    std::map<HANDLE, std::wstring> names; // what each handle was opened as
    int hits = 0;
    int stalled = 0;
    int generation = 0;
};

// Never destroyed: a call may still be stalled while the program exits.
inline State &state()
{
    static State *s = new State;
    return *s;
}

struct Real
{
    decltype(&::CreateFileW) createFile = nullptr;
    decltype(&::WriteFile) writeFile = nullptr;
    decltype(&::FlushFileBuffers) flushFileBuffers = nullptr;
    decltype(&::CloseHandle) closeHandle = nullptr;
    decltype(&::ReplaceFileW) replaceFile = nullptr;
    decltype(&::MoveFileExW) moveFile = nullptr;
    decltype(&::GetFileAttributesExW) getFileAttributes = nullptr;
};

inline Real &real()
{
    static Real r;
    return r;
}

// What the call on name is to do: nothing to go ahead, else a copy of the
// fault (applied: counted, stalled already when it stalls). A copy, since
// another thread may arm or disarm once the lock is let go.
inline std::optional<Fault> faultFor(Call call, const std::wstring &name)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (Fault &f : s.faults) {
        if (f.call != call || f.times == 0 || name.find(f.part) == std::wstring::npos)
            continue;
        if (f.skip > 0) {
            --f.skip;
            return std::nullopt;
        }
        ++s.hits;
        if (f.times > 0)
            --f.times;
        if (f.how == How::Count)
            return std::nullopt;
        if (f.how == How::Stall) {
            ++s.stalled;
            const int now = s.generation;
            s.released.wait_for(lock, std::chrono::seconds(120), [&] { return s.generation != now; });
            --s.stalled;
            return std::nullopt;
        }
        return f;
    }
    return std::nullopt;
}

inline std::wstring nameOf(HANDLE handle)
{
    State &s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    const auto found = s.names.find(handle);
    return found == s.names.end() ? std::wstring() : found->second;
}

inline BOOL failWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

inline HANDLE WINAPI createFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (const std::optional<Fault> f = faultFor(Call::CreateFile, name ? name : L"")) {
        SetLastError(f->error);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = real().createFile(name, access, share, security, disposition, flags, templateFile);
    if (handle != INVALID_HANDLE_VALUE && name) {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().names[handle] = name;
    }
    return handle;
}

inline BOOL WINAPI writeFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (const std::optional<Fault> f = faultFor(Call::WriteFile, nameOf(file))) {
        if (f->how == How::LoseWrite) {
            if (written)
                *written = size;
            return TRUE;
        }
        return failWith(f->error);
    }
    return real().writeFile(file, data, size, written, overlapped);
}

inline BOOL WINAPI flushFileBuffers(HANDLE file)
{
    if (const std::optional<Fault> f = faultFor(Call::FlushFileBuffers, nameOf(file)))
        return failWith(f->error);
    return real().flushFileBuffers(file);
}

// As on a network share: the handle is gone, and the error of a write that
// never arrived comes with it.
inline BOOL WINAPI closeHandle(HANDLE handle)
{
    const std::wstring name = nameOf(handle);
    {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().names.erase(handle);
    }
    const BOOL closed = real().closeHandle(handle);
    if (const std::optional<Fault> f = faultFor(Call::CloseHandle, name))
        return failWith(f->error);
    return closed;
}

inline BOOL WINAPI replaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                               LPVOID reserved)
{
    if (const std::optional<Fault> f = faultFor(Call::ReplaceFile, replaced ? replaced : L"")) {
        switch (f->how) {
        case How::KeepBoth:
            return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        case How::LoseTarget:
            DeleteFileW(replaced);
            return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        case How::HideTarget:
            real().moveFile(replaced, backup ? backup : (std::wstring(replaced) + L".moved").c_str(), 0);
            return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
        case How::DoThenFail:
            real().replaceFile(replaced, replacement, backup, flags, exclude, reserved);
            return failWith(f->error);
        default:
            return failWith(f->error);
        }
    }
    return real().replaceFile(replaced, replacement, backup, flags, exclude, reserved);
}

inline BOOL WINAPI moveFile(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (const std::optional<Fault> f = faultFor(Call::MoveFile, to ? to : L""))
        return failWith(f->error);
    return real().moveFile(from, to, flags);
}

// As a share that does not answer: nothing said of the file.
inline BOOL WINAPI getFileAttributes(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    if (const std::optional<Fault> f = faultFor(Call::GetFileAttributes, name ? name : L""))
        return failWith(f->error);
    return real().getFileAttributes(name, level, information);
}

// Points every import of function from kernel32.dll in the program file at
// replacement; returns what it pointed at before.
inline void *patchImport(const char *function, void *replacement)
{
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    void *original = nullptr;
    for (auto *d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); d->Name; ++d) {
        if (_stricmp(reinterpret_cast<const char *>(base + d->Name), "kernel32.dll") != 0)
            continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            original = reinterpret_cast<void *>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        }
    }
    return original;
}

template<typename F>
bool patch(const char *function, F replacement, F &original)
{
    original = reinterpret_cast<F>(patchImport(function, reinterpret_cast<void *>(replacement)));
    return original != nullptr;
}

} // namespace detail

// Patches the imports, once; false when one of them was not found.
inline bool install()
{
    using namespace detail;
    static const bool installed = [] {
        Real &r = real();
        return patch("CreateFileW", &createFile, r.createFile) && patch("WriteFile", &writeFile, r.writeFile)
            && patch("FlushFileBuffers", &flushFileBuffers, r.flushFileBuffers)
            && patch("CloseHandle", &closeHandle, r.closeHandle) && patch("ReplaceFileW", &replaceFile, r.replaceFile)
            && patch("MoveFileExW", &moveFile, r.moveFile)
            && patch("GetFileAttributesExW", &getFileAttributes, r.getFileAttributes);
    }();
    return installed;
}

// Arms a fault for calls on files whose names contain partOfName (for
// ReplaceFileW the file replaced, for MoveFileExW the new name); times: how
// often it strikes, -1 for always; skip: how many such calls go ahead first.
inline void arm(Call call, How how, const QString &partOfName, DWORD error = 0, int times = -1, int skip = 0)
{
    detail::State &s = detail::state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.faults.push_back({call, how, partOfName.toStdWString(), error, times, skip});
}

// Lifts every fault and lets stalled calls go ahead.
inline void disarm()
{
    detail::State &s = detail::state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.faults.clear();
    s.hits = 0;
    ++s.generation;
    s.released.notify_all();
}

// Calls that met a fault (or were counted) since the last disarm.
inline int hits()
{
    const std::lock_guard<std::mutex> lock(detail::state().mutex);
    return detail::state().hits;
}

inline int stalled()
{
    const std::lock_guard<std::mutex> lock(detail::state().mutex);
    return detail::state().stalled;
}

} // namespace WindowsFaults
