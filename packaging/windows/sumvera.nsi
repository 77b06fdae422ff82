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
; Started from the finish page or the Start menu, the program works in the
; user's Documents, as its file dialog shows first, not in its own folder.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartFromDocuments

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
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

; The folder takes the program only where none of its names is the user's:
; a folder holding none of them, or the one Sumvera is installed in (the
; list of programs names it), which gets the new version. Pushes a name that
; is in the way, or "".
Function CheckFolder
    Push $0
    Push $1
    Push $2
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" check
    GetFullPathName /SHORT $1 "$0"
    GetFullPathName /SHORT $2 "$INSTDIR"
    StrCmp $1 "" check
    StrCmp $1 $2 0 check
    IfFileExists "$INSTDIR\uninstall.exe" 0 check
        StrCpy $0 ""
        Goto done
    check:
    StrCpy $0 ""
    IfFileExists "$INSTDIR\sumvera.exe" 0 +2
        StrCpy $0 "sumvera.exe"
    IfFileExists "$INSTDIR\LICENSE.txt" 0 +2
        StrCpy $0 "LICENSE.txt"
    IfFileExists "$INSTDIR\THIRD-PARTY-LICENSES.txt" 0 +2
        StrCpy $0 "THIRD-PARTY-LICENSES.txt"
    IfFileExists "$INSTDIR\uninstall.exe" 0 +2
        StrCpy $0 "uninstall.exe"
    done:
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Function DirectoryLeave
    Call CheckFolder
    Pop $0
    StrCmp $0 "" +3
        MessageBox MB_ICONSTOP "В папке «$INSTDIR» уже есть файл «$0», и он не от установленной Sumvera: установка его не заменит. Выберите другую папку."
        Abort
FunctionEnd

; A running Sumvera holds its file: asked to close it first, or (silently)
; refused. Pushes "" when the program's file can be replaced, else "running".
Function WaitForTheProgram
    Push $0
    retry:
    IfFileExists "$INSTDIR\sumvera.exe" 0 free
    ClearErrors
    FileOpen $0 "$INSTDIR\sumvera.exe" a
    IfErrors 0 +3
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Sumvera запущена из папки «$INSTDIR». Закройте её и нажмите «Повтор»." /SD IDCANCEL IDRETRY retry
        Goto running
    FileClose $0
    free:
    StrCpy $0 ""
    Goto done
    running:
    StrCpy $0 "running"
    done:
    Exch $0
FunctionEnd

Function StartFromDocuments
    SetOutPath "$DOCUMENTS"
    Exec '"$INSTDIR\sumvera.exe"'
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
    ; Nothing is written over a file of the user's, nor over a running
    ; program (checked here for a silent install too).
    Call CheckFolder
    Pop $0
    StrCmp $0 "" +3
        MessageBox MB_ICONSTOP "В папке «$INSTDIR» уже есть файл «$0», и он не от установленной Sumvera: установка его не заменит. Выберите другую папку." /SD IDOK
        Abort
    Call WaitForTheProgram
    Pop $0
    StrCmp $0 "" +3
        MessageBox MB_ICONSTOP "Sumvera запущена, и установка не может заменить её файл: ничего не изменено." /SD IDOK
        Abort
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=THIRD-PARTY-LICENSES.txt" "${THIRD_PARTY}"
    File "/oname=uninstall.exe" "${UNINSTALLER}"
    ; The shortcut's working folder is the one SetOutPath names.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\Sumvera.lnk" "$INSTDIR\sumvera.exe"
    SetOutPath "$INSTDIR"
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
