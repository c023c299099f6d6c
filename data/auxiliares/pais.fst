1 0 v1
2 0 'MARC:',v2
