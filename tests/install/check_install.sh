#!/usr/bin/env bash
# Builds the Debian package, checks its dependencies, unpacks it into a
# scratch folder and checks the installed files there. cpack installs the
# build just as cmake --install does, so the unpacked package is the install.
# Arguments: the build folder and the MIME probe program.
set -euo pipefail
build=$1
probe=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null || fail "cpack"
deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "no Debian package was built"

# The package depends on the Qt 6 packages the programs link, and on what
# they open at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6svg6 qt6-qpa-plugins libenchant-2-2; do
  grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
root="$work/root/usr"
for file in share/applications/quembar-trivia.desktop share/mime/packages/quembar-trivia.xml \
            share/icons/hicolor/scalable/apps/quembar-trivia.svg; do
  [ -f "$root/$file" ] || fail "the package lacks ./usr/$file"
done
# Enchant and yaml-cpp are opened when a program first needs them: none links them.
for program in quembar-trivia quembar-trivia-check quembar-trivia-convert; do
  [ -x "$root/bin/$program" ] || fail "$program is not installed in bin/"
  ! readelf -d "$root/bin/$program" | grep -Eq 'libenchant|libyaml-cpp' || fail "$program links Enchant or yaml-cpp"
done
# The libraries opened on first use lie where the programs look for them: at
# the path relative to their own folder that the programs hold.
expect_library() {
  local program=$1 library=$2 path
  path=$(strings "$root/bin/$program" | sed -n "/\/$library\$/p")
  path=${path%%$'\n'*}
  [ -n "$path" ] || fail "$program names no $library"
  [ -f "$root/bin/$path" ] || fail "the package lacks $library at bin/$path"
}
expect_library quembar-trivia libquembar-trivia-chart.so
expect_library quembar-trivia libquembar-trivia-yaml.so
expect_library quembar-trivia-convert libquembar-trivia-yaml.so
desktop-file-validate "$root/share/applications/quembar-trivia.desktop" || fail "desktop entry"
xmllint --noout "$root/share/mime/packages/quembar-trivia.xml" || fail "MIME file"
xmllint --noout "$root/share/icons/hicolor/scalable/apps/quembar-trivia.svg" || fail "icon"

version=$(QT_QPA_PLATFORM=offscreen "$root/bin/quembar-trivia" --version)
[ "$version" = "Quembar Trivia Editor 1.2" ] || fail "editor --version gave: $version"
version=$("$root/bin/quembar-trivia-check" --version)
[ "$version" = "quembar-trivia-check 1.2" ] || fail "checker --version gave: $version"
version=$("$root/bin/quembar-trivia-convert" --version)
[ "$version" = "quembar-trivia-convert 1.2" ] || fail "converter --version gave: $version"

# The shared MIME database built from the installed package recognises sets:
# the extended variant by its header whatever the name, any set by *.trivia.
update-mime-database "$root/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
printf 'quembar trivia\r\n/Science/H2O//Formula of water?\r\n' >"$work/extended-set"
printf '/Geography/Paris//Capital of France?\r\n' >"$work/plain.trivia"
printf 'Just some notes\r\n' >"$work/notes"
types=$(XDG_DATA_DIRS="$root/share:/usr/share" "$probe" "$work/extended-set" "$work/plain.trivia" "$work/notes")
expected=$'text/x-quembar-trivia text\ntext/x-quembar-trivia text\ntext/plain text'
[ "$types" = "$expected" ] || fail "MIME types: $types"

echo "installed and packaged: $(basename "$deb")"
