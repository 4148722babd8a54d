; The zoks installer: the programs and the artwork into the player's own programs folder, a
; Start-menu entry with the game's icon, and an uninstaller that leaves the player's scores and
; settings (in %APPDATA%\zoks) where they are. It needs no administrator's rights.
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with zoks.exe, zoks-art.exe, data\, README.txt>
;            -DICON=<zoks.ico> -DDATA=<data.nsh> -DUNDATA=<undata.nsh> -DOUT=<zoks-1.0.0-setup.exe>
;            zoks.nsi
; (cmake/windows-package.cmake writes data.nsh and undata.nsh: the lines that install and remove
; each file of the artwork folder, so the uninstaller removes exactly what was installed.)
; A 64-bit installer for the 64-bit game (Unicode, as every amd64 build of NSIS is).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zoks"

Name "zoks ${VERSION}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\zoks"
InstallDirRegKey HKCU "Software\zoks" "InstallDir"
BrandingText "zoks ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "zoks"
VIAddVersionKey /LANG=1033 "FileDescription" "zoks ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "zoks maintainers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "zoks maintainers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zoks.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play zoks now"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ; Shortcuts and the uninstaller's entry belong to this user alone.
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "zoks"
  SetOutPath "$INSTDIR"
  File "${STAGE}\zoks.exe"
  File "${STAGE}\zoks-art.exe"
  File "${STAGE}\README.txt"
  File "${ICON}"
  SetOutPath "$INSTDIR\data"
  !include "${DATA}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\zoks.lnk" "$INSTDIR\zoks.exe" "" "$INSTDIR\zoks.ico" 0 \
    SW_SHOWNORMAL "" "Line up three zoks of one colour"

  WriteRegStr HKCU "Software\zoks" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "zoks"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "zoks maintainers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zoks.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there goes: the scores, settings, screenshots and log in
; %APPDATA%\zoks stay, and so does anything else the player keeps in the folder.
Section "Uninstall"
  Delete "$SMPROGRAMS\zoks.lnk"
  !include "${UNDATA}"
  RMDir "$INSTDIR\data"
  Delete "$INSTDIR\zoks.exe"
  Delete "$INSTDIR\zoks-art.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\zoks.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\zoks"
SectionEnd
