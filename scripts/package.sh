#!/usr/bin/env bash
# Builds the Debian package in the build folder and checks it as a desktop would meet it:
# exactly the programs, the launcher entry, the AppStream metadata and the icons, each of
# them valid; the launcher opens a file; the packaged program starts and reports the
# package's version.
# Usage: scripts/package.sh [BUILD_DIR]   (default: build, configured by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package: $*" >&2; exit 1; }

cmake --build "$build" -j"$(nproc)"
rm -f "$build"/tarvo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tarvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/tarvo
./usr/bin/tarvo-dump
./usr/share/applications/tarvo.desktop
./usr/share/doc/tarvo/copyright
./usr/share/icons/hicolor/16x16/apps/tarvo.png
./usr/share/icons/hicolor/24x24/apps/tarvo.png
./usr/share/icons/hicolor/256x256/apps/tarvo.png
./usr/share/icons/hicolor/32x32/apps/tarvo.png
./usr/share/icons/hicolor/48x48/apps/tarvo.png
./usr/share/icons/hicolor/scalable/apps/tarvo.svg
./usr/share/metainfo/io.github.tarvo.Tarvo.metainfo.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6svg6 libstdc++6 libpcre2-16-0 libzstd1 liblzma5 \
    libbz2-1.0 zlib1g; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb --extract "$deb" "$work/root"
desktop_file=$work/root/usr/share/applications/tarvo.desktop
desktop-file-validate "$desktop_file" || fail "the launcher entry does not validate"
grep -qx 'Exec=tarvo %f' "$desktop_file" || fail "the launcher entry does not pass a file"
grep -qx 'MimeType=application/json;' "$desktop_file" || fail "the launcher entry opens no JSON"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.github.tarvo.Tarvo.metainfo.xml" \
    || fail "the AppStream metadata does not validate"

version=$(dpkg-deb --field "$deb" Version)
reported=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/tarvo" --version)
[ "$reported" = "tarvo $version" ] || fail "tarvo --version says '$reported', the package is $version"
echo "package: $deb is complete and valid"
