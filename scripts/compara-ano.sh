#!/usr/bin/env bash
# Generates a demo year with two builds of the programs and compares what
# they leave: the opening checks' file, the journal lines (opening and
# routine) and their sums. For refactorings that must not change the books.
#   scripts/compara-ano.sh BUILD_ANTIGO BUILD_NOVO
# Each BUILD is a build directory holding src/demo/diario-demo and
# src/cli/diario-cli (or src/diario-demo and src/diario-cli).
set -euo pipefail
antigo=$1 novo=$2
trab=$(mktemp -d)
trap 'rm -rf "$trab"' EXIT
bin() { for p in "$1/src/$2" "$1/src/${3}/$2"; do [ -x "$p" ] && { echo "$p"; return; }; done; echo "sem $2 em $1" >&2; exit 2; }
linhas() { # dir -> the journal as text, without the server-assigned key
  echo "SELECT IE, SEQ, IMP, BALCO, TITCO, DATAE, DEBIT, CREDI, DISCRI, EVENTO, GRUPO, VINGRUPO, VINCODIGO, UG
        FROM CONDIA_TCE ORDER BY IE, SEQ, IMP, BALCO, DATAE, DEBIT, CREDI, DISCRI;" |
    isql-fb -q -ch UTF8 -user SYSDBA "$1/dados/KVIR_8/ARQ2008/KVIR2008.FDB"
}
for lado in antigo novo; do
  b=${!lado}
  demo=$(bin "$b" diario-demo demo) cli=$(bin "$b" diario-cli cli)
  for modo in pendencias ok; do
    d=$trab/$lado-$modo
    if [ $modo = ok ]; then "$demo" "$d" --sem-pendencias >/dev/null; else "$demo" "$d" >/dev/null; fi
    set +e
    "$cli" --dir "$d" abertura >"$trab/$lado-$modo.abertura.out" 2>"$trab/$lado-$modo.abertura.err"; echo "abertura: $?" >>"$trab/$lado-$modo.codigos"
    "$cli" --dir "$d" rotina --de 01/01/2008 --ate 31/12/2008 >"$trab/$lado-$modo.rotina.out" 2>"$trab/$lado-$modo.rotina.err"; echo "rotina: $?" >>"$trab/$lado-$modo.codigos"
    set -e
    linhas "$d" >"$trab/$lado-$modo.linhas"
    # the installation's own path says nothing about the books
    for f in "$trab/$lado-$modo".*.out "$trab/$lado-$modo".*.err; do sed -i "s#$d#DIR#g" "$f"; done
    f=$(find "$d" -iname erroini.txt | head -1)
    if [ -n "$f" ]; then cp "$f" "$trab/$lado-$modo.erroini"; else : >"$trab/$lado-$modo.erroini"; fi
  done
done
falhas=0
for modo in pendencias ok; do
  for x in codigos linhas erroini abertura.out abertura.err rotina.out rotina.err; do
    [ -e "$trab/antigo-$modo.$x" ] || continue
    if ! cmp -s "$trab/antigo-$modo.$x" "$trab/novo-$modo.$x"; then
      echo "DIFERE: $modo $x"; diff "$trab/antigo-$modo.$x" "$trab/novo-$modo.$x" | head -20; falhas=1
    else
      echo "igual: $modo $x ($(wc -l <"$trab/novo-$modo.$x") linhas)"
    fi
  done
done
exit $falhas
