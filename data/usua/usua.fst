20 0 v20
10 0 if p(v10) then v10,|, |v15 fi
10 4 v10
15 4 v15
