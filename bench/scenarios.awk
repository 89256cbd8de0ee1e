# Prints the header and N scenarios that go round every choice, with
# quantities and distances spread over their range: awk -v n=N -f scenarios.awk
#   -v edges=1  each choice's first 144 pairs are every pair of the range's
#               ends and digit-count edges, leading zeros too
#   -v bad=1    and after them a few lines the reader must refuse
BEGIN {
  split("Аммиак,Хлор,Фосген,Сернистый ангидрид", s, ",")
  split("Инверсия,Изотермия,Конвекция", a, ",")
  split("Открытое,Обвалованное", st, ",")
  split("Открытая,Закрытая", t, ",")
  split("0 1 00001 9 10 99 100 999 1000 9999 10000 99999", edge, " ")
  print "substance,stability,wind,storage,terrain,quantity,distance"
  for (i = 0; i < n; i++) {
    k = int(i / 288)  # the how-manyth line of its choice
    if (edges && k < 144) { q = edge[k % 12 + 1]; d = edge[int(k / 12) + 1] }
    else { q = (i * 7919) % 100000; d = (i * 104729) % 100000 }
    printf "%s,%s,%d,%s,%s,%s,%s\n", s[i % 4 + 1], a[int(i / 4) % 3 + 1],
      int(i / 12) % 6 + 1, st[int(i / 72) % 2 + 1], t[int(i / 144) % 2 + 1], q, d
  }
  if (bad) {
    print "Хлор,Инверсия,7,Открытое,Открытая,1,1"
    print "Хлор,Инверсия,1,Открытое,Открытая,,1"
    print "Хлор,Инверсия,1,Открытое,Открытая,2147483648,1"
  }
}
