#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks what landed there, then
# builds the Debian package and checks its contents and dependencies.
# Arguments: the build folder and the MIME probe program.
set -euo pipefail
build=$1
probe=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"

for program in quembar-trivia quembar-trivia-check; do
  [ -x "$root/bin/$program" ] || fail "$program is not installed in bin/"
done
desktop-file-validate "$root/share/applications/quembar-trivia.desktop" || fail "desktop entry"
xmllint --noout "$root/share/mime/packages/quembar-trivia.xml" || fail "MIME file"
xmllint --noout "$root/share/icons/hicolor/scalable/apps/quembar-trivia.svg" || fail "icon"

version=$(QT_QPA_PLATFORM=offscreen "$root/bin/quembar-trivia" --version)
[ "$version" = "Quembar Trivia Editor 1.2" ] || fail "editor --version gave: $version"
version=$("$root/bin/quembar-trivia-check" --version)
[ "$version" = "quembar-trivia-check 1.2" ] || fail "checker --version gave: $version"

# The shared MIME database built from the installed package recognises sets:
# the extended variant by its header whatever the name, any set by *.trivia.
update-mime-database "$root/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
printf 'quembar trivia\r\n/Science/H2O//Formula of water?\r\n' >"$work/extended-set"
printf '/Geography/Paris//Capital of France?\r\n' >"$work/plain.trivia"
printf 'Just some notes\r\n' >"$work/notes"
types=$(XDG_DATA_DIRS="$root/share:/usr/share" "$probe" "$work/extended-set" "$work/plain.trivia" "$work/notes")
expected=$'text/x-quembar-trivia text\ntext/x-quembar-trivia text\ntext/plain text'
[ "$types" = "$expected" ] || fail "MIME types: $types"

# The Debian package holds the same files and depends on the Qt 6 packages the programs link.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null || fail "cpack"
deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "no Debian package was built"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/quembar-trivia ./usr/bin/quembar-trivia-check \
            ./usr/share/applications/quembar-trivia.desktop ./usr/share/mime/packages/quembar-trivia.xml \
            ./usr/share/icons/hicolor/scalable/apps/quembar-trivia.svg; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 qt6-qpa-plugins; do
  grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
echo "installed and packaged: $(basename "$deb")"
