; The Windows installer: Sumvera for the current user, without administrator
; rights, into %LOCALAPPDATA%\Programs\Sumvera, with a Start-menu entry and an
; uninstaller listed in "Apps and features". Silent with /S (and /D=FOLDER).
; scripts/windows builds it: makensis -DVERSION=... -DPROGRAM=... -DOUTFILE=...
; (and LICENSE, THIRD_PARTY, ICON, COPYRIGHT, PUBLISHER, WEBSITE).
; The program is 64-bit; so is its installer.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumvera"

Name "Sumvera"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Sumvera"
BrandingText "Sumvera ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Sumvera"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Sumvera"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© ${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\sumvera.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=THIRD-PARTY-LICENSES.txt" "${THIRD_PARTY}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Sumvera.lnk" "$INSTDIR\sumvera.exe"
    ; What the list of installed programs shows.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Sumvera"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://${WEBSITE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sumvera.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Sumvera.lnk"
    Delete "$INSTDIR\sumvera.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-LICENSES.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; Windows' own places stay: the Programs folder and the Uninstall key.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The uninstaller runs as a copy of itself in the temporary folder, which
    ; cannot remove itself while it runs: a command processor waits for it to
    ; end and removes the copy's folder then (a try a second, half a minute
    ; at most). It runs in the temporary folder and names the copy's folder
    ; ("~nsuN.tmp") alone, so that no quoting is needed, whatever the path.
    ${un.GetParent} "$EXEDIR" $0
    ${un.GetFileName} "$EXEDIR" $1
    StrCmp $0 $TEMP 0 done
    StrCpy $2 $1 4
    StrCmp $2 "~nsu" 0 done
        SetOutPath "$TEMP"
        Exec '"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,30) do (rmdir /s /q $1 2>nul & if not exist $1 exit & ping -n 2 127.0.0.1 >nul)'
    done:
SectionEnd
