ECHO ON
C:\FUZZ
fuzz.bat
unknown command here
/bin/true
@C:\OTHER.EXE arg1 arg2
