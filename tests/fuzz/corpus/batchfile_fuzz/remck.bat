echo off
C:\TAVO\TAVOK CK C:\TAVO\
echo on
