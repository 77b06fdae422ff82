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
    ; Run in place (_?=): without it the uninstaller would run as a copy of
    ; itself in the temporary folder, and ask Windows to remove that copy at
    ; the next restart.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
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
    ; A running program cannot remove itself: once the uninstaller has ended,
    ; a hidden command processor removes it (a try a second, half a minute at
    ; most). Run in place, that is uninstall.exe and then the program's folder,
    ; if nothing else is left in it; run as NSIS's copy of itself, the copy's
    ; own folder in the temporary folder ("~nsuN.tmp"). The command runs in
    ; the folder above and names the folder alone, by its short name, so that
    ; it needs no quotes.
    GetFullPathName /SHORT $0 "$EXEDIR"
    ${un.GetParent} "$0" $1
    ${un.GetFileName} "$0" $2
    StrCmp "$EXEDIR" "$INSTDIR" inPlace
    GetFullPathName /SHORT $3 "$TEMP"
    StrCmp $1 $3 0 done
    StrCpy $3 $2 4
    StrCmp $3 "~NSU" 0 done
        SetOutPath "$1"
        Exec '"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,30) do (rmdir /s /q $2 2>nul & if not exist $2 exit & ping -n 2 127.0.0.1 >nul)'
        Goto done
    inPlace:
        SetOutPath "$1"
        Exec '"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,30) do (del /f /q $2\uninstall.exe 2>nul & if not exist $2\uninstall.exe (rmdir $2 2>nul & exit) & ping -n 2 127.0.0.1 >nul)'
    done:
SectionEnd
