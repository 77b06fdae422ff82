; The uninstaller, uninstall.exe in the program's folder: a program of its
; own, not NSIS's uninstaller mode. That one, opened directly (not with
; "_?="), runs as a copy of itself from the temporary folder and asks Windows
; to delete the copy at the next restart, a request in a machine-wide
; registry value. This one runs where it lies and asks for nothing at
; restart. Silent with /S.
; scripts/windows builds it before the installer, which carries it:
; makensis -DVERSION=... -DOUTFILE=... (and ICON, COPYRIGHT).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumvera"

Name "Sumvera"
Caption "Удаление Sumvera"
OutFile "${OUTFILE}"
BrandingText "Sumvera ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Sumvera"
VIAddVersionKey /LANG=1049 "FileDescription" "Удаление Sumvera"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© ${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_PAGE_HEADER_TEXT "Удаление"
!define MUI_PAGE_HEADER_SUBTEXT "Sumvera удаляется с компьютера."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Удаление завершено"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Sumvera удалена с компьютера."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Удаление прервано"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Что осталось и почему, сказано в сообщении."
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    StrCpy $INSTDIR "$EXEDIR"
    IfSilent +3
    MessageBox MB_YESNO|MB_ICONQUESTION "Удалить Sumvera из папки «$INSTDIR»?" IDYES +2
    Quit
FunctionEnd

Section
    SetShellVarContext current
    ; Only the folder the list of programs names is Sumvera's: an
    ; uninstall.exe copied elsewhere removes nothing there. Compared by short
    ; names, which are the long ones where a volume has none: the same folder
    ; may have been named either way.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    GetFullPathName /SHORT $1 "$0"
    GetFullPathName /SHORT $2 "$INSTDIR"
    StrCmp $1 "" +2
    StrCmp $1 $2 listed
        MessageBox MB_ICONSTOP "Эта программа удаления лежит не в папке, куда установлена Sumvera, и ничего здесь не удаляет: «$INSTDIR»." /SD IDOK
        Abort
    listed:
    ; A running Sumvera holds its file: it is closed first, or nothing is
    ; changed.
    retry:
    IfFileExists "$INSTDIR\sumvera.exe" 0 free
    ClearErrors
    FileOpen $3 "$INSTDIR\sumvera.exe" a
    IfErrors 0 +4
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Sumvera запущена. Закройте её и нажмите «Повтор»." /SD IDCANCEL IDRETRY retry
        MessageBox MB_ICONSTOP "Sumvera запущена, поэтому не удалена: ничего не изменено." /SD IDOK
        Abort
    FileClose $3
    free:
    Delete "$INSTDIR\sumvera.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-LICENSES.txt"
    ; What could not be removed is said, and the list keeps its entry.
    StrCpy $4 ""
    IfFileExists "$INSTDIR\sumvera.exe" 0 +2
        StrCpy $4 "$4, «sumvera.exe»"
    IfFileExists "$INSTDIR\LICENSE.txt" 0 +2
        StrCpy $4 "$4, «LICENSE.txt»"
    IfFileExists "$INSTDIR\THIRD-PARTY-LICENSES.txt" 0 +2
        StrCpy $4 "$4, «THIRD-PARTY-LICENSES.txt»"
    StrCmp $4 "" removed
        StrCpy $4 $4 "" 2 ; without the first ", "
        MessageBox MB_ICONSTOP "Не удалось удалить из папки «$INSTDIR»: $4." /SD IDOK
        Abort
    removed:
    Delete "$SMPROGRAMS\Sumvera.lnk"
    ; Windows' own places stay: the Programs folder and the Uninstall key.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; A running program cannot remove itself: once this one has ended, a
    ; hidden command processor removes uninstall.exe and then the folder, if
    ; nothing else is left in it (a try a second, half a minute at most). It
    ; runs in the temporary folder, not in the one it removes; the names are
    ; quoted, and the installer takes no folder with a "%" in it, which the
    ; command processor would expand.
    SetOutPath "$TEMP"
    Exec '"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,30) do (del /f /q "$INSTDIR\uninstall.exe" 2>nul & if not exist "$INSTDIR\uninstall.exe" (rmdir "$INSTDIR" 2>nul & exit) & ping -n 2 127.0.0.1 >nul)'
SectionEnd
