#!/usr/bin/env bash
# Keeps the libraries in their layers: a folder includes only headers of its own layer or of
# layers before it, and links only their CMake targets; Qt appears only in ui/, app/ and the
# glue file load/qt_glue.*. tools/ may use the layers up to load/.
# Usage: layering_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
failures=0

fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# The layers in order; platform's own files come before its text/ and json/ libraries.
layers=(platform platform/text platform/json convert model load ui app tools)
declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

# The layer a source path (relative to the tree's root) belongs to, or nothing.
layer_of() {
    case $1 in
    platform/text/*) echo platform/text ;;
    platform/json/*) echo platform/json ;;
    platform/*) echo platform ;;
    convert/* | model/* | load/* | ui/* | app/* | tools/*) echo "${1%%/*}" ;;
    esac
}

# The layers `layer` may use, as words.
usable() {
    local last=${rank[$1]} i
    local names=()
    if [ "$1" = tools ]; then
        last=${rank[load]}
    fi
    for ((i = 0; i <= last; i++)); do
        names+=("${layers[$i]}")
    done
    [ "$1" = tools ] && names+=(tools)
    echo "${names[*]}"
}

may_use() {
    case " $(usable "$1") " in
    *" $2 "*) return 0 ;;
    esac
    return 1
}

qt_allowed() {
    case $1 in
    ui/* | app/* | load/qt_glue.h | load/qt_glue.cpp) return 0 ;;
    esac
    return 1
}

# Our headers are also found from the tree's root in angle brackets.
folders='platform|convert|model|load|ui|app|tools|tests|bench'
sources=$(find platform convert model load ui app tools -type f \
    \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort)

for file in $sources; do
    layer=$(layer_of "$file")
    while IFS=: read -r line text; do
        header=$(sed -E 's/^[^"<]*["<]([^">]*)[">].*/\1/' <<<"$text")
        # A bare name is found beside the including file.
        if [ -e "$(dirname "$file")/$header" ] && [ ! -e "$header" ]; then
            header=$(dirname "$file")/$header
        fi
        used=$(layer_of "$header")
        if [ -z "$used" ]; then
            fail "$file:$line: includes \"$header\", which is in no library"
        elif ! may_use "$layer" "$used"; then
            fail "$file:$line: includes \"$header\" of $used/, but $layer/ may use only: $(usable "$layer")"
        fi
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*(\"|<($folders)/)" "$file")
    if ! qt_allowed "$file"; then
        while IFS=: read -r line text; do
            fail "$file:$line: includes Qt ($(sed -E 's/.*(<[^>]*>).*/\1/' <<<"$text")), which only ui/, app/ and load/qt_glue.* may"
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file")
    fi
done

lists=$(find platform convert model load ui app tools -name CMakeLists.txt | sort)

# The target commands of one CMakeLists.txt, one a line, without comments.
commands() {
    sed 's/#.*//' "$1" | tr '\n' ' ' |
        grep -oE '(add_library|add_executable|target_link_libraries)\([^)]*\)' |
        sed -E 's/[()]/ /g'
}

declare -A target_layer target_sources
for list in $lists; do
    while read -r command target rest; do
        if [ "$command" != target_link_libraries ]; then
            target_layer[$target]=$(layer_of "$list")
            target_sources[$target]=$rest
        fi
    done < <(commands "$list")
done

# A load/ target may link Qt when it is built from the glue file alone.
glue_only() {
    local word
    for word in ${target_sources[$1]}; do
        case $word in
        STATIC | SHARED | OBJECT | qt_glue.cpp | qt_glue.h) ;;
        *) return 1 ;;
        esac
    done
    return 0
}

for list in $lists; do
    while read -r command target rest; do
        [ "$command" = target_link_libraries ] || continue
        layer=${target_layer[$target]:-}
        [ -n "$layer" ] || continue
        for linked in $rest; do
            if [[ $linked == Qt6::* || $linked == Qt::* ]]; then
                if [ "$layer" != ui ] && [ "$layer" != app ] &&
                    ! { [ "$layer" = load ] && glue_only "$target"; }; then
                    fail "$list: $target links $linked, which only ui/, app/ and the glue file may"
                fi
            elif [ -n "${target_layer[$linked]:-}" ] &&
                ! may_use "$layer" "${target_layer[$linked]}"; then
                fail "$list: $target ($layer/) links $linked of ${target_layer[$linked]}/, but $layer/ may use only: $(usable "$layer")"
            fi
        done
    done < <(commands "$list")
done

if [ "$failures" -gt 0 ]; then
    echo "Layering faults: $failures"
    exit 1
fi
echo "Every include and link keeps to the layers."
