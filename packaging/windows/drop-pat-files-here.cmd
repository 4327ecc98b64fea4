@echo off
rem Converts every PAT list dropped on this file, with the chtconv.exe in
rem this file's folder, and writes each cheat file beside its list: chtconv
rem writes to the current folder, so it is run from the list's folder.
rem Prints one line a list: "NAME: converted", or chtconv's own message
rem (and under it, on standard error, the reason Windows gave, if any).
rem When a list failed, it waits for a key, so that the window Windows opens
rem for a drop stays until the message is read; when all went well it ends
rem at once, and the cheat files beside the lists are the answer.
rem Exit status: 0 when every list was converted, 1 otherwise.
rem
rem Windows passes the dropped names in UTF-16 and cmd keeps them so. This
rem file is ASCII and never changes the code page (chcp): names in any
rem script reach chtconv.exe whole, and the console shows them as they are.
rem A name is only ever used inside quotes, or as the value of a FOR
rem variable, which cmd does not parse again, and delayed expansion is off:
rem & ^ ( ) % ! in a name are plain characters. (CALL would read a name
rem again, so there is none.) The steps are single lines joined by GOTO,
rem not blocks in parentheses, which a ")" in a name could end.
setlocal EnableExtensions DisableDelayedExpansion
set "chtconv=%~dp0chtconv.exe"
if not exist "%chtconv%" goto no_program
if "%~1"=="" goto no_lists
set failed=

:next_list
if "%~1"=="" goto finish
set "list=%~f1"
set "folder=%~dp1"
set "name=%~nx1"
shift
rem Only these exact words are chtconv's switches; a list named so is
rem given by a path, as chtconv's manual says.
set "input=%name%"
if "%name%"=="--help" set "input=.\%name%"
if "%name%"=="--check" set "input=.\%name%"
if "%name%"=="--version" set "input=.\%name%"
rem pushd, not cd: it also enters a folder on a network share (\\server\...).
rem It sets the errorlevel when it fails; "cd ." clears it first, so that
rem an earlier one (a list that failed) is not taken for pushd's.
cd .
pushd "%folder%" 2>nul
if errorlevel 1 goto no_folder
"%chtconv%" "%input%"
if %errorlevel% neq 0 goto list_failed
for %%L in ("%name%") do echo %%~L: converted
popd
goto next_list

:list_failed
rem chtconv has said why.
set failed=1
popd
goto next_list

:no_folder
rem chtconv is not run from elsewhere: it would write the cheat file there
rem instead of beside the list.
for %%L in ("%list%") do echo %%~L: not converted: its folder cannot be opened
set failed=1
goto next_list

:finish
if not defined failed exit /b 0
echo Not every list was converted: see above. Press a key to close this window.
pause >nul
exit /b 1

:no_lists
echo Drop PAT lists (.pat files) on this file to convert them: each cheat file
echo (.dat) is written beside its list. Press a key to close this window.
pause >nul
exit /b 1

:no_program
echo chtconv.exe is not in the folder of this file, "%~dp0".
echo Keep this file beside chtconv.exe. Press a key to close this window.
pause >nul
exit /b 1
