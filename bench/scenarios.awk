# Prints the header and N scenarios that go round every choice, with
# quantities and distances spread over their range: awk -v n=N -f scenarios.awk
BEGIN {
  split("Аммиак,Хлор,Фосген,Сернистый ангидрид", s, ",")
  split("Инверсия,Изотермия,Конвекция", a, ",")
  split("Открытое,Обвалованное", st, ",")
  split("Открытая,Закрытая", t, ",")
  print "substance,stability,wind,storage,terrain,quantity,distance"
  for (i = 0; i < n; i++)
    printf "%s,%s,%d,%s,%s,%d,%d\n", s[i % 4 + 1], a[int(i / 4) % 3 + 1],
      int(i / 12) % 6 + 1, st[int(i / 72) % 2 + 1], t[int(i / 144) % 2 + 1],
      (i * 7919) % 100000, (i * 104729) % 100000
}
