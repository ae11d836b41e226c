echo on
echo a > A.TXT
echo b >> B.TXT
copy A.TXT+B.TXT /B C.TXT /A
copy A.TXT+B.TXT
ren *.TXT ?X*.B?K
for %%f in (*.BAK) do call echo %%f
set X=a=b  
set
call FUZZ
