; The Windows installer: Tavik into Program Files, a Start-menu entry and an uninstaller.
; An installed copy keeps its settings, option sets, maps and logs in the user's AppData
; folder (it finds its sample maps in data\maps and so knows it is installed); the
; uninstaller removes only what the installer put in the program's folder and leaves them.
;
; makensis -DVERSION=1.0.0 -DICON=tavik.ico -DSTAGE=FOLDER -DFILES=NSH -DOUTFILE=SETUP.exe Tavik.nsi
; STAGE is the installed layout; FILES the generated lists of its files (windows_package.sh).
; A 64-bit installer for the 64-bit program: it needs no 32-bit Windows layer (WoW64).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavik"

Name "Tavik ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavik"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Tavik"
VIAddVersionKey "FileDescription" "Tavik respawn timer board installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!include "${FILES}"

Section "Tavik"
    SetShellVarContext all
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tavik.lnk" "$INSTDIR\Tavik.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavik"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tavik.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Tavik.lnk"
    !insertmacro RemoveFiles
    Delete "$INSTDIR\Uninstall.exe"
    ; Only when empty: whatever else the user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
