#!/usr/bin/env bash
# The documents as a reader follows them: every link in the README and in docs/ leads to a
# file that is there, and every link to a heading to a heading that is there (in its own
# file or in the one it names); the guide's contents list names its sections, each once and
# in the order they come. Then the same checks on copies with one fault planted each, which
# they must refuse, so that a check that passes everything cannot pass here.
# Usage: docs-links-test.sh SOURCE-ROOT
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=cases.sh
. "$here/cases.sh"

source_root=$1
work=$(mktemp -d -t docs-links-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# The anchors of file $1's headings, one a line, as the hosting site makes them: lower
# case, code marks and punctuation gone, spaces made hyphens, a repeat numbered -1, -2, ...
anchors_of() {
  awk '/^```/ { code = !code; next }
       !code && /^#+ / {
         t = $0; sub(/^#+ /, "", t); t = tolower(t)
         gsub(/[^a-z0-9 _-]/, "", t); gsub(/ /, "-", t)
         a = t; if (seen[t]++) a = t "-" (seen[t] - 1)
         print a
       }' "$1"
}

# The link targets of file $1 outside code, one a line.
links_of() {
  awk '/^```/ { code = !code; next }
       !code {
         line = $0; gsub(/`[^`]*`/, "", line)
         while (match(line, /\]\([^)]*\)/)) {
           print substr(line, RSTART + 2, RLENGTH - 3)
           line = substr(line, RSTART + RLENGTH)
         }
       }' "$1"
}

# What is wrong with the links of Markdown file $1, as "; fault" for each.
link_faults() {
  local doc=$1 dir target path anchor faults=""
  dir=$(dirname "$doc")
  while IFS= read -r target; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=""
    [ "$path" = "$target" ] || anchor=${target#*#}
    if [ -z "$path" ]; then
      path=$doc
    else
      path=$dir/$path
      if [ ! -e "$path" ]; then
        faults="$faults; $target: no such file"
        continue
      fi
    fi
    if [ -n "$anchor" ] && ! anchors_of "$path" | grep -qxF -- "$anchor"; then
      faults="$faults; $target: no such heading"
    fi
  done < <(links_of "$doc")
  printf '%s' "$faults"
}

# What is wrong with guide $1's contents list: the anchors it links to, in order, must be
# those of the headings after it.
contents_faults() {
  local listed headings
  listed=$(awk '/^## Contents$/ { on = 1; next } on && /^## / { exit } on' "$1" | links_of /dev/stdin)
  awk '/^## Contents$/ { after = 1; next } after' "$1" >"$work/after"
  headings=$(anchors_of "$work/after" | awk '{ print "#" $0 }')
  if [ -z "$listed" ]; then
    printf '; no contents list'
  elif [ "$listed" != "$headings" ]; then
    printf '; the contents list is not the headings in order: %s' \
      "$(diff <(echo "$listed") <(echo "$headings") | grep '^[<>]' | tr '\n' ' ')"
  fi
}

guide=$source_root/docs/writing-a-sketch.md
for doc in "$source_root/README.md" "$source_root"/docs/*.md; do
  faults=$(link_faults "$doc")
  [ "$doc" != "$guide" ] || faults="$faults$(contents_faults "$doc")"
  case_result "links of ${doc#"$source_root"/}" "$faults" /dev/null /dev/null
done

# Planted faults, each on a copy of the guide in a tree that otherwise links to the real
# one, so that its relative links resolve as the guide's do.
mirror=$work/root
mkdir -p "$mirror/docs"
for entry in "$source_root"/* "$source_root"/docs/*; do
  [ "$entry" != "$source_root/docs" ] || continue
  ln -s "$entry" "$mirror/${entry#"$source_root"/}"
done
planted() {
  local name=$1 script=$2 copy=$mirror/docs/planted.md faults
  sed "$script" "$guide" >"$copy"
  faults=$(link_faults "$copy")$(contents_faults "$copy")
  if [ -n "$faults" ]; then
    case_result "refused: $name (${faults#; })" "" /dev/null /dev/null
  else
    case_result "refused: $name" "; accepted" /dev/null /dev/null
  fi
}
planted "a section left out of the contents" '/^  - \[The clock\](#the-clock)$/d'
planted "a section renamed" 's/^## The clock$/## The clocks/'
planted "two sections in another order than the contents" \
  's/^  - \[Polylines\](#polylines)$/  - [Meshes](#meshes)/; t; s/^  - \[Meshes\](#meshes)$/  - [Polylines](#polylines)/'
planted "a link to a heading that is not there" 's/(#the-window-from-anywhere)/(#the-window-from-nowhere)/'
planted "a link to a file that is not there" 's|(render-farm.md)|(render-farms.md)|'
planted "a link to a heading of another file that is not there" 's|(render-farm.md)|(render-farm.md#nowhere)|'

cases_done
