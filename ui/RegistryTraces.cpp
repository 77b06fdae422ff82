/*
 * Records at construction which keys in kKeys exist under HKEY_CURRENT_USER, then on request
 * deletes those that were absent then and are empty now.
 */
#include "RegistryTraces.h"

#include <windows.h>

namespace {

// Innermost first: a key is removed only after those below it.
const wchar_t *const kKeys[] = {L"Software\\QtProject\\OrganizationDefaults", L"Software\\QtProject"};

bool exists(const wchar_t *key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// A key that cannot be opened or queried counts as not empty, so it is left alone.
bool empty(const wchar_t *key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    const LSTATUS status = RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    // Values must be counted too: RegDeleteKeyW refuses a key with subkeys but deletes one with
    // values.
    return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

} // namespace

RegistryTraces::RegistryTraces()
{
    for (size_t i = 0; i < m_existed.size(); ++i)
        m_existed[i] = exists(kKeys[i]);
}

void RegistryTraces::removeKeysMadeSince() const
{
    for (size_t i = 0; i < m_existed.size(); ++i) {
        // Tested per pass, since deleting OrganizationDefaults can leave QtProject with 0 subkeys.
        if (!m_existed[i] && empty(kKeys[i]))
            RegDeleteKeyW(HKEY_CURRENT_USER, kKeys[i]);
    }
}
