PATH C:\DOS
echo off
c:\tavo\tavok ck c:\tavo\
echo on
WIN
