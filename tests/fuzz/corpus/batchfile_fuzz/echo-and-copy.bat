@echo off
rem copies
echo Copying
echo.
copy C:\FUZZ.BAT C:\COPY.TXT
copy c:\*.txt c:\sub
copy C:\NONE.TXT C:\X
echo
echo on
echo
