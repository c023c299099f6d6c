100 2 ('.',if p(v100^a) then '<0:',v100^a,'>' fi/)
600 2 ('.',if p(v600^a) then '<0:',v600^a,'>' fi/)
700 2 ('.',if p(v700^a) then '<0:',v700^a,'>' fi/)
110 2 ('.',if p(v110^a) then '<A:',v110^a,'>' fi/)
610 2 ('.',if p(v610^a) then '<A:',v610^a,'>' fi/)
710 2 ('.',if p(v710^a) then '<A:',v710^a,'>' fi/)
97 0 if p(v97^e) then 'A:',v97^e fi
110 2 ('.',if v110.1='2' and p(v110^a) then '<B:',v110^a,'>' fi/)
610 2 ('.',if v610.1='2' and p(v610^a) then '<B:',v610^a,'>' fi/)
710 2 ('.',if v710.1='2' and p(v710^a) then '<B:',v710^a,'>' fi/)
245 2 ('.',if p(v245^a) then '<T:',v245^a,'>' fi/)
246 2 ('.',if p(v246^a) then '<T:',v246^a,'>' fi/)
240 2 ('.',if p(v240^a) then '<T:',v240^a,'>' fi/)
740 2 ('.',if p(v740^a) then '<T:',v740^a,'>' fi/)
650 2 ('.',if p(v650^a) then '<5:',v650^a,'>' fi/)
653 2 ('.',if p(v653^a) then '<6:',v653^a,'>' fi/)
111 2 ('.',if p(v111^a) then '<2:',v111^a,'>' fi/)
440 2 ('.',if p(v440^a) then '<K:',v440^a,'>' fi/)
8 2 ('.',if p(v8^a) then '<L:',v8^a,'>' fi/)
2 0 if v2*7.1='m' then '3:MONOGRAFIA' fi,if v2*7.1='s' then '3:PUBLICACION SERIADA' fi,if v2*7.1='a' then '3:ANALITICA' fi,if v2*7.1='c' then '3:COLECCION' fi
902 0 if v902='1' then '8:TEXTO IMPRESO' fi,if v902='2' then '8:RECURSO ELECTRONICO' fi,if v902='3' then '8:MATERIAL CARTOGRAFICO' fi,if v902='4' then '8:PUBLICACION PERIODICA' fi,if v902='5' then '8:VIDEOGRABACION' fi,if v902='6' then if v245^h:'grabac' then '8:GRABACION SONORA' else '8:MUSICA' fi fi,if v902='7' then '8:ANALITICA' fi,if v902='8' then '8:NORMA' fi
650 2 ('.',if p(v650^a) then '<H:',v650^a,'>' fi,if p(v650^x) then '<H:',v650^x,'>' fi,if p(v650^y) then '<H:',v650^y,'>' fi,if p(v650^z) then '<H:',v650^z,'>' fi/)
651 2 ('.',if p(v651^a) then '<H:',v651^a,'>' fi,if p(v651^x) then '<H:',v651^x,'>' fi,if p(v651^y) then '<H:',v651^y,'>' fi/)
600 2 ('.',if p(v600^x) then '<H:',v600^x,'>' fi/)
610 2 ('.',if p(v610^x) then '<H:',v610^x,'>' fi/)
859 2 ('.',if p(v859^a) then '<I:',v859^a,'>' fi/)
859 2 ('.',if p(v859^m) or p(v859^l) then '<S:',v859^l,if p(v859^l) and p(v859^m) then ' ' fi,v859^m,if p(v859^n) then ' ',v859^n fi,'>' fi/)
260 2 ('.',if p(v260^b) then '<E:',v260^b,'>' fi/)
260 2 ('.',if p(v260^c) then '<V:',v260^c,'>' fi/)
97 0 if p(v97^c) then 'V:',v97^c fi
97 0 if p(v97^a) then 'N:',v97^a fi
97 0 if p(v97^b) then 'O:',v97^b fi
1 0 'R:',if p(v100^a) then v100^a else if p(v110^a) then v110^a else if p(v111^a) then v111^a else if p(v130^a) then v130^a else v245^a fi fi fi fi
245 8 'P:',(v245^a,' ',v245^b,' ',v245^n,' ',v245^p/)
246 8 'P:',(v246^a,' ',v246^b/)
240 8 'P:',(v240^a/)
740 8 'P:',(v740^a/)
100 8 'P:',(v100^a/)
600 8 'P:',(v600^a,' ',v600^x/)
700 8 'P:',(v700^a/)
110 8 'P:',(v110^a,' ',v110^b/)
610 8 'P:',(v610^a,' ',v610^b,' ',v610^x/)
710 8 'P:',(v710^a,' ',v710^b/)
111 8 'P:',(v111^a/)
440 8 'P:',(v440^a/)
260 8 'P:',(v260^a,' ',v260^b,' ',v260^c/)
650 8 'P:',(v650^a,' ',v650^x,' ',v650^y,' ',v650^z/)
651 8 'P:',(v651^a,' ',v651^x,' ',v651^y/)
653 8 'P:',(v653^a/)
500 8 'P:',(v500^a/)
505 8 'P:',(v505^a/)
520 8 'P:',(v520^a/)
97 8 'P:',v97^a,' ',v97^b,' ',v97^e
773 8 'P:',v773^t
8 8 'P:',(v8^a/)
902 0 @tipo.pft
902 0 if v902='7' then ref(val(v901),@tipo.pft) fi
1 0 if a(v245^a) then 'D:VACIOS' fi
1 0 if v902<>'7' and a(v859^a) and a(v856) then 'D:VACIOS' fi
