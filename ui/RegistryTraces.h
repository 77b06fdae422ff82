#pragma once

// Qt's file dialog, on Windows, opens its settings in the user's registry as
// it is made, as its widgets are made and as it shows, and opening creates
// HKEY_CURRENT_USER\Software\QtProject and its OrganizationDefaults key where
// they are missing; it writes values only when it is destroyed, which the
// window never lets happen (see ~TfrmMain). Noted before the dialog is used,
// the keys that were missing are removed again afterwards, as long as they
// hold nothing.

#include <array>

class RegistryTraces
{
public:
    RegistryTraces(); // notes which of Qt's keys exist
    void removeKeysMadeSince() const;

private:
    std::array<bool, 2> m_existed{};
};
