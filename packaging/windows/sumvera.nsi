; The Windows installer: Sumvera for the current user, without administrator
; rights, into %LOCALAPPDATA%\Programs\Sumvera, with a Start-menu entry and an
; uninstaller listed in "Apps and features". Silent with /S (and /D=FOLDER).
; scripts/windows builds it: makensis -DVERSION=... -DPROGRAM=... -DOUTFILE=...
; (and UNINSTALLER, LICENSE, THIRD_PARTY, ICON, COPYRIGHT, PUBLISHER, WEBSITE).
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
!insertmacro MUI_LANGUAGE "Russian"

; The uninstaller's clean-up is a command line with the folder in quotes; a
; "%" in it the command processor would expand.
Function .onVerifyInstDir
    Push "$INSTDIR"
    Push "%"
    Call StrContains
    Pop $0
    StrCmp $0 "" +2
    Abort
FunctionEnd

; Pops a character and a text; pushes the character if the text holds it,
; else "".
Function StrContains
    Exch $1 ; the character
    Exch
    Exch $2 ; the text
    Push $3
    Push $4
    StrCpy $4 0
    loop:
        StrCpy $3 $2 1 $4
        StrCmp $3 "" none
        StrCmp $3 $1 found
        IntOp $4 $4 + 1
        Goto loop
    none:
        StrCpy $1 ""
    found:
    Pop $4
    Pop $3
    Pop $2
    Exch $1
FunctionEnd

Section
    SetShellVarContext current
    ; The directory page refuses such a folder; "/D=" in a silent install is
    ; checked here.
    Push "$INSTDIR"
    Push "%"
    Call StrContains
    Pop $0
    StrCmp $0 "" +3
        MessageBox MB_ICONSTOP "Папку, в имени которой есть знак «%», выбрать нельзя: «$INSTDIR»." /SD IDOK
        Abort
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=THIRD-PARTY-LICENSES.txt" "${THIRD_PARTY}"
    File "/oname=uninstall.exe" "${UNINSTALLER}"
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
